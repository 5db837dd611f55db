#pragma once

#include "model/object.h"
#include "model/modeltypes.h"

#include <memory>
#include <string>

// Leads from the state whose list holds it (the source) to a target state and
// decides, when asked during Advance, whether the machine moves there now.
// Holds both states weakly. Immutable once made.
class cTransition : public cObject
{
public:
    cTransition(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target);
    ~cTransition() override = default;

    // Never fires in the base.
    virtual bool ShouldTransition();
    virtual std::string GetDescription() const;
    // True when ShouldTransition runs nothing but the transition's own test:
    // no script, nothing that could change the machine. A step then asks it
    // without holding references to it or its source. False unless a kind
    // says so.
    virtual bool RunsOnlyItself() const;

    // Empty when that state no longer exists.
    std::shared_ptr<cState> LockSourceState() const { return mSource.lock(); }
    std::shared_ptr<cState> LockTargetState() const { return mTarget.lock(); }
    // Throw std::logic_error when that state no longer exists.
    cState& GetSourceState() const;
    cState& GetTargetState() const;

protected:
    // The source without taking a reference to it, null when it no longer
    // exists: for a test that uses it and calls nothing before it is done.
    cState* SourceIfAlive() const { return mSource.expired() ? nullptr : mSourceObject; }

private:
    std::weak_ptr<cState> mSource;
    std::weak_ptr<cState> mTarget;
    cState* mSourceObject;
};
