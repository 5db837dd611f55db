// Paths that are not plain machine files, through every mode of the command
// line: each run ends with a clear message and its exit status, and no file
// is replaced by less than it held.
#include "runprogram.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <sys/sysmacros.h>

#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace
{

// The bytes are in the form the program itself saves, one word to a line with CRLF ends. The tests
// below rely on that when they compare a saved copy with this text byte for byte.
const std::string kMachine = "<states>\r\nA\r\n</states>\r\n<state>\r\nA\r\n1.5\r\n</state>\r\n";
// Eight bytes long, just as "<states>" is, so the tests can compare the first eight bytes of
// either kind of output.
const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

// A scratch folder that a user without privileges can reach.
class BadPaths : public ::testing::Test
{
protected:
    // The runs without privileges look up, create and replace files in this folder, so it has to
    // be open to users other than its owner.
    void SetUp() override { fs::permissions(scratch.Path(), fs::perms::all); }

public:
    // Path, Machine and Device are public because the lambdas in the case tables call them from
    // outside the class, through a BadPaths reference.
    std::string Path(const std::string& name) const { return (scratch / name).string(); }
    // Writes the file anew at each call and returns its path. It can be const because it changes
    // the disk and not the fixture.
    std::string Machine() const
    {
        WriteFile(scratch / "machine.stm", kMachine);
        return Path("machine.stm");
    }
    // A character device like the system's, made here.
    std::string Device(const std::string& name, unsigned minor) const
    {
        const std::string path = Path(name);
        // On Linux, major number 1 holds the memory devices: minor 5 reads as endless zeros and
        // minor 7 refuses writes for lack of space. Making a device node needs privileges. The
        // check is an EXPECT because an ASSERT returns without a value, which a function that
        // returns a string cannot do.
        EXPECT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)), 0) << std::strerror(errno);
        return path;
    }

protected:
    cScratchFolder scratch;
};

// One kind of input path, run through each entry of kModes.
struct InputCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // A function and not a ready path, because the cases are listed before any fixture, and so any
    // scratch folder, exists.
    std::function<std::string(BadPaths&)> make;
    // A privileged user passes file permission checks, so the cases that turn on permissions have
    // to run as another user.
    bool unprivileged;
    // After "mallowick: PATH: "; empty when the file reads as a machine.
    const char* problem;
};

// Every mode, the outputs in the scratch folder.
const std::vector<std::vector<std::string>> kModes = {
    {"--run"}, {"--dot"}, {"--save", "OUT.stm"}, {"--render", "OUT.png"}};

// Words of the mode that begin with OUT become paths in the scratch folder, and the machine file
// goes last. {"--save", "OUT.stm"} with x.stm gives --save, the full path of OUT.stm, then x.stm.
std::vector<std::string> Arguments(const std::vector<std::string>& mode, const BadPaths& test, const std::string& file)
{
    std::vector<std::string> arguments;
    for (const std::string& word : mode)
        arguments.push_back(word.starts_with("OUT") ? test.Path(word) : word);
    arguments.push_back(file);
    return arguments;
}

} // namespace

// BadPaths already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class BadInput : public BadPaths, public ::testing::WithParamInterface<InputCase>
{};

TEST_P(BadInput, EveryModeSaysWhatIsWrongAndWritesNothing)
{
    const InputCase& c = GetParam();
    // Made once and shared by the four modes, so a run that changed the input would show in the
    // modes after it.
    const std::string file = c.make(*this);
    for (const auto& mode : kModes)
    {
        const auto arguments = Arguments(mode, *this, file);
        const ProgramResult result =
            c.unprivileged ? RunMallowickUnprivileged(arguments, scratch) : RunMallowick(arguments, scratch);
        SCOPED_TRACE(mode.front());
        // An empty problem means that the path is a good machine file. The runs then succeed and
        // may write their outputs, so the checks below do not apply.
        if (*c.problem == '\0')
        {
            EXPECT_EQ(result.status, 0) << result.err;
            continue;
        }
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "mallowick: " + file + ": " + c.problem + "\n");
        // Looked for after each mode, not just the two that write, and the two names are the ones
        // Arguments puts into the command.
        EXPECT_FALSE(fs::exists(scratch / "OUT.stm"));
        EXPECT_FALSE(fs::exists(scratch / "OUT.png"));
    }
}

