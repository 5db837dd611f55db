#include "scripting/pythonscriptedaction.h"

#include "scripting/scriptcalls.h"

#include <utility>

cPythonScriptedAction::cPythonScriptedAction(const std::shared_ptr<cState>& state, std::string name, std::string script)
    : cScriptedAction(state), mExecute(MethodName("execute")), mName(std::move(name)), mScript(std::move(script))
{
    // The instance shares ownership of the state while its constructor runs;
    // the inherited constructor keeps only a weak pointer.
    mInstance = ScriptClass(mName)(state);
}

cPythonScriptedAction::~cPythonScriptedAction() = default;

void cPythonScriptedAction::Execute()
{
    CallMethod(mInstance, mExecute);
}

std::string cPythonScriptedAction::GetDescription() const
{
    return "Python Scripted Action";
}
