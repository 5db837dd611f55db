#include "app/simulation/breakpoints.h"

#include <gtest/gtest.h>

namespace
{

// The last name contains an operator, so a parser that split at the first < would misread it.
// Positions in this list are the state numbers used in the records.
const std::vector<std::string> kNames{"Idle", "Busy", "a<b"};

cStepRecord Record(int current, std::vector<float> values)
{
    return cStepRecord{0, current, std::move(values), {}};
}

} // namespace

TEST(Breakpoints, ConditionsAreReadAsTheUserTypesThem)
{
    const struct
    {
        const char* text;
        const char* read;
        const char* problem;
    } cases[] = {
        {"Idle > 10", "Idle > 10", ""},
        {"Busy==0", "Busy == 0", ""},
        {"  Idle   <=   -2.5 ", "Idle <= -2.5", ""},
        {"Idle != nan", "Idle != nan", ""},
        {"a<b >= 1", "a<b >= 1", ""},
        {"Nobody > 1", "", "\"Nobody\" is not a state of this machine."},
        {"Idle ~ 1", "", "The condition needs one of the operators <, <=, ==, !=, >= and >."},
        {"Idle > ten", "", "\"ten\" is not a number."},
        {"Idle >", "", "\"\" is not a number."},
        {"Idle > 1e39", "", "\"1e39\" is not a number."},
        {"Idle < -3.5e38", "", "\"-3.5e38\" is not a number."},
        {"Idle < 3.4e38", "Idle < 3.4e+38", ""},
        {"Idle > -inf", "Idle > -inf", ""},
        {"", "", "The condition needs one of the operators <, <=, ==, !=, >= and >."},
    };
    for (const auto& c : cases)
    {
        cValueBreakpoint condition;
        std::string problem;
        const bool read = ParseValueBreakpoint(c.text, kNames, condition, problem);
        EXPECT_EQ(read, *c.problem == '\0') << c.text;
        EXPECT_EQ(read ? condition.GetText() : problem, read ? c.read : c.problem) << c.text;
    }
}

TEST(Breakpoints, HitOnlyWhenTheStepMadeThemTrue)
{
    cBreakpoints breakpoints;
    breakpoints.SetBreakOnEnter("Busy", true);
    breakpoints.AddCondition({"Idle", ">", 10});

    EXPECT_EQ(breakpoints.Hit(kNames, Record(0, {5, 0, 0}), Record(1, {5, 0, 0})), "Break on Enter: Busy");
    // Staying in Busy enters nothing.
    EXPECT_EQ(breakpoints.Hit(kNames, Record(1, {5, 0, 0}), Record(1, {5, 0, 0})), "");
    // 10 > 10 is false before the step and 11 > 10 true after it, so this step made the condition
    // true.
    EXPECT_EQ(breakpoints.Hit(kNames, Record(0, {10, 0, 0}), Record(0, {11, 0, 0})), "Idle > 10");
    // Already true before the step.
    EXPECT_EQ(breakpoints.Hit(kNames, Record(0, {11, 0, 0}), Record(0, {12, 0, 0})), "");
    // A condition on a name the machine no longer has never holds.
    breakpoints.AddCondition({"Gone", "<", 100});
    EXPECT_EQ(breakpoints.Hit(kNames, Record(0, {0, 0, 0}), Record(0, {0, 0, 0})), "");
}

TEST(Breakpoints, TheirFileRoundTripsAndABadLineIsNamed)
{
    cBreakpoints breakpoints;
    breakpoints.SetBreakOnEnter("Busy", true);
    breakpoints.AddCondition({"Idle", ">=", 1.5f});
    breakpoints.AddCondition({"a<b", "!=", -3});
    const std::string text = breakpoints.Write();
    EXPECT_EQ(text, "enter Busy\nIdle >= 1.5\na<b != -3\n");

    cBreakpoints read;
    std::string problem;
    ASSERT_TRUE(read.Read(text, problem)) << problem;
    EXPECT_EQ(read.Write(), text);
    // Windows line ends and blank lines are accepted, and the new text replaces what was read
    // before.
    ASSERT_TRUE(read.Read("enter Busy\r\n\r\nIdle < 2\r\n", problem)) << problem;
    EXPECT_EQ(read.Write(), "enter Busy\nIdle < 2\n");

    EXPECT_FALSE(read.Read("enter Busy\nIdle < two\nBusy > 1\n", problem));
    EXPECT_EQ(problem, "line 2: not a breakpoint: Idle < two");
    EXPECT_EQ(read.Write(), "enter Busy\n");
}

TEST(Breakpoints, FollowTheirStatesThroughRenamesTakenAtOnce)
{
    cBreakpoints breakpoints;
    breakpoints.SetBreakOnEnter("Idle", true);
    breakpoints.SetBreakOnEnter("Done", true);
    breakpoints.AddCondition({"Busy", ">", 10});
    breakpoints.AddCondition({"Idle", "==", 0});

    // Idle and Busy swap names; Done is left alone.
    breakpoints.RenameStates({{"Idle", "Busy"}, {"Busy", "Idle"}});
    // Taken one after the other, the two renames would turn Idle into Busy and back again, leaving
    // both conditions on Idle.
    EXPECT_EQ(breakpoints.Write(), "enter Busy\nenter Done\nIdle > 10\nBusy == 0\n");

    // A name taken by a breakpoint already is kept once.
    breakpoints.RenameStates({{"Busy", "Done"}});
    EXPECT_EQ(breakpoints.Write(), "enter Done\nIdle > 10\nDone == 0\n");
}
