#include "app/editing/editcommands.h"

#include "app/editing/listpositions.h"
#include "app/editing/machinechanges.h"
#include "app/statemachinedoc.h"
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

constexpr const char* kNotInList = "the edited item is not in its list";

using eKind = CMachineChange::eKind;
} // namespace

CAddStateCommand::CAddStateCommand(CStateMachineDoc& document, std::shared_ptr<cState> state)
    : QUndoCommand(Text("Add State")), mDocument(document), mMachine(*document.GetStateMachine()),
      mState(std::move(state)), mPosition(mMachine.GetStates().size())
{
}

void CAddStateCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    mMachine.InsertState(mPosition, mState);
    mDocument.NotifyEdited(StateChange(eKind::Inserted, *mState, mPosition));
}

void CAddStateCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    mMachine.RemoveStateAt(mPosition);
    mDocument.NotifyEdited(StateChange(eKind::Removed, *mState, mPosition));
}

CAddActionCommand::CAddActionCommand(CStateMachineDoc& document, std::shared_ptr<cState> state, ActionListKind list,
                                     std::shared_ptr<cAction> action)
    : QUndoCommand(Text("Add Action")), mDocument(document), mState(std::move(state)), mList(list),
      mAction(std::move(action)), mPosition(ActionListOf(*mState, list).size())
{
}

void CAddActionCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    InsertAt(ActionListOf(*mState, mList), mPosition, mAction);
    mDocument.NotifyEdited(ActionChange(eKind::Inserted, *mAction, *mState, mList, mPosition));
}

void CAddActionCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    EraseAt(ActionListOf(*mState, mList), mPosition);
    mDocument.NotifyEdited(ActionChange(eKind::Removed, *mAction, *mState, mList, mPosition));
}

CReplaceActionCommand::CReplaceActionCommand(CStateMachineDoc& document, std::shared_ptr<cState> state,
                                             ActionListKind list, std::shared_ptr<cAction> old,
                                             std::shared_ptr<cAction> replacement)
    : QUndoCommand(Text("Action Properties")), mDocument(document), mState(std::move(state)), mList(list),
      mOld(std::move(old)), mNew(std::move(replacement)),
      mPosition(PositionOf(ActionListOf(*mState, list), mOld, kNotInList))
{
}

void CReplaceActionCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    ActionListOf(*mState, mList)[mPosition] = mNew;
    mDocument.NotifyEdited(Replacement(ActionChange(eKind::Changed, *mNew, *mState, mList, mPosition), *mOld));
}

void CReplaceActionCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    ActionListOf(*mState, mList)[mPosition] = mOld;
    mDocument.NotifyEdited(Replacement(ActionChange(eKind::Changed, *mOld, *mState, mList, mPosition), *mNew));
}

CSwapActionsCommand::CSwapActionsCommand(CStateMachineDoc& document, std::shared_ptr<cState> state, ActionListKind list,
                                         std::size_t position)
    : QUndoCommand(Text("Move Action")), mDocument(document), mState(std::move(state)), mList(list), mPosition(position)
{
    if (position + 1 >= ActionListOf(*mState, list).size())
        throw std::out_of_range("no action after the one to move");
}

void CSwapActionsCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    ActionList& list = ActionListOf(*mState, mList);
    std::swap(list[mPosition], list[mPosition + 1]);
    // The one that was second comes up.
    mDocument.NotifyEdited(
        Move(ActionChange(eKind::Moved, *list[mPosition], *mState, mList, mPosition), mPosition + 1));
}

void CSwapActionsCommand::undo()
{
    // Swapping the same two neighbours again restores the order.
    redo();
}

CAddTransitionCommand::CAddTransitionCommand(CStateMachineDoc& document, std::shared_ptr<cState> source,
                                             std::shared_ptr<cTransition> transition)
    : QUndoCommand(Text("Add Transition")), mDocument(document), mSource(std::move(source)),
      mTransition(std::move(transition)), mPosition(mSource->GetTransitions().size())
{
}

void CAddTransitionCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    InsertAt(mSource->GetTransitions(), mPosition, mTransition);
    mDocument.NotifyEdited(TransitionChange(eKind::Inserted, *mTransition, *mSource, mPosition));
}

void CAddTransitionCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    EraseAt(mSource->GetTransitions(), mPosition);
    mDocument.NotifyEdited(TransitionChange(eKind::Removed, *mTransition, *mSource, mPosition));
}

CReplaceTransitionCommand::CReplaceTransitionCommand(CStateMachineDoc& document, std::shared_ptr<cState> source,
                                                     std::shared_ptr<cTransition> old,
                                                     std::shared_ptr<cTransition> replacement)
    : QUndoCommand(Text("Transition Properties")), mDocument(document), mSource(std::move(source)),
      mOld(std::move(old)), mNew(std::move(replacement)),
      mPosition(PositionOf(mSource->GetTransitions(), mOld, kNotInList))
{
}

void CReplaceTransitionCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    mSource->GetTransitions()[mPosition] = mNew;
    mDocument.NotifyEdited(Replacement(TransitionChange(eKind::Changed, *mNew, *mSource, mPosition), *mOld));
}

void CReplaceTransitionCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    mSource->GetTransitions()[mPosition] = mOld;
    mDocument.NotifyEdited(Replacement(TransitionChange(eKind::Changed, *mOld, *mSource, mPosition), *mNew));
}

CSwapTransitionsCommand::CSwapTransitionsCommand(CStateMachineDoc& document, std::shared_ptr<cState> source,
                                                 std::size_t position)
    : QUndoCommand(Text("Move Transition")), mDocument(document), mSource(std::move(source)), mPosition(position)
{
    if (position + 1 >= mSource->GetTransitions().size())
        throw std::out_of_range("no transition after the one to move");
}

void CSwapTransitionsCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    TransitionList& list = mSource->GetTransitions();
    std::swap(list[mPosition], list[mPosition + 1]);
    mDocument.NotifyEdited(Move(TransitionChange(eKind::Moved, *list[mPosition], *mSource, mPosition), mPosition + 1));
}

void CSwapTransitionsCommand::undo()
{
    redo();
}

CSetStateCommand::CSetStateCommand(CStateMachineDoc& document, std::shared_ptr<cState> state, std::string name,
                                   float initialValue)
    : QUndoCommand(Text("State Properties")), mDocument(document), mState(std::move(state)),
      mOldName(mState->GetName()), mOldValue(mState->GetInitialValue()), mNewName(std::move(name)),
      mNewValue(initialValue)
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
    const CStateMachineDoc::CEditScope scope(mDocument);
    mState->SetName(name);
    mState->SetInitialValue(initialValue);
    const StateList& states = mDocument.GetStateMachine()->GetStates();
    const std::size_t position = PositionOf(states, mState, "the edited state is not in the machine");
    mDocument.NotifyEdited(StateChange(eKind::Changed, *mState, position));
}

CAppliedGroupCommand::CAppliedGroupCommand(CStateMachineDoc& document, const QString& text)
    : QUndoCommand(text), mDocument(document)
{
}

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
    if (std::exchange(mApplied, false))
        return;
    const CStateMachineDoc::CEditScope scope(mDocument);
    for (const auto& command : mCommands)
        command->redo();
}

void CAppliedGroupCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    for (auto command = mCommands.rbegin(); command != mCommands.rend(); ++command)
        (*command)->undo();
}
