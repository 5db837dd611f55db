/*
 * Reads a machine file from disk and loads it into a state machine. ReadMachineFile opens the
 * path, refuses unsuitable files, takes the whole content into memory and only then calls Load on
 * it. NotOpened therefore means the machine was not touched, while InPart means that Load stopped
 * on an error. In both cases problem holds a message for the user; after a complete load it is
 * empty.
 */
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
    // Only points into text, which must outlive the buffer and stay unchanged. With no underflow
    // of its own, the buffer reports the end of input at the end of text.
    explicit cTextBuffer(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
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

eFileRead ReadMachineFile(cStateMachine& machine, const std::filesystem::path& path, std::string& problem,
                          eSpecialFiles special)
{
    problem.clear();
    // Without waiting, opening a pipe returns at once, to be refused below.
    const int flags = O_RDONLY | O_CLOEXEC | (special == eSpecialFiles::Refuse ? O_NONBLOCK : 0);
    const cDescriptor file(open(path.c_str(), flags));
    if (file.Get() < 0)
    {
        problem = std::string("cannot open the file: ") + std::strerror(errno);
        return eFileRead::NotOpened;
    }
    struct stat status
    {};
    // Asks about the open descriptor rather than the path, so the checks concern the very file
    // that is read, even if the path is replaced meanwhile.
    if (fstat(file.Get(), &status) != 0)
    {
        problem = std::string("cannot open the file: ") + std::strerror(errno);
        return eFileRead::NotOpened;
    }
    // Opening a folder for reading succeeds, so it has to be refused here, whatever special says.
    if (S_ISDIR(status.st_mode))
    {
        problem = "cannot open the file: it is a folder";
        return eFileRead::NotOpened;
    }
    if (!S_ISREG(status.st_mode) && special == eSpecialFiles::Refuse)
    {
        problem = "cannot open the file: it is not a regular file";
        return eFileRead::NotOpened;
    }
    // Spares reading a file already known to be too large.
    if (S_ISREG(status.st_mode) && static_cast<unsigned long long>(status.st_size) > kLargestMachineFile)
    {
        problem = TooLarge();
        return eFileRead::NotOpened;
    }

    std::string data;
    if (S_ISREG(status.st_mode))
        data.reserve(static_cast<std::size_t>(status.st_size));
    if (!ReadAll(file.Get(), data, problem))
        return eFileRead::NotOpened;

    cTextBuffer buffer(data);
    std::istream in(&buffer);
    if (machine.Load(in))
        return eFileRead::Complete;
    problem = DescribeLoadError(machine.GetLoadError());
    return eFileRead::InPart;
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