// The two devices fail alike as inputs: both give zeros without end, and the full one differs only
// when written to. Neither reports an end, so the reading has to stop at a limit, and the message
// names that limit.
INSTANTIATE_TEST_SUITE_P(Paths, BadInput,
                         ::testing::Values(InputCase{"Folder",
                                                     [](BadPaths& t) {
                                                         fs::create_directory(t.Path("x.stm"));
                                                         return t.Path("x.stm");
                                                     },
                                                     false, "cannot open the file: it is a folder"},
                                           InputCase{"EndlessDevice", [](BadPaths& t) { return t.Device("zero", 5); },
                                                     false, "cannot open the file: it is larger than 1 GiB"},
                                           InputCase{"FullDevice", [](BadPaths& t) { return t.Device("full", 7); },
                                                     false, "cannot open the file: it is larger than 1 GiB"},
                                           InputCase{"Missing", [](BadPaths& t) { return t.Path("missing.stm"); },
                                                     false, "cannot open the file: No such file or directory"},
                                           InputCase{"DanglingLink",
                                                     [](BadPaths& t) {
                                                         // The link exists but gone.stm is never made, so
                                                         // opening follows the link and fails as it does for
                                                         // a missing file.
                                                         fs::create_symlink(t.Path("gone.stm"), t.Path("link.stm"));
                                                         return t.Path("link.stm");
                                                     },
                                                     false, "cannot open the file: No such file or directory"},
                                           InputCase{"Unreadable",
                                                     [](BadPaths& t) {
                                                         const std::string file = t.Machine();
                                                         // Applied after the text is written. The content is
                                                         // a good machine, so the permission is the one thing
                                                         // that can stop the run.
                                                         fs::permissions(file, fs::perms::none);
                                                         return file;
                                                     },
                                                     true, "cannot open the file: Permission denied"},
                                           InputCase{"ReadOnly",
                                                     [](BadPaths& t) {
                                                         const std::string file = t.Machine();
                                                         // Reading is granted to others as well, since the
                                                         // run's user need not own the file. Input needs no
                                                         // write permission, so this case expects success in
                                                         // each mode.
                                                         fs::permissions(file, fs::perms::owner_read |
                                                                                   fs::perms::group_read |
                                                                                   fs::perms::others_read);
                                                         return file;
                                                     },
                                                     true, ""}),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// A pipe has no size to ask for and can be read just once, so the program has to take the text as
// it comes, in one pass.
TEST_F(BadPaths, ANamedPipeIsReadInEveryModeWhileItsWriterWrites)
{
    const std::string pipe = Path("pipe.stm");
    // Must stop the test on failure: without the pipe, the writer's ofstream would create a plain
    // file of that name and the test would prove nothing about pipes.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    for (const auto& mode : kModes)
    {
        // Opening a pipe for writing blocks until somebody opens it for reading, so the writer
        // needs its own thread beside the run. The temporary stream closes at the end of the
        // statement, and that close is what gives the program its end of file. Each run uses up
        // the text, so each mode gets a new writer.
        std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << kMachine; });
        const ProgramResult result = RunMallowick(Arguments(mode, *this, pipe), scratch);
        writer.join();
        EXPECT_EQ(result.status, 0) << mode.front() << ": " << result.err;
    }
    // Having been read in the four modes, the path is still a pipe and was not replaced by a plain
    // file.
    EXPECT_TRUE(fs::is_fifo(pipe));
    // Left by the --save mode. It matches to the byte because kMachine is already in the saved
    // form.
    EXPECT_EQ(ReadFile(scratch / "OUT.stm"), kMachine);
}

