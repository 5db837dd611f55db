#include "runprogram.h"
#include "tests/paramname.h"

#include "app/cli/commandline.h"
#include "app/cli/headlesstasks.h"

#include <streambuf>

namespace
{

// A adds 1 each step and moves to B once it is above 2. B divides by zero on entry and then
// changes sign each step, so a short run shows rounding, a transition and both infinities. The
// words are parted by spaces and bare line feeds, which the reader must accept as well as CRLF.
const std::string kTwoStates =
    "<states> A B </states>\n"
    "<state> A 0.1 <iterate_action> Add 1 <trans> > B 2 </state>\n"
    "<state> B 5 <enter_action> Add 1 <enter_action> Divide 0 <iterate_action> Multiply -1 </state>\n";

class Headless : public ::testing::Test
{
protected:
    void SetUp() override { WriteFile(scratch / "two.stm", kTwoStates); }
    std::string Two() const { return (scratch / "two.stm").string(); }

    cScratchFolder scratch;
};

} // namespace

TEST_F(Headless, RunPrintsTheMachineAfterTheResetAndEachStep)
{
    const ProgramResult result = RunMallowick({"--run", Two(), "--steps", "4"}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Nine significant digits show the single-precision value nearest to 0.1. Step 2 brings A to
    // 2.1, which is above 2, so B is entered in that same step: adding 1 and dividing by 0 gives
    // inf. Steps 3 and 4 multiply by -1. Until it is entered, B shows 0 and not its initial 5.
    EXPECT_EQ(result.out, "0\tA\tA=0.100000001\tB=0\n"
                          "1\tA\tA=1.10000002\tB=0\n"
                          "2\tB\tA=2.0999999\tB=inf\n"
                          "3\tB\tA=2.0999999\tB=-inf\n"
                          "4\tB\tA=2.0999999\tB=inf\n");
}

TEST_F(Headless, RunTakesTenStepsUnlessTold)
{
    const ProgramResult result = RunMallowick({"--run", Two()}, scratch);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 11);
    // B is inf after each even step from 2 on, so step 10 ends on inf. The last line is found by
    // its step number.
    EXPECT_EQ(result.out.substr(result.out.rfind("10\t")), "10\tB\tA=2.0999999\tB=inf\n");
}

TEST_F(Headless, NaNAlwaysPrintsAsNan)
{
    // Step 1 divides 0 by 0, which gives a NaN, and then multiplies it by -1. A NaN can carry a
    // sign that the C library would print as -nan, so the program has to write nan whatever the
    // sign.
    WriteFile(scratch / "nan.stm", "<states> N </states> <state> N 0 <iterate_action> Divide 0 "
                                   "<iterate_action> Multiply -1 </state>");
    const ProgramResult result = RunMallowick({"--run", (scratch / "nan.stm").string(), "--steps", "2"}, scratch);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "0\tN\tN=0\n1\tN\tN=nan\n2\tN\tN=nan\n");
}

TEST_F(Headless, AnEmptyMachineHasNoCurrentState)
{
    WriteFile(scratch / "empty.stm", "<states>\r\n</states>\r\n");
    const ProgramResult result = RunMallowick({"--run", (scratch / "empty.stm").string(), "--steps", "1"}, scratch);
    EXPECT_EQ(result.status, 0);
    // With no states, a dash takes the place of the state's name and no values follow. The step
    // still prints its line.
    EXPECT_EQ(result.out, "0\t-\n1\t-\n");
}

// Without --steps the text shows the machine just after its reset, with A current and marked red.
// After three steps the mark has moved to B and the values have changed, while the initial values
// and the edge stay the same. Numbers have three decimals here, so A's value reads 2.100.
TEST_F(Headless, DotDescribesTheMachineAsOpenedOrAfterSteps)
{
    const std::string header = "digraph StateMachine {\n";
    const std::string edge = "\tA->B[label = \"> 2.000\"][minlen=2][fontsize=8][fontname=Courier];\n}\n";
    ProgramResult result = RunMallowick({"--dot", Two()}, scratch);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              header +
                  "\tA[label = \"A\\n\\nInit: 0.100\\nValue: 0.100\"][fontsize=8][fontname=Courier][color=red];\n"
                  "\tB[label = \"B\\n\\nInit: 5.000\\nValue: 0.000\"][fontsize=8][fontname=Courier];\n" +
                  edge);
    result = RunMallowick({"--dot", Two(), "--steps", "3"}, scratch);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, header +
                              "\tA[label = \"A\\n\\nInit: 0.100\\nValue: 2.100\"][fontsize=8][fontname=Courier];\n"
                              "\tB[label = \"B\\n\\nInit: 5.000\\nValue: -inf\"][fontsize=8][fontname=Courier]"
                              "[color=red];\n" +
                              edge);
}

