#include "scripting/scripttimelimit.h"

#include "scripting/pythonscriptengine.h"

cScriptTimeLimit::cScriptTimeLimit(double seconds)
    : m_armed(cPythonScriptEngine::GetInstance().ArmInterruption(seconds))
{
}

cScriptTimeLimit::~cScriptTimeLimit()
{
    if (m_armed)
        cPythonScriptEngine::GetInstance().DisarmInterruption();
}
