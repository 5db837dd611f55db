#include "runprogram.h"

namespace
{

// A grows from 0.1 by 1 a step and passes 2 at step 2, which moves the machine to B. Entering B
// adds 1 and then divides by 0, in that order, giving inf. Each later step flips the sign, so even
// steps show inf and odd ones -inf.
const std::string kTwoStates =
    "<states> A B </states>\n"
    "<state> A 0.1 <iterate_action> Add 1 <trans> > B 2 </state>\n"
    "<state> B 5 <enter_action> Add 1 <enter_action> Divide 0 <iterate_action> Multiply -1 </state>\n";

// Values carry up to nine significant digits of a float, hence 0.100000001 for 0.1. B reads 0
// until it is entered, not the 5 its line declares.
const std::string kTwoStatesRun = "0\tA\tA=0.100000001\tB=0\n"
                                  "1\tA\tA=1.10000002\tB=0\n"
                                  "2\tB\tA=2.0999999\tB=inf\n"
                                  "3\tB\tA=2.0999999\tB=-inf\n";

// Raises on the third step: Busy's value goes 1, 2, then the error.
const std::string kFailsOnThirdStep = "from ZEPHRAN import *\n"
                                      "class Boom(PythonScriptedAction):\n"
                                      "    def execute(self):\n"
                                      "        self.calls = getattr(self, 'calls', 0) + 1\n"
                                      "        self.state().value = self.state().value + 1\n"
                                      "        if self.calls == 3:\n"
                                      "            raise ValueError('third call')\n";

// The number before the script is computed from its size, one more than its byte count, so editing
// the script needs no change here.
std::string FailingMachine()
{
    return "<states> Busy </states>\n<state> Busy 0 <iterate_action> Python Boom\n" +
           std::to_string(kFailsOnThirdStep.size() + 1) + "\n" + kFailsOnThirdStep + "</state>\n";
}

class Trace : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text) const
    {
        WriteFile(scratch / name, text);
        return (scratch / name).string();
    }
    // Gives the path without creating the file: a test that reads it relies on the program, or on
    // its own WriteFile, having made it.
    std::string Csv() const { return (scratch / "out.csv").string(); }

    cScratchFolder scratch;
};

} // namespace

TEST_F(Trace, WritesTheRunAsCsvWithCrLf)
{
    const ProgramResult result =
        RunMallowick({"--trace", Csv(), Write("two.stm", kTwoStates), "--steps", "3"}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(Csv()), "step,current,fired,A,B\r\n"
                               "0,A,,0.100000001,0\r\n"
                               "1,A,,1.10000002,0\r\n"
                               "2,B,A>B#0,2.0999999,inf\r\n"
                               "3,B,,2.0999999,-inf\r\n");
}

TEST_F(Trace, TakesTenStepsUnlessTold)
{
    const ProgramResult result = RunMallowick({"--trace", Csv(), Write("two.stm", kTwoStates)}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string csv = ReadFile(Csv());
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 12);
    EXPECT_EQ(csv.substr(csv.rfind("\r\n10,")), "\r\n10,B,,2.0999999,inf\r\n");
}

TEST_F(Trace, QuotesNamesWithCommasAndQuotesAndWritesNan)
{
    const std::string file = Write("odd.stm", "<states> a,b q\"q </states>\n"
                                              "<state> a,b 0 <iterate_action> Divide 0 <trans> != q\"q 5 </state>\n"
                                              "<state> q\"q 1 </state>\n");
    const ProgramResult result = RunMallowick({"--trace", Csv(), file, "--steps", "2"}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(Csv()), "step,current,fired,\"a,b\",\"q\"\"q\"\r\n"
                               "0,\"a,b\",,0,0\r\n"
                               "1,\"q\"\"q\",\"a,b>q\"\"q#0\",nan,0\r\n"
                               "2,\"q\"\"q\",,nan,0\r\n");
}

TEST_F(Trace, AnEmptyMachineHasAnEmptyCurrentField)
{
    const ProgramResult result =
        RunMallowick({"--trace", Csv(), Write("empty.stm", "<states>\r\n</states>\r\n"), "--steps", "1"}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(Csv()), "step,current,fired\r\n0,,\r\n1,,\r\n");
}

