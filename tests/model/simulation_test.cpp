#include "recorders.h"

#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/valuebasedaction.h"

#include <gtest/gtest.h>

namespace
{

// Gives the machine a share of the new state and returns another, so a test can go on to fill the
// state's lists. The first state added also becomes the current one.
std::shared_ptr<cState> Add(cStateMachine& machine, const std::string& name, float initialValue = 0)
{
    auto state = std::make_shared<cState>(initialValue, name);
    machine.AddState(state);
    return state;
}

// Appends to whichever list is passed, so one helper serves enter, iterate and exit actions. With
// fails set, the action still logs its tag before ScriptFailure is thrown, as the expected logs
// below show.
void Record(Log& log, ActionList& list, const std::shared_ptr<cState>& state, const std::string& tag,
            bool fails = false)
{
    list.push_back(std::make_shared<cRecordingAction>(state, log, tag, fails));
}

// The transition logs its tag when asked and then gives the fixed answer. Calls append, so their
// order is the order in which the machine asks.
void Answer(Log& log, const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target,
            const std::string& tag, bool answer, bool fails = false)
{
    source->GetTransitions().push_back(std::make_shared<cAnsweringTransition>(source, target, log, tag, answer, fails));
}

// Takes over the comparitor. The transition fires when the source's value compares true with the
// threshold.
void Compare(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target, float threshold,
             std::unique_ptr<cComparitor> comparitor)
{
    source->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(source, target, threshold, std::move(comparitor)));
}

} // namespace

TEST(Simulation, ANewMachineDoesNothingOnResetAndAdvance)
{
    cStateMachine machine;
    machine.Reset();
    machine.Advance();
    // With no states there is no current state, and the pointer is null.
    EXPECT_FALSE(machine.GetCurrentState());
    EXPECT_TRUE(machine.GetStates().empty());
}

TEST(Simulation, TheFirstStateAddedBecomesCurrentWithoutRunningAnything)
{
    Log log;
    cStateMachine machine;
    auto first = std::make_shared<cState>(2.5f, "A");
    // Attached before the state is added, so the log would show it if AddState ran enter actions.
    Record(log, first->GetEnterActions(), first, "A enter");
    machine.AddState(first);
    auto second = Add(machine, "B", 7);

    EXPECT_EQ(machine.GetCurrentState(), first);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(first->GetValue(), 2.5f);
    EXPECT_FLOAT_EQ(second->GetValue(), 7);
}

TEST(Simulation, ResetRestoresOnlyTheFirstStateAndRunsOnlyItsEnterActions)
{
    Log log;
    cStateMachine machine;
    auto a = Add(machine, "A", 1);
    auto b = Add(machine, "B", 5);
    Record(log, a->GetEnterActions(), a, "A enter");
    Record(log, b->GetExitActions(), b, "B exit");
    Record(log, b->GetEnterActions(), b, "B enter");
    Answer(log, a, b, "A->B", true);

    machine.Reset();
    // Moves to B first, so that the Reset under test starts away from the first state.
    machine.Advance();
    ASSERT_EQ(machine.GetCurrentState(), b);
    // Both values are moved off their initial ones to show which of them Reset restores: A goes
    // from 40 back to 1, while B keeps 50.
    a->SetValue(40);
    b->SetValue(50);
    log.clear();

    machine.Reset();
    EXPECT_EQ(machine.GetCurrentState(), a);
    EXPECT_EQ(log, (Log{"A enter"}));
    EXPECT_FLOAT_EQ(a->GetValue(), 1);
    EXPECT_FLOAT_EQ(b->GetValue(), 50);
}

TEST(Simulation, IterateActionsRunBeforeTheTransitionsAreAsked)
{
    cStateMachine machine;
    auto a = Add(machine, "A", 0);
    auto b = Add(machine, "B", 0);
    a->GetIterateActions().push_back(std::make_shared<cAddAction>(a, 1.0f));
    // A counts 0, 1, 2. The first Advance compares 1 with 2 and stays; the second compares 2 with
    // 2 and moves. Were transitions asked before the iterate actions, the second Advance would
    // still see 1 and stay in A.
    Compare(a, b, 2, std::make_unique<cGreaterOrEqualComparitor>());

    machine.Reset();
    machine.Advance();
    EXPECT_EQ(machine.GetCurrentState(), a);
    machine.Advance();
    EXPECT_EQ(machine.GetCurrentState(), b);
    EXPECT_FLOAT_EQ(a->GetValue(), 2);
}

