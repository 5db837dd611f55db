/*
 * Supplies script support that accepts scripts without ever executing them. UseInertScripting
 * registers one engine and one factory; the factory then builds actions and transitions that hold
 * the script name and text they were created with. Since the text is only stored, it can be read
 * back from the item later.
 */
#include "inertscripting.h"

#include <utility>

bool cInertScriptEngine::RunScript(const std::string&, const std::string&)
{
    // Neither argument is looked at, so text that is not even valid Python still counts as a
    // successful run.
    return true;
}

cInertScriptedAction::cInertScriptedAction(const std::shared_ptr<cState>& state, std::string name, std::string script)
    : cAction(state), mName(std::move(name)), mScript(std::move(script))
{
}

cInertScriptedTransition::cInertScriptedTransition(const std::shared_ptr<cState>& source,
                                                   const std::shared_ptr<cState>& target, std::string name,
                                                   std::string script)
    : cTransition(source, target), mName(std::move(name)), mScript(std::move(script))
{
}

std::shared_ptr<cAction> cInertScriptedItemFactory::CreateScriptedAction(const std::shared_ptr<cState>& state,
                                                                         const std::string& scriptName,
                                                                         const std::string& scriptText)
{
    return std::make_shared<cInertScriptedAction>(state, scriptName, scriptText);
}

std::shared_ptr<cTransition> cInertScriptedItemFactory::CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                                                 const std::shared_ptr<cState>& target,
                                                                                 const std::string& scriptName,
                                                                                 const std::string& scriptText)
{
    return std::make_shared<cInertScriptedTransition>(source, target, scriptName, scriptText);
}

void UseInertScripting()
{
    // Only addresses are handed over, so both objects are static: they outlive this call, and
    // calling again registers the same pair.
    static cInertScriptEngine engine;
    static cInertScriptedItemFactory factory;
    SetScriptSupport({&engine, &factory});
}
