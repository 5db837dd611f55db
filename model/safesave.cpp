#include "model/safesave.h"

#include "model/messagetext.h"
#include "model/statemachine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

namespace fs = std::filesystem;

// Closes the temporary file and removes it unless the save completed.
class cTemporaryFile
{
public:
    explicit cTemporaryFile(std::string pattern) : mPath(std::move(pattern)), mDescriptor(mkstemp(mPath.data())) {}
    cTemporaryFile(const cTemporaryFile&) = delete;
    cTemporaryFile& operator=(const cTemporaryFile&) = delete;
    ~cTemporaryFile()
    {
        Close();
        if (!mKept && mDescriptor != kNone)
            unlink(mPath.c_str());
    }

    bool IsOpen() const { return mDescriptor >= 0; }
    int Descriptor() const { return mDescriptor; }
    const std::string& Path() const { return mPath; }
    bool Close()
    {
        if (mDescriptor < 0)
            return true;
        const int result = close(mDescriptor);
        mDescriptor = kClosed;
        return result == 0;
    }
    void Keep() { mKept = true; }

private:
    static constexpr int kNone = -1;
    static constexpr int kClosed = -2;
    std::string mPath;
    int mDescriptor;
    bool mKept = false;
};

// A file in folder with no name until Link gives it one (O_TMPFILE): a
// process killed before that leaves nothing on the disk.
class cUnnamedFile
{
public:
    explicit cUnnamedFile(const fs::path& folder)
        : mDescriptor(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600))
    {
    }
    cUnnamedFile(const cUnnamedFile&) = delete;
    cUnnamedFile& operator=(const cUnnamedFile&) = delete;
    ~cUnnamedFile()
    {
        Close();
        if (!mLinked.empty() && !mKept)
            unlink(mLinked.c_str());
    }

    bool IsOpen() const { return mDescriptor >= 0; }
    int Descriptor() const { return mDescriptor; }
    bool Close()
    {
        if (mDescriptor < 0)
            return true;
        const int result = close(mDescriptor);
        mDescriptor = -1;
        return result == 0;
    }
    // Gives the complete file a free name from pattern's stem ("folder/.NAME.")
    // with six characters after it; false when no name could be made.
    bool Link(const std::string& stem)
    {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device device;
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
        const std::string self = "/proc/self/fd/" + std::to_string(mDescriptor);
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt)
        {
            std::string name = stem;
            for (int i = 0; i < 6; ++i)
                name += kLetters[pick(device)];
            int result = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
            // Without /proc, a privileged process links the descriptor itself.
            if (result != 0 && errno == ENOENT)
                result = linkat(mDescriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
            if (result == 0)
            {
                mLinked = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    const std::string& Path() const { return mLinked; }
    void Keep() { mKept = true; }

private:
    int mDescriptor;
    std::string mLinked;
    bool mKept = false;
};

std::function<void()>& SaveWrittenHook()
{
    static std::function<void()> hook;
    return hook;
}

void RunSaveWrittenHook()
{
    if (SaveWrittenHook())
        SaveWrittenHook()();
}

cFileIdentity IdentityOfDescriptor(int descriptor)
{
    struct stat status
    {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    cFileIdentity identity;
    identity.known = true;
    identity.device = static_cast<unsigned long long>(status.st_dev);
    identity.inode = static_cast<unsigned long long>(status.st_ino);
    identity.size = static_cast<unsigned long long>(status.st_size);
    identity.modifiedSeconds = static_cast<long long>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<long long>(status.st_mtim.tv_nsec);
    return identity;
}

void SyncFolder(const fs::path& folder)
{
    // Makes the rename itself durable; a folder that cannot be synced does
    // not undo a save that has already replaced the file.
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0)
    {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
}

bool WriteAll(int descriptor, const std::string& data)
{
    std::size_t written = 0;
    while (written < data.size())
    {
        const ssize_t result = write(descriptor, data.data() + written, data.size() - written);
        if (result < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

bool Failed(std::string& error, const fs::path& path, const std::string& reason)
{
    error = "Cannot write file " + EscapeForMessage(path.string()) + ":\n" + reason + ".";
    return false;
}

bool Failed(std::string& error, const fs::path& path)
{
    return Failed(error, path, std::strerror(errno));
}

// Saving through a link replaces the file it points to, not the link, even
// when that file does not exist yet.
fs::path FollowLinks(const fs::path& path)
{
    constexpr int kMostLinks = 40;
    fs::path target = path;
    std::error_code failed;
    for (int i = 0; i < kMostLinks && fs::is_symlink(target, failed); ++i)
    {
        const fs::path next = fs::read_symlink(target, failed);
        if (failed)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// /dev/stdout and its kin may lead to a regular file (the shell's
// redirection), which is written into as it stands, never replaced.
bool InDeviceFolder(const fs::path& path)
{
    const fs::path absolute = path.is_absolute() ? path.lexically_normal() : fs::path();
    auto part = absolute.begin();
    return part != absolute.end() && ++part != absolute.end() && *part == "dev";
}

// Devices, pipes and terminals take the text as it comes; there is nothing
// to replace and nothing to flush to a disk.
bool WriteInto(const fs::path& path, const std::string& data, ePipeWait pipes, bool truncate, std::string& error)
{
    const int flags =
        O_WRONLY | O_CLOEXEC | (pipes == ePipeWait::DoNotWait ? O_NONBLOCK : 0) | (truncate ? O_TRUNC : 0);
    const int descriptor = open(path.c_str(), flags);
    if (descriptor < 0)
    {
        if (errno == ENXIO && pipes == ePipeWait::DoNotWait)
            return Failed(error, path, "it is a pipe that no program reads from");
        return Failed(error, path);
    }
    if (pipes == ePipeWait::DoNotWait)
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    const bool written = WriteAll(descriptor, data);
    const int writeError = errno;
    const bool closed = close(descriptor) == 0;
    if (!written)
    {
        errno = writeError;
        return Failed(error, path);
    }
    if (!closed)
        return Failed(error, path);
    error.clear();
    return true;
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

bool SaveMachineToFile(const cStateMachine& machine, const fs::path& path, std::string& error, ePipeWait pipes)
{
    std::ostringstream text;
    machine.Save(text);
    return SaveTextToFile(std::move(text).str(), path, error, pipes);
}

void SetSaveWrittenHook(std::function<void()> hook)
{
    SaveWrittenHook() = std::move(hook);
}

bool SaveTextToFile(const std::string& data, const fs::path& path, std::string& error, ePipeWait pipes,
                    cFileIdentity* written)
{
    if (written)
        *written = {};
    // A link to a device or a pipe (/dev/stdout) is written through as it
    // stands; resolving it may give no name at all.
    struct stat existing
    {};
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Failed(error, path, "it is a folder");
    if (exists && (!S_ISREG(existing.st_mode) || InDeviceFolder(path)))
        return WriteInto(path, data, pipes, S_ISREG(existing.st_mode), error);
    // A mode without a write bit says the file is not to be changed, even by
    // a user whom the system lets write anything.
    if (exists && ((existing.st_mode & 0222) == 0 ||
                   (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)))
    {
        error = EscapeForMessage(path.string()) + " is read-only.";
        return false;
    }

    const fs::path target = FollowLinks(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string stemName(".");
    stemName += target.filename().string();
    stemName += '.';
    const std::string stem = (folder / stemName).string();
    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();

    cUnnamedFile unnamed(folder);
    if (unnamed.IsOpen())
    {
        bool complete = fchmod(unnamed.Descriptor(), mode) == 0 && WriteAll(unnamed.Descriptor(), data);
        if (complete)
            RunSaveWrittenHook();
        complete = complete && fsync(unnamed.Descriptor()) == 0;
        if (!complete)
            return Failed(error, path);
        const cFileIdentity identity = IdentityOfDescriptor(unnamed.Descriptor());
        if (unnamed.Link(stem))
        {
            if (!unnamed.Close())
                return Failed(error, path);
            if (rename(unnamed.Path().c_str(), target.c_str()) != 0)
                return Failed(error, path);
            unnamed.Keep();
            SyncFolder(folder);
            if (written)
                *written = identity;
            error.clear();
            return true;
        }
        // A file system that makes unnamed files but cannot name them: the
        // named temporary file below.
    }

    cTemporaryFile temporary(stem + "XXXXXX");
    if (!temporary.IsOpen())
        return Failed(error, path);

    if (fchmod(temporary.Descriptor(), mode) != 0 || !WriteAll(temporary.Descriptor(), data))
        return Failed(error, path);
    RunSaveWrittenHook();
    if (fsync(temporary.Descriptor()) != 0)
        return Failed(error, path);
    const cFileIdentity identity = IdentityOfDescriptor(temporary.Descriptor());
    if (!temporary.Close())
        return Failed(error, path);
    if (rename(temporary.Path().c_str(), target.c_str()) != 0)
        return Failed(error, path);
    temporary.Keep();
    SyncFolder(folder);
    if (written)
        *written = identity;
    error.clear();
    return true;
}