TEST_F(Trace, AScriptErrorKeepsTheLinesUpToTheFailingStep)
{
    const ProgramResult result = RunMallowick({"--trace", Csv(), Write("boom.stm", FailingMachine())}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(ReadFile(Csv()), "step,current,fired,Busy\r\n0,Busy,,0\r\n1,Busy,,1\r\n2,Busy,,2\r\n3,Busy,,3\r\n");
    EXPECT_EQ(result.err.rfind("Script Error!\n", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("Boom: line 7 (execute)"), std::string::npos) << result.err;
}

TEST_F(Trace, AFileThatCannotBeReadOrWrittenLeavesTheCsvAlone)
{
    WriteFile(Csv(), "kept");
    ProgramResult result = RunMallowick({"--trace", Csv(), (scratch / "missing.stm").string()}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFile(Csv()), "kept");

    const std::string nowhere = (scratch / "no-such-folder" / "out.csv").string();
    result = RunMallowick({"--trace", nowhere, Write("two.stm", kTwoStates)}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "mallowick: Cannot write file " + nowhere + ": No such file or directory.\n");

    result = RunMallowick({"--trace", "/dev/full", Write("two.stm", kTwoStates)}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "mallowick: Cannot write file /dev/full: No space left on device.\n");
}

TEST_F(Trace, ExpectAcceptsARunsOwnOutputWithEitherLineEndAndBlankLinesAfter)
{
    const std::string machine = Write("two.stm", kTwoStates);
    const ProgramResult run = RunMallowick({"--run", machine, "--steps", "6"}, scratch);
    ASSERT_EQ(run.status, 0);
    std::string crlf;
    for (const char c : run.out)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // An editor's blank line at the end is not a line of the trace.
    for (const std::string& golden : {run.out, crlf, run.out + "\n", crlf + "\r\n\r\n"})
    {
        const ProgramResult result = RunMallowick({"--expect", Write("golden.txt", golden), machine}, scratch);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "ok: 6 steps\n");
    }
}

TEST_F(Trace, ExpectStopsAtTheFirstDifference)
{
    std::string golden = kTwoStatesRun;
    // The first "B=-inf" is in the line of step 3, since step 2 has "B=inf". The wrong step 4
    // added below must stay out of the report.
    golden.replace(golden.find("B=-inf"), 6, "B=-5");
    golden += "4\tA\tA=9\tB=9\n";
    const ProgramResult result =
        RunMallowick({"--expect", Write("golden.txt", golden), Write("two.stm", kTwoStates)}, scratch);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "step 3 differs\n"
                          "expected: 3\tB\tA=2.0999999\tB=-5\n"
                          "actual: 3\tB\tA=2.0999999\tB=-inf\n");
}

TEST_F(Trace, ExpectRefusesATraceItCannotUse)
{
    const std::string machine = Write("two.stm", kTwoStates);
    const struct
    {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "line 1: no lines"},
        {"0\tA\tA=0.100000001\tB=0\n2\tB\tA=2\tB=0\n", "line 2: printed lines after the last step line"},
        {"1\tA\tA=0\n", "line 1: no line of step 0"},
        {"zero\tA\n", "line 1: no line of step 0"},
    };
    for (const auto& c : cases)
    {
        const std::string golden = Write("golden.txt", c.text);
        const ProgramResult result = RunMallowick({"--expect", golden, machine}, scratch);
        EXPECT_EQ(result.status, 2) << c.text;
        EXPECT_EQ(result.out, "") << c.text;
        EXPECT_EQ(result.err.rfind("mallowick: " + golden + ": " + c.message, 0), 0u) << result.err;
    }
    const std::string missing = (scratch / "missing.txt").string();
    const ProgramResult result = RunMallowick({"--expect", missing, machine}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "mallowick: " + missing + ": cannot be read\n");
    const ProgramResult folder = RunMallowick({"--expect", scratch.Path().string(), machine}, scratch);
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "mallowick: " + scratch.Path().string() + ": it is a folder\n");
}

// A machine whose scripts print: its --run output, kept, is its golden.
TEST_F(Trace, ExpectComparesWhatTheScriptsPrintedAndShowsNoneOfIt)
{
    const std::string script = "print('loaded')\nfrom ZEPHRAN import *\nclass Say(PythonScriptedAction):\n"
                               "    def execute(self):\n        print('value', self.state().value)\n";
    const std::string machine =
        Write("say.stm", "<states> A </states>\n<state> A 1 <iterate_action> Python Say\n" +
                             std::to_string(script.size() + 1) + "\n" + script + "<iterate_action> Add 1 </state>\n");
    const ProgramResult run = RunMallowick({"--run", machine, "--steps", "2"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out, "loaded\n0\tA\tA=1\nvalue 1.0\n1\tA\tA=2\nvalue 2.0\n2\tA\tA=3\n");

    const ProgramResult same = RunMallowick({"--expect", Write("golden.txt", run.out), machine}, scratch);
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "ok: 2 steps\n");

    std::string changed = run.out;
    changed.replace(changed.find("value 2.0"), 9, "value 2.5");
    const ProgramResult differs = RunMallowick({"--expect", Write("golden.txt", changed), machine}, scratch);
    EXPECT_EQ(differs.status, 1) << differs.err;
    EXPECT_EQ(differs.out, "step 2 differs\nexpected: value 2.5\nactual: value 2.0\n");

    // A printed line the run does not print stands against the step line.
    std::string extra = run.out;
    extra.insert(extra.find("1\tA"), "more\n");
    const ProgramResult longer = RunMallowick({"--expect", Write("golden.txt", extra), machine}, scratch);
    EXPECT_EQ(longer.status, 1) << longer.err;
    EXPECT_EQ(longer.out, "step 1 differs\nexpected: more\nactual: 1\tA\tA=2\n");
}

TEST_F(Trace, ExpectReportsAScriptErrorAsRunDoes)
{
    const std::string golden = "0\tBusy\tBusy=0\n1\tBusy\tBusy=1\n2\tBusy\tBusy=2\n3\tBusy\tBusy=3\n4\tBusy\tBusy=4\n";
    const ProgramResult result =
        RunMallowick({"--expect", Write("golden.txt", golden), Write("boom.stm", FailingMachine())}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Boom: line 7 (execute)"), std::string::npos) << result.err;
}

TEST_F(Trace, StepsBelongToTraceButNotToExpect)
{
    EXPECT_EQ(RunMallowick({"--expect", "g.txt", "m.stm", "--steps", "2"}, scratch).status, 2);
    const ProgramResult result = RunMallowick({"--trace"}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--trace needs the file to write"), std::string::npos) << result.err;
}
