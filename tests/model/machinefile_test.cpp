#include "model/machinefile.h"
#include "model/messagetext.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class MachineFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the string must be writable, and the
        // folder's real name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "mallowick-machinefile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

// The path is made by a function rather than stored, because the folder does not exist until SetUp
// has run. Lambdas without captures convert to this plain function pointer.
struct BadPathCase
{
    const char* name;
    // Makes the path in folder.
    fs::path (*make)(const fs::path& folder);
    const char* problem;
    eSpecialFiles special = eSpecialFiles::Read;
};

void PrintTo(const BadPathCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadPath : public MachineFile, public ::testing::WithParamInterface<BadPathCase>
{};

const BadPathCase kBadPaths[] = {
    {"Folder",
     [](const fs::path& f) {
         fs::create_directory(f / "x.stm");
         return f / "x.stm";
     },
     "cannot open the file: it is a folder"},
    {"Missing", [](const fs::path& f) { return f / "missing.stm"; }, "cannot open the file: No such file or directory"},
    {"DanglingLink",
     [](const fs::path& f) {
         fs::create_symlink(f / "gone.stm", f / "link.stm");
         return f / "link.stm";
     },
     "cannot open the file: No such file or directory"},
    {"LargerThanOneGiB",
     [](const fs::path& f) {
         std::ofstream(f / "huge.stm") << "<states>";
         // Grows the file to one byte past the limit without writing its contents, which on most
         // file systems takes almost no disk space.
         fs::resize_file(f / "huge.stm", kLargestMachineFile + 1);
         return f / "huge.stm";
     },
     "cannot open the file: it is larger than 1 GiB"},
    // A device like /dev/zero, made here: it never ends.
    {"EndlessDevice",
     [](const fs::path& f) {
         mknod((f / "zero").c_str(), S_IFCHR | 0666, makedev(1, 5));
         return f / "zero";
     },
     "cannot open the file: it is larger than 1 GiB"},
    {"PipeInTheEditor",
     [](const fs::path& f) {
         // No writer ever opens this pipe, so an ordinary blocking open for reading would hang the
         // test. The refusal has to come before that.
         mkfifo((f / "pipe").c_str(), 0600);
         return f / "pipe";
     },
     "cannot open the file: it is not a regular file", eSpecialFiles::Refuse},
    {"DeviceInTheEditor",
     [](const fs::path& f) {
         // The same kind of device as in EndlessDevice, but with Refuse the expected complaint is
         // about its kind, not its size.
         mknod((f / "zero").c_str(), S_IFCHR | 0666, makedev(1, 5));
         return f / "zero";
     },
     "cannot open the file: it is not a regular file", eSpecialFiles::Refuse},
    {"FolderInTheEditor",
     [](const fs::path& f) {
         fs::create_directory(f / "x.stm");
         return f / "x.stm";
     },
     "cannot open the file: it is a folder", eSpecialFiles::Refuse},
};

} // namespace

TEST_P(BadPath, IsNotOpenedAndLeavesTheMachineAlone)
{
    const fs::path path = GetParam().make(folder);
    cStateMachine machine;
    // A state put in beforehand shows that a failed open neither clears nor replaces the machine.
    machine.AddState(std::make_shared<cState>(1.0f, "Kept"));
    std::string problem;
    EXPECT_EQ(ReadMachineFile(machine, path, problem, GetParam().special), eFileRead::NotOpened);
    EXPECT_EQ(problem, GetParam().problem);
    ASSERT_EQ(machine.GetStates().size(), 1u);
    EXPECT_EQ(machine.GetStates()[0]->GetName(), "Kept");
}

INSTANTIATE_TEST_SUITE_P(Paths, BadPath, ::testing::ValuesIn(kBadPaths),
                         [](const ::testing::TestParamInfo<BadPathCase>& info) { return info.param.name; });

