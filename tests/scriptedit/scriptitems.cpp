/*
 * Runs scripts outside the dialogs, directly in the shared engine or as an action or transition in
 * a throwaway state machine. Python errors are caught and returned as text in ItemRun, so a test
 * can compare them.
 */
#include "scriptitems.h"

#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptedtransition.h"
#include "scripting/pythonscriptengine.h"

#include "model/state.h"
#include "model/statemachine.h"

#include <boost/python/errors.hpp>

#include <gtest/gtest.h>

namespace scriptitems
{
namespace
{
cPythonScriptEngine& Engine()
{
    return cPythonScriptEngine::GetInstance();
}
} // namespace

void RunCleanly(const std::string& name, const std::string& text)
{
    // On failure this leaves only this function; the calling test goes on.
    ASSERT_TRUE(Engine().RunScript(name, text)) << Engine().GetErrorText();
}

// A failed lookup raises a Python error, which is taken as the answer no.
bool IsDefined(const std::string& name)
{
    try
    {
        Engine().GetGlobal(name);
        return true;
    }
    catch (const boost::python::error_already_set&)
    {
        Engine().GetErrorText();
        return false;
    }
}

// The state starts at 1 and the machine advances once, so a script that doubles the value yields
// 2.
ItemRun RunAsAction(const std::string& name, const std::string& text)
{
    ItemRun run;
    cStateMachine machine;
    auto state = std::make_shared<cState>(1.0f, "Only");
    machine.AddState(state);
    try
    {
        state->GetIterateActions().push_back(std::make_shared<cPythonScriptedAction>(state, name, text));
        // Reached only if building the item did not raise, which tells a failed construction from
        // a failed run.
        run.made = true;
        machine.Reset();
        machine.Advance();
    }
    catch (const boost::python::error_already_set&)
    {
        run.error = Engine().GetErrorText();
    }
    run.value = state->GetValue();
    return run;
}

ItemRun RunAsTransition(const std::string& name, const std::string& text, bool& fired)
{
    ItemRun run;
    cStateMachine machine;
    auto from = std::make_shared<cState>(0.0f, "From");
    auto to = std::make_shared<cState>(0.0f, "To");
    machine.AddState(from);
    machine.AddState(to);
    try
    {
        from->GetTransitions().push_back(std::make_shared<cPythonScriptedTransition>(from, to, name, text));
        run.made = true;
        machine.Reset();
        machine.Advance();
    }
    catch (const boost::python::error_already_set&)
    {
        run.error = Engine().GetErrorText();
    }
    // Evaluated after an error too, so fired is set on every path.
    fired = machine.GetCurrentState() == to;
    return run;
}
} // namespace scriptitems
