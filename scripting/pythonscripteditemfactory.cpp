/*
 * Builds the model's scripted items from a script's name and text. Each item creates its Python
 * instance while it is being constructed, so the script must have run before either method is
 * called, and a Python error passes straight through to the caller.
 */
#include "scripting/pythonscripteditemfactory.h"

#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptedtransition.h"

std::shared_ptr<cAction> cPythonScriptedItemFactory::CreateScriptedAction(const std::shared_ptr<cState>& state,
                                                                          const std::string& scriptName,
                                                                          const std::string& scriptText)
{
    return std::make_shared<cPythonScriptedAction>(state, scriptName, scriptText);
}

std::shared_ptr<cTransition> cPythonScriptedItemFactory::CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                                                  const std::shared_ptr<cState>& target,
                                                                                  const std::string& scriptName,
                                                                                  const std::string& scriptText)
{
    // An empty target is passed on as it is; the script's constructor then receives None.
    return std::make_shared<cPythonScriptedTransition>(source, target, scriptName, scriptText);
}
