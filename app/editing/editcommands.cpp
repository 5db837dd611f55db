#include "app/editing/editcommands.h"

#include "model/action.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace
{
QString Text(const char* text)
{
    return QCoreApplication::translate("CEditCommand", text);
}

// The position of that very object in list.
template <typename List, typename Item>
std::size_t PositionOf(const List& list, const Item& item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        throw std::logic_error("the edited item is not in its list");
    return static_cast<std::size_t>(found - list.begin());
}

template <typename List>
void Insert(List& list, std::size_t position, typename List::value_type item)
{
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
}

template <typename List>
void Erase(List& list, std::size_t position)
{
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
}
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
    throw std::logic_error("Invalid Action View Mode!");
}

CAddStateCommand::CAddStateCommand(cStateMachine& machine, std::shared_ptr<cState> state)
    : QUndoCommand(Text("Add State")), mMachine(machine), mState(std::move(state)),
      mPosition(machine.GetStates().size())
{
}

void CAddStateCommand::redo()
{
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
    Insert(ActionListOf(*mState, mList), mPosition, mAction);
}

void CAddActionCommand::undo()
{
    Erase(ActionListOf(*mState, mList), mPosition);
}

CReplaceActionCommand::CReplaceActionCommand(std::shared_ptr<cState> state, ActionListKind list,
                                             std::shared_ptr<cAction> old, std::shared_ptr<cAction> replacement)
    : QUndoCommand(Text("Action Properties")), mState(std::move(state)), mList(list), mOld(std::move(old)),
      mNew(std::move(replacement)), mPosition(PositionOf(ActionListOf(*mState, list), mOld))
{
}

void CReplaceActionCommand::redo()
{
    ActionListOf(*mState, mList)[mPosition] = mNew;
}

void CReplaceActionCommand::undo()
{
    ActionListOf(*mState, mList)[mPosition] = mOld;
}

CSwapActionsCommand::CSwapActionsCommand(std::shared_ptr<cState> state, ActionListKind list, std::size_t position)
    : QUndoCommand(Text("Move Action")), mState(std::move(state)), mList(list), mPosition(position)
{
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
    redo();
}

CAddTransitionCommand::CAddTransitionCommand(std::shared_ptr<cState> source, std::shared_ptr<cTransition> transition)
    : QUndoCommand(Text("Add Transition")), mSource(std::move(source)), mTransition(std::move(transition)),
      mPosition(mSource->GetTransitions().size())
{
}

void CAddTransitionCommand::redo()
{
    Insert(mSource->GetTransitions(), mPosition, mTransition);
}

void CAddTransitionCommand::undo()
{
    Erase(mSource->GetTransitions(), mPosition);
}

CReplaceTransitionCommand::CReplaceTransitionCommand(std::shared_ptr<cState> source, std::shared_ptr<cTransition> old,
                                                     std::shared_ptr<cTransition> replacement)
    : QUndoCommand(Text("Transition Properties")), mSource(std::move(source)), mOld(std::move(old)),
      mNew(std::move(replacement)), mPosition(PositionOf(mSource->GetTransitions(), mOld))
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
    mState->SetName(name);
    mState->SetInitialValue(initialValue);
}

CAppliedGroupCommand::CAppliedGroupCommand(const QString& text) : QUndoCommand(text) {}

void CAppliedGroupCommand::Apply(std::unique_ptr<QUndoCommand> command)
{
    command->redo();
    mCommands.push_back(std::move(command));
}

void CAppliedGroupCommand::redo()
{
    if (std::exchange(mApplied, false))
        return;
    for (const auto& command : mCommands)
        command->redo();
}

void CAppliedGroupCommand::undo()
{
    for (auto command = mCommands.rbegin(); command != mCommands.rend(); ++command)
        (*command)->undo();
}
