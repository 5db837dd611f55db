#include "model/safesave.h"

#include "model/messagetext.h"
#include "model/statemachine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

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

bool SaveTextToFile(const std::string& data, const fs::path& path, std::string& error, ePipeWait pipes)
{
    // A link to a device or a pipe (/dev/stdout) is written through as it
    // stands; resolving it may give no name at all.
    struct stat existing
    {};
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Failed(error, path, "it is a folder");
    if (exists && (!S_ISREG(existing.st_mode) || InDeviceFolder(path)))
        return WriteInto(path, data, pipes, S_ISREG(existing.st_mode), error);
    if (exists && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
    {
        error = EscapeForMessage(path.string()) + " is read-only.";
        return false;
    }

    const fs::path target = FollowLinks(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    std::string temporaryName(".");
    temporaryName += target.filename().string();
    temporaryName += ".XXXXXX";
    cTemporaryFile temporary((folder / temporaryName).string());
    if (!temporary.IsOpen())
        return Failed(error, path);

    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    if (fchmod(temporary.Descriptor(), mode) != 0 || !WriteAll(temporary.Descriptor(), data) ||
        fsync(temporary.Descriptor()) != 0 || !temporary.Close())
        return Failed(error, path);
    if (rename(temporary.Path().c_str(), target.c_str()) != 0)
        return Failed(error, path);
    temporary.Keep();

    // Makes the rename itself durable; a folder that cannot be synced does
    // not undo a save that has already replaced the file.
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderDescriptor >= 0)
    {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
    error.clear();
    return true;
}
