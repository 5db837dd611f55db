#include "runprogram.h"

namespace
{

// A counts up; B is reached at 3 and sends it straight back; C and the two
// transitions into and out of it are never taken: 4 of 7 covered.
const std::string kPartlyCovered = "<states> A B C </states>\n"
                                   "<state> A 0 <iterate_action> Add 1 <trans> > B 2 <trans> > C 100 </state>\n"
                                   "<state> B 0 <trans> > A -1 </state>\n"
                                   "<state> C 0 <trans> > A -1 </state>\n";

const std::string kPartlyCoveredReport = "states entered: 2 of 3\n"
                                         "transitions fired: 2 of 4\n"
                                         "never entered: C\n"
                                         "never fired: A>C#1 C>A#0\n";

class Coverage : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text) const
    {
        WriteFile(scratch / name, text);
        return (scratch / name).string();
    }

    cScratchFolder scratch;
};

} // namespace

TEST_F(Coverage, PrintsWhatTheRunEnteredAndFiredInsteadOfTheSteps)
{
    const std::string machine = Write("m.stm", kPartlyCovered);
    ProgramResult result = RunMallowick({"--coverage", machine}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, kPartlyCoveredReport);

    // Two steps: A has not reached B yet; the Reset entered A.
    result = RunMallowick({"--coverage", machine, "--steps", "2"}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "states entered: 1 of 3\n"
                          "transitions fired: 0 of 4\n"
                          "never entered: B C\n"
                          "never fired: A>B#0 A>C#1 B>A#0 C>A#0\n");
}

TEST_F(Coverage, MinCoverageExitsFourJustBelowItsPercentageAfterPrinting)
{
    const std::string machine = Write("m.stm", kPartlyCovered);
    const struct
    {
        const char* percentage;
        int status;
    } cases[] = {{"0", 0}, {"57.142857", 0}, {"57.142858", 4}, {"100", 4}};
    for (const auto& c : cases)
    {
        const ProgramResult result = RunMallowick({"--coverage", machine, "--min-coverage", c.percentage}, scratch);
        EXPECT_EQ(result.status, c.status) << c.percentage << result.err;
        EXPECT_EQ(result.out, kPartlyCoveredReport) << c.percentage;
    }
    const ProgramResult full =
        RunMallowick({"--min-coverage", "100", "--coverage", SourceFile("examples/counter.stm").string()}, scratch);
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(full.out, "states entered: 2 of 2\ntransitions fired: 2 of 2\n");
}

TEST_F(Coverage, ExpectAddsTheReportAfterItsOkLine)
{
    const std::string machine = Write("m.stm", kPartlyCovered);
    const ProgramResult run = RunMallowick({"--run", machine, "--steps", "4"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string golden = Write("golden.txt", run.out);
    ProgramResult result = RunMallowick({"--expect", golden, machine, "--coverage"}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "ok: 4 steps\n" + kPartlyCoveredReport);

    result = RunMallowick({"--expect", golden, machine, "--coverage", "--min-coverage", "60"}, scratch);
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_EQ(result.out, "ok: 4 steps\n" + kPartlyCoveredReport);

    // A step that differs is reported as without --coverage.
    std::string changed = run.out;
    changed.replace(changed.rfind("A=3"), 3, "A=5");
    result = RunMallowick({"--expect", Write("changed.txt", changed), machine, "--coverage"}, scratch);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out.rfind("step 4 differs\n", 0), 0u) << result.out;
    EXPECT_EQ(result.out.find("states entered"), std::string::npos) << result.out;
}

TEST_F(Coverage, AScriptErrorReportsTheStepsDoneAndExitsThree)
{
    const std::string script = "from ZEPHRAN import *\n"
                               "class Boom(PythonScriptedAction):\n"
                               "    def execute(self):\n"
                               "        raise ValueError('no')\n";
    const std::string machine = Write("boom.stm", "<states> A B </states>\n<state> A 0 <trans> > B -1 </state>\n"
                                                  "<state> B 0 <iterate_action> Python Boom\n" +
                                                      std::to_string(script.size() + 1) + "\n" + script + "</state>\n");
    const ProgramResult result = RunMallowick({"--coverage", machine, "--min-coverage", "100"}, scratch);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "states entered: 2 of 2\ntransitions fired: 1 of 1\n");
    EXPECT_EQ(result.err.rfind("Script Error!\n", 0), 0u) << result.err;
}

