#include "model/statemachine.h"

#include "model/action.h"
#include "model/state.h"
#include "model/transition.h"

#include <algorithm>
#include <stdexcept>
#include <string>

cStateMachine::~cStateMachine()
{
    // Releases the states from last to first, an order the vector's own destructor does not
    // promise; mCurrent may still hold one until the end.
    while (!mStates.empty())
        mStates.pop_back();
    mCurrent.reset();
}

std::unique_ptr<cState> cStateMachine::CreateState(const std::string& name)
{
    return std::make_unique<cState>(name);
}

void cStateMachine::AddState(const std::shared_ptr<cState>& state)
{
    // Asks for an empty mCurrent, so the next state added after the current one was removed
    // becomes current too.
    if (!mCurrent)
        mCurrent = state;
    mStates.push_back(state);
}

void cStateMachine::InsertState(std::size_t position, const std::shared_ptr<cState>& state)
{
    if (position > mStates.size())
        throw std::out_of_range("no state position " + std::to_string(position));
    if (!mCurrent)
        mCurrent = state;
    mStates.insert(mStates.begin() + static_cast<std::ptrdiff_t>(position), state);
}

std::shared_ptr<cState> cStateMachine::RemoveStateAt(std::size_t position)
{
    if (position >= mStates.size())
        throw std::out_of_range("no state position " + std::to_string(position));
    // Moved out first, so that the state outlives the erase and can be compared with mCurrent.
    std::shared_ptr<cState> state = std::move(mStates[position]);
    mStates.erase(mStates.begin() + static_cast<std::ptrdiff_t>(position));
    if (mCurrent == state)
        mCurrent.reset();
    return state;
}

// While a file is read, the index answers for every state that was listed;
// a state an extension reader added meanwhile is only in the list itself.
std::shared_ptr<cState> cStateMachine::FindState(const cState* state) const
{
    if (const auto indexed = mStatesWhileLoading.find(state); indexed != mStatesWhileLoading.end())
        return indexed->second;
    const auto found = std::find_if(mStates.begin(), mStates.end(),
                                    [state](const std::shared_ptr<cState>& entry) { return entry.get() == state; });
    return found == mStates.end() ? nullptr : *found;
}

std::shared_ptr<cState> cStateMachine::FindStateByName(const std::string& name) const
{
    if (const auto indexed = mNamesWhileLoading.find(name); indexed != mNamesWhileLoading.end())
        return indexed->second;
    const auto found = std::find_if(mStates.begin(), mStates.end(),
                                    [&name](const std::shared_ptr<cState>& entry) { return entry->GetName() == name; });
    return found == mStates.end() ? nullptr : *found;
}

void cStateMachine::Reset()
{
    mFired.reset();
    if (mStates.empty())
        return;
    mCurrent = mStates.front();
    mCurrent->Reset();
}

namespace
{

inline bool RunOnlyThemselves(const ActionList& actions)
{
    for (const std::shared_ptr<cAction>& action : actions)
        if (!action->RunsOnlyItself())
            return false;
    return true;
}

// What cState::Iterate, Enter and Exit do, here where the step can have it
// without a call.
inline void RunAll(const ActionList& actions)
{
    for (const std::shared_ptr<cAction>& action : actions)
        action->Execute();
}

} // namespace

// A script may pull a state or a transition away mid-step, so before the
// first item that may run one, the step takes references that keep the
// current state, and each such transition while it is asked, alive. Items
// that run only their own arithmetic need none, and a step made of them
// takes no reference but the new current state's.
void cStateMachine::Advance()
{
    mFired.reset();
    if (!mCurrent)
        return;
    cState& current = *mCurrent;
    std::shared_ptr<cState> held;
    const auto hold = [&held, this] {
        if (!held)
            held = mCurrent;
    };
    if (!RunOnlyThemselves(current.GetIterateActions()))
        hold();
    RunAll(current.GetIterateActions());
    for (const std::shared_ptr<cTransition>& entry : current.GetTransitions())
    {
        std::shared_ptr<cTransition> kept;
        cTransition* transition = entry.get();
        if (!transition->RunsOnlyItself())
        {
            hold();
            kept = entry;
        }
        if (!transition->ShouldTransition())
            continue;
        mFired = entry;
        std::shared_ptr<cState> target = transition->LockTargetState();
        if (!target)
            return;
        if (!RunOnlyThemselves(current.GetExitActions()))
            hold();
        RunAll(current.GetExitActions());
        if (RunOnlyThemselves(target->GetEnterActions()))
        {
            mCurrent = std::move(target);
            RunAll(mCurrent->GetEnterActions());
        }
        else
        {
            mCurrent = target;
            target->Enter();
        }
        return;
    }
}
