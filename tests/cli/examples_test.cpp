/*
 * Runs the program on the bundled example machines and compares what it prints and saves with
 * known text. One parameterized test takes each example through a run and a save; the tests after
 * it follow single machines step by step. They read the examples from the source tree and write
 * only to scratch folders, so a change to an example shows up here as a changed table.
 */
#include "runprogram.h"

#include "../model/machinetext.h"

namespace
{

// Every bundled example is written as the program itself writes machines, so
// opening and saving one changes nothing.
class Example : public ::testing::TestWithParam<std::string>
{};

// What the program prints running a bundled example for that many steps.
ProgramResult RunExample(const std::string& file, const std::string& steps)
{
    const cScratchFolder scratch;
    return RunMallowick({"--run", SourceFile("examples/" + file).string(), "--steps", steps}, scratch);
}

} // namespace

TEST_P(Example, LoadsRunsAndSavesToTheSameBytes)
{
    cScratchFolder scratch;
    const std::string file = SourceFile("examples/" + GetParam()).string();
    const ProgramResult run = RunMallowick({"--run", file}, scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // A run without --steps prints the state after the reset and after each of ten steps, which
    // makes 11 lines.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 11);

    const std::string out = (scratch / "saved.stm").string();
    const ProgramResult save = RunMallowick({"--save", out, file}, scratch);
    EXPECT_EQ(save.status, 0) << save.err;
    // Holds only while the example is kept in the form the program writes, line ends and number
    // formats included.
    EXPECT_EQ(ReadFile(out), ReadFile(file));
}

INSTANTIATE_TEST_SUITE_P(Bundled, Example,
                         ::testing::Values("worked-example.stm", "traffic-light.stm", "counter.stm", "thermostat.stm"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so the ending and the dashes are dropped: worked-example.stm
                             // becomes workedexample.
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

TEST(Examples, TheWorkedExampleIsTheKnownFile)
{
    // Ties the file on disk to the copy of its text in the test code, so neither can change alone.
    EXPECT_EQ(ReadFile(SourceFile("examples/worked-example.stm")), kWorkedExample);
}

TEST(Examples, TheTrafficLightCyclesRedGreenYellow)
{
    const ProgramResult run = RunExample("traffic-light.stm", "8");
    // Red reaches 3 in the same step that moves on to Green, and it keeps that 3 while the other
    // lights are on. It returns to 0 at step 7, when Red becomes the current state again.
    EXPECT_EQ(run.out, "0\tRed\tRed=0\tGreen=0\tYellow=0\n"
                       "1\tRed\tRed=1\tGreen=0\tYellow=0\n"
                       "2\tRed\tRed=2\tGreen=0\tYellow=0\n"
                       "3\tGreen\tRed=3\tGreen=0\tYellow=0\n"
                       "4\tGreen\tRed=3\tGreen=1\tYellow=0\n"
                       "5\tGreen\tRed=3\tGreen=2\tYellow=0\n"
                       "6\tYellow\tRed=3\tGreen=3\tYellow=0\n"
                       "7\tRed\tRed=0\tGreen=3\tYellow=1\n"
                       "8\tRed\tRed=1\tGreen=3\tYellow=1\n");
}

TEST(Examples, TheCounterStartsEachRoundFromZeroOnLeaving)
{
    const ProgramResult run = RunExample("counter.stm", "7");
    // Here the value is cleared on the way out: Counting shows 4 at step 4 and already 0 at step
    // 5, where Done is current. The round that starts at step 6 then counts from 0.
    EXPECT_EQ(run.out, "0\tCounting\tCounting=0\tDone=0\n"
                       "1\tCounting\tCounting=1\tDone=0\n"
                       "2\tCounting\tCounting=2\tDone=0\n"
                       "3\tCounting\tCounting=3\tDone=0\n"
                       "4\tCounting\tCounting=4\tDone=0\n"
                       "5\tDone\tCounting=0\tDone=1\n"
                       "6\tCounting\tCounting=0\tDone=1\n"
                       "7\tCounting\tCounting=1\tDone=1\n");
}

TEST(Examples, TheThermostatHeatsBelowNineteenAndStopsAtTwentyOne)
{
    const ProgramResult run = RunExample("thermostat.stm", "8");
    EXPECT_EQ(run.status, 0) << run.err;
    // The limits are strict. Idle is still current at exactly 19 and leaves at 18.5; Heating stays
    // at 20.5 and leaves at 21.5. The state that takes over starts from the value reached, so both
    // columns show the same number at steps 4 and 7. The values are multiples of one half, which
    // binary floating point holds exactly.
    EXPECT_EQ(run.out, "0\tIdle\tIdle=20.5\tHeating=0\n"
                       "1\tIdle\tIdle=20\tHeating=0\n"
                       "2\tIdle\tIdle=19.5\tHeating=0\n"
                       "3\tIdle\tIdle=19\tHeating=0\n"
                       "4\tHeating\tIdle=18.5\tHeating=18.5\n"
                       "5\tHeating\tIdle=18.5\tHeating=19.5\n"
                       "6\tHeating\tIdle=18.5\tHeating=20.5\n"
                       "7\tIdle\tIdle=21.5\tHeating=21.5\n"
                       "8\tIdle\tIdle=21\tHeating=21.5\n");
}

TEST(Examples, TheWorkedExampleOpensAsItsDotTextShowsIt)
{
    cScratchFolder scratch;
    const ProgramResult dot = RunMallowick({"--dot", SourceFile("examples/worked-example.stm").string()}, scratch);
    EXPECT_EQ(dot.status, 0) << dot.err;
    // Without the description's closing ';', so that Graphviz's dot reads it.
    std::string expected = kWorkedExampleDot;
    // Erases just the last semicolon in the text; those that end the statements inside the graph
    // stay.
    expected.erase(expected.rfind(';'), 1);
    EXPECT_EQ(dot.out, expected);
}
