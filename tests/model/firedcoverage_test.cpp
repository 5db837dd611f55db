#include "recorders.h"

#include "model/comparitortransition.h"
#include "model/coverage.h"
#include "model/firedtransition.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

std::shared_ptr<cState> Add(cStateMachine& machine, const std::string& name)
{
    auto state = std::make_shared<cState>(0.0f, name);
    machine.AddState(state);
    return state;
}

void Answer(Log& log, const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target,
            const std::string& tag, bool answer, bool fails = false)
{
    source->GetTransitions().push_back(std::make_shared<cAnsweringTransition>(source, target, log, tag, answer, fails));
}

void ExitAction(Log& log, const std::shared_ptr<cState>& state, bool fails)
{
    state->GetExitActions().push_back(std::make_shared<cRecordingAction>(state, log, "exit", fails));
}

std::unique_ptr<cStateMachine> Read(const std::string& text)
{
    auto machine = std::make_unique<cStateMachine>();
    std::istringstream in(text);
    EXPECT_TRUE(machine->Load(in)) << machine->GetLoadError().reason;
    return machine;
}

} // namespace

TEST(FiredTransition, NamesTheTransitionWhoseConditionHeldInTheLastStep)
{
    Log log;
    cStateMachine machine;
    auto idle = Add(machine, "Idle");
    auto busy = Add(machine, "Busy");
    Answer(log, idle, busy, "no", false);
    Answer(log, idle, busy, "yes", true);
    machine.Reset();
    EXPECT_FALSE(machine.GetFiredTransition());

    machine.Advance();
    EXPECT_EQ(machine.GetFiredTransition(), idle->GetTransitions()[1]);
    const cTransitionPlace place = FiredTransitionPlace(machine);
    EXPECT_EQ(place, (cTransitionPlace{0, 1, 1}));
    EXPECT_EQ(TransitionName(machine, place), "Idle>Busy#1");
    EXPECT_EQ(TransitionCaption(machine, place), "Idle \u2192 Busy (Base Transition)");

    // Busy has no transition: nothing held in this step.
    machine.Advance();
    EXPECT_FALSE(machine.GetFiredTransition());
    EXPECT_FALSE(FiredTransitionPlace(machine).IsListed());
    EXPECT_EQ(TransitionName(machine, FiredTransitionPlace(machine)), "");
}

TEST(FiredTransition, ASelfTransitionFiresAndAResetForgetsIt)
{
    Log log;
    cStateMachine machine;
    auto loop = Add(machine, "Loop");
    loop->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(loop, loop, 3.0f, std::make_unique<cGreaterOrEqualComparitor>()));
    machine.Reset();
    loop->SetValue(3.0f);
    machine.Advance();
    EXPECT_EQ(FiredTransitionPlace(machine), (cTransitionPlace{0, 0, 0}));
    EXPECT_EQ(TransitionCaption(machine, FiredTransitionPlace(machine)), "Loop \u2192 Loop (>= 3.000)");
    machine.Reset();
    EXPECT_FALSE(machine.GetFiredTransition());
}

TEST(FiredTransition, AStepEndingInAScriptErrorKeepsTheOneWhoseConditionHeld)
{
    Log log;
    cStateMachine machine;
    auto idle = Add(machine, "Idle");
    auto busy = Add(machine, "Busy");
    Answer(log, idle, busy, "holds", true);
    ExitAction(log, idle, true);
    machine.Reset();
    EXPECT_THROW(machine.Advance(), ScriptFailure);
    // The On Exit action raised before the switch.
    EXPECT_EQ(machine.GetCurrentState(), idle);
    EXPECT_EQ(machine.GetFiredTransition(), idle->GetTransitions()[0]);

    // A condition that raises did not hold: nothing fired.
    cStateMachine second;
    auto a = Add(second, "A");
    auto b = Add(second, "B");
    Answer(log, a, b, "raises", true, true);
    second.Reset();
    EXPECT_THROW(second.Advance(), ScriptFailure);
    EXPECT_FALSE(second.GetFiredTransition());
}

TEST(FiredTransition, ARemovedTransitionIsNoLongerNamed)
{
    Log log;
    cStateMachine machine;
    auto a = Add(machine, "A");
    Answer(log, a, a, "loops", true);
    machine.Reset();
    machine.Advance();
    ASSERT_TRUE(FiredTransitionPlace(machine).IsListed());
    a->GetTransitions().clear();
    EXPECT_FALSE(machine.GetFiredTransition());
    EXPECT_FALSE(FiredTransitionPlace(machine).IsListed());
}