TEST(Simulation, AnEarlierFiringTransitionHidesLaterOnes)
{
    Log log;
    cStateMachine machine;
    auto a = Add(machine, "A");
    auto b = Add(machine, "B");
    auto c = Add(machine, "C");
    Answer(log, a, c, "first: no", false);
    Answer(log, a, b, "second: yes", true);
    Answer(log, a, c, "third: yes", true);

    // No Reset is needed first, because adding A already made it current.
    machine.Advance();
    EXPECT_EQ(machine.GetCurrentState(), b);
    // The third tag is missing, so a transition after the one that fires is not even asked.
    EXPECT_EQ(log, (Log{"first: no", "second: yes"}));
}

TEST(Simulation, AStepRunsExitThenSwitchesThenRunsEnter)
{
    Log log;
    cStateMachine machine;
    auto a = Add(machine, "A");
    auto b = Add(machine, "B");
    Record(log, a->GetIterateActions(), a, "A iterate");
    Record(log, a->GetExitActions(), a, "A exit 1");
    Record(log, a->GetExitActions(), a, "A exit 2");
    Record(log, b->GetEnterActions(), b, "B enter");
    Record(log, b->GetIterateActions(), b, "B iterate");
    Answer(log, a, b, "A->B", true);

    machine.Advance();
    // "B iterate" is missing: the iterate actions of the state just entered wait for the next
    // Advance.
    EXPECT_EQ(log, (Log{"A iterate", "A->B", "A exit 1", "A exit 2", "B enter"}));
}

namespace
{

// What a script may do mid-step: take every state out of the machine, so
// that nothing but the step itself keeps them alive.
void EmptyTheMachine(cStateMachine& machine, Log& log)
{
    log.push_back("pull");
    while (!machine.GetStates().empty())
        machine.RemoveStateAt(machine.GetStates().size() - 1);
    machine.SetCurrentState(nullptr);
}

class cPullingAction : public cAction
{
public:
    cPullingAction(const std::shared_ptr<cState>& state, cStateMachine& machine, Log& log)
        : cAction(state), mMachine(machine), mLog(log)
    {
    }
    void Execute() override { EmptyTheMachine(mMachine, mLog); }

private:
    cStateMachine& mMachine;
    Log& mLog;
};

class cPullingTransition : public cTransition
{
public:
    cPullingTransition(const std::shared_ptr<cState>& source, cStateMachine& machine, Log& log)
        : cTransition(source, source), mMachine(machine), mLog(log)
    {
    }
    bool ShouldTransition() override
    {
        EmptyTheMachine(mMachine, mLog);
        return false;
    }

private:
    cStateMachine& mMachine;
    Log& mLog;
};

} // namespace

// The built-in arithmetic and comparisons run without references held; an
// item that may run a script makes the step hold what it still uses.
TEST(Simulation, AStepOutlivesAnItemThatTakesItsStatesAway)
{
    const struct
    {
        const char* where;
        Log expected;
        bool endsOnB;
    } rows[] = {
        {"A iterate", {"pull", "A iterate", "A->B"}, false},
        {"A transition", {"A iterate", "pull", "A->B"}, false},
        {"A exit", {"A iterate", "A->B", "pull", "A exit", "B enter"}, true},
        {"B enter", {"A iterate", "A->B", "A exit", "pull", "B enter"}, false},
    };
    for (const auto& row : rows)
    {
        Log log;
        cStateMachine machine;
        std::weak_ptr<cState> b;
        {
            auto a = Add(machine, "A");
            auto bState = Add(machine, "B");
            b = bState;
            const std::string where = row.where;
            const auto pullFirst = [&](ActionList& list, const std::shared_ptr<cState>& state, const char* name) {
                list.push_back(std::make_shared<cAddAction>(state, 1.0f));
                if (where == name)
                    list.push_back(std::make_shared<cPullingAction>(state, machine, log));
                Record(log, list, state, name);
            };
            pullFirst(a->GetIterateActions(), a, "A iterate");
            if (where == "A transition")
                a->GetTransitions().push_back(std::make_shared<cPullingTransition>(a, machine, log));
            Answer(log, a, bState, "A->B", true);
            pullFirst(a->GetExitActions(), a, "A exit");
            pullFirst(bState->GetEnterActions(), bState, "B enter");
        }
        machine.Advance();
        EXPECT_EQ(log, row.expected) << row.where;
        // Taken away before the switch, B is then held by the machine alone,
        // with its On Enter done.
        if (row.endsOnB)
        {
            ASSERT_NE(machine.GetCurrentState(), nullptr) << row.where;
            EXPECT_EQ(machine.GetCurrentState(), b.lock()) << row.where;
            EXPECT_EQ(machine.GetCurrentState()->GetValue(), 1.0f) << row.where;
        }
        else
        {
            EXPECT_EQ(machine.GetCurrentState(), nullptr) << row.where;
        }
    }
}

