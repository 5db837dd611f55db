#include "app/simulation/goldentrace.h"
#include "app/simulation/trace.h"

#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

std::unique_ptr<cStateMachine> Machine(std::initializer_list<const char*> names)
{
    auto machine = std::make_unique<cStateMachine>();
    for (const char* name : names)
        machine->AddState(std::make_shared<cState>(name));
    return machine;
}

void SetValue(cStateMachine& machine, std::size_t state, float value)
{
    machine.GetStates()[state]->SetValue(value);
}

} // namespace

TEST(CsvFields, AreQuotedOnlyWhenTheyMustBe)
{
    const struct
    {
        const char* field;
        const char* written;
    } cases[] = {
        {"plain", "plain"},           {"", ""},
        {"a,b", "\"a,b\""},           {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"cr\r", "\"cr\r\""},         {"lf\n", "\"lf\n\""},
        {"semi;colon", "semi;colon"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(c.field), c.written) << c.field;
}

TEST(Traces, FollowCopiesOnlyWhatWasAddedAndStartsAgainAfterABegin)
{
    const auto machine = Machine({"A", "B"});
    cTrace source;
    source.Begin(*machine);
    source.Record(0, *machine);
    cTrace shown;
    shown.Follow(source);
    ASSERT_EQ(shown.GetRecords().size(), 1u);

    SetValue(*machine, 1, std::nanf(""));
    source.Record(1, *machine);
    source.Record(2, *machine);
    shown.Follow(source);
    EXPECT_EQ(shown.Csv(), source.Csv());

    // A step taken back and taken again with other values.
    source.Truncate(2);
    SetValue(*machine, 0, 5);
    source.Record(2, *machine);
    shown.Follow(source);
    EXPECT_EQ(shown.Csv(), source.Csv());

    source.Begin(*Machine({"C"}));
    shown.Follow(source);
    EXPECT_EQ(shown.GetNames(), std::vector<std::string>{"C"});
    EXPECT_TRUE(shown.IsEmpty());
}

TEST(Traces, PastTheirLimitForgetTheOldestHalf)
{
    const auto machine = Machine({"A", "B"});
    cTrace trace;
    trace.SetValueLimit(20);
    trace.Begin(*machine);
    for (long long step = 0; step <= 10; ++step)
        trace.Record(step, *machine);
    ASSERT_LE(trace.GetRecords().size() * 2, 20u);
    EXPECT_EQ(trace.GetRecords().back().step, 10);
    EXPECT_GT(trace.GetRecords().front().step, 0);
}

TEST(GoldenTraces, AreRunOutputsWithStepsFromZero)
{
    cGoldenTrace golden;
    std::string problem;
    ASSERT_TRUE(ParseGoldenTrace("0\tA\tA=1\r\n1\tA\tA=2\r\n", golden, problem)) << problem;
    EXPECT_EQ(golden.lines, (std::vector<std::string>{"0\tA\tA=1", "1\tA\tA=2"}));
    ASSERT_TRUE(ParseGoldenTrace("0\t-\n1\t-", golden, problem)) << problem;
    EXPECT_EQ(golden.lines.size(), 2u);
    for (const char* text : {"0\t-\n1\t-\n\n", "0\t-\r\n1\t-\r\n\r\n\r\n", "0\t-\n1\t-\n\n\n\n"})
    {
        ASSERT_TRUE(ParseGoldenTrace(text, golden, problem)) << text << problem;
        EXPECT_EQ(golden.lines, (std::vector<std::string>{"0\t-", "1\t-"})) << text;
    }

    const struct
    {
        const char* text;
        const char* problem;
    } bad[] = {
        {"", "line 1: no lines"},
        {"\n", "line 1: no lines"},
        {"0\tA\n0\tA\n", "line 2: printed lines after the last step line"},
        {"0\tA\n1\tA\nsaid\nagain\n", "line 3: printed lines after the last step line"},
        {"1\tA\n", "line 1: no line of step 0 (a step number and a tab)"},
        {"-0\tA\n", "line 1: no line of step 0 (a step number and a tab)"},
        {"+0\tA\n", "line 1: no line of step 0 (a step number and a tab)"},
        {"00x\tA\n", "line 1: no line of step 0 (a step number and a tab)"},
        {"99999999999999999999\tA\n", "line 1: no line of step 0 (a step number and a tab)"},
    };
    for (const auto& c : bad)
    {
        EXPECT_FALSE(ParseGoldenTrace(c.text, golden, problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

TEST(Traces, RecordTheTransitionThatFiredAndNameItAsTheCommandLineAndTheWindowDo)
{
    const auto machine = Machine({"Idle", "Busy"});
    const StateList& states = machine->GetStates();
    states[0]->GetTransitions().push_back(std::make_shared<cComparitorTransition>(
        states[0], states[1], 3.0f, std::make_unique<cGreaterThanComparitor>()));
    states[1]->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(states[1], states[1], 0.0f, std::make_unique<cLessThanComparitor>()));
    cTrace trace;
    trace.Begin(*machine);
    machine->Reset();
    trace.Record(0, *machine);
    SetValue(*machine, 0, 4.0f);
    machine->Advance();
    trace.Record(1, *machine);
    machine->Advance();
    trace.Record(2, *machine);

    const std::vector<cStepRecord>& records = trace.GetRecords();
    EXPECT_FALSE(records[0].fired.IsListed());
    EXPECT_EQ(records[1].fired, (cTransitionPlace{0, 0, 1}));
    EXPECT_EQ(trace.FiredName(records[1]), "Idle>Busy#0");
    EXPECT_EQ(trace.FiredCaption(records[1]), "Idle \u2192 Busy (> 3.000)");
    EXPECT_EQ(trace.FiredName(records[2]), "");
    EXPECT_EQ(trace.FiredCaption(records[2]), "");
    EXPECT_EQ(trace.RunLine(records[1]), "1\tBusy\tIdle=4\tBusy=0");
    EXPECT_EQ(trace.Csv(), "step,current,fired,Idle,Busy\r\n0,Idle,,0,0\r\n1,Busy,Idle>Busy#0,4,0\r\n2,Busy,,4,0\r\n");
}

TEST(GoldenTraces, LinesBeforeAStepLineAreWhatTheScriptsPrintedInThatStep)
{
    cGoldenTrace golden;
    std::string problem;
    // A line of another step's number, or an empty one, is a printed line.
    ASSERT_TRUE(ParseGoldenTrace("loaded\n0\tA\r\n\r\n5\tx\n1\tA\n2\tA\n", golden, problem)) << problem;
    EXPECT_EQ(golden.lines, (std::vector<std::string>{"0\tA", "1\tA", "2\tA"}));
    EXPECT_EQ(golden.printed, (std::vector<std::vector<std::string>>{{"loaded"}, {"", "5\tx"}, {}}));
}