TEST_F(Headless, SaveWritesTheMachineAfterItsReset)
{
    const std::string out = (scratch / "out.stm").string();
    const ProgramResult result = RunMallowick({"--save", out, Two()}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // The input's spaces become one word to a line with CRLF ends. Numbers are written in short
    // form, 0.1 and not the 0.100000001 that a run prints, so saving does not make them longer. B
    // keeps its initial 5, although its running value after the reset is 0.
    EXPECT_EQ(ReadFile(out), "<states>\r\nA\r\nB\r\n</states>\r\n"
                             "<state>\r\nA\r\n0.1\r\n<iterate_action>\r\nAdd\r\n1\r\n<trans>\r\n>\r\nB\r\n2\r\n"
                             "</state>\r\n"
                             "<state>\r\nB\r\n5\r\n<enter_action>\r\nAdd\r\n1\r\n<enter_action>\r\nDivide\r\n0\r\n<"
                             "iterate_action>\r\nMultiply\r\n"
                             "-1\r\n</state>\r\n");
}

TEST_F(Headless, SaveIntoAFolderThatDoesNotExistFails)
{
    // The folder "missing" is never made, and the program is expected to report that and not to
    // create it.
    const std::string out = (scratch / "missing" / "out.stm").string();
    const ProgramResult result = RunMallowick({"--save", out, Two()}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "mallowick: Cannot write file " + out + ": No such file or directory.\n");
}

namespace
{

struct FileProblemCase
{
    const char* name;
    // Null means that the file is not written at all, which is how the missing file is tested.
    const char* text;
    // What follows the file's path in the message, without the line end.
    const char* message;
};

void PrintTo(const FileProblemCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileProblem : public ::testing::TestWithParam<FileProblemCase>
{};

} // namespace

TEST_P(FileProblem, PrintsNothingAndNamesTheFileTheReasonAndTheLine)
{
    const FileProblemCase& c = GetParam();
    cScratchFolder scratch;
    const std::string file = (scratch / "bad.stm").string();
    if (c.text)
        WriteFile(file, c.text);
    // Both tasks must fail in the same words and print nothing, not even a first line for the part
    // of the file that could be read.
    for (const char* task : {"--run", "--dot"})
    {
        const ProgramResult result = RunMallowick({task, file}, scratch);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "mallowick: " + file + ": " + c.message + "\n");
    }
    // A file that cannot be read must also leave no output file behind when saving.
    const ProgramResult saved = RunMallowick({"--save", (scratch / "out.stm").string(), file}, scratch);
    EXPECT_EQ(saved.status, 2);
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.stm"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileProblem,
    ::testing::Values(
        FileProblemCase{"Missing", nullptr, "cannot open the file: No such file or directory"},
        FileProblemCase{"NotAMachine", "hello", "line 1: the file does not begin with \"<states>\": \"hello\""},
        FileProblemCase{"Truncated", "<states>\r\nA\r\n</states>\r\n<state>\r\nA\r\n",
                        "line 6: the file ends where an initial value belongs"},
        FileProblemCase{"UnknownAction", "<states>\nA\n</states>\n<state>\nA\n0\n<enter_action>\nSquare\n2\n</state>\n",
                        "line 8: unknown action type: \"Square\""},
        FileProblemCase{"BadTarget", "<states> A </states>\n<state> A 0\n<trans> < B 1 </state>",
                        "line 3: the transition's target names no state: \"B\""}),
    [](const ::testing::TestParamInfo<FileProblemCase>& info) { return std::string(info.param.name); });

TEST(HeadlessFolder, AFolderIsNoMachineFile)
{
    cScratchFolder scratch;
    const ProgramResult result = RunMallowick({"--run", scratch.Path().string()}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "mallowick: " + scratch.Path().string() + ": cannot open the file: it is a folder\n");
}

namespace
{

class WrongArguments : public ::testing::TestWithParam<std::vector<std::string>>
{};

} // namespace

TEST_P(WrongArguments, SayTheProblemInOneLineAndPointToTheHelpAndExitWithTwo)
{
    cScratchFolder scratch;
    WriteFile(scratch / "m.stm", "<states> </states>");
    std::vector<std::string> arguments = GetParam();
    for (std::string& argument : arguments)
        if (argument == "FILE")
            argument = (scratch / "m.stm").string();
    const ProgramResult result = RunMallowick(arguments, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The problem on one line, then the way to the usage rather than all of it.
    const std::string tail = "\nTry 'mallowick --help'.\n";
    ASSERT_TRUE(result.err.starts_with("mallowick: ")) << result.err;
    ASSERT_TRUE(result.err.ends_with(tail)) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - tail.size()) << result.err;
    EXPECT_EQ(result.err.find("Usage:"), std::string::npos) << result.err;
}

// In "--save FILE" the one name counts as the output, so the machine file is missing.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WrongArguments,
    ::testing::Values(std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--run", "FILE", "--steps", "-1"},
                      std::vector<std::string>{"--run", "FILE", "--steps", "many"}, std::vector<std::string>{"--dot"},
                      std::vector<std::string>{"--save", "FILE"}),
    [](const testing::TestParamInfo<std::vector<std::string>>& info) { return testnames::FromWords(info.param); });

