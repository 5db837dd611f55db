#include "scripting/pythonscriptedtransition.h"

#include "scripting/scriptcalls.h"

#include <utility>

cPythonScriptedTransition::cPythonScriptedTransition(const std::shared_ptr<cState>& source,
                                                     const std::shared_ptr<cState>& target, std::string name,
                                                     std::string script)
    : cScriptedTransition(source, target), mShouldTransition(MethodName("should_transition")), mName(std::move(name)),
      mScript(std::move(script))
{
    mInstance = ScriptClass(mName)(source, target);
}

cPythonScriptedTransition::~cPythonScriptedTransition() = default;

bool cPythonScriptedTransition::ShouldTransition()
{
    return ToBool(CallMethod(mInstance, mShouldTransition));
}

std::string cPythonScriptedTransition::GetDescription() const
{
    return "Python Scripted Transition";
}
