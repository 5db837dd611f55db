#include "app/editing/setfirststatecommand.h"

#include "model/state.h"
#include "model/statemachine.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>
#include <utility>

CSetFirstStateCommand::CSetFirstStateCommand(cStateMachine& machine, std::shared_ptr<cState> state)
    : QUndoCommand(QCoreApplication::translate("CEditCommand", "Set as First State")), mMachine(machine),
      mState(std::move(state))
{
    const StateList& states = machine.GetStates();
    const auto found = std::find(states.begin(), states.end(), mState);
    if (found == states.end())
        throw std::logic_error("the state to set first is not in the machine");
    mPosition = static_cast<std::size_t>(found - states.begin());
}

// The list is reordered in place, not taken apart and put together, so the
// current state is not touched.
void CSetFirstStateCommand::redo()
{
    StateList& states = mMachine.GetStates();
    const auto at = states.begin() + static_cast<std::ptrdiff_t>(mPosition);
    std::rotate(states.begin(), at, at + 1);
}

void CSetFirstStateCommand::undo()
{
    StateList& states = mMachine.GetStates();
    const auto at = states.begin() + static_cast<std::ptrdiff_t>(mPosition);
    std::rotate(states.begin(), states.begin() + 1, at + 1);
}

const cObject* CSetFirstStateCommand::Subject() const
{
    return mState.get();
}
