// Each edit command does its change and undoes it exactly: the very objects
// back at their positions, the machine's current state as it was.
#include "app/editing/editcommands.h"
#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/valuebasedaction.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Gives each test a fresh two-state machine and an undo stack. State A carries three actions and
// two transitions, enough for a swap, replacement or append in the middle of a list to show up as
// a changed order.
class EditCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"A", "B"})
            mMachine.AddState(std::make_shared<cState>(1.0f, name));
        mA = mMachine.GetStates()[0];
        mB = mMachine.GetStates()[1];
        for (float parameter : {1.0f, 2.0f, 3.0f})
            mA->GetIterateActions().push_back(std::make_shared<cAddAction>(mA, parameter));
        for (float threshold : {1.0f, 2.0f})
            mA->GetTransitions().push_back(
                std::make_shared<cComparitorTransition>(mA, mB, threshold, std::make_unique<cLessThanComparitor>()));
        // These snapshots hold the same shared pointers as A's lists, so comparing against them
        // later checks object identity and order, not merely equal parameters.
        mActions = mA->GetIterateActions();
        mTransitions = mA->GetTransitions();
    }

    template <typename Command, typename... Arguments>
    void Push(Arguments&&... arguments)
    {
        // QUndoStack takes ownership of the raw pointer and calls redo() during push, so the edit
        // has already happened when Push returns.
        mStack.push(std::make_unique<Command>(std::forward<Arguments>(arguments)...).release());
    }

    cStateMachine mMachine;
    std::shared_ptr<cState> mA;
    std::shared_ptr<cState> mB;
    ActionList mActions;
    TransitionList mTransitions;
    // Declared last, so it is destroyed first: the commands go before the states and the machine
    // they were built with.
    QUndoStack mStack;
};
} // namespace

TEST_F(EditCommandsTest, AddingAStateToAnEmptyMachineAndUndoingItLeavesNoCurrentState)
{
    cStateMachine empty;
    QUndoStack stack;
    auto state = std::make_shared<cState>("Only");
    stack.push(std::make_unique<CAddStateCommand>(empty, state).release());
    // The first state added to an empty machine becomes current, so undo has to clear that as well
    // as shrink the list.
    EXPECT_EQ(empty.GetCurrentState(), state);
    stack.undo();
    EXPECT_TRUE(empty.GetStates().empty());
    EXPECT_EQ(empty.GetCurrentState(), nullptr);
    stack.redo();
    ASSERT_EQ(empty.GetStates().size(), 1u);
    EXPECT_EQ(empty.GetStates()[0], state);
    EXPECT_EQ(empty.GetCurrentState(), state);
}

TEST_F(EditCommandsTest, AddingAStateKeepsTheCurrentStateAndUndoRemovesOnlyTheNewOne)
{
    auto state = std::make_shared<cState>("C");
    Push<CAddStateCommand>(mMachine, state);
    EXPECT_EQ(mMachine.GetStates().back(), state);
    // A became current when SetUp added it first; appending C must not move that.
    EXPECT_EQ(mMachine.GetCurrentState(), mA);
    mStack.undo();
    EXPECT_EQ(mMachine.GetStates(), (StateList{mA, mB}));
    EXPECT_EQ(mMachine.GetCurrentState(), mA);
}

TEST_F(EditCommandsTest, ListEditsUndoToTheSameObjectsInTheSameOrder)
{
    auto added = std::make_shared<cMultiplyAction>(mA, 4.0f);
    auto replacement = std::make_shared<cDivideAction>(mA, 5.0f);
    auto newTransition =
        std::make_shared<cComparitorTransition>(mA, mA, 3.0f, std::make_unique<cGreaterThanComparitor>());
    auto newTarget = std::make_shared<cComparitorTransition>(mA, mA, 9.0f, std::make_unique<cEqualComparitor>());

    // Iterate actions, by parameter: 1,2,3 becomes 1,2,3,4 after the add, 1,5,3,4 after the
    // replacement and 5,1,3,4 after swapping positions 0 and 1. Transitions, by threshold: 1,2
    // becomes 1,2,3, then 9,2,3, then 9,3,2.
    Push<CAddActionCommand>(mA, ActionListKind::Iterate, added);
    Push<CReplaceActionCommand>(mA, ActionListKind::Iterate, mActions[1], replacement);
    Push<CSwapActionsCommand>(mA, ActionListKind::Iterate, 0);
    Push<CAddTransitionCommand>(mA, newTransition);
    Push<CReplaceTransitionCommand>(mA, mTransitions[0], newTarget);
    Push<CSwapTransitionsCommand>(mA, 1);
    EXPECT_EQ(mA->GetIterateActions(), (ActionList{replacement, mActions[0], mActions[2], added}));
    EXPECT_EQ(mA->GetTransitions(), (TransitionList{newTarget, newTransition, mTransitions[1]}));

    // The stack undoes in reverse order, so each command meets the list exactly as it left it and
    // its positions still fit.
    while (mStack.canUndo())
        mStack.undo();
    EXPECT_EQ(mA->GetIterateActions(), mActions);
    EXPECT_EQ(mA->GetTransitions(), mTransitions);
    EXPECT_TRUE(mA->GetEnterActions().empty());

    while (mStack.canRedo())
        mStack.redo();
    EXPECT_EQ(mA->GetIterateActions(), (ActionList{replacement, mActions[0], mActions[2], added}));
    EXPECT_EQ(mA->GetTransitions(), (TransitionList{newTarget, newTransition, mTransitions[1]}));
}