TEST_F(Coverage, ItsOptionsAreRefusedWhereTheyDoNotBelong)
{
    const std::string machine = Write("m.stm", kPartlyCovered);
    const struct
    {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--run", machine, "--min-coverage", "50"}, "--min-coverage belongs to --coverage"},
        {{machine, "--min-coverage", "50"}, "--min-coverage belongs to --coverage"},
        {{"--run", machine, "--coverage"}, "--coverage goes alone or with --expect"},
        {{"--coverage", machine, "--min-coverage", "101"}, "--min-coverage needs a percentage from 0 to 100"},
        {{"--coverage", machine, "--min-coverage"}, "--min-coverage needs a percentage from 0 to 100"},
        {{"--coverage"}, "a machine file is needed"},
    };
    for (const auto& c : cases)
    {
        const ProgramResult result = RunMallowick(c.arguments, scratch);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(FiredColumn, NamesTheTransitionTakenInEachStepOfEachExample)
{
    const struct
    {
        const char* example;
        const char* fired;
    } cases[] = {
        {"counter.stm", ",,,,,Counting>Done#0,Done>Counting#0,,"},
        {"thermostat.stm", ",,,,Idle>Heating#0,,,Heating>Idle#0,"},
        {"traffic-light.stm", ",,,Red>Green#0,,,Green>Yellow#0,Yellow>Red#0,"},
        {"worked-example.stm", ",,,,,,,,"},
    };
    for (const auto& c : cases)
    {
        const cScratchFolder scratch;
        const std::string csv = (scratch / "trace.csv").string();
        const ProgramResult result = RunMallowick(
            {"--trace", csv, SourceFile(std::string("examples/") + c.example).string(), "--steps", "8"}, scratch);
        ASSERT_EQ(result.status, 0) << c.example << result.err;
        std::istringstream lines(ReadFile(csv));
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line.rfind("step,current,fired,", 0), 0u) << line;
        std::string fired;
        bool first = true;
        while (std::getline(lines, line))
        {
            // step,current,fired,...: the third field (no example quotes).
            const std::size_t start = line.find(',', line.find(',') + 1) + 1;
            if (!first)
                fired += ',';
            fired += line.substr(start, line.find(',', start) - start);
            first = false;
        }
        EXPECT_EQ(fired, c.fired) << c.example;
    }
}

TEST(FiredColumn, LeavesTheDotTextAndTheRunLinesAsTheyWere)
{
    const cScratchFolder scratch;
    const std::string file = SourceFile("examples/traffic-light.stm").string();
    // Step 3 takes Red>Green: the lit edge is the drawing's alone.
    const ProgramResult dot = RunMallowick({"--dot", file, "--steps", "3"}, scratch);
    ASSERT_EQ(dot.status, 0) << dot.err;
    EXPECT_NE(dot.out.find("\tRed->Green[label = \">= 3.000\"][minlen=2][fontsize=8][fontname=Courier];\n"),
              std::string::npos)
        << dot.out;
    EXPECT_EQ(dot.out.find("penwidth"), std::string::npos) << dot.out;
    const ProgramResult run = RunMallowick({"--run", file, "--steps", "3"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0\tRed\tRed=0\tGreen=0\tYellow=0\n"
                       "1\tRed\tRed=1\tGreen=0\tYellow=0\n"
                       "2\tRed\tRed=2\tGreen=0\tYellow=0\n"
                       "3\tGreen\tRed=3\tGreen=0\tYellow=0\n");
}
