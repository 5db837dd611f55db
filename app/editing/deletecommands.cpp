/*
 * Takes actions, transitions and states out of their lists and puts the same objects back where
 * they were. The constructors fix the position and remove nothing; redo removes and undo inserts
 * again. A position is right only while the lists are as they were when it was taken, so redo and
 * undo must run in the undo stack's order. Deleting a state also gathers the transitions that lead
 * to it from the other states.
 */
#include "app/editing/deletecommands.h"

#include "app/editing/listpositions.h"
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
} // namespace

// The action is fetched here already, so Subject() has an answer before the first redo; at()
// throws for a position outside the list. The initialiser reads mState because the parameter has
// been moved from.
CDeleteActionCommand::CDeleteActionCommand(std::shared_ptr<cState> state, ActionListKind list, std::size_t position)
    : QUndoCommand(Text("Delete Action")), mState(std::move(state)), mList(list), mPosition(position),
      mAction(ActionListOf(*mState, list).at(position))
{
}

void CDeleteActionCommand::redo()
{
    mAction = TakeAt(ActionListOf(*mState, mList), mPosition);
}

void CDeleteActionCommand::undo()
{
    InsertAt(ActionListOf(*mState, mList), mPosition, mAction);
}

const cObject* CDeleteActionCommand::Subject() const
{
    return mAction.get();
}

CDeleteTransitionCommand::CDeleteTransitionCommand(std::shared_ptr<cState> source, std::size_t position)
    : QUndoCommand(Text("Delete Transition")), mSource(std::move(source)), mPosition(position),
      mTransition(mSource->GetTransitions().at(position))
{
}

void CDeleteTransitionCommand::redo()
{
    mTransition = TakeAt(mSource->GetTransitions(), mPosition);
}

void CDeleteTransitionCommand::undo()
{
    InsertAt(mSource->GetTransitions(), mPosition, mTransition);
}

const cObject* CDeleteTransitionCommand::Subject() const
{
    return mTransition.get();
}

CDeleteStateCommand::CDeleteStateCommand(cStateMachine& machine, std::shared_ptr<cState> state)
    : QUndoCommand(Text("Delete State")), mMachine(machine), mState(std::move(state)),
      mPosition(PositionOf(machine.GetStates(), mState, "the state to delete is not in the machine"))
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
    mIncoming.clear();
    for (const std::shared_ptr<cState>& source : mMachine.GetStates())
    {
        if (source == mState)
            continue;
        TransitionList& transitions = source->GetTransitions();
        // The position advances only when nothing is taken, since the next transition moves into
        // the gap. If the first and third of three lead to the state, they are taken at positions
        // 0 and 1.
        for (std::size_t position = 0; position < transitions.size();)
        {
            if (transitions[position]->LockTargetState() == mState)
                mIncoming.push_back({source, position, TakeAt(transitions, position)});
            else
                ++position;
        }
    }
    // Must be read before the removal, which leaves no current state to compare with.
    mWasCurrent = mMachine.GetCurrentState() == mState;
    mMachine.RemoveStateAt(mPosition);
}

void CDeleteStateCommand::undo()
{
    // The machine's rule for a state put into a machine without a current
    // state is to make it current: right for the state that was current,
    // wrong for any other.
    if (mWasCurrent)
        mMachine.InsertState(mPosition, mState);
    else
        InsertAt(mMachine.GetStates(), mPosition, mState);
    // Last taken, first put back: for transitions taken at 0 and 1, the insertion at 1 and then at
    // 0 gives the old order of three.
    for (auto removed = mIncoming.rbegin(); removed != mIncoming.rend(); ++removed)
        InsertAt(removed->source->GetTransitions(), removed->position, removed->transition);
    mIncoming.clear();
}

const cObject* CDeleteStateCommand::Subject() const
{
    return mState.get();
}