TEST(Simulation, ATransitionToItselfRunsExitThenEnterWithoutResettingTheValue)
{
    Log log;
    cStateMachine machine;
    auto a = Add(machine, "A", 3);
    a->GetIterateActions().push_back(std::make_shared<cAddAction>(a, 1.0f));
    Record(log, a->GetExitActions(), a, "A exit");
    Record(log, a->GetEnterActions(), a, "A enter");
    Answer(log, a, a, "A->A", true);

    machine.Advance();
    EXPECT_EQ(machine.GetCurrentState(), a);
    EXPECT_EQ(log, (Log{"A->A", "A exit", "A enter"}));
    // 3 plus 1 from the iterate action gives 4. Entering through a transition does not put the
    // initial value back, which would give 3.
    EXPECT_FLOAT_EQ(a->GetValue(), 4);
}

TEST(Simulation, AStateWithoutTransitionsRunsItsIterateActionsAndStays)
{
    cStateMachine machine;
    auto a = Add(machine, "A", 1);
    a->GetIterateActions().push_back(std::make_shared<cMultiplyAction>(a, 3.0f));
    machine.Advance();
    machine.Advance();
    EXPECT_EQ(machine.GetCurrentState(), a);
    // Two steps multiply 1 by 3 twice, which gives 9.
    EXPECT_FLOAT_EQ(a->GetValue(), 9);
}

TEST(Simulation, AStateKeepsItsValueBetweenVisits)
{
    // A counts up on entry; B always returns at once, so every visit to A
    // adds to what the previous visit left.
    cStateMachine machine;
    auto a = Add(machine, "A", 0);
    auto b = Add(machine, "B", 100);
    a->GetEnterActions().push_back(std::make_shared<cAddAction>(a, 10.0f));
    // Both thresholds lie far above the values reached here, so each comparison is true and each
    // Advance changes state.
    Compare(a, b, 1000, std::make_unique<cLessThanComparitor>());
    Compare(b, a, 1000, std::make_unique<cLessThanComparitor>());

    // Reset enters A and makes 0 into 10. The first Advance goes to B and the second returns to A,
    // whose enter action then makes 10 into 20.
    machine.Reset();
    EXPECT_FLOAT_EQ(a->GetValue(), 10);
    machine.Advance();
    machine.Advance();
    EXPECT_EQ(machine.GetCurrentState(), a);
    EXPECT_FLOAT_EQ(a->GetValue(), 20);
    EXPECT_FLOAT_EQ(b->GetValue(), 100);
}

TEST(Simulation, SwappingNeighbouringActionsChangesTheResult)
{
    cStateMachine machine;
    auto a = Add(machine, "A", 1);
    // A reference to the state's own list, so the swap below reorders what the machine runs.
    auto& iterate = a->GetIterateActions();
    iterate.push_back(std::make_shared<cAddAction>(a, 1.0f));
    iterate.push_back(std::make_shared<cMultiplyAction>(a, 2.0f));
    machine.Advance();
    // Add, then multiply: (1 + 1) * 2 = 4.
    EXPECT_FLOAT_EQ(a->GetValue(), 4);

    std::swap(iterate[0], iterate[1]);
    // The first step left 4, so the start value is put back to make the two results comparable.
    a->SetValue(1);
    machine.Advance();
    // Multiply, then add: 1 * 2 + 1 = 3.
    EXPECT_FLOAT_EQ(a->GetValue(), 3);
}