TEST(HeadlessInformation, HelpAndVersionGoToStandardOutput)
{
    cScratchFolder scratch;
    ProgramResult result = RunMallowick({"--help"}, scratch);
    EXPECT_EQ(result.status, 0);
    // With 0 as its start, rfind can match only at the very beginning, so this checks that the
    // text starts with the heading.
    EXPECT_EQ(result.out.rfind("Usage:\n", 0), 0u);
    EXPECT_EQ(result.err, "");
    result = RunMallowick({"--version"}, scratch);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "mallowick 1.0\n");
}

// German writes a decimal comma, which would break the dot text and make saved files unreadable.
// The runs are compared with each other and not with fixed text, so the test depends only on the
// locale making no difference.
TEST_F(Headless, NumbersDoNotFollowTheUsersLocale)
{
    const std::string out = (scratch / "out.stm").string();
    const ProgramResult inC = RunMallowick({"--run", Two()}, scratch, {"LC_ALL=C"});
    const ProgramResult saveInC = RunMallowick({"--save", out, Two()}, scratch, {"LC_ALL=C"});
    // Must be read before the German save below, which writes to the same path.
    const std::string savedInC = ReadFile(out);
    const std::vector<std::string> german = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"};
    const ProgramResult inGerman = RunMallowick({"--run", Two()}, scratch, german);
    const ProgramResult dotInGerman = RunMallowick({"--dot", Two()}, scratch, german);
    const ProgramResult dotInC = RunMallowick({"--dot", Two()}, scratch, {"LC_ALL=C"});
    const ProgramResult saveInGerman = RunMallowick({"--save", out, Two()}, scratch, german);
    EXPECT_EQ(saveInC.status, 0);
    EXPECT_EQ(saveInGerman.status, 0);
    EXPECT_EQ(inGerman.out, inC.out);
    EXPECT_EQ(dotInGerman.out, dotInC.out);
    EXPECT_EQ(ReadFile(out), savedInC);
}

namespace
{

// Standard output on a full disk: every write fails.
class cFullDiskBuffer : public std::streambuf
{
protected:
    // The buffer never sets up room for characters, so each one written arrives here. Returning
    // end of file makes the stream go into its failed state, as a full disk would.
    int overflow(int) override { return traits_type::eof(); }
};

class OutputThatCannotBeWritten : public ::testing::TestWithParam<std::vector<std::string>>
{};

} // namespace

TEST_P(OutputThatCannotBeWritten, IsAFailureNotASuccess)
{
    cScratchFolder scratch;
    WriteFile(scratch / "m.stm", "<states> A </states> <state> A 1 </state>");
    std::vector<std::string> arguments = GetParam();
    for (std::string& argument : arguments)
        if (argument == "FILE")
            argument = (scratch / "m.stm").string();
    cCommandLine commandLine;
    std::string error;
    // Stops on a refused line, since running a half-filled command line would say nothing about
    // the output.
    ASSERT_TRUE(ParseCommandLine(arguments, commandLine, error)) << error;

    cFullDiskBuffer full;
    // The stream only points at the buffer, so the buffer is declared first and outlives it.
    std::ostream out(&full);
    std::ostringstream err;
    // The task has to look at the stream's state after writing. Without that, a script would take
    // lost output for a success.
    EXPECT_EQ(RunHeadlessTask(commandLine, out, err), kExitFileProblem);
    EXPECT_EQ(err.str(), "mallowick: cannot write the output\n");
}

// Four tasks whose result goes to standard output, from a short fixed text to a run and a graph.
INSTANTIATE_TEST_SUITE_P(Tasks, OutputThatCannotBeWritten,
                         ::testing::Values(std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"},
                                           std::vector<std::string>{"--run", "FILE"},
                                           std::vector<std::string>{"--dot", "FILE"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             return testnames::FromWords(info.param);
                         });
