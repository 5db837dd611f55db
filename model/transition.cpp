#include "model/transition.h"

#include "model/state.h"

#include <stdexcept>

namespace
{

// The lock ends on return, so the reference is good only while someone else still owns the state.
cState& Existing(const std::weak_ptr<cState>& state, const char* which)
{
    const std::shared_ptr<cState> locked = state.lock();
    if (!locked)
        throw std::logic_error(std::string("the transition's ") + which + " state no longer exists");
    return *locked;
}

} // namespace

cTransition::cTransition(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target)
    : mSource(source), mTarget(target), mSourceObject(source.get())
{
}

bool cTransition::ShouldTransition()
{
    return false;
}

bool cTransition::RunsOnlyItself() const
{
    return false;
}

std::string cTransition::GetDescription() const
{
    return "Base Transition";
}

cState& cTransition::GetSourceState() const
{
    return Existing(mSource, "source");
}

cState& cTransition::GetTargetState() const
{
    return Existing(mTarget, "target");
}
