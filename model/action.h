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
    // True when Execute runs nothing but the action's own arithmetic: no
    // script, nothing that could change the machine. A step then runs it
    // without holding a reference to the state. False unless a kind says so.
    virtual bool RunsOnlyItself() const;

    // Empty when the state no longer exists.
    std::shared_ptr<cState> LockState() const;
    // Throws std::logic_error when the state no longer exists; the machine's
    // own lists never hold such an action.
    cState& GetState() const;

protected:
    // The state without taking a reference to it, null when it no longer
    // exists: for an action that uses it and calls nothing before it is done.
    cState* StateIfAlive() const { return mState.expired() ? nullptr : mStateObject; }

private:
    std::weak_ptr<cState> mState;
    cState* mStateObject;
};
