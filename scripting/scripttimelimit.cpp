/*
 * Arms the engine's interruption for the guard's lifetime; a guard that armed nothing disarms
 * nothing.
 */
#include "scripting/scripttimelimit.h"

#include "scripting/pythonscriptengine.h"

cScriptTimeLimit::cScriptTimeLimit(double seconds) : mArmed(cPythonScriptEngine::GetInstance().ArmInterruption(seconds))
{
}

cScriptTimeLimit::~cScriptTimeLimit()
{
    if (mArmed)
        cPythonScriptEngine::GetInstance().DisarmInterruption();
}
