#include "model/safesave.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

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
    std::string error = "stale";
    ASSERT_TRUE(SaveMachineToFile(machine, folder / "new.stm", error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(Read(folder / "new.stm"), kOnly);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeSave, ReplacesAnExistingFileAndKeepsItsPermissions)
{
    const fs::path path = folder / "old.stm";
    std::ofstream(path) << "a much longer file than the machine will be, which must not survive at its end";
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(SaveMachineToFile(machine, path, error)) << error;
    EXPECT_EQ(Read(path), kOnly);
    struct stat info
    {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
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
    std::ofstream(folder / "taken.stm" / "inside") << "kept";
    EXPECT_FALSE(SaveMachineToFile(machine, folder / "taken.stm", error));
    EXPECT_EQ(Read(folder / "taken.stm" / "inside"), "kept");
    EXPECT_EQ(FilesInFolder(), 1u);
}
