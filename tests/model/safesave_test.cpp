#include "model/safesave.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Binary mode keeps the CR LF endings as they are. A file that cannot be opened reads as empty
// text, and a pipe is read until its writers have closed it.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SafeSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "mallowick-safesave-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        machine.AddState(std::make_shared<cState>(1.5f, "Only"));
    }
    void TearDown() override { fs::remove_all(folder); }

    // Counts direct entries only, so a file inside a subfolder does not add to the number.
    std::size_t FilesInFolder() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path folder;
    cStateMachine machine;
};

const std::string kOnly = "<states>\r\nOnly\r\n</states>\r\n<state>\r\nOnly\r\n1.5\r\n</state>\r\n";

} // namespace

TEST_F(SafeSave, WritesTheMachineFile)
{
    // Starts with text in it to show that a successful save clears the message.
    std::string error = "stale";
    ASSERT_TRUE(SaveMachineToFile(machine, folder / "new.stm", error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(Read(folder / "new.stm"), kOnly);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeSave, ReplacesAnExistingFileAndKeepsItsPermissions)
{
    const fs::path path = folder / "old.stm";
    // Longer than the new text, so writing over it without cutting it short would leave a tail.
    std::ofstream(path) << "a much longer file than the machine will be, which must not survive at its end";
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(SaveMachineToFile(machine, path, error)) << error;
    EXPECT_EQ(Read(path), kOnly);
    struct stat info
    {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask removes the file type bits, leaving only the permissions to compare with 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeSave, ThroughALinkReplacesTheFileItPointsTo)
{
    const fs::path real = folder / "real.stm";
    std::ofstream(real) << "old";
    fs::create_symlink(real, folder / "link.stm");
    std::string error;
    ASSERT_TRUE(SaveMachineToFile(machine, folder / "link.stm", error)) << error;
    // The link must survive; replacing the path as given would put a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(folder / "link.stm"));
    EXPECT_EQ(Read(real), kOnly);
}

TEST_F(SafeSave, AFailureNamesTheFileAndLeavesNothingBehind)
{
    std::string error;
    EXPECT_FALSE(SaveMachineToFile(machine, folder / "missing" / "x.stm", error));
    EXPECT_NE(error.find("Cannot write file " + (folder / "missing" / "x.stm").string() + ":\n"), std::string::npos)
        << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    // A folder where the file should go cannot be replaced: the folder stays
    // and no temporary file is left.
    fs::create_directory(folder / "taken.stm");
    // With a file inside, the folder can neither be replaced by a rename nor removed as an empty
    // one.
    std::ofstream(folder / "taken.stm" / "inside") << "kept";
    EXPECT_FALSE(SaveMachineToFile(machine, folder / "taken.stm", error));
    EXPECT_EQ(Read(folder / "taken.stm" / "inside"), "kept");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeSave, AFullDeviceIsWrittenIntoAndItsErrorReported)
{
    // A device like /dev/full, made here: every write fails with ENOSPC.
    const fs::path device = folder / "full";
    // Making a device node needs privileges, so a refusal stops the test here with the system's
    // reason.
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
    std::string error;
    EXPECT_FALSE(SaveMachineToFile(machine, device, error));
    EXPECT_EQ(error, "Cannot write file " + device.string() + ":\nNo space left on device.");
    struct stat info
    {};
    ASSERT_EQ(stat(device.c_str(), &info), 0);
    // The device is still a device: the save wrote into it and did not put a regular file in its
    // place.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeSave, ANamedPipeGetsTheTextAndStaysAPipe)
{
    const fs::path pipe = folder / "pipe.stm";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    // The reader runs beside the save because either side's open waits for the other.
    std::thread reader([&] { received = Read(pipe); });
    std::string error;
    EXPECT_TRUE(SaveMachineToFile(machine, pipe, error)) << error;
    // Must come before received is read, since the other thread writes it until then. The save
    // above is checked with EXPECT so that a failure still reaches this join.
    reader.join();
    EXPECT_EQ(received, kOnly);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeSave, APipeNoProgramReadsIsRefusedWhenNotWaiting)
{
    const fs::path pipe = folder / "pipe.stm";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string error;
    // Nothing reads the pipe, so a save that waited would block for good. DoNotWait turns that
    // into an error.
    EXPECT_FALSE(SaveMachineToFile(machine, pipe, error, ePipeWait::DoNotWait));
    EXPECT_EQ(error, "Cannot write file " + pipe.string() + ":\nit is a pipe that no program reads from.");
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(SafeSave, ALinkToADeviceWritesIntoTheDevice)
{
    const fs::path device = folder / "null";
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
    fs::create_symlink(device, folder / "out.stm");
    std::string error;
    EXPECT_TRUE(SaveMachineToFile(machine, folder / "out.stm", error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder / "out.stm"));
    EXPECT_TRUE(fs::is_character_file(device));
    // The device and the link to it, with no temporary file beside them.
    EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(SafeSave, AFolderIsRefusedByName)
{
    fs::create_directory(folder / "taken.stm");
    std::string error;
    EXPECT_FALSE(SaveMachineToFile(machine, folder / "taken.stm", error));
    // The whole message is compared here, so a folder must be reported as such and not by a
    // general system error.
    EXPECT_EQ(error, "Cannot write file " + (folder / "taken.stm").string() + ":\nit is a folder.");
}

TEST_F(SafeSave, AFileWhoseModeLetsNoOneWriteIsRefusedWhoeverSaves)
{
    // Also for root, whom the system lets write any file.
    const fs::path path = folder / "locked.stm";
    std::ofstream(path, std::ios::binary) << "old";
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(SaveMachineToFile(machine, path, error));
    EXPECT_EQ(error, path.string() + " is read-only.");
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeSave, TellsTheIdentityOfTheFileItWrote)
{
    const fs::path path = folder / "x.stm";
    cFileIdentity written;
    std::string error;
    ASSERT_TRUE(SaveTextToFile("text", path, error, ePipeWait::Wait, &written)) << error;
    EXPECT_TRUE(written.known);
    EXPECT_EQ(written, IdentityOf(path));
    EXPECT_EQ(written.size, 4u);
}

// A save killed while it writes, in a process of its own: the target keeps
// its old text and nothing else is left in the folder.
TEST(SafeSaveKilled, WhileWritingLeavesNoTemporaryFile)
{
    std::string pattern = (fs::temp_directory_path() / "mallowick-killed-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    const fs::path folder = pattern;
    // ext4, XFS, Btrfs and tmpfs make unnamed files (O_TMPFILE).
    const int probe = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    ASSERT_GE(probe, 0) << "the temporary folder's file system makes no unnamed files: " << std::strerror(errno);
    close(probe);
    const fs::path path = folder / "t.stm";
    std::ofstream(path, std::ios::binary) << "old";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        SetSaveWrittenHook([] { raise(SIGKILL); });
        std::string error;
        const bool saved = SaveTextToFile(std::string(1 << 20, 'x'), path, error);
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"t.stm"});
    EXPECT_EQ(Read(path), "old");
    fs::remove_all(folder);
}