TEST_F(MachineFile, APipeIsReadToItsEndWhenItsWriterIsThere)
{
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe blocks until its other end is opened, so the writer needs a thread of its
    // own. The temporary stream closes at the end of the statement, which gives the reader its end
    // of file.
    std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << "<states> A </states> <state> A 2 </state>"; });
    cStateMachine machine;
    std::string problem;
    EXPECT_EQ(ReadMachineFile(machine, pipe, problem), eFileRead::Complete) << problem;
    // A thread must be joined before its object is destroyed, or the program is terminated. That
    // is why the check before this is an EXPECT, which does not return early.
    writer.join();
    ASSERT_EQ(machine.GetStates().size(), 1u);
    EXPECT_EQ(machine.GetStates()[0]->GetInitialValue(), 2.0f);
}

TEST_F(MachineFile, AFileReadInPartKeepsWhatCameBeforeTheFault)
{
    std::ofstream(folder / "part.stm") << "<states> A B </states> <state> A 1 </state> <state> B x </state>";
    cStateMachine machine;
    std::string problem;
    EXPECT_EQ(ReadMachineFile(machine, folder / "part.stm", problem), eFileRead::InPart);
    EXPECT_EQ(problem, "line 1: not a number where an initial value belongs: \"x\"");
    // Both states count, although only A was read without a fault: the list at the top had already
    // named B.
    EXPECT_EQ(machine.GetStates().size(), 2u);
}

