#pragma once

#include "model/object.h"
#include "model/modeltypes.h"

#include <iosfwd>
#include <memory>
#include <string>

// One state of a machine: a name, a current and an initial value, three
// ordered action lists (On Enter, Iterate, On Exit) and the ordered list of
// outgoing transitions. Checks nothing: name rules belong to the editor.
class cState : public cObject
{
public:
    // value = initial value = the given number; all lists empty.
    cState(float initialValue, std::string name);
    // value = initial value = 0; all lists empty.
    explicit cState(std::string name);
    ~cState() override = default;

    // Called by Load for a tag inside a state block that Load does not know;
    // an override may read further from in. The base refuses the tag, which
    // fails the load.
    virtual bool LoadExtension(const std::string& tag, std::istream& in, cStateMachine& machine);

    const std::string& GetName() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    float GetValue() const { return mValue; }
    void SetValue(float value) { mValue = value; }
    float GetInitialValue() const { return mInitialValue; }
    // Leaves the current value alone; the next Reset copies it.
    void SetInitialValue(float value) { mInitialValue = value; }

    // The lists themselves: the editor appends, replaces entries in place and
    // swaps neighbours; the file reader appends.
    ActionList& GetEnterActions() { return mEnterActions; }
    ActionList& GetIterateActions() { return mIterateActions; }
    ActionList& GetExitActions() { return mExitActions; }
    TransitionList& GetTransitions() { return mTransitions; }
    const ActionList& GetEnterActions() const { return mEnterActions; }
    const ActionList& GetIterateActions() const { return mIterateActions; }
    const ActionList& GetExitActions() const { return mExitActions; }
    const TransitionList& GetTransitions() const { return mTransitions; }

    // The entry of list holding that very object, empty if it is not there.
    std::shared_ptr<cAction> FindAction(const cAction* action, ActionList& list) const;
    std::shared_ptr<cTransition> FindTransition(const cTransition* transition) const;

    // Run the On Enter, Iterate or On Exit actions once each, in list order.
    // An exception from an action ends the run, leaving later actions unrun.
    void Enter();
    void Iterate();
    void Exit();
    // value := initial value, then Enter.
    void Reset();

    // Writes this state's block of a machine file; always true.
    bool Save(std::ostream& out) const;
    // Writes the entries of one action list under the tag "<" stem "_action>".
    bool SaveActions(std::ostream& out, const ActionList& list, const std::string& stem) const;
    // Reads one state block into this state, which must be listed in machine.
    // On false the reason and place are in machine.GetLoadError().
    bool Load(std::istream& in, cStateMachine& machine);
    // Reads one action entry after its tag and appends the action to list.
    bool LoadAction(std::istream& in, ActionList& list, const std::shared_ptr<cState>& self, cStateMachine& machine);

private:
    float mValue;
    float mInitialValue;
    TransitionList mTransitions;
    ActionList mIterateActions;
    ActionList mEnterActions;
    ActionList mExitActions;
    std::string mName;
};
