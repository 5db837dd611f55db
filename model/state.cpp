/*
 * Keeps a state's value beside its initial value and runs its action lists in order on enter,
 * iterate and exit. The lookups turn a plain pointer into the shared pointer the list holds, by
 * comparing addresses, and give null when the item is not listed.
 */
#include "model/state.h"

#include "model/action.h"
#include "model/transition.h"

#include <algorithm>

namespace
{

void Run(const ActionList& actions)
{
    for (const std::shared_ptr<cAction>& action : actions)
        action->Execute();
}

template <typename Item>
std::shared_ptr<Item> FindIn(const std::vector<std::shared_ptr<Item>>& list, const Item* item)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [item](const std::shared_ptr<Item>& entry) { return entry.get() == item; });
    return found == list.end() ? nullptr : *found;
}

} // namespace

cState::cState(float initialValue, std::string name)
    : mValue(initialValue), mInitialValue(initialValue), mName(std::move(name))
{
}

cState::cState(std::string name) : cState(0.0f, std::move(name)) {}

bool cState::LoadExtension(const std::string&, std::istream&, cStateMachine&)
{
    // The base state knows no extensions, so it refuses every one without touching the stream.
    return false;
}

std::shared_ptr<cAction> cState::FindAction(const cAction* action, ActionList& list) const
{
    return FindIn(list, action);
}

std::shared_ptr<cTransition> cState::FindTransition(const cTransition* transition) const
{
    return FindIn(mTransitions, transition);
}

void cState::Enter()
{
    Run(mEnterActions);
}

void cState::Iterate()
{
    Run(mIterateActions);
}

void cState::Exit()
{
    Run(mExitActions);
}

void cState::Reset()
{
    // The value goes back first, so the enter actions start from the initial value and may change
    // it. The exit actions do not run on a reset.
    mValue = mInitialValue;
    Enter();
}