// Where an error arises within a step, and what it leaves behind.
struct FailureCase
{
    const char* name;
    // Tag of the item that throws. It must match one of the tags passed to fails() in the test, or
    // nothing fails and the expected throw is missing.
    const char* failing;
    // True makes Reset the call that fails; false lets Reset succeed and expects the failure from
    // Advance.
    bool reset;
    const char* current;
    // What the failing call alone logs, ending with the tag of the item that threw.
    Log log;
    float valueA;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimulationFailure : public ::testing::TestWithParam<FailureCase>
{};

// Every item that could run after a failing one is present and would log its tag, so the expected
// logs also prove what was skipped. A's value is 11 in each case: the initial 1 plus the 10 added
// on entry, which no later failure takes back.
TEST_P(SimulationFailure, LeavesWhatWasDoneBeforeTheError)
{
    const FailureCase& c = GetParam();
    Log log;
    cStateMachine machine;
    auto a = Add(machine, "A", 1);
    auto b = Add(machine, "B", 0);
    // The conversion to std::string makes this compare characters; two char pointers would be
    // compared by address.
    const auto fails = [&](const char* tag) { return std::string(tag) == c.failing; };
    // Stands before the action that may fail, so its effect shows that finished work is kept.
    a->GetEnterActions().push_back(std::make_shared<cAddAction>(a, 10.0f));
    Record(log, a->GetEnterActions(), a, "A enter", fails("A enter"));
    Record(log, a->GetEnterActions(), a, "A enter 2");
    Record(log, a->GetIterateActions(), a, "A iterate 1", fails("A iterate 1"));
    Record(log, a->GetIterateActions(), a, "A iterate 2");
    Record(log, a->GetExitActions(), a, "A exit", fails("A exit"));
    Record(log, a->GetExitActions(), a, "A exit 2");
    Answer(log, a, b, "A->B", true, fails("A->B"));
    // Would fire if asked. Its absence from the logs shows that an error in one transition does
    // not pass the question on to the next.
    Answer(log, a, b, "A->B later", true);
    Record(log, b->GetEnterActions(), b, "B enter 1", fails("B enter 1"));
    Record(log, b->GetEnterActions(), b, "B enter 2");

    if (c.reset)
    {
        // A value that is not the initial one: 11 results only if Reset restores 1 before adding
        // 10. Without that, the sum would be 5.
        a->SetValue(-5);
        EXPECT_THROW(machine.Reset(), ScriptFailure);
    }
    else
    {
        machine.Reset();
        // Reset has logged A's enter actions, which are not part of the step under test.
        log.clear();
        EXPECT_THROW(machine.Advance(), ScriptFailure);
    }
    EXPECT_EQ(machine.GetCurrentState()->GetName(), c.current);
    EXPECT_EQ(log, c.log);
    EXPECT_FLOAT_EQ(a->GetValue(), c.valueA);
}

// B is current only in the last case: the switch comes after all of A's exit actions and before
// B's enter actions, so an error on either side leaves a different current state.
INSTANTIATE_TEST_SUITE_P(
    Steps, SimulationFailure,
    ::testing::Values(FailureCase{"InResetEnter", "A enter", true, "A", {"A enter"}, 11},
                      FailureCase{"InIterate", "A iterate 1", false, "A", {"A iterate 1"}, 11},
                      FailureCase{"InShouldTransition", "A->B", false, "A", {"A iterate 1", "A iterate 2", "A->B"}, 11},
                      FailureCase{"InExit", "A exit", false, "A", {"A iterate 1", "A iterate 2", "A->B", "A exit"}, 11},
                      FailureCase{"InEnter",
                                  "B enter 1",
                                  false,
                                  "B",
                                  {"A iterate 1", "A iterate 2", "A->B", "A exit", "A exit 2", "B enter 1"},
                                  11}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(Simulation, AResetThatFailsAwayFromTheFirstStateStillMakesItCurrent)
{
    // The switch to the first state comes before its value is reset and its
    // On Enter actions run, whichever state was current before.
    Log log;
    cStateMachine machine;
    auto a = Add(machine, "A", 1);
    auto b = Add(machine, "B", 0);
    Answer(log, a, b, "A->B", true);
    machine.Advance();
    ASSERT_EQ(machine.GetCurrentState(), b);
    Record(log, a->GetEnterActions(), a, "A enter", true);
    Record(log, b->GetExitActions(), b, "B exit");
    a->SetValue(-5);
    b->SetValue(3);
    log.clear();

    EXPECT_THROW(machine.Reset(), ScriptFailure);
    EXPECT_EQ(machine.GetCurrentState(), a);
    // "B exit" is missing, so Reset leaves the old state without running its exit actions.
    EXPECT_EQ(log, (Log{"A enter"}));
    // 1 and not -5: the value was restored before the enter action threw.
    EXPECT_FLOAT_EQ(a->GetValue(), 1);
    EXPECT_FLOAT_EQ(b->GetValue(), 3);
}

namespace
{

// A state that notes its end in a shared log.
class cMortalState : public cState
{
public:
    // Keeps a reference to the log, which must therefore outlive the state.
    cMortalState(Log& log, std::string name) : cState(std::move(name)), mLog(log) {}
    // Runs while the cState part still exists, so the name can still be read.
    ~cMortalState() override { mLog.push_back(GetName()); }

private:
    Log& mLog;
};

} // namespace

TEST(Machine, ReleasesItsStatesFromTheLastToTheFirstAndTheCurrentStateAfterThem)
{
    Log log;
    {
        cStateMachine machine;
        for (const char* name : {"A", "B", "C"})
            machine.AddState(std::make_shared<cMortalState>(log, name));
        const auto& states = machine.GetStates();
        // Advancing over this transition makes B current, so B is held twice: by the list and as
        // the current state.
        Answer(log, states[0], states[1], "A->B", true);
        machine.Advance();
        ASSERT_EQ(machine.GetCurrentState(), states[1]);
        // Drops the "A->B" entry, leaving the log to the destructors.
        log.clear();
    }
    // The list lets go of C, B and A in that order. B survives its turn because the machine still
    // holds it as current, so it ends last.
    EXPECT_EQ(log, (Log{"C", "A", "B"}));
}

TEST(Machine, FindStateByNameGivesTheFirstOfTwoNamesakesAndFindStateTellsThemApart)
{
    cStateMachine machine;
    auto first = Add(machine, "Twin");
    auto second = Add(machine, "Twin");
    EXPECT_EQ(machine.FindStateByName("Twin"), first);
    EXPECT_EQ(machine.FindState(second.get()), second);
    // The lookup tells upper from lower case.
    EXPECT_FALSE(machine.FindStateByName("twin"));
    // Has the right name but was not added: FindState goes by address, not by name.
    cState stranger("Twin");
    EXPECT_FALSE(machine.FindState(&stranger));
}

TEST(Machine, ATransitionWhoseTargetIsGoneLocksToNothing)
{
    auto source = std::make_shared<cState>("A");
    auto target = std::make_shared<cState>("B");
    cTransition transition(source, target);
    // This was the last owner, so the state ends here; the transition does not keep its states
    // alive.
    target.reset();
    EXPECT_FALSE(transition.LockTargetState());
    EXPECT_EQ(transition.LockSourceState(), source);
    // With the target gone, GetTargetState throws where LockTargetState returns null.
    EXPECT_THROW(transition.GetTargetState(), std::logic_error);
}

TEST(State, ConstructorsSetValueAndInitialValue)
{
    const cState withValue(2.5f, "A");
    EXPECT_FLOAT_EQ(withValue.GetValue(), 2.5f);
    EXPECT_FLOAT_EQ(withValue.GetInitialValue(), 2.5f);
    // Without a value, both the value and the initial value start at 0.
    const cState fromName("B");
    EXPECT_FLOAT_EQ(fromName.GetValue(), 0);
    EXPECT_FLOAT_EQ(fromName.GetInitialValue(), 0);
}

TEST(State, SettingTheInitialValueWaitsForTheNextReset)
{
    cState state(1, "A");
    // Changes what the next Reset restores; the present value stays 1 until then.
    state.SetInitialValue(9);
    EXPECT_FLOAT_EQ(state.GetValue(), 1);
    state.Reset();
    EXPECT_FLOAT_EQ(state.GetValue(), 9);
}

TEST(State, FindActionLooksOnlyInTheListGiven)
{
    auto state = std::make_shared<cState>("A");
    auto action = std::make_shared<cAddAction>(state, 1.0f);
    state->GetIterateActions().push_back(action);
    EXPECT_EQ(state->FindAction(action.get(), state->GetIterateActions()), action);
    // The same action looked up in a list that does not hold it gives null.
    EXPECT_FALSE(state->FindAction(action.get(), state->GetEnterActions()));
    auto transition = std::make_shared<cTransition>(state, state);
    state->GetTransitions().push_back(transition);
    EXPECT_EQ(state->FindTransition(transition.get()), transition);
}

TEST(Bases, DoNothingAndDescribeThemselves)
{
    auto state = std::make_shared<cState>(4, "A");
    cAction action(state);
    action.Execute();
    cValueBasedAction valueBased(state, 3);
    valueBased.Execute();
    cTransition transition(state, state);
    EXPECT_FALSE(transition.ShouldTransition());
    // Still 4, although the value based action carries a 3: the base class does not apply its
    // value.
    EXPECT_FLOAT_EQ(state->GetValue(), 4);
    EXPECT_EQ(action.GetDescription(), "Base Action");
    EXPECT_EQ(valueBased.GetDescription(), "Value based Action");
    EXPECT_EQ(transition.GetDescription(), "Base Transition");
    EXPECT_EQ(&action.GetState(), state.get());
}
