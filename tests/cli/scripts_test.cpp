#include "runprogram.h"

#include <chrono>

namespace
{

// A scripted entry's words after its tag and type: name, length, text.
std::string Script(const std::string& name, const std::string& text)
{
    // The length is one more than the size of the text and counts its bytes as given here. Line
    // breaks that WithCrLf widens afterwards do not change the number.
    return name + "\n" + std::to_string(text.size() + 1) + "\n" + text;
}

const std::string kRaisesOnThirdCall = "from ZEPHRAN import *\n"
                                       "class Boom(PythonScriptedAction):\n"
                                       "    def execute(self):\n"
                                       "        self.calls = getattr(self, 'calls', 0) + 1\n"
                                       "        self.state().value = self.state().value + 1\n"
                                       "        if self.calls == 3:\n"
                                       "            raise ValueError('third call')\n";

const std::string kRaisesAlways = "from ZEPHRAN import *\n"
                                  "class Always(PythonScriptedAction):\n"
                                  "    def execute(self):\n"
                                  "        self.state().value = 7\n"
                                  "        undefined_name\n";

// The condition depends on the source state's value, so the step in which it fires shows whether
// the actions ran before it.
const std::string kAfterTwo = "from ZEPHRAN import *\n"
                              "class AfterTwo(PythonScriptedTransition):\n"
                              "    def should_transition(self):\n"
                              "        return self.source().value >= 2\n";

// Each line feed gets a carriage return, even one that has it already: CR LF becomes CR CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class Scripts : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        WriteFile(scratch / name, text);
        return (scratch / name).string();
    }

    cScratchFolder scratch;
};

} // namespace

TEST_F(Scripts, ScriptedActionsAndTransitionsRun)
{
    // In step 2 the action makes A 2 and the transition then sees that value, so the line for step
    // 2 already names B. B has no action, so step 3 changes nothing.
    const std::string file = Write("ok.stm", "<states> A B </states>\n<state> A 0 <iterate_action> Add 1\n"
                                             "<trans> Python B " +
                                                 Script("AfterTwo", kAfterTwo) + "</state>\n<state> B 0 </state>\n");
    const ProgramResult result = RunMallowick({"--run", file, "--steps", "3"}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "0\tA\tA=0\tB=0\n1\tA\tA=1\tB=0\n2\tB\tA=2\tB=0\n3\tB\tA=2\tB=0\n");
}

// The interpreter's extension modules that live in files of their own, and
// find the interpreter's functions among the program's, load in a script.
TEST_F(Scripts, TheInterpretersExtensionModulesLoad)
{
    const std::string kUsesExtensions =
        "from ZEPHRAN import *\n"
        "import ctypes, _decimal\n"
        "class Sized(PythonScriptedAction):\n"
        "    def execute(self):\n"
        "        self.state().value = ctypes.sizeof(ctypes.c_int) + int(_decimal.Decimal('0.5') * 2)\n";
    const std::string file = Write("extensions.stm", "<states> A </states>\n<state> A 0 <iterate_action> Python " +
                                                         Script("Sized", kUsesExtensions) + "</state>\n");
    const ProgramResult result = RunMallowick({"--run", file, "--steps", "1"}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "0\tA\tA=0\n1\tA\tA=5\n");
}

TEST_F(Scripts, AnErrorMidRunPrintsThatStepThenTheErrorAndStops)
{
    const std::string file =
        Write("boom.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\n" +
                              Script("Boom", kRaisesOnThirdCall) + "<iterate_action> Add 100\n</state>\n");
    // No number of steps is given; the error ends the run. Each full step adds 1 and then 100,
    // giving 101 and 202. In the third the script adds its 1 and raises before Add 100 is reached,
    // which leaves 203.
    const ProgramResult result = RunMallowick({"--run", file}, scratch);
    EXPECT_EQ(result.status, 3);
    // The step that raised shows what its first action did, not the second.
    EXPECT_EQ(result.out, "0\tA\tA=0\n1\tA\tA=101\n2\tA\tA=202\n3\tA\tA=203\n");
    EXPECT_EQ(result.err, "Script Error!\n\nBoom: line 7 (execute)\nValueError: third call\n");
}