namespace
{

// A counts up; B is reached at 3 and sends it straight back; C and the two
// transitions into and out of it are never taken.
const std::string kPartlyCovered = "<states> A B C </states>\n"
                                   "<state> A 0 <iterate_action> Add 1 <trans> > B 2 <trans> > C 100 </state>\n"
                                   "<state> B 0 <trans> > A -1 </state>\n"
                                   "<state> C 0 <trans> > A -1 </state>\n";

cCoverage RunCounting(cStateMachine& machine, int steps)
{
    cCoverage coverage;
    coverage.Begin(machine);
    const auto current = [&machine] {
        const StateList& states = machine.GetStates();
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i] == machine.GetCurrentState())
                return static_cast<int>(i);
        return -1;
    };
    machine.Reset();
    coverage.CountReset(current());
    for (int step = 0; step < steps; ++step)
    {
        machine.Advance();
        coverage.CountStep(current(), FiredTransitionPlace(machine));
    }
    return coverage;
}

} // namespace

TEST(Coverage, CountsTheStatesEnteredAndTransitionsFiredSinceTheReset)
{
    const auto machine = Read(kPartlyCovered);
    const cCoverage coverage = RunCounting(*machine, 10);
    EXPECT_EQ(coverage.StateCount(), 3u);
    EXPECT_EQ(coverage.TransitionCount(), 4u);
    EXPECT_EQ(coverage.StatesEntered(), 2u);
    EXPECT_EQ(coverage.TransitionsFired(), 2u);
    // A>B at steps 3, 5, 7 and 9 (A's value is kept between visits), B>A
    // at the steps after them.
    EXPECT_EQ(coverage.TimesFired(0, 0), 4u);
    EXPECT_EQ(coverage.TimesFired(1, 0), 4u);
    EXPECT_EQ(coverage.TimesEntered(0), 5u);
    EXPECT_EQ(coverage.TimesEntered(1), 4u);
    EXPECT_EQ(coverage.TimesFired(0, 1), 0u);
    EXPECT_EQ(coverage.TimesEntered(2), 0u);
    EXPECT_EQ(coverage.Report(*machine), "states entered: 2 of 3\n"
                                         "transitions fired: 2 of 4\n"
                                         "never entered: C\n"
                                         "never fired: A>C#1 C>A#0\n");
}

TEST(Coverage, TheResetEntersTheFirstStateAndFullCoverageHasNoNeverLines)
{
    const auto machine = Read("<states> Only </states>\n<state> Only 0 <trans> == Only 0 </state>\n");
    EXPECT_EQ(RunCounting(*machine, 0).Report(*machine), "states entered: 1 of 1\n"
                                                         "transitions fired: 0 of 1\n"
                                                         "never fired: Only>Only#0\n");
    EXPECT_EQ(RunCounting(*machine, 1).Report(*machine), "states entered: 1 of 1\n"
                                                         "transitions fired: 1 of 1\n");
}

TEST(Coverage, IsBelowAPercentageComparedExactly)
{
    const auto machine = Read(kPartlyCovered);
    // 4 of 7 covered: 57.1428571...%.
    const cCoverage coverage = RunCounting(*machine, 10);
    const struct
    {
        const char* percentage;
        bool below;
    } cases[] = {{"0", false},    {"57", false}, {"57.142857", false}, {"57.142858", true},
                 {"57.15", true}, {"100", true}, {"100.000000", true}, {"4", false}};
    for (const auto& c : cases)
    {
        cPercentage percentage;
        ASSERT_TRUE(ParsePercentage(c.percentage, percentage)) << c.percentage;
        EXPECT_EQ(coverage.IsBelow(percentage), c.below) << c.percentage;
    }

    cStateMachine empty;
    cCoverage none;
    none.Begin(empty);
    cPercentage all;
    ASSERT_TRUE(ParsePercentage("100", all));
    EXPECT_FALSE(none.IsBelow(all));
}

TEST(Coverage, APercentageIsAPlainNumberFromZeroToAHundred)
{
    for (const char* bad :
         {"", "-1", "+5", "100.1", "101", "1000", "1e2", ".5", "5.", "1.1234567", "abc", "5%", " 5", "nan", "inf"})
    {
        cPercentage percentage;
        EXPECT_FALSE(ParsePercentage(bad, percentage)) << bad;
    }
    cPercentage percentage;
    ASSERT_TRUE(ParsePercentage("77.5", percentage));
    EXPECT_EQ(percentage.numerator, 775u);
    EXPECT_EQ(percentage.scale, 10u);
}
