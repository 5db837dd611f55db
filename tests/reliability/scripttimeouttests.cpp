// A script that never returns does not leave the user without a way out:
// --script-timeout interrupts it on its own thread and the command line
// reports a script error that names the interruption.
#include "childprocess.h"
#include "machinetext.h"
#include "tempfolder.h"
#include "../paramname.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// One state whose script is given; where says which part of the script
// never returns.
std::string MachineWithScript(const std::string& script)
{
    // The number written before the script is its size plus one, counted before WithCrLf adds the
    // carriage returns: "while True:\n    pass\n" has 21 characters, so 22 is written. The script
    // must end with a line feed, or the closing tag would not start a line of its own.
    return reliability::WithCrLf("<states>\nSpin\n</states>\n<state>\nSpin\n0\n<iterate_action>\nPython\nForever\n" +
                                 std::to_string(script.size() + 1) + "\n" + script + "</state>\n");
}

// The class carries the name that MachineWithScript writes into the action. Defining and
// constructing it returns at once; only execute loops, so the machine loads and the run is what
// gets stuck.
const std::string kEndlessExecute = "from ZEPHRAN import *\n"
                                    "class Forever(PythonScriptedAction):\n"
                                    "    def execute(self):\n"
                                    "        while True:\n"
                                    "            pass\n";

struct EndlessCase
{
    const char* name;
    std::string script;
    // 3 when the loop starts in a step of the run, 2 when the script already hangs while the
    // machine is loaded, at its top level or in the constructor.
    int exitStatus;
};

class EndlessScripts : public testing::TestWithParam<EndlessCase>
{};

TEST_P(EndlessScripts, AreInterruptedAndReportedAsScriptErrors)
{
    reliability::TempFolder folder;
    const auto file = folder.Write("spin.stm", MachineWithScript(GetParam().script));
    const auto result = reliability::RunChild(
        {reliability::CliPath(), "--run", file.string(), "--steps", "3", "--script-timeout", "0.5"});
    // Checked first and fatally: if the child ran into the limit of RunChild, its exit status and
    // messages say nothing about the script timeout.
    ASSERT_FALSE(result.timedOut) << "the script was not interrupted";
    EXPECT_EQ(result.exitStatus, GetParam().exitStatus) << result.err;
    EXPECT_NE(result.err.find("Script Error!"), std::string::npos) << result.err;
    // The message repeats the value given on the command line, so this text and the 0.5 above must
    // change together.
    EXPECT_NE(result.err.find("TimeoutError: script interrupted after 0.5 seconds"), std::string::npos) << result.err;
}

// The top-level script defines no class at all: its loop is reached first, so the missing class is
// never looked for.
INSTANTIATE_TEST_SUITE_P(CommandLine, EndlessScripts,
                         testing::Values(EndlessCase{"InExecute", kEndlessExecute, 3},
                                         EndlessCase{"AtTheScriptsTopLevel", "while True:\n    pass\n", 2},
                                         EndlessCase{"InTheClassConstructor",
                                                     "from ZEPHRAN import *\n"
                                                     "class Forever(PythonScriptedAction):\n"
                                                     "    def __init__(self, state):\n"
                                                     "        while True:\n"
                                                     "            pass\n",
                                                     2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptTimeout, TheStepThatWasInterruptedIsStillPrinted)
{
    reliability::TempFolder folder;
    const auto file = folder.Write("spin.stm", MachineWithScript(kEndlessExecute));
    const auto result =
        reliability::RunChild({reliability::CliPath(), "--run", file.string(), "--script-timeout", "0.2"});
    ASSERT_EQ(result.exitStatus, 3) << result.err;
    EXPECT_EQ(result.out, "0\tSpin\tSpin=0\n1\tSpin\tSpin=0\n");
    // The traceback points into the endless loop of execute.
    EXPECT_NE(result.err.find("\nForever: line "), std::string::npos) << result.err;
    // The function name shows that the traceback reaches into the method, not just to the class or
    // the script as a whole.
    EXPECT_NE(result.err.find(" (execute)"), std::string::npos) << result.err;
}

// The limit of 30 seconds is far above what five steps need, so a slow test machine does not turn
// this into a timeout.
TEST(ScriptTimeout, AScriptThatEndsInTimeIsNotDisturbed)
{
    reliability::TempFolder folder;
    const auto file = folder.Write("worked.stm", reliability::WorkedExample());
    const auto result = reliability::RunChild(
        {reliability::CliPath(), "--run", file.string(), "--steps", "5", "--script-timeout", "30"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
}

// The parameter is the argument exactly as the command line receives it, unparsed.
class BadTimeouts : public testing::TestWithParam<const char*>
{};

TEST_P(BadTimeouts, AreWrongArguments)
{
    reliability::TempFolder folder;
    const auto file = folder.Write("worked.stm", reliability::WorkedExample());
    const auto result =
        reliability::RunChild({reliability::CliPath(), "--run", file.string(), "--script-timeout", GetParam()});
    EXPECT_EQ(result.exitStatus, 2);
    // Empty output shows that the argument is refused before the first line of a run is printed;
    // even the starting state would have left a line here.
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("--script-timeout"), std::string::npos) << result.err;
}

// "inf" and "nan" are in the list because the usual number parsers accept them, and "1s" because a
// parser that stops at the first wrong character would read it as 1.
INSTANTIATE_TEST_SUITE_P(CommandLine, BadTimeouts, testing::Values("0", "-1", "abc", "1s", "inf", "nan", ""),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants them unique, so "-1" or the empty text cannot be
                             // used as they stand.
                             return testnames::FromBytes(info.param);
                         });

} // namespace