TEST_F(BadPaths, StandardInputIsReadAsAMachineFile)
{
    const std::string file = Machine();
    // After sh -c and its script, the next word becomes $0 and the one after it $1, so the program
    // is $0 and the machine file $1. The quotes keep paths with spaces whole. Going through cat
    // makes standard input a pipe instead of the file itself.
    const ProgramResult result = RunProgram(
        {"/bin/sh", "-c", "cat \"$1\" | \"$0\" --run /dev/stdin --steps 1", MALLOWICK_EXECUTABLE, file}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "0\tA\tA=1.5\n1\tA\tA=1.5\n");
}

struct OutputCase
{
    const char* name;
    // Makes the target with the given suffix.
    std::function<std::string(BadPaths&, const std::string& suffix)> make;
    bool unprivileged;
    // --save's and --render's messages after "mallowick: "; empty when the
    // save succeeds.
    std::function<std::string(const std::string& target)> saveMessage;
    // Messages are functions because they quote the target, whose path is known only when the test
    // runs. The two options word the same problem differently, so each has its own.
    std::function<std::string(const std::string& target)> renderMessage;
    // What must hold of the target afterwards.
    std::function<void(const std::string& target, const std::string& suffix)> check;
};

class BadOutput : public BadPaths, public ::testing::WithParamInterface<OutputCase>
{};

// For each suffix the case makes its target, the program writes to it, and then the message, the
// exit status and the target itself are checked.
TEST_P(BadOutput, SaveAndRenderSayWhatIsWrongAndReplaceNothing)
{
    const OutputCase& c = GetParam();
    const std::string file = Machine();
    for (const std::string suffix : {".stm", ".png"})
    {
        // The suffix is part of the target's name, so the second round starts from a fresh target
        // and not from what the first one left.
        const std::string target = c.make(*this, suffix);
        const std::vector<std::string> arguments{suffix == ".stm" ? "--save" : "--render", target, file};
        const ProgramResult result =
            c.unprivileged ? RunMallowickUnprivileged(arguments, scratch) : RunMallowick(arguments, scratch);
        // The suffix that chose the option also chooses the message, so the two must stay in step.
        const std::string message = suffix == ".stm" ? c.saveMessage(target) : c.renderMessage(target);
        SCOPED_TRACE(arguments.front());
        if (message.empty())
        {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
        }
        else
        {
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, "mallowick: " + message + "\n");
        }
        // Runs after failures and successes alike: a refused target must still hold what it held,
        // and a written one must hold the new content.
        c.check(target, suffix);
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(scratch.Path()))
    {
        const std::string name = entry.path().filename().string();
        // Any other name that begins with a dot counts as a leftover, so a temporary file has to
        // be gone after failed runs too.
        EXPECT_TRUE(name == ".stdout" || name == ".stderr" || name.front() != '.') << name;
    }
}

