#include "app/simulation/goldentrace.h"
#include "app/simulation/trace.h"

#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{

// States are added in the order of the names, which gives the index SetValue takes.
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

// Every record of shown is the one of source at its place, values bit for bit.
void ExpectSame(const cTrace& shown, const cTrace& source)
{
    ASSERT_EQ(shown.GetNames(), source.GetNames());
    ASSERT_EQ(shown.Size(), source.Size());
    for (std::size_t i = 0; i < source.Size(); ++i)
    {
        const cStepView mine = shown.At(i);
        const cStepView theirs = source.At(i);
        ASSERT_EQ(mine.step, theirs.step) << i;
        ASSERT_EQ(mine.current, theirs.current) << i;
        ASSERT_EQ(mine.fired, theirs.fired) << i;
        ASSERT_EQ(mine.values.size(), theirs.values.size()) << i;
        ASSERT_EQ(std::memcmp(mine.values.data(), theirs.values.data(), theirs.values.size() * sizeof(float)), 0) << i;
    }
}

// A two-state trace whose limit of 80 values makes chunks of 10 records.
struct cSmallChunks
{
    std::unique_ptr<cStateMachine> machine = Machine({"A", "B"});
    cTrace source;

    explicit cSmallChunks(std::size_t limit = 80)
    {
        source.SetValueLimit(limit);
        source.Begin(*machine);
    }
    // Records step with values that tell it from every other step.
    void Record(long long step, float offset = 0)
    {
        SetValue(*machine, 0, static_cast<float>(step) + offset);
        SetValue(*machine, 1, -static_cast<float>(step) - offset);
        source.Record(step, *machine);
    }
};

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
    ASSERT_EQ(shown.Size(), 1u);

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
    ASSERT_LE(trace.Size() * 2, 20u);
    EXPECT_EQ(trace.Back().step, 10);
    EXPECT_GT(trace.Front().step, 0);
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

    const cStepView records[] = {trace.At(0), trace.At(1), trace.At(2)};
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

TEST(Traces, AFollowerEqualsItsSourceAcrossChunkBoundaries)
{
    cSmallChunks trace(0);
    // No limit: chunks of the default size, many records each.
    const std::size_t chunk = trace.source.GetChunkRecords();
    ASSERT_GT(chunk, 100u);
    cTrace shown;
    long long step = 0;
    // Follows that end just before, at and past a chunk's end, and one that
    // spans several chunks at once.
    for (const std::size_t until : {std::size_t{1}, chunk - 1, chunk, chunk + 1, 2 * chunk, 5 * chunk + 3})
    {
        while (trace.source.Size() < until)
            trace.Record(step++);
        shown.Follow(trace.source);
        ExpectSame(shown, trace.source);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(shown.Csv(), trace.source.Csv());
}

TEST(Traces, AFollowerEqualsItsSourceAfterItForgetsItsOldestSteps)
{
    cSmallChunks trace;
    ASSERT_EQ(trace.source.GetChunkRecords(), 10u);
    cTrace shown;
    std::size_t forgotten = 0;
    for (long long step = 0; step < 200; ++step)
    {
        const std::size_t before = trace.source.Size();
        const unsigned long generation = trace.source.GetGeneration();
        trace.Record(step);
        if (trace.source.Size() <= before)
        {
            ++forgotten;
            EXPECT_NE(trace.source.GetGeneration(), generation);
            // At least half of what there was, in whole chunks.
            EXPECT_LE(trace.source.Size(), (before + 1) - (before + 1) / 2) << step;
            EXPECT_EQ((before + 1 - trace.source.Size()) % 10, 0u) << step;
        }
        EXPECT_LE(trace.source.Size() * 2, 80u) << step;
        EXPECT_EQ(trace.source.Back().step, step);
        EXPECT_EQ(trace.source.Back().values[0], static_cast<float>(step));
        // The records kept are the newest, in order.
        EXPECT_EQ(trace.source.Front().step, step + 1 - static_cast<long long>(trace.source.Size()));
        if (step % 7 == 0)
        {
            shown.Follow(trace.source);
            ExpectSame(shown, trace.source);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(forgotten, 3u);
}

TEST(Traces, ATruncateIntoASharedChunkLeavesItsOtherFollowersAsTheyWere)
{
    cSmallChunks trace;
    for (long long step = 0; step < 35; ++step)
        trace.Record(step);
    cTrace kept;
    kept.Follow(trace.source);
    const std::string keptCsv = kept.Csv();
    cTrace shown;
    shown.Follow(trace.source);

    const struct
    {
        std::size_t keep;
        float offset;
    } cases[] = {
        {33, 0.5f}, // within the open chunk
        {15, 1.5f}, // into a sealed chunk
        {20, 2.5f}, // at a chunk's start
        {0, 3.5f},  // everything
    };
    for (const auto& c : cases)
    {
        trace.source.Truncate(c.keep);
        ASSERT_EQ(trace.source.Size(), c.keep);
        // Taken again with other values, past the next chunk's end.
        for (long long step = static_cast<long long>(c.keep); step < 37; ++step)
            trace.Record(step, c.offset);
        EXPECT_EQ(trace.source.At(c.keep).values[0], static_cast<float>(c.keep) + c.offset) << c.keep;
        if (c.keep > 0)
        {
            EXPECT_NE(trace.source.At(c.keep - 1).values[0], static_cast<float>(c.keep - 1) + c.offset) << c.keep;
        }
        shown.Follow(trace.source);
        ExpectSame(shown, trace.source);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(kept.Csv(), keptCsv) << c.keep;
    }
}

TEST(Traces, AFollowerTakesANewGenerationWhole)
{
    cSmallChunks trace;
    for (long long step = 0; step < 25; ++step)
        trace.Record(step);
    cTrace shown;
    shown.Follow(trace.source);

    const auto other = Machine({"C", "D", "E"});
    trace.source.Begin(*other);
    shown.Follow(trace.source);
    ExpectSame(shown, trace.source);
    EXPECT_TRUE(shown.IsEmpty());
    for (long long step = 0; step < 12; ++step)
    {
        SetValue(*other, 2, static_cast<float>(step));
        trace.source.Record(step, *other);
    }
    shown.Follow(trace.source);
    ExpectSame(shown, trace.source);
    EXPECT_EQ(shown.Back().values.size(), 3u);
    EXPECT_EQ(shown.Back().values[2], 11.0f);
}

TEST(Traces, ChunksTheSourceLetsGoAreKeptUntilTakenSoThatAFollowNeverFreesThem)
{
    const struct
    {
        const char* name;
        void (*let_go)(cSmallChunks&);
    } cases[] = {
        {"forgetting", [](cSmallChunks& trace) { trace.Record(40); }},
        {"a truncate", [](cSmallChunks& trace) { trace.source.Truncate(5); }},
        {"a new begin", [](cSmallChunks& trace) { trace.source.Begin(*trace.machine); }},
    };
    for (const auto& c : cases)
    {
        cSmallChunks trace;
        for (long long step = 0; step < 40; ++step)
            trace.Record(step);
        cTrace shown;
        shown.Follow(trace.source);
        ASSERT_TRUE(trace.source.TakeRetired().empty()) << c.name;
        c.let_go(trace);
        shown.Follow(trace.source);
        ExpectSame(shown, trace.source);
        const std::vector<std::shared_ptr<const cTraceChunk>> retired = trace.source.TakeRetired();
        EXPECT_FALSE(retired.empty()) << c.name;
        for (const std::shared_ptr<const cTraceChunk>& chunk : retired)
            EXPECT_EQ(chunk.use_count(), 1) << c.name;
    }
}
