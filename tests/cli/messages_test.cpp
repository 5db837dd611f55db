// What the command line tells the user, by exact text, and output that
// other tools read.
#include "runprogram.h"

#include <sys/wait.h>

namespace
{

// The length line announces one more than the bytes of the text: "x = = 1\n" has 8 bytes and is
// written as 9. A caller can put the next tag straight after the result.
std::string Script(const std::string& name, const std::string& text)
{
    return name + "\n" + std::to_string(text.size() + 1) + "\n" + text;
}

// Google Test builds a new fixture for each test, so no test sees another's files. RunProgram
// keeps its captures in the same folder as .stdout and .stderr, so a machine file must not take
// those names.
class Messages : public ::testing::Test
{
protected:
    // The path comes back as a string because the tests use it twice: as an argument to the
    // program, and inside the exact messages they expect.
    std::string Write(const std::string& name, const std::string& text)
    {
        WriteFile(scratch / name, text);
        return (scratch / name).string();
    }

    cScratchFolder scratch;
};

// Prints a line on each step, and one on standard error on every tenth.
const std::string kTalker = "from ZEPHRAN import *\n"
                            "import sys\n"
                            "class Talker(PythonScriptedAction):\n"
                            "    def execute(self):\n"
                            "        self.state().value = self.state().value + 1\n"
                            "        print('step', int(self.state().value))\n"
                            "        if int(self.state().value) % 10 == 0:\n"
                            "            print('tenth', file=sys.stderr)\n";

} // namespace

TEST_F(Messages, WhatScriptsPrintComesInOrderWithTheStepLines)
{
    const std::string file = Write("talk.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\n" +
                                                   Script("Talker", kTalker) + "</state>\n");
    const ProgramResult result = RunMallowick({"--run", file, "--steps", "100000"}, scratch);
    ASSERT_EQ(result.status, 0) << result.err;
    std::string expected = "0\tA\tA=0\n";
    std::string errors;
    for (int step = 1; step <= 100000; ++step)
    {
        // Step 10 must give "step 10", then "10", "A" and "A=10" parted by tabs. If the script's
        // output and the program's own went through separate buffers, these pairs would come out
        // of order in a run this long.
        const std::string value = std::to_string(step);
        expected += "step " + value + "\n" + value + "\tA\tA=" + value + "\n";
        if (step % 10 == 0)
            errors += "tenth\n";
    }
    // Each text is over two and a half million bytes, and EXPECT_EQ would print both on a failure.
    // The plain comparison reports only where they part; std::mismatch is given both ends, so a
    // shorter output is handled too.
    EXPECT_TRUE(result.out == expected)
        << "the first difference is at byte "
        << std::mismatch(result.out.begin(), result.out.end(), expected.begin(), expected.end()).first -
               result.out.begin();
    // Standard error goes to a file of its own, so this checks its 10000 lines and their order,
    // but not where they fall among the step lines.
    EXPECT_EQ(result.err, errors);
}

// Read together (one descriptor for both), the two streams keep the order in
// which they were written, though step lines go out in large blocks.
TEST_F(Messages, StandardOutputAndErrorReadTogetherKeepTheirOrder)
{
    const std::string file = Write("talk.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\n" +
                                                   Script("Talker", kTalker) + "</state>\n");
    const ProgramResult result = RunProgram(
        {"/bin/sh", "-c", "exec \"$0\" --run \"$1\" --steps 30000 2>&1", MALLOWICK_EXECUTABLE, file}, scratch);
    ASSERT_EQ(result.status, 0) << result.out;
    std::string expected = "0\tA\tA=0\n";
    for (int step = 1; step <= 30000; ++step)
    {
        const std::string value = std::to_string(step);
        expected += "step " + value + "\n";
        if (step % 10 == 0)
            expected += "tenth\n";
        expected += value + "\tA\tA=" + value + "\n";
    }
    EXPECT_TRUE(result.out == expected)
        << "the first difference is at byte "
        << std::mismatch(result.out.begin(), result.out.end(), expected.begin(), expected.end()).first -
               result.out.begin();
}