namespace
{

// For the targets that can be written: an empty message makes the test expect status 0 and nothing
// on standard error.
std::string NoMessage(const std::string&)
{
    return {};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Paths, BadOutput,
    ::testing::Values(
        OutputCase{"Folder",
                   [](BadPaths& t, const std::string& suffix) {
                       fs::create_directory(t.Path("out" + suffix));
                       // A file inside the folder shows afterwards that the folder was not removed
                       // or replaced.
                       WriteFile(t.Path("out" + suffix) + "/inside", "kept");
                       return t.Path("out" + suffix);
                   },
                   false, [](const std::string& p) { return "Cannot write file " + p + ": it is a folder."; },
                   [](const std::string& p) { return "cannot write the picture " + p + ": it is a folder"; },
                   [](const std::string& p, const std::string&) { EXPECT_EQ(ReadFile(p + "/inside"), "kept"); }},
        OutputCase{"FullDevice", [](BadPaths& t, const std::string& suffix) { return t.Device("full" + suffix, 7); },
                   false, [](const std::string& p) { return "Cannot write file " + p + ": No space left on device."; },
                   [](const std::string& p) { return "cannot write the picture " + p + ": No space left on device"; },
                   [](const std::string& p, const std::string&) { EXPECT_TRUE(fs::is_character_file(p)); }},
        OutputCase{"EndlessDevice", [](BadPaths& t, const std::string& suffix) { return t.Device("zero" + suffix, 5); },
                   false, NoMessage, NoMessage,
                   [](const std::string& p, const std::string&) { EXPECT_TRUE(fs::is_character_file(p)); }},
        OutputCase{"Missing", [](BadPaths& t, const std::string& suffix) { return t.Path("new" + suffix); }, false,
                   NoMessage, NoMessage,
                   [](const std::string& p, const std::string& suffix) {
                       // Eight bytes tell the formats apart: "<states>" begins a machine file and
                       // the signature begins a PNG picture. The rest of the picture is not
                       // compared.
                       EXPECT_EQ(ReadFile(p).substr(0, 8), suffix == ".stm" ? kMachine.substr(0, 8) : kPngSignature);
                   }},
        OutputCase{"DanglingLink",
                   [](BadPaths& t, const std::string& suffix) {
                       // The link points at a file that does not exist yet, so a successful write
                       // has to create that file.
                       fs::create_symlink(t.Path("target" + suffix), t.Path("link" + suffix));
                       return t.Path("link" + suffix);
                   },
                   false, NoMessage, NoMessage,
                   [](const std::string& p, const std::string& suffix) {
                       // Replacing the link by a plain file would pass the content check below, so
                       // the link itself is checked first. ReadFile then reads through it.
                       EXPECT_TRUE(fs::is_symlink(p));
                       EXPECT_EQ(ReadFile(p).substr(0, 8), suffix == ".stm" ? kMachine.substr(0, 8) : kPngSignature);
                   }},
        OutputCase{"ReadOnly",
                   [](BadPaths& t, const std::string& suffix) {
                       WriteFile(t.Path("kept" + suffix), "the user's own file");
                       // The folder stays open to everybody, so a new file could still be renamed
                       // over this one. The refusal therefore has to come from looking at the
                       // file's own permissions.
                       fs::permissions(t.Path("kept" + suffix),
                                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                       return t.Path("kept" + suffix);
                   },
                   true, [](const std::string& p) { return p + " is read-only."; },
                   [](const std::string& p) { return "cannot write the picture " + p + ": it is read-only"; },
                   [](const std::string& p, const std::string&) { EXPECT_EQ(ReadFile(p), "the user's own file"); }}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// The same pipe serves both options. It gets a .png name before --render, and it must still be a
// pipe after each run.
TEST_F(BadPaths, ANamedPipeGetsTheFileOrThePictureAndStaysAPipe)
{
    const std::string file = Machine();
    const std::string pipe = Path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    for (const std::string option : {"--save", "--render"})
    {
        const std::string target = option == "--save" ? pipe : Path("pipe.png");
        if (option == "--render")
            fs::rename(pipe, target);
        std::string received;
        // Opening a pipe blocks until its other end is opened too, so the reader has to wait in
        // its own thread while the program writes.
        std::thread reader([&] { received = ReadFile(target); });
        const ProgramResult result = RunMallowick({option, target, file}, scratch);
        // The thread fills received, so the string may be looked at only after the join.
        reader.join();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(fs::is_fifo(target));
        EXPECT_EQ(received.substr(0, 8), option == "--save" ? kMachine.substr(0, 8) : kPngSignature);
    }
}

TEST_F(BadPaths, SavingToStandardOutputPrintsTheFile)
{
    // The whole output is compared, so any other word printed to standard output would fail the
    // test.
    const ProgramResult result = RunMallowick({"--save", "/dev/stdout", Machine()}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kMachine);
}

// A mode with no write bit keeps the file, also from a user the system lets
// write anything (CI runs as root).
TEST_F(BadPaths, SaveRefusesAFileWhoseModeLetsNoOneWriteWhoeverRunsIt)
{
    const std::string kept = Path("kept.stm");
    WriteFile(kept, "the user's own file");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ProgramResult result = RunMallowick({"--save", kept, Machine()}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "mallowick: " + kept + " is read-only.\n");
    EXPECT_EQ(ReadFile(kept), "the user's own file");
}
