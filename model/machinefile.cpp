#include "model/machinefile.h"

#include "model/messagetext.h"
#include "model/statemachine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Closes the descriptor it holds.
class cDescriptor
{
public:
    explicit cDescriptor(int descriptor) : mDescriptor(descriptor) {}
    // Two copies would close the same descriptor twice.
    cDescriptor(const cDescriptor&) = delete;
    cDescriptor& operator=(const cDescriptor&) = delete;
    ~cDescriptor()
    {
        if (mDescriptor >= 0)
            close(mDescriptor);
    }
    int Get() const { return mDescriptor; }

private:
    int mDescriptor;
};

// Hands the text to the reader, which takes a stream, without a copy.
class cTextBuffer : public std::streambuf
{
public:
    // The reader only takes characters: the text is never written through.
    explicit cTextBuffer(const std::string& text)
    {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

std::string TooLarge()
{
    return "cannot open the file: it is larger than 1 GiB";
}

// The whole content, at most kLargestMachineFile bytes.
bool ReadAll(int descriptor, std::string& data, std::string& problem)
{
    constexpr std::size_t kChunk = 1 << 16;
    for (;;)
    {
        // Tested on each round, because a file can grow after its size was taken and a pipe has no
        // size to test beforehand. The text can pass the limit by at most one chunk before it is
        // refused.
        if (data.size() > kLargestMachineFile)
        {
            problem = TooLarge();
            return false;
        }
        const std::size_t used = data.size();
        data.resize(used + kChunk);
        const ssize_t got = read(descriptor, data.data() + used, kChunk);
        if (got < 0)
        {
            data.resize(used);
            // A signal interrupted the read before any byte arrived, so it is simply tried again.
            if (errno == EINTR)
                continue;
            problem = std::string("cannot read the file: ") + std::strerror(errno);
            return false;
        }
        // Drops the unused part of the chunk. A short read is not the end; only 0 is. A file of
        // 70000 bytes may come as 65536, 4464 and 0.
        data.resize(used + static_cast<std::size_t>(got));
        if (got == 0)
            return true;
    }
}

} // namespace

namespace
{
cFileIdentity IdentityOfStatus(const struct stat& status)
{
    cFileIdentity identity;
    identity.known = S_ISREG(status.st_mode);
    identity.device = static_cast<unsigned long long>(status.st_dev);
    identity.inode = static_cast<unsigned long long>(status.st_ino);
    identity.size = static_cast<unsigned long long>(status.st_size);
    identity.modifiedSeconds = static_cast<long long>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<long long>(status.st_mtim.tv_nsec);
    return identity;
}
} // namespace

cFileIdentity IdentityOf(const std::filesystem::path& path)
{
    struct stat status
    {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return IdentityOfStatus(status);
}

bool ReadMachineBytes(const std::filesystem::path& path, cMachineFileBytes& bytes, eSpecialFiles special)
{
    bytes = {};
    std::string& problem = bytes.problem;
    // Without waiting, opening a pipe returns at once, to be refused below.
    const int flags = O_RDONLY | O_CLOEXEC | (special == eSpecialFiles::Refuse ? O_NONBLOCK : 0);
    const cDescriptor file(open(path.c_str(), flags));
    if (file.Get() < 0)
    {
        bytes.missing = errno == ENOENT;
        problem = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    struct stat status
    {};
    if (fstat(file.Get(), &status) != 0)
    {
        problem = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode))
    {
        problem = "cannot open the file: it is a folder";
        return false;
    }
    if (!S_ISREG(status.st_mode) && special == eSpecialFiles::Refuse)
    {
        problem = "cannot open the file: it is not a regular file";
        return false;
    }
    if (S_ISREG(status.st_mode) && static_cast<unsigned long long>(status.st_size) > kLargestMachineFile)
    {
        problem = TooLarge();
        return false;
    }

    if (S_ISREG(status.st_mode))
        bytes.data.reserve(static_cast<std::size_t>(status.st_size));
    if (!ReadAll(file.Get(), bytes.data, problem))
    {
        bytes.data.clear();
        return false;
    }
    // A file written to while it was read has no version these bytes are.
    struct stat after
    {};
    if (S_ISREG(status.st_mode) && fstat(file.Get(), &after) == 0 &&
        IdentityOfStatus(after) == IdentityOfStatus(status) && after.st_size >= 0 &&
        static_cast<std::size_t>(after.st_size) == bytes.data.size())
        bytes.identity = IdentityOfStatus(status);
    bytes.opened = true;
    return true;
}

eFileRead LoadMachineFromBytes(cStateMachine& machine, const std::string& data, std::string& problem)
{
    problem.clear();
    cTextBuffer buffer(data);
    std::istream in(&buffer);
    if (machine.Load(in))
        return eFileRead::Complete;
    problem = DescribeLoadError(machine.GetLoadError());
    return eFileRead::InPart;
}

eFileRead ReadMachineFile(cStateMachine& machine, const std::filesystem::path& path, std::string& problem,
                          eSpecialFiles special)
{
    cMachineFileBytes bytes;
    if (!ReadMachineBytes(path, bytes, special))
    {
        problem = bytes.problem;
        return eFileRead::NotOpened;
    }
    return LoadMachineFromBytes(machine, bytes.data, problem);
}

eSideFile ReadSideFile(const std::filesystem::path& path, std::string& data, std::string& problem)
{
    data.clear();
    problem.clear();
    const cDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0)
    {
        if (errno == ENOENT)
            return eSideFile::Absent;
        problem = std::strerror(errno);
        return eSideFile::Refused;
    }
    struct stat status
    {};
    if (fstat(file.Get(), &status) != 0)
    {
        problem = std::strerror(errno);
        return eSideFile::Refused;
    }
    if (!S_ISREG(status.st_mode))
    {
        problem = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        return eSideFile::Refused;
    }
    if (static_cast<unsigned long long>(status.st_size) > kLargestSideFile)
    {
        problem = "it is larger than 1 MiB";
        return eSideFile::Refused;
    }
    // Read one byte past the limit: a file that grew since fstat is refused
    // as well, never read without end.
    data.resize(kLargestSideFile + 1);
    std::size_t used = 0;
    while (used < data.size())
    {
        const ssize_t got = read(file.Get(), data.data() + used, data.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            problem = std::strerror(errno);
            data.clear();
            return eSideFile::Refused;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    if (used > kLargestSideFile)
    {
        problem = "it is larger than 1 MiB";
        data.clear();
        return eSideFile::Refused;
    }
    data.resize(used);
    return eSideFile::Read;
}

bool LoadMachineFromFile(cStateMachine& machine, const std::filesystem::path& path, std::string& problem)
{
    // A load that stopped part way also returns false, so the machine may have changed.
    return ReadMachineFile(machine, path, problem) == eFileRead::Complete;
}

std::string DescribeLoadError(const cLoadError& error)
{
    std::string text;
    if (error.line > 0)
        text = "line " + std::to_string(error.line) + ": ";
    text += error.reason;
    if (!error.word.empty())
        text += ": \"" + QuoteForMessage(error.word) + "\"";
    return text;
}
