#include "app/simulation/stephistory.h"

#include "model/state.h"
#include "model/statemachine.h"
#include "scripting/pythonlock.h"
#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptedtransition.h"

#include <boost/python/errors.hpp>
#include <boost/python/import.hpp>

namespace
{

namespace py = boost::python;

// The instance of a scripted item and its script's name; none for the
// arithmetic and comparator items, which keep nothing of their own.
const py::object* ScriptInstance(const cObject* item, std::string& name)
{
    if (const auto* action = dynamic_cast<const cPythonScriptedAction*>(item))
    {
        name = action->GetScriptName();
        return &action->GetInstance();
    }
    if (const auto* transition = dynamic_cast<const cPythonScriptedTransition*>(item))
    {
        name = transition->GetScriptName();
        return &transition->GetInstance();
    }
    return nullptr;
}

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
    Clear();
}

bool cStepHistory::CopyAttributes(const cStateMachine& machine, cMachineSnapshot& snapshot)
{
    if (mScanned != &machine)
    {
        mScripted.clear();
        ForEachItem(machine, [this](const cState& state, const cObject* item) {
            std::string name;
            if (const py::object* instance = ScriptInstance(item, name))
                mScripted.push_back({instance, std::move(name), state.GetName()});
        });
        mScanned = &machine;
    }
    if (mScripted.empty())
        return true;
    try
    {
        const py::object deepcopy = py::import("copy").attr("deepcopy");
        for (const cScriptedItem& item : mScripted)
        {
            try
            {
                const py::object attributes = item.instance->attr("__dict__");
                snapshot.attributes.emplace_back(*item.instance, deepcopy(attributes));
            }
            catch (const py::error_already_set&)
            {
                PyErr_Clear();
                mProblem = "Step Back is off: the attributes of " + item.script + " in state " + item.state +
                           " cannot be copied";
                return false;
            }
        }
    }
    catch (const py::error_already_set&)
    {
        PyErr_Clear();
        mProblem = "Step Back is off: Python's copy module cannot be loaded";
        return false;
    }
    return true;
}

bool cStepHistory::Push(const cStateMachine& machine)
{
    if (IsOff())
        return false;
    const cPythonLock lock;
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
    const cPythonLock lock;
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
    // The copy is the snapshot's alone, so it becomes the item's attributes
    // as it is; the next step copies them afresh.
    for (auto& [instance, attributes] : snapshot.attributes)
    {
        py::object dictionary = instance.attr("__dict__");
        dictionary.attr("clear")();
        dictionary.attr("update")(attributes);
    }
    return true;
}

void cStepHistory::Clear()
{
    // The copies are Python objects.
    const cPythonLock lock;
    mSnapshots.clear();
    mProblem.clear();
    mScanned = nullptr;
    mScripted.clear();
}