TEST(MessageText, EscapesControlCharactersAndBytesThatAreNotUtf8)
{
    const struct
    {
        std::string text;
        // With true, tab and newline stay as they are, while a carriage return is still escaped.
        bool keepLayout;
        std::string shown;
    } rows[] = {
        {"plain words", false, "plain words"},
        {"\x1b[31mred", false, "\\x1b[31mred"},
        {"a\tb\nc", false, "a\\x09b\\x0ac"},
        {"a\tb\nc\r", true, "a\tb\nc\\x0d"},
        {"caf\xc3\xa9 \xe2\x80\xa6", false, "caf\xc3\xa9 \xe2\x80\xa6"},
        {"bad \xff\xfe end", false, "bad \\xff\\xfe end"},
        {"cut \xe2\x80", false, "cut \\xe2\\x80"},
        {"overlong \xc0\xaf", false, "overlong \\xc0\\xaf"},
        {"c1 \xc2\x9b", false, "c1 \\xc2\\x9b"},
        {std::string("nul \0 del \x7f", 11), false, "nul \\x00 del \\x7f"},
    };
    // The overlong row is an invalid two-byte form of a slash. The c1 row is valid UTF-8 but
    // encodes a control character, so checking the encoding alone would let it through. The nul
    // row gives its length, 11, because a plain literal would end at the zero byte.
    for (const auto& row : rows)
        EXPECT_EQ(EscapeForMessage(row.text, row.keepLayout), row.shown) << row.text;
    EXPECT_EQ(QuoteForMessage(std::string(100, 'n'), 5), "nnnnn\xe2\x80\xa6");
    // The limit counts characters, not bytes: two accented letters are four bytes, and both are
    // kept whole before the ellipsis.
    EXPECT_EQ(QuoteForMessage("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9\xe2\x80\xa6");
}

struct SideFileCase
{
    const char* name;
    fs::path (*make)(const fs::path& folder);
    const char* problem;
};

void PrintTo(const SideFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadSideFile : public MachineFile, public ::testing::WithParamInterface<SideFileCase>
{};

const SideFileCase kBadSideFiles[] = {
    // Opening a pipe nobody writes would wait for ever.
    {"Pipe",
     [](const fs::path& f) {
         mkfifo((f / "x.stm.breakpoints").c_str(), 0600);
         return f / "x.stm.breakpoints";
     },
     "it is not a regular file"},
    // Reading /dev/zero never ends.
    {"LinkToDevZero",
     [](const fs::path& f) {
         fs::create_symlink("/dev/zero", f / "x.stm.breakpoints");
         return f / "x.stm.breakpoints";
     },
     "it is not a regular file"},
    {"LargerThanOneMiB",
     [](const fs::path& f) {
         std::ofstream(f / "x.stm.breakpoints") << "enter A\n";
         fs::resize_file(f / "x.stm.breakpoints", kLargestSideFile + 1);
         return f / "x.stm.breakpoints";
     },
     "it is larger than 1 MiB"},
    {"Folder",
     [](const fs::path& f) {
         fs::create_directory(f / "x.stm.breakpoints");
         return f / "x.stm.breakpoints";
     },
     "it is a folder"},
};

TEST_P(BadSideFile, IsRefusedWithoutWaitingOrTakingTheMemory)
{
    const fs::path path = GetParam().make(folder);
    std::string data = "stale";
    std::string problem;
    EXPECT_EQ(ReadSideFile(path, data, problem), eSideFile::Refused);
    EXPECT_EQ(problem, GetParam().problem);
    EXPECT_TRUE(data.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, BadSideFile, ::testing::ValuesIn(kBadSideFiles),
                         [](const ::testing::TestParamInfo<SideFileCase>& info) { return info.param.name; });

TEST_F(MachineFile, ASideFileIsReadWholeAndAMissingOneIsAbsent)
{
    std::ofstream(folder / "x.stm.breakpoints", std::ios::binary) << std::string(kLargestSideFile, 'a');
    std::string data;
    std::string problem;
    EXPECT_EQ(ReadSideFile(folder / "x.stm.breakpoints", data, problem), eSideFile::Read) << problem;
    EXPECT_EQ(data.size(), kLargestSideFile);
    EXPECT_EQ(ReadSideFile(folder / "y.stm.breakpoints", data, problem), eSideFile::Absent);
    EXPECT_EQ(problem, "");
}

TEST_F(MachineFile, TheBytesReadOnceCarryTheIdentityOfTheirFile)
{
    const fs::path path = folder / "m.stm";
    std::ofstream(path, std::ios::binary) << "<states> A </states> <state> A 2 </state>";
    cMachineFileBytes bytes;
    ASSERT_TRUE(ReadMachineBytes(path, bytes)) << bytes.problem;
    EXPECT_TRUE(bytes.opened);
    EXPECT_TRUE(bytes.identity.known);
    EXPECT_EQ(bytes.identity, IdentityOf(path));

    // Replaced by another file: the bytes stay what was read, and the
    // identity tells the files apart.
    std::ofstream(folder / "other.stm", std::ios::binary) << "<states> B </states> <state> B 3 </state>";
    fs::rename(folder / "other.stm", path);
    EXPECT_NE(bytes.identity, IdentityOf(path));
    cStateMachine machine;
    std::string problem;
    EXPECT_EQ(LoadMachineFromBytes(machine, bytes.data, problem), eFileRead::Complete) << problem;
    ASSERT_EQ(machine.GetStates().size(), 1u);
    EXPECT_EQ(machine.GetStates()[0]->GetName(), "A");

    cMachineFileBytes missing;
    EXPECT_FALSE(ReadMachineBytes(folder / "none.stm", missing));
    EXPECT_TRUE(missing.missing);
}

TEST_F(MachineFile, ANulInAStateNameIsRefusedWithItsLine)
{
    std::ofstream(folder / "nul.stm", std::ios::binary)
        << std::string("<states>\nA\nB\0C\n</states>\n<state>\nA\n0\n</state>\n", 40);
    cStateMachine machine;
    std::string problem;
    EXPECT_EQ(ReadMachineFile(machine, folder / "nul.stm", problem), eFileRead::InPart);
    EXPECT_EQ(problem, "line 3: a state name holds a NUL character: \"B\\x00C\"");
    ASSERT_EQ(machine.GetStates().size(), 1u);
    EXPECT_EQ(machine.GetStates()[0]->GetName(), "A");
}

TEST_F(MachineFile, ANumberOutOfRangeReadsAsInfAndTheFirstIsNamed)
{
    std::ofstream(folder / "big.stm", std::ios::binary)
        << "<states>\nA\nB\n</states>\n<state>\nA\n1e39\n</state>\n<state>\nB\n-1e40\n<trans>\n<\nA\ninf\n</state>\n";
    cStateMachine machine;
    std::string problem;
    EXPECT_EQ(ReadMachineFile(machine, folder / "big.stm", problem), eFileRead::Complete) << problem;
    ASSERT_EQ(machine.GetStates().size(), 2u);
    EXPECT_EQ(machine.GetStates()[0]->GetInitialValue(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(machine.GetStates()[1]->GetInitialValue(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(machine.GetLoadNotes(), std::vector<std::string>{"line 7: a number out of range was read as inf"});
}