TEST_F(Messages, WhatScriptsPrintComesFirstInTheOtherModes)
{
    const std::string file = Write("talk.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\n" +
                                                   Script("Talker", kTalker) + "</state>\n");
    const ProgramResult dot = RunMallowick({"--dot", file, "--steps", "2"}, scratch);
    EXPECT_EQ(dot.status, 0) << dot.err;
    // Calling rfind with position 0 can match only at the very start, so this is a test for a
    // prefix.
    EXPECT_EQ(dot.out.rfind("step 1\nstep 2\ndigraph StateMachine {\n", 0), 0u) << dot.out;
    // Talker would print on its first step, so the empty output also shows that saving takes no
    // step.
    const ProgramResult saved = RunMallowick({"--save", (scratch / "out.stm").string(), file}, scratch);
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
}

TEST_F(Messages, AScriptErrorEndsWithTheExceptionAndARunawayOneIsCut)
{
    const std::string deep = "from ZEPHRAN import *\n"
                             "def down(n):\n"
                             "    return down(n + 1)\n"
                             "class Deep(PythonScriptedAction):\n"
                             "    def execute(self):\n"
                             "        down(0)\n";
    const std::string file = Write("deep.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\n" +
                                                   Script("Deep", deep) + "</state>\n");
    const ProgramResult result = RunMallowick({"--run", file, "--steps", "1"}, scratch);
    EXPECT_EQ(result.status, 3);
    // The first ten frames stay: one for execute and nine for down.
    std::string head = "Script Error!\n\nDeep: line 6 (execute)";
    for (int i = 0; i < 9; ++i)
        head += "\nDeep: line 3 (down)";
    // This has to be an ASSERT: the next line cuts the text at head.size(), and substr throws when
    // the text is shorter than that.
    ASSERT_EQ(result.err.substr(0, head.size()), head) << result.err;
    const std::string rest = result.err.substr(head.size());
    // "… N more lines …", then the last ten frames and the exception.
    ASSERT_EQ(rest.substr(0, 5), "\n\u2026 ") << rest;
    // The ellipsis takes three bytes in UTF-8, so with the line break before it and the space
    // after it the number begins at byte 5 and runs to the next space.
    const std::string count = rest.substr(5, rest.find(' ', 5) - 5);
    // The exact count depends on how deep the interpreter was when it gave up, so the printed
    // number is put back into the expected text and only its size is checked, at the end.
    std::string tail = "\n\u2026 " + count + " more lines \u2026";
    for (int i = 0; i < 10; ++i)
        tail += "\nDeep: line 3 (down)";
    tail += "\nRecursionError: maximum recursion depth exceeded\n";
    EXPECT_EQ(rest, tail);
    EXPECT_GT(std::stoi(count), 900);
}

TEST_F(Messages, ASyntaxErrorNamesTheScriptAndTheLine)
{
    const std::string file =
        Write("heater.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\n" +
                                Script("Heater", "class Heater:\n    pass\nx = = 1\n") + "</state>\n");
    const ProgramResult result = RunMallowick({"--run", file}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "mallowick: " + file +
                              ": line 4: the script does not compile or run: \"Heater\"\n"
                              "Script Error!\ninvalid syntaxx = = 1\nSyntaxError: invalid syntax (Heater, line 3)\n");
}

