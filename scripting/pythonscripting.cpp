/*
 * Connects the script engine and the item factory to the model as its script support, once the
 * interpreter runs, and disconnects them before shutdown.
 */
#include "scripting/pythonscripting.h"

#include "scripting/pythonscripteditemfactory.h"
#include "scripting/pythonscriptengine.h"

bool RegisterPythonScripting()
{
    static cPythonScriptedItemFactory factory;
    cPythonScriptEngine& engine = cPythonScriptEngine::GetInstance();
    if (!engine.Initialize())
        return false;
    SetScriptSupport({&engine, &factory});
    return true;
}

void UnregisterPythonScripting()
{
    SetScriptSupport({});
    cPythonScriptEngine::GetInstance().Shutdown();
}
