// Each edit command does its change and undoes it exactly: the very objects
// back at their positions, the machine's current state as it was; and it
// tells its document each change it made, done and undone.
#include "app/editing/deletecommands.h"
#include "app/editing/editcommands.h"
#include "app/editing/setfirststatecommand.h"
#include "app/statemachinedoc.h"
#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/valuebasedaction.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace
{
const CDocTemplate kTemplate{"Mallowick", "StateMachine", "State Machine Files (*.stm)", ".stm", "Mallowick.Document"};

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
        mStack.push(std::make_unique<Command>(mDocument, std::forward<Arguments>(arguments)...).release());
    }

    CStateMachineDoc mDocument{kTemplate};
    cStateMachine& mMachine = [this]() -> cStateMachine& {
        mDocument.OnNewDocument();
        return *mDocument.GetStateMachine();
    }();
    std::shared_ptr<cState> mA;
    std::shared_ptr<cState> mB;
    ActionList mActions;
    TransitionList mTransitions;
    QUndoStack mStack;
};
} // namespace

TEST_F(EditCommandsTest, AddingAStateToAnEmptyMachineAndUndoingItLeavesNoCurrentState)
{
    CStateMachineDoc document(kTemplate);
    ASSERT_TRUE(document.OnNewDocument());
    cStateMachine& empty = *document.GetStateMachine();
    QUndoStack stack;
    auto state = std::make_shared<cState>("Only");
    stack.push(std::make_unique<CAddStateCommand>(document, state).release());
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
    Push<CAddStateCommand>(state);
    EXPECT_EQ(mMachine.GetStates().back(), state);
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
    auto group = std::make_unique<CAppliedGroupCommand>(mDocument, "State Properties");
    EXPECT_TRUE(group->IsEmpty());
    group->Apply(std::make_unique<CSwapActionsCommand>(mDocument, mA, ActionListKind::Iterate, 1));
    group->Apply(std::make_unique<CSetStateCommand>(mDocument, mA, "Renamed", 3.0f));
    EXPECT_EQ(mA->GetIterateActions(), (ActionList{mActions[0], mActions[2], mActions[1]}));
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

namespace
{
using eKind = CMachineChange::eKind;
using eObject = CMachineChange::eObject;

CMachineChange Change(eKind kind, eObject object, const cObject* item, const cState* state, std::size_t position,
                      ActionListKind list = ActionListKind::Enter, std::size_t from = 0,
                      const cObject* replaced = nullptr)
{
    CMachineChange change;
    change.kind = kind;
    change.object = object;
    change.item = item;
    change.state = state;
    change.position = position;
    change.list = list;
    change.from = from;
    change.replaced = replaced;
    return change;
}

// What a document said while it was watched.
struct Heard
{
    std::vector<CMachineChange> changes;
    int finished = 0;
};
} // namespace

// Every command reports each object it touched, and what happened to it,
// when it is done and again when it is undone; one edit ends with one
// EditFinished.
TEST_F(EditCommandsTest, EachCommandTellsItsDocumentWhatItChangedWhenDoneAndUndone)
{
    auto c = std::make_shared<cState>("C");
    auto added = std::make_shared<cMultiplyAction>(mA, 4.0f);
    auto replacement = std::make_shared<cDivideAction>(mA, 5.0f);
    auto transition = std::make_shared<cComparitorTransition>(mA, mA, 3.0f, std::make_unique<cEqualComparitor>());
    auto retarget = std::make_shared<cComparitorTransition>(mA, mA, 9.0f, std::make_unique<cEqualComparitor>());
    // A transition of B to A, so that deleting A takes it too.
    auto bToA = std::make_shared<cComparitorTransition>(mB, mA, 1.0f, std::make_unique<cEqualComparitor>());
    mB->GetTransitions().push_back(bToA);
    const cState* a = mA.get();

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QUndoCommand>()> make;
        std::vector<CMachineChange> done;
        std::vector<CMachineChange> undone;
    };
    const std::vector<Case> cases = {
        {"add state",
         [&] { return std::make_unique<CAddStateCommand>(mDocument, c); },
         {Change(eKind::Inserted, eObject::State, c.get(), c.get(), 2)},
         {Change(eKind::Removed, eObject::State, c.get(), c.get(), 2)}},
        {"add action",
         [&] { return std::make_unique<CAddActionCommand>(mDocument, mA, ActionListKind::Iterate, added); },
         {Change(eKind::Inserted, eObject::Action, added.get(), a, 3, ActionListKind::Iterate)},
         {Change(eKind::Removed, eObject::Action, added.get(), a, 3, ActionListKind::Iterate)}},
        {"replace action",
         [&] {
             return std::make_unique<CReplaceActionCommand>(mDocument, mA, ActionListKind::Iterate, mActions[1],
                                                            replacement);
         },
         {Change(eKind::Changed, eObject::Action, replacement.get(), a, 1, ActionListKind::Iterate, 0,
                 mActions[1].get())},
         {Change(eKind::Changed, eObject::Action, mActions[1].get(), a, 1, ActionListKind::Iterate, 0,
                 replacement.get())}},
        {"move action",
         [&] { return std::make_unique<CSwapActionsCommand>(mDocument, mA, ActionListKind::Iterate, 1); },
         {Change(eKind::Moved, eObject::Action, mActions[2].get(), a, 1, ActionListKind::Iterate, 2)},
         {Change(eKind::Moved, eObject::Action, mActions[1].get(), a, 1, ActionListKind::Iterate, 2)}},
        {"delete action",
         [&] { return std::make_unique<CDeleteActionCommand>(mDocument, mA, ActionListKind::Iterate, 0); },
         {Change(eKind::Removed, eObject::Action, mActions[0].get(), a, 0, ActionListKind::Iterate)},
         {Change(eKind::Inserted, eObject::Action, mActions[0].get(), a, 0, ActionListKind::Iterate)}},
        {"add transition",
         [&] { return std::make_unique<CAddTransitionCommand>(mDocument, mA, transition); },
         {Change(eKind::Inserted, eObject::Transition, transition.get(), a, 2)},
         {Change(eKind::Removed, eObject::Transition, transition.get(), a, 2)}},
        {"replace transition",
         [&] { return std::make_unique<CReplaceTransitionCommand>(mDocument, mA, mTransitions[0], retarget); },
         {Change(eKind::Changed, eObject::Transition, retarget.get(), a, 0, ActionListKind::Enter, 0,
                 mTransitions[0].get())},
         {Change(eKind::Changed, eObject::Transition, mTransitions[0].get(), a, 0, ActionListKind::Enter, 0,
                 retarget.get())}},
        {"move transition",
         [&] { return std::make_unique<CSwapTransitionsCommand>(mDocument, mA, 0); },
         {Change(eKind::Moved, eObject::Transition, mTransitions[1].get(), a, 0, ActionListKind::Enter, 1)},
         {Change(eKind::Moved, eObject::Transition, mTransitions[0].get(), a, 0, ActionListKind::Enter, 1)}},
        {"delete transition",
         [&] { return std::make_unique<CDeleteTransitionCommand>(mDocument, mA, 1); },
         {Change(eKind::Removed, eObject::Transition, mTransitions[1].get(), a, 1)},
         {Change(eKind::Inserted, eObject::Transition, mTransitions[1].get(), a, 1)}},
        {"state properties",
         [&] { return std::make_unique<CSetStateCommand>(mDocument, mB, "Renamed", 2.0f); },
         {Change(eKind::Changed, eObject::State, mB.get(), mB.get(), 1)},
         {Change(eKind::Changed, eObject::State, mB.get(), mB.get(), 1)}},
        {"set first state",
         [&] { return std::make_unique<CSetFirstStateCommand>(mDocument, mB); },
         {Change(eKind::Moved, eObject::State, mB.get(), mB.get(), 0, ActionListKind::Enter, 1)},
         {Change(eKind::Moved, eObject::State, mB.get(), mB.get(), 1, ActionListKind::Enter, 0)}},
        {"delete state",
         [&] { return std::make_unique<CDeleteStateCommand>(mDocument, mA); },
         {Change(eKind::Removed, eObject::Transition, bToA.get(), mB.get(), 0),
          Change(eKind::Removed, eObject::State, a, a, 0)},
         {Change(eKind::Inserted, eObject::State, a, a, 0),
          Change(eKind::Inserted, eObject::Transition, bToA.get(), mB.get(), 0)}},
    };

    Heard heard;
    QObject::connect(&mDocument, &CStateMachineDoc::StructureEdited,
                     [&heard](const CMachineChange& change) { heard.changes.push_back(change); });
    QObject::connect(&mDocument, &CStateMachineDoc::EditFinished, [&heard] { ++heard.finished; });
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        heard = {};
        mStack.push(row.make().release());
        EXPECT_EQ(heard.changes, row.done);
        EXPECT_EQ(heard.finished, 1);
        heard = {};
        mStack.undo();
        EXPECT_EQ(heard.changes, row.undone);
        EXPECT_EQ(heard.finished, 1);
        // Redone, it says again what it said when done.
        heard = {};
        mStack.redo();
        EXPECT_EQ(heard.changes, row.done);
        mStack.undo();
    }
}

TEST_F(EditCommandsTest, AGroupOfChangesEndsEachUndoAndRedoWithOneEditFinished)
{
    auto group = std::make_unique<CAppliedGroupCommand>(mDocument, "State Properties");
    int finished = 0;
    std::size_t changes = 0;
    QObject::connect(&mDocument, &CStateMachineDoc::EditFinished, [&finished] { ++finished; });
    QObject::connect(&mDocument, &CStateMachineDoc::StructureEdited, [&changes](const CMachineChange&) { ++changes; });
    // Applied one by one while the dialog shows them: each is an edit.
    group->Apply(std::make_unique<CSwapActionsCommand>(mDocument, mA, ActionListKind::Iterate, 1));
    group->Apply(std::make_unique<CSetStateCommand>(mDocument, mA, "Renamed", 3.0f));
    EXPECT_EQ(finished, 2);
    // Pushing changes nothing, and says nothing.
    mStack.push(group.release());
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(changes, 2u);
    mStack.undo();
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(changes, 4u);
    mStack.redo();
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(changes, 6u);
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