TEST_F(Scripts, AnErrorInTheResetPrintsTheFirstLineThenTheError)
{
    const std::string file = Write("reset.stm", "<states> A </states>\n<state> A 1\n<enter_action> Python\n" +
                                                    Script("Always", kRaisesAlways) + "</state>\n");
    ProgramResult result = RunMallowick({"--run", file}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "0\tA\tA=7\n");
    EXPECT_EQ(result.err,
              "Script Error!\n\nAlways: line 5 (execute)\nNameError: name 'undefined_name' is not defined\n");

    // The graph is still printed whole after the error. It shows both numbers: the initial value
    // from the file and the value the script set before it failed.
    result = RunMallowick({"--dot", file, "--steps", "4"}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out,
              "digraph StateMachine {\n"
              "\tA[label = \"A\\n\\nInit: 1.000\\nValue: 7.000\"][fontsize=8][fontname=Courier][color=red];\n"
              "}\n");
    EXPECT_EQ(result.err,
              "Script Error!\n\nAlways: line 5 (execute)\nNameError: name 'undefined_name' is not defined\n");

    // Saving resets the machine too, so the same error and status 3 appear, but the file must be
    // written all the same.
    const std::string out = (scratch / "saved.stm").string();
    result = RunMallowick({"--save", out, file}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Script Error!\n\nAlways: line 5 (execute)\nNameError: name 'undefined_name' is not defined\n");
    // The saved initial value is 1, not the 7 the script left, so running the machine does not
    // leak into the file. The writer puts each word on its own line and ends lines with CR LF,
    // while the script's length still counts plain line feeds.
    EXPECT_EQ(ReadFile(out), "<states>\r\nA\r\n</states>\r\n<state>\r\nA\r\n1\r\n<enter_action>\r\nPython\r\n" +
                                 WithCrLf(Script("Always", kRaisesAlways)) + "</state>\r\n");
}

TEST_F(Scripts, DotAfterAnErrorMidRunShowsTheMachineAsTheErrorLeftIt)
{
    const std::string file = Write("boom.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\n" +
                                                   Script("Boom", kRaisesOnThirdCall) + "</state>\n");
    // Ten steps are asked for, but the third call raises. It had raised the value from 2 to 3 by
    // then, and that is the value in the graph.
    const ProgramResult result = RunMallowick({"--dot", file, "--steps", "10"}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.out.find("Value: 3.000"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "Script Error!\n\nBoom: line 7 (execute)\nValueError: third call\n");
}

TEST_F(Scripts, ScriptTextsWithoutAFinalLineBreakOrWithCrLfInsideRunAndSaveUnchanged)
{
    // With no line break at the end, the next tag follows the script on the same line, so only the
    // announced length tells the reader where the script stops.
    const std::string noFinalLineBreak = "from ZEPHRAN import *\n"
                                         "class Count(PythonScriptedAction):\n"
                                         "    def execute(self):\n"
                                         "        self.state().value = self.state().value + 1";
    // These carriage returns belong to the script and are counted in its length. Once the file is
    // written the script's lines end in CR CR LF, and reading must take away just one of the two.
    const std::string crLfInside = "from ZEPHRAN import *\r\n"
                                   "class Never(PythonScriptedTransition):\r\n"
                                   "    def should_transition(self):\r\n"
                                   "        return False\r\n";
    // As the program writes it: every line feed, those inside the scripts
    // included, as CR LF.
    const std::string file =
        Write("scripts.stm", WithCrLf("<states>\nA\n</states>\n<state>\nA\n0\n<iterate_action>\nPython\n" +
                                      Script("Count", noFinalLineBreak) + "<trans>\nPython\nA\n" +
                                      Script("Never", crLfInside) + "</state>\n"));
    const ProgramResult run = RunMallowick({"--run", file, "--steps", "2"}, scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0\tA\tA=0\n1\tA\tA=1\n2\tA\tA=2\n");

    const std::string out = (scratch / "saved.stm").string();
    const ProgramResult save = RunMallowick({"--save", out, file}, scratch);
    EXPECT_EQ(save.status, 0) << save.err;
    // Compared byte for byte: a script that gained a final line break, or lost one of its own
    // carriage returns, would show here. Saving to a second path keeps the first for the
    // comparison.
    EXPECT_EQ(ReadFile(out), ReadFile(file));
}

TEST_F(Scripts, AnErrorOutsideTheScriptShowsTheHeadingAndTheException)
{
    // Calling a method the class does not have fails outside any line of
    // the script: no traceback lines, only the exception.
    const std::string idle = "from ZEPHRAN import *\nclass Idle(PythonScriptedAction):\n    pass\n";
    const std::string file = Write("noexecute.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\n" +
                                                        Script("Idle", idle) + "</state>\n");
    // The step in which the call failed is still printed, with the value unchanged, and the other
    // four are not taken. In the message each traceback line brings its own line break before it,
    // so with none the exception follows directly under the heading.
    const ProgramResult result = RunMallowick({"--run", file, "--steps", "5"}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "0\tA\tA=0\n1\tA\tA=0\n");
    EXPECT_EQ(result.err, "Script Error!\nAttributeError: 'Idle' object has no attribute 'execute'\n");
}

namespace
{

// One file that cannot be loaded, and what the program must say about it.
struct LoadCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string text;
    std::string message;
};

// Google Test finds this by the argument's type, so it must stay in the same namespace as
// LoadCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptLoad : public ::testing::TestWithParam<LoadCase>
{};

} // namespace

TEST_P(ScriptLoad, FailureNamesTheFileTheLineAndTheScriptError)
{
    // This suite has no fixture members, so the folder is made here, one for each case.
    cScratchFolder scratch;
    const std::string file = (scratch / "bad.stm").string();
    WriteFile(file, GetParam().text);
    const ProgramResult result = RunMallowick({"--run", file}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "mallowick: " + file + ": " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScriptLoad,
    ::testing::Values(
        LoadCase{"SyntaxError",
                 "<states> A </states>\n<state> A 0\n<iterate_action> Python " +
                     Script("Bad", "class Bad(:\n    pass\n") + "</state>",
                 "line 3: the script does not compile or run: \"Bad\"\nScript Error!\ninvalid syntaxclass Bad(:\n"
                 "SyntaxError: invalid syntax (Bad, line 1)\n"},
        LoadCase{"RaisesWhenRun",
                 "<states> A </states>\n<state> A 0\n<trans> Python A " +
                     Script("Top", "def f():\n    raise KeyError('x')\nf()\n") + "</state>",
                 "line 3: the script does not compile or run: \"Top\"\nScript Error!\n\nTop: line 3 (<module>)"
                 "\nTop: line 2 (f)\nKeyError: 'x'\n"},
        LoadCase{"ClassNamedOtherwise",
                 "<states> A </states>\n<state> A 0\n<enter_action>\nPython\n" +
                     Script("Named", "from ZEPHRAN import *\nclass Other(PythonScriptedAction):\n    pass\n") +
                     "</state>",
                 "line 5: the script's class cannot be created: \"Named\"\nScript Error!\nKeyError: 'Named'\n"},
        LoadCase{"ConstructorRaises",
                 "<states> A </states>\n<state> A 0\n<enter_action>\nPython\n" +
                     Script("Picky", "from ZEPHRAN import *\nclass Picky(PythonScriptedAction):\n"
                                     "    def __init__(self, state):\n        raise RuntimeError('no')\n") +
                     "</state>",
                 "line 5: the script's class cannot be created: \"Picky\"\nScript Error!\n\nPicky: line 4 (__init__)\n"
                 "RuntimeError: no\n"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

namespace
{
// A script that the time limit reaches, and what the program says of it.
struct StopCase
{
    const char* name;
    std::string body;
    std::string out;
    std::string message;
};

class ScriptStop : public Scripts, public ::testing::WithParamInterface<StopCase>
{};
} // namespace

// A script asleep in a system call wakes at the limit and fails; one that
// loops inside a single C function never looks, and after the grace period
// the program leaves it behind instead of waiting for it.
TEST_P(ScriptStop, AScriptPastItsTimeIsStoppedOrLeftBehind)
{
    const std::string script = "import itertools, time\nfrom ZEPHRAN import *\n"
                               "class Stuck(PythonScriptedAction):\n"
                               "    def execute(self):\n"
                               "        self.state().value = self.state().value + 1\n"
                               "        if self.state().value == 2:\n" +
                               GetParam().body;
    const std::string file =
        Write("stuck.stm", "<states> Waiting </states>\n<state> Waiting 0\n<iterate_action> Python " +
                               Script("Stuck", script) + "</state>\n");
    constexpr double kLimit = 1;
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult result =
        RunMallowick({"--run", file, "--steps", "3", "--script-timeout", std::to_string(kLimit)}, scratch);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_TRUE(result.err.starts_with(GetParam().message)) << result.err;
    // An upper bound only, with room for a slow machine: the limit, the grace
    // period, a second, and a wide margin; a program that waited for the
    // script would never end.
    EXPECT_LT(took.count(), kLimit + 2 + 1 + 10);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptStop,
                         ::testing::Values(
                             // The step that failed is shown as the script left the machine.
                             StopCase{"Sleeping", "            time.sleep(60)\n",
                                      "0\tWaiting\tWaiting=0\n1\tWaiting\tWaiting=1\n2\tWaiting\tWaiting=2\n",
                                      "Script Error!\nTimeoutError: script interrupted after 1 second\n"},
                             // The step that never ended is not.
                             StopCase{"LoopingInC", "            sum(itertools.repeat(1, 10**12))\n",
                                      "0\tWaiting\tWaiting=0\n1\tWaiting\tWaiting=1\n",
                                      "mallowick: the script in Waiting does not answer; stopping\n"}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });
