/*
 * Moves a state to the front by rotating the part of the list up to its original position, and
 * undoes that by rotating the same part back. The position is taken once, at construction, so redo
 * and undo must alternate on an otherwise unchanged list.
 */
#include "app/editing/setfirststatecommand.h"

#include "app/editing/listpositions.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

// Throws std::logic_error when the state is not in the machine.
CSetFirstStateCommand::CSetFirstStateCommand(cStateMachine& machine, std::shared_ptr<cState> state)
    : QUndoCommand(QCoreApplication::translate("CEditCommand", "Set as First State")), mMachine(machine),
      mState(std::move(state)),
      mPosition(PositionOf(machine.GetStates(), mState, "the state to set first is not in the machine"))
{
}

// The list is reordered in place, not taken apart and put together, so the
// current state is not touched.
void CSetFirstStateCommand::redo()
{
    StateList& states = mMachine.GetStates();
    const auto at = states.begin() + static_cast<std::ptrdiff_t>(mPosition);
    // With A B C D and position 2, this gives C A B D.
    std::rotate(states.begin(), at, at + 1);
}

void CSetFirstStateCommand::undo()
{
    StateList& states = mMachine.GetStates();
    const auto at = states.begin() + static_cast<std::ptrdiff_t>(mPosition);
    // Turns C A B D back into A B C D.
    std::rotate(states.begin(), states.begin() + 1, at + 1);
}

const cObject* CSetFirstStateCommand::Subject() const
{
    return mState.get();
}
