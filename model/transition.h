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

    // Empty when that state no longer exists.
    std::shared_ptr<cState> LockSourceState() const;
    std::shared_ptr<cState> LockTargetState() const;
    // Throw std::logic_error when that state no longer exists.
    cState& GetSourceState() const;
    cState& GetTargetState() const;

private:
    std::weak_ptr<cState> mSource;
    std::weak_ptr<cState> mTarget;
};
