#pragma once

#include "model/object.h"
#include "model/modeltypes.h"

#include <memory>
#include <string>

// An operation a state runs on itself: on entering it, on every step while it
// is current, or on leaving it. Holds its state weakly: the state owns its
// actions, never the other way round. Immutable once made; editing an action
// replaces the object in its list.
class cAction : public cObject
{
public:
    explicit cAction(const std::shared_ptr<cState>& state);
    ~cAction() override = default;

    // Does nothing in the base.
    virtual void Execute();
    virtual std::string GetDescription() const;

    // Empty when the state no longer exists.
    std::shared_ptr<cState> LockState() const;
    // Throws std::logic_error when the state no longer exists; the machine's
    // own lists never hold such an action.
    cState& GetState() const;

private:
    std::weak_ptr<cState> mState;
};
