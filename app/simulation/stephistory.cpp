#include "app/simulation/stephistory.h"

#include "app/python/pythonloader.h"
#include "model/action.h"
#include "model/scriptholder.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

namespace
{

// The script of a scripted item; none for the arithmetic and comparator
// items, which keep nothing of their own.
const cScriptHolder* Scripted(const cObject* item)
{
    return dynamic_cast<const cScriptHolder*>(item);
}

// Visits each state's enter, iterate and exit actions, then its transitions, passing the owning
// state so that a problem message can name it.
template <typename Visit>
void ForEachItem(const cStateMachine& machine, Visit visit)
{
    for (const std::shared_ptr<cState>& state : machine.GetStates())
    {
        for (const ActionList* list :
             {&state->GetEnterActions(), &state->GetIterateActions(), &state->GetExitActions()})
            for (const std::shared_ptr<cAction>& action : *list)
                visit(*state, action.get());
        for (const std::shared_ptr<cTransition>& transition : state->GetTransitions())
            visit(*state, transition.get());
    }
}

} // namespace

cStepHistory::~cStepHistory()
{
    // Done here rather than left to the members' own destructors, which would release the Python
    // objects without the lock.
    Clear();
}

bool cStepHistory::CopyAttributes(const cStateMachine& machine, cMachineSnapshot& snapshot)
{
    if (mScanned != &machine)
    {
        mScripted.clear();
        mScriptedItems.clear();
        ForEachItem(machine, [this](const cState& state, const cObject* item) {
            if (const cScriptHolder* scripted = Scripted(item))
            {
                mScripted.push_back({item, scripted->GetScriptName(), state.GetName()});
                mScriptedItems.push_back(item);
            }
        });
        mScanned = &machine;
    }
    if (mScripted.empty())
        return true;
    // Scripted items are made by the scripting, which is loaded by then.
    cPythonScripts* const scripts = LoadedPythonScripts();
    if (scripts == nullptr)
        return true;
    cScriptAttributeCopy copy = scripts->CopyAttributes(mScriptedItems);
    if (copy.attributes)
    {
        snapshot.attributes = std::move(copy.attributes);
        return true;
    }
    if (copy.copyModuleMissing)
        mProblem = "Step Back is off: Python's copy module cannot be loaded";
    else
        mProblem = "Step Back is off: the attributes of " + mScripted[copy.failedItem].script + " in state " +
                   mScripted[copy.failedItem].state + " cannot be copied";
    return false;
}

bool cStepHistory::Push(const cStateMachine& machine)
{
    if (IsOff())
        return false;
    cMachineSnapshot snapshot;
    snapshot.fired = machine.GetFiredTransition();
    const StateList& states = machine.GetStates();
    snapshot.values.reserve(states.size());
    snapshot.initialValues.reserve(states.size());
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        if (states[i] == machine.GetCurrentState())
            snapshot.current = static_cast<int>(i);
        snapshot.values.push_back(states[i]->GetValue());
        snapshot.initialValues.push_back(states[i]->GetInitialValue());
    }
    if (!CopyAttributes(machine, snapshot))
    {
        mSnapshots.clear();
        return false;
    }
    mSnapshots.push_back(std::move(snapshot));
    if (mSnapshots.size() > kDepth)
        mSnapshots.pop_front();
    return true;
}

bool cStepHistory::Pop(cStateMachine& machine)
{
    if (mSnapshots.empty())
        return false;
    cMachineSnapshot snapshot = std::move(mSnapshots.back());
    mSnapshots.pop_back();
    const StateList& states = machine.GetStates();
    for (std::size_t i = 0; i < states.size() && i < snapshot.values.size(); ++i)
    {
        states[i]->SetValue(snapshot.values[i]);
        states[i]->SetInitialValue(snapshot.initialValues[i]);
    }
    const bool hasCurrent = snapshot.current >= 0 && static_cast<std::size_t>(snapshot.current) < states.size();
    machine.SetCurrentState(hasCurrent ? states[static_cast<std::size_t>(snapshot.current)]
                                       : std::shared_ptr<cState>());
    machine.SetFiredTransition(snapshot.fired.lock());
    if (snapshot.attributes)
        snapshot.attributes->Restore();
    return true;
}

void cStepHistory::Clear()
{
    // The copies release themselves under the interpreter's lock.
    mSnapshots.clear();
    mProblem.clear();
    mScanned = nullptr;
    mScripted.clear();
    mScriptedItems.clear();
}
