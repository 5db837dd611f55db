#include "scripting/pythonscriptedtransition.h"

#include "scripting/pythonlock.h"
#include "scripting/runningscript.h"
#include "scripting/scriptcalls.h"
#include "scripting/zephranmodule.h"

#include <boost/python/errors.hpp>

#include <utility>

cPythonScriptedTransition::cPythonScriptedTransition(const std::shared_ptr<cState>& source,
                                                     const std::shared_ptr<cState>& target, std::string name,
                                                     std::string script)
    : cScriptedTransition(source, target), mName(std::move(name)), mScript(std::move(script))
{
    const cPythonLock lock;
    const cRunningScript running(source.get());
    mShouldTransition = cMethodCall("should_transition");
    try
    {
        mInstance = ScriptClass(mName)(source, target);
        if (!OwnStateMethods(Py_TYPE(mInstance->ptr())))
            boost::python::throw_error_already_set();
    }
    catch (const boost::python::error_already_set&)
    {
        // The instance and the name go under the lock too; the error stays pending.
        mShouldTransition.Reset();
        mInstance.reset();
        throw;
    }
}

cPythonScriptedTransition::~cPythonScriptedTransition()
{
    const cPythonLock lock;
    mInstance.reset();
    mShouldTransition.Reset();
}

bool cPythonScriptedTransition::ShouldTransition()
{
    // The source outlives the call without a reference of the call's own:
    // the step that asks the transition holds its current state.
    const cPythonLock lock;
    const cRunningScript running(SourceIfAlive());
    return ToBool(mShouldTransition(*mInstance));
}

std::string cPythonScriptedTransition::GetDescription() const
{
    return "Python Scripted Transition";
}
