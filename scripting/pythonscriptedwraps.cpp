/*
 * Forwards the model's virtual calls to the Python object around the wrapper, so a method defined
 * in a script's class is the one that runs.
 */
#include "scripting/pythonscriptedwraps.h"

#include "scripting/scriptcalls.h"

namespace bp = boost::python;

// mSelf stays uncounted: a counted reference to the object containing this wrapper would keep both
// alive forever.
cPythonScriptedActionWrap::cPythonScriptedActionWrap(PyObject* self, const std::shared_ptr<cState>& state)
    : cScriptedAction(state), mSelf(self)
{
}

void cPythonScriptedActionWrap::Execute()
{
    // borrowed adds a reference for the length of the call; the caller must hold the interpreter's
    // lock.
    CallMethod(bp::object(bp::handle<>(bp::borrowed(mSelf))), MethodName("execute"));
}

std::string cPythonScriptedActionWrap::GetDescription() const
{
    return "Python Scripted Action";
}

cPythonScriptedTransitionWrap::cPythonScriptedTransitionWrap(PyObject* self, const std::shared_ptr<cState>& source,
                                                             const std::shared_ptr<cState>& target)
    : cScriptedTransition(source, target), mSelf(self)
{
}

bool cPythonScriptedTransitionWrap::ShouldTransition()
{
    return ToBool(CallMethod(bp::object(bp::handle<>(bp::borrowed(mSelf))), MethodName("should_transition")));
}

std::string cPythonScriptedTransitionWrap::GetDescription() const
{
    return "Python Scripted Transition";
}
