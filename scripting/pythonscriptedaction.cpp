#include "scripting/pythonscriptedaction.h"

#include "scripting/pythonlock.h"
#include "scripting/runningscript.h"
#include "scripting/scriptcalls.h"
#include "scripting/zephranmodule.h"

#include <boost/python/errors.hpp>

#include <utility>

cPythonScriptedAction::cPythonScriptedAction(const std::shared_ptr<cState>& state, std::string name, std::string script)
    : cScriptedAction(state), mName(std::move(name)), mScript(std::move(script))
{
    const cPythonLock lock;
    const cRunningScript running(state.get());
    mExecute = cMethodCall("execute");
    // The instance shares ownership of the state while its constructor runs;
    // the inherited constructor keeps only a weak pointer.
    try
    {
        mInstance = ScriptClass(mName)(state);
        if (!OwnStateMethods(Py_TYPE(mInstance->ptr())))
            boost::python::throw_error_already_set();
    }
    catch (const boost::python::error_already_set&)
    {
        // The instance and the name go under the lock too; the error stays pending.
        mExecute.Reset();
        mInstance.reset();
        throw;
    }
}

cPythonScriptedAction::~cPythonScriptedAction()
{
    const cPythonLock lock;
    mInstance.reset();
    mExecute.Reset();
}

void cPythonScriptedAction::Execute()
{
    // The state outlives the call without a reference of the call's own:
    // whoever runs the action holds it (the step holds the current state,
    // and a state running its own lists is alive by being called), so it can
    // be named from another thread while the script runs.
    const cPythonLock lock;
    const cRunningScript running(StateIfAlive());
    mExecute(*mInstance);
}

std::string cPythonScriptedAction::GetDescription() const
{
    return "Python Scripted Action";
}
