#include "app/editing/setfirststatecommand.h"

#include "app/editing/listpositions.h"
#include "app/editing/machinechanges.h"
#include "app/statemachinedoc.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

CSetFirstStateCommand::CSetFirstStateCommand(CStateMachineDoc& document, std::shared_ptr<cState> state)
    : QUndoCommand(QCoreApplication::translate("CEditCommand", "Set as First State")), mDocument(document),
      mMachine(*document.GetStateMachine()), mState(std::move(state)),
      mPosition(PositionOf(mMachine.GetStates(), mState, "the state to set first is not in the machine"))
{
}

// The list is reordered in place, not taken apart and put together, so the
// current state is not touched.
void CSetFirstStateCommand::redo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    StateList& states = mMachine.GetStates();
    const auto at = states.begin() + static_cast<std::ptrdiff_t>(mPosition);
    std::rotate(states.begin(), at, at + 1);
    mDocument.NotifyEdited(Move(StateChange(CMachineChange::eKind::Moved, *mState, 0), mPosition));
}

void CSetFirstStateCommand::undo()
{
    const CStateMachineDoc::CEditScope scope(mDocument);
    StateList& states = mMachine.GetStates();
    const auto at = states.begin() + static_cast<std::ptrdiff_t>(mPosition);
    std::rotate(states.begin(), states.begin() + 1, at + 1);
    mDocument.NotifyEdited(Move(StateChange(CMachineChange::eKind::Moved, *mState, mPosition), 0));
}

const cObject* CSetFirstStateCommand::Subject() const
{
    return mState.get();
}
