/*
 * Changes a machine through undoable commands. Each constructor records what both directions need,
 * a position, the objects or the old values, and leaves the machine alone; redo makes the change
 * and undo reverses it. The recorded positions rely on the undo stack's order, in which later
 * changes are undone before earlier ones. CAppliedGroupCommand differs: its parts run as they are
 * handed over, so its first redo has nothing to do.
 */
#include "app/editing/editcommands.h"

#include "app/editing/listpositions.h"
#include "model/action.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <QCoreApplication>

#include <stdexcept>
#include <utility>

namespace
{
QString Text(const char* text)
{
    return QCoreApplication::translate("CEditCommand", text);
}

// Handed to PositionOf by both replace commands.
constexpr const char* kNotInList = "the edited item is not in its list";
} // namespace

ActionList& ActionListOf(cState& state, ActionListKind kind)
{
    switch (kind)
    {
    case ActionListKind::Enter:
        return state.GetEnterActions();
    case ActionListKind::Iterate:
        return state.GetIterateActions();
    case ActionListKind::Exit:
        return state.GetExitActions();
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast.
    throw std::logic_error("Invalid Action View Mode!");
}

// The size before adding is the position of the new last state: with three states it goes to
// position 3, and every redo puts it there again.
CAddStateCommand::CAddStateCommand(cStateMachine& machine, std::shared_ptr<cState> state)
    : QUndoCommand(Text("Add State")), mMachine(machine), mState(std::move(state)),
      mPosition(machine.GetStates().size())
{
}

void CAddStateCommand::redo()
{
    // Goes through the machine and not straight into its list, so that the machine can make the
    // state current when it has no current one.
    mMachine.InsertState(mPosition, mState);
}

void CAddStateCommand::undo()
{
    mMachine.RemoveStateAt(mPosition);
}

CAddActionCommand::CAddActionCommand(std::shared_ptr<cState> state, ActionListKind list,
                                     std::shared_ptr<cAction> action)
    : QUndoCommand(Text("Add Action")), mState(std::move(state)), mList(list), mAction(std::move(action)),
      mPosition(ActionListOf(*mState, list).size())
{
}

void CAddActionCommand::redo()
{
    InsertAt(ActionListOf(*mState, mList), mPosition, mAction);
}

void CAddActionCommand::undo()
{
    // Whatever was added after this action has been undone by now, so it is back at the position
    // recorded for it.
    EraseAt(ActionListOf(*mState, mList), mPosition);
}

CReplaceActionCommand::CReplaceActionCommand(std::shared_ptr<cState> state, ActionListKind list,
                                             std::shared_ptr<cAction> old, std::shared_ptr<cAction> replacement)
    : QUndoCommand(Text("Action Properties")), mState(std::move(state)), mList(list), mOld(std::move(old)),
      mNew(std::move(replacement)), mPosition(PositionOf(ActionListOf(*mState, list), mOld, kNotInList))
{
}

void CReplaceActionCommand::redo()
{
    // Overwriting the slot keeps the order and the positions of the other actions. The command
    // holds both objects, so undo brings back the old one itself, not a copy.
    ActionListOf(*mState, mList)[mPosition] = mNew;
}

void CReplaceActionCommand::undo()
{
    ActionListOf(*mState, mList)[mPosition] = mOld;
}

CSwapActionsCommand::CSwapActionsCommand(std::shared_ptr<cState> state, ActionListKind list, std::size_t position)
    : QUndoCommand(Text("Move Action")), mState(std::move(state)), mList(list), mPosition(position)
{
    // Adding to the position, not subtracting from the size, keeps an empty list right, where
    // size() - 1 would wrap round. With three actions, positions 0 and 1 pass and 2 throws.
    if (position + 1 >= ActionListOf(*mState, list).size())
        throw std::out_of_range("no action after the one to move");
}

void CSwapActionsCommand::redo()
{
    ActionList& list = ActionListOf(*mState, mList);
    std::swap(list[mPosition], list[mPosition + 1]);
}

void CSwapActionsCommand::undo()
{
    // Swapping the same two neighbours again restores the order.
    redo();
}

CAddTransitionCommand::CAddTransitionCommand(std::shared_ptr<cState> source, std::shared_ptr<cTransition> transition)
    : QUndoCommand(Text("Add Transition")), mSource(std::move(source)), mTransition(std::move(transition)),
      mPosition(mSource->GetTransitions().size())
{
}

void CAddTransitionCommand::redo()
{
    InsertAt(mSource->GetTransitions(), mPosition, mTransition);
}

void CAddTransitionCommand::undo()
{
    EraseAt(mSource->GetTransitions(), mPosition);
}

CReplaceTransitionCommand::CReplaceTransitionCommand(std::shared_ptr<cState> source, std::shared_ptr<cTransition> old,
                                                     std::shared_ptr<cTransition> replacement)
    : QUndoCommand(Text("Transition Properties")), mSource(std::move(source)), mOld(std::move(old)),
      mNew(std::move(replacement)), mPosition(PositionOf(mSource->GetTransitions(), mOld, kNotInList))
{
}

void CReplaceTransitionCommand::redo()
{
    mSource->GetTransitions()[mPosition] = mNew;
}

void CReplaceTransitionCommand::undo()
{
    mSource->GetTransitions()[mPosition] = mOld;
}

CSwapTransitionsCommand::CSwapTransitionsCommand(std::shared_ptr<cState> source, std::size_t position)
    : QUndoCommand(Text("Move Transition")), mSource(std::move(source)), mPosition(position)
{
    // The last transition has no neighbour to change places with, so its position is refused here,
    // before redo could index past the end.
    if (position + 1 >= mSource->GetTransitions().size())
        throw std::out_of_range("no transition after the one to move");
}

void CSwapTransitionsCommand::redo()
{
    TransitionList& list = mSource->GetTransitions();
    std::swap(list[mPosition], list[mPosition + 1]);
}

void CSwapTransitionsCommand::undo()
{
    redo();
}

// The old name and value are read now, while the state still has them; after the first redo they
// exist only in this command.
CSetStateCommand::CSetStateCommand(std::shared_ptr<cState> state, std::string name, float initialValue)
    : QUndoCommand(Text("State Properties")), mState(std::move(state)), mOldName(mState->GetName()),
      mOldValue(mState->GetInitialValue()), mNewName(std::move(name)), mNewValue(initialValue)
{
}

void CSetStateCommand::redo()
{
    Apply(mNewName, mNewValue);
}

void CSetStateCommand::undo()
{
    Apply(mOldName, mOldValue);
}

void CSetStateCommand::Apply(const std::string& name, float initialValue)
{
    // Both values are written even if only one was edited; the other is then set to what it was.
    mState->SetName(name);
    mState->SetInitialValue(initialValue);
}

CAppliedGroupCommand::CAppliedGroupCommand(const QString& text) : QUndoCommand(text) {}

void CAppliedGroupCommand::Apply(std::unique_ptr<QUndoCommand> command)
{
    // Run at once, so that the next command can be built on the changed lists: two added actions
    // built this way get positions 0 and 1 in an empty list, while both would get 0 if built
    // before either ran. A command whose redo throws is not kept, so undo never touches it.
    command->redo();
    mCommands.push_back(std::move(command));
}

void CAppliedGroupCommand::redo()
{
    // QUndoStack::push calls redo, though the parts have already run. The exchange reads the flag
    // and clears it, so that one call is skipped and later ones, after an undo, run the parts.
    if (std::exchange(mApplied, false))
        return;
    for (const auto& command : mCommands)
        command->redo();
}

void CAppliedGroupCommand::undo()
{
    // Backwards, because a later part may rest on an earlier one: an action added at position 1
    // must go before the one at 0.
    for (auto command = mCommands.rbegin(); command != mCommands.rend(); ++command)
        (*command)->undo();
}
