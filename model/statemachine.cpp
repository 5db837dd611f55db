#include "model/statemachine.h"

#include "model/state.h"
#include "model/transition.h"

#include <algorithm>
#include <stdexcept>
#include <string>

cStateMachine::~cStateMachine()
{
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

void cStateMachine::Advance()
{
    mFired.reset();
    if (!mCurrent)
        return;
    // Held for the whole step: a script may not pull the state away mid-step.
    const std::shared_ptr<cState> current = mCurrent;
    current->Iterate();
    for (const std::shared_ptr<cTransition>& entry : current->GetTransitions())
    {
        // A copy keeps the transition alive for the duration of its call.
        const std::shared_ptr<cTransition> transition = entry;
        if (!transition->ShouldTransition())
            continue;
        mFired = transition;
        const std::shared_ptr<cState> target = transition->LockTargetState();
        if (!target)
            return;
        current->Exit();
        mCurrent = target;
        target->Enter();
        return;
    }
}