TEST_F(EditCommandsTest, EachActionListIsItsOwn)
{
    auto enter = std::make_shared<cAddAction>(mA, 1.0f);
    auto exit = std::make_shared<cAddAction>(mA, 2.0f);
    Push<CAddActionCommand>(mA, ActionListKind::Enter, enter);
    Push<CAddActionCommand>(mA, ActionListKind::Exit, exit);
    EXPECT_EQ(mA->GetEnterActions(), (ActionList{enter}));
    EXPECT_EQ(mA->GetExitActions(), (ActionList{exit}));
    EXPECT_EQ(mA->GetIterateActions(), mActions);
}

TEST_F(EditCommandsTest, SettingAStateUndoesNameAndInitialValueBitForBit)
{
    // NaN and negative zero are chosen because ordinary equality cannot check them: NaN differs
    // from itself and -0.0f equals 0.0f. Hence isnan and signbit below.
    mA->SetInitialValue(std::numeric_limits<float>::quiet_NaN());
    mA->SetValue(42.0f);
    Push<CSetStateCommand>(mA, "Renamed", -0.0f);
    EXPECT_EQ(mA->GetName(), "Renamed");
    EXPECT_TRUE(std::signbit(mA->GetInitialValue()));
    // The current value waits for the next Reset.
    EXPECT_EQ(mA->GetValue(), 42.0f);
    mStack.undo();
    EXPECT_EQ(mA->GetName(), "A");
    EXPECT_TRUE(std::isnan(mA->GetInitialValue()));
}

TEST_F(EditCommandsTest, AGroupOfAppliedChangesIsOneStepThatTheFirstPushDoesNotRepeat)
{
    auto group = std::make_unique<CAppliedGroupCommand>("State Properties");
    EXPECT_TRUE(group->IsEmpty());
    // Apply performs the change at once, before the group is on the stack, which is why the
    // swapped order is visible before the push.
    group->Apply(std::make_unique<CSwapActionsCommand>(mA, ActionListKind::Iterate, 1));
    group->Apply(std::make_unique<CSetStateCommand>(mA, "Renamed", 3.0f));
    EXPECT_EQ(mA->GetIterateActions(), (ActionList{mActions[0], mActions[2], mActions[1]}));
    // The push calls redo(), which the group must ignore this first time. A swap is its own
    // inverse, so a second run would bring back the original order.
    mStack.push(group.release());
    // Pushing applied nothing twice: one swap, not two.
    EXPECT_EQ(mA->GetIterateActions(), (ActionList{mActions[0], mActions[2], mActions[1]}));
    EXPECT_EQ(mStack.count(), 1);
    mStack.undo();
    EXPECT_EQ(mA->GetIterateActions(), mActions);
    EXPECT_EQ(mA->GetName(), "A");
    mStack.redo();
    EXPECT_EQ(mA->GetIterateActions(), (ActionList{mActions[0], mActions[2], mActions[1]}));
    EXPECT_EQ(mA->GetName(), "Renamed");
}

TEST(StateList, InsertAndRemoveAtAPositionAreCheckedAndKeepTheOrder)
{
    cStateMachine machine;
    auto a = std::make_shared<cState>("a");
    auto b = std::make_shared<cState>("b");
    auto c = std::make_shared<cState>("c");
    machine.InsertState(0, b);
    machine.InsertState(0, a);
    machine.InsertState(2, c);
    EXPECT_EQ(machine.GetStates(), (StateList{a, b, c}));
    // b was inserted first and stays current even though a now stands before it: the current state
    // follows the object, not position 0.
    EXPECT_EQ(machine.GetCurrentState(), b);
    // With three states, positions 0 to 3 are valid for insertion, 3 meaning append; 4 is the
    // first one rejected.
    EXPECT_THROW(machine.InsertState(4, a), std::out_of_range);
    EXPECT_EQ(machine.RemoveStateAt(1), b);
    // Removing the current state leaves none; no neighbour takes over.
    EXPECT_EQ(machine.GetCurrentState(), nullptr);
    // Removal needs an existing element, so with two states left the size itself is already out of
    // range.
    EXPECT_THROW(machine.RemoveStateAt(2), std::out_of_range);
    EXPECT_EQ(machine.GetStates(), (StateList{a, c}));
}
