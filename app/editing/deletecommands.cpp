#include "app/editing/deletecommands.h"

#include "app/editing/listpositions.h"
#include "app/editing/machinechanges.h"
#include "app/statemachinedoc.h"
#include "model/action.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <QCoreApplication>

#include <utility>

namespace
{
QString Text(const char* text)
{
    return QCoreApplication::translate("CEditCommand", text);
}

using eKind = CMachineChange::eKind;
} // namespace

CDeleteActionCommand::CDeleteActionCommand(CStateMachineDoc& document, std::shared_ptr<cState> state,
                                           ActionListKind list, std::size_t position)
    : QUndoCommand(Text("Delete Action")), mDocument(document), mState(std::move(state)), mList(list),
      mPosition(position), mAction(ActionListOf(*mState, list).at(position))
{
}

void CDeleteActionCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    mAction = TakeAt(ActionListOf(*mState, mList), mPosition);
    mDocument.NotifyEdited(ActionChange(eKind::Removed, *mAction, *mState, mList, mPosition));
}

void CDeleteActionCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    InsertAt(ActionListOf(*mState, mList), mPosition, mAction);
    mDocument.NotifyEdited(ActionChange(eKind::Inserted, *mAction, *mState, mList, mPosition));
}

const cObject* CDeleteActionCommand::Subject() const
{
    return mAction.get();
}

CDeleteTransitionCommand::CDeleteTransitionCommand(CStateMachineDoc& document, std::shared_ptr<cState> source,
                                                   std::size_t position)
    : QUndoCommand(Text("Delete Transition")), mDocument(document), mSource(std::move(source)), mPosition(position),
      mTransition(mSource->GetTransitions().at(position))
{
}

void CDeleteTransitionCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    mTransition = TakeAt(mSource->GetTransitions(), mPosition);
    mDocument.NotifyEdited(TransitionChange(eKind::Removed, *mTransition, *mSource, mPosition));
}

void CDeleteTransitionCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    InsertAt(mSource->GetTransitions(), mPosition, mTransition);
    mDocument.NotifyEdited(TransitionChange(eKind::Inserted, *mTransition, *mSource, mPosition));
}

const cObject* CDeleteTransitionCommand::Subject() const
{
    return mTransition.get();
}

CDeleteStateCommand::CDeleteStateCommand(CStateMachineDoc& document, std::shared_ptr<cState> state)
    : QUndoCommand(Text("Delete State")), mDocument(document), mMachine(*document.GetStateMachine()),
      mState(std::move(state)),
      mPosition(PositionOf(mMachine.GetStates(), mState, "the state to delete is not in the machine"))
{
}

std::vector<std::shared_ptr<cTransition>> CDeleteStateCommand::IncomingTransitions(const cStateMachine& machine,
                                                                                   const cState& state)
{
    std::vector<std::shared_ptr<cTransition>> incoming;
    for (const std::shared_ptr<cState>& source : machine.GetStates())
    {
        // A transition from the state to itself leaves with the state, so it is not counted.
        if (source.get() == &state)
            continue;
        for (const std::shared_ptr<cTransition>& transition : source->GetTransitions())
            if (transition->LockTargetState().get() == &state)
                incoming.push_back(transition);
    }
    return incoming;
}

void CDeleteStateCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    mIncoming.clear();
    for (const std::shared_ptr<cState>& source : mMachine.GetStates())
    {
        if (source == mState)
            continue;
        TransitionList& transitions = source->GetTransitions();
        for (std::size_t position = 0; position < transitions.size();)
        {
            if (transitions[position]->LockTargetState() == mState)
            {
                mIncoming.push_back({source, position, TakeAt(transitions, position)});
                mDocument.NotifyEdited(
                    TransitionChange(eKind::Removed, *mIncoming.back().transition, *source, position));
            }
            else
                ++position;
        }
    }
    mWasCurrent = mMachine.GetCurrentState() == mState;
    mMachine.RemoveStateAt(mPosition);
    mDocument.NotifyEdited(StateChange(eKind::Removed, *mState, mPosition));
}

void CDeleteStateCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    // The machine's rule for a state put into a machine without a current
    // state is to make it current: right for the state that was current,
    // wrong for any other.
    if (mWasCurrent)
        mMachine.InsertState(mPosition, mState);
    else
        InsertAt(mMachine.GetStates(), mPosition, mState);
    mDocument.NotifyEdited(StateChange(eKind::Inserted, *mState, mPosition));
    for (auto removed = mIncoming.rbegin(); removed != mIncoming.rend(); ++removed)
    {
        InsertAt(removed->source->GetTransitions(), removed->position, removed->transition);
        mDocument.NotifyEdited(
            TransitionChange(eKind::Inserted, *removed->transition, *removed->source, removed->position));
    }
    mIncoming.clear();
}

const cObject* CDeleteStateCommand::Subject() const
{
    return mState.get();
}
