#include "model/safesave.h"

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

bool Failed(std::string& error, const fs::path& path)
{
    error = "Cannot write file " + path.string() + ":\n" + std::strerror(errno) + ".";
    return false;
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

bool SaveMachineToFile(const cStateMachine& machine, const fs::path& path, std::string& error)
{
    std::ostringstream text;
    machine.Save(text);
    return SaveTextToFile(std::move(text).str(), path, error);
}

bool SaveTextToFile(const std::string& data, const fs::path& path, std::string& error)
{
    // Saving through a link replaces the file it points to, not the link.
    std::error_code ignored;
    const fs::path target = fs::is_symlink(path, ignored) ? fs::weakly_canonical(path, ignored) : path;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    std::string temporaryName(".");
    temporaryName += target.filename().string();
    temporaryName += ".XXXXXX";
    cTemporaryFile temporary((folder / temporaryName).string());
    if (!temporary.IsOpen())
        return Failed(error, path);

    struct stat existing
    {};
    const mode_t mode = stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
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