TEST_F(Messages, BytesOfTheFileAreShownEscaped)
{
    // The file holds the raw escape and bell bytes, a sequence that sets the window title in many
    // terminals. In the message each must arrive as four visible characters, such as \x1b.
    const std::string file = Write("odd.stm", "<states> A </states>\n<state> A 0 <trans> \x1b]0;owned\x07 A 1 "
                                              "</state>\n");
    ProgramResult result = RunMallowick({"--run", file}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "mallowick: " + file + ": line 2: unknown transition kind: \"\\x1b]0;owned\\x07\"\n");

    // None of these three bytes forms valid UTF-8 here: ff and fe never occur in it, and c3 needs
    // a following byte that is not there. Each gets its own escape.
    const std::string bad = Write("bad.stm", "<states> A </states>\n<state> A \xff\xfe\xc3 </state>\n");
    result = RunMallowick({"--run", bad}, scratch);
    EXPECT_EQ(result.err,
              "mallowick: " + bad + ": line 2: not a number where an initial value belongs: \"\\xff\\xfe\\xc3\"\n");

    // The whole file is a single word of 100000 letters. The message quotes its first 60 and marks
    // the cut with an ellipsis.
    const std::string huge = Write("huge.stm", std::string(100000, 'x'));
    result = RunMallowick({"--run", huge}, scratch);
    EXPECT_EQ(result.err, "mallowick: " + huge + ": line 1: the file does not begin with \"<states>\": \"" +
                              std::string(60, 'x') + "\u2026\"\n");
}

TEST_F(Messages, AScriptsMessageIsShownEscaped)
{
    // The doubled backslash leaves \x1b as an escape for Python to read, so the machine file is
    // plain text and the control byte first exists in the exception's message. This covers a
    // different path from bytes in the file.
    const std::string loud = "from ZEPHRAN import *\n"
                             "class Loud(PythonScriptedAction):\n"
                             "    def execute(self):\n"
                             "        raise RuntimeError('\\x1b[2Jgone')\n";
    const std::string file = Write("loud.stm", "<states> A </states>\n<state> A 0\n<iterate_action> Python\n" +
                                                   Script("Loud", loud) + "</state>\n");
    const ProgramResult result = RunMallowick({"--run", file, "--steps", "1"}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "Script Error!\n\nLoud: line 4 (execute)\nRuntimeError: \\x1b[2Jgone\n");
}

TEST_F(Messages, ABlockWhoseNameDiffersIsNotedAndStillLoads)
{
    const std::string file = Write("named.stm", "<states>\nIdle\nCounting\n</states>\n<state>\nIdle\n0\n</state>\n"
                                                "<state>\nDone\n4\n</state>\n");
    for (const char* task : {"--run", "--dot"})
    {
        const ProgramResult result = RunMallowick({task, file, "--steps", "0"}, scratch);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err,
                  "mallowick: " + file + ": line 10: the block named \"Done\" is read into state \"Counting\"\n");
    }
}

TEST_F(Messages, DashHIsHelp)
{
    const ProgramResult shortForm = RunMallowick({"-h"}, scratch);
    const ProgramResult longForm = RunMallowick({"--help"}, scratch);
    EXPECT_EQ(shortForm.status, 0);
    EXPECT_EQ(shortForm.out, longForm.out);
    EXPECT_EQ(shortForm.out.rfind("Usage:\n", 0), 0u);
    EXPECT_NE(shortForm.out.find("--help, -h"), std::string::npos);
}

TEST_F(Messages, DotOutputIsReadByGraphvizDot)
{
    // SourceFile looks under MALLOWICK_SOURCE_DIR, or under the current folder when that is not
    // set, so the test must run with one of them pointing at the sources.
    const std::string file = SourceFile("examples/worked-example.stm").string();
    const ProgramResult dot = RunMallowick({"--dot", file}, scratch);
    ASSERT_EQ(dot.status, 0);
    EXPECT_EQ(dot.out.substr(dot.out.size() - 5), "];\n}\n");
    WriteFile(scratch / "machine.dot", dot.out);
    // RunProgram starts its program with execv, which does not search PATH, so a shell is used to
    // find dot. The word after the command text becomes $0, and the quotes keep a path with spaces
    // in one piece. Graphviz must be installed for this to pass.
    const ProgramResult laidOut =
        RunProgram({"/bin/sh", "-c", "dot -Txdot \"$0\"", (scratch / "machine.dot").string()}, scratch);
    EXPECT_EQ(laidOut.status, 0) << laidOut.err;
    EXPECT_EQ(laidOut.err, "");
    // The xdot format adds _draw_ attributes once the graph has been laid out, so finding one
    // shows that dot did more than accept the syntax.
    EXPECT_NE(laidOut.out.find("_draw_"), std::string::npos);
}
