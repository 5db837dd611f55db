#include "model/action.h"

#include "model/state.h"

#include <stdexcept>

cAction::cAction(const std::shared_ptr<cState>& state) : mState(state), mStateObject(state.get()) {}

void cAction::Execute() {}

bool cAction::RunsOnlyItself() const
{
    return false;
}

std::string cAction::GetDescription() const
{
    return "Base Action";
}

std::shared_ptr<cState> cAction::LockState() const
{
    return mState.lock();
}

cState& cAction::GetState() const
{
    const std::shared_ptr<cState> state = mState.lock();
    if (!state)
        throw std::logic_error("the action's state no longer exists");
    // The local lock ends here, so the reference lasts only while another owner keeps the state.
    return *state;
}
