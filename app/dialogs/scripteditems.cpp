#include "app/dialogs/scripteditems.h"

#include "app/python/pythonloader.h"
#include "model/scripteditemfactory.h"

namespace
{
// As long as a Reset or an Advance may run a script.
constexpr double kScriptTimeLimitSeconds = 10;

// Makes a scripted item under the time limit; null once a script error has
// been shown.
template <typename Make>
auto MakeOrShowError(const std::function<void()>& showScriptError, Make make)
    -> decltype(make(std::declval<cScriptedItemFactory&>()))
{
    cPythonScripts* const scripts = LoadedPythonScripts();
    if (scripts == nullptr)
    {
        // No scripting to make it with: the error shown is the loader's.
        showScriptError();
        return nullptr;
    }
    try
    {
        const cScriptLimit limit(kScriptTimeLimitSeconds);
        return make(scripts->Factory());
    }
    catch (...)
    {
        if (!IsScriptError(std::current_exception()))
            throw;
        showScriptError();
        return nullptr;
    }
}
} // namespace

std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state, const CScriptedActionValues& values,
                                              const std::function<void()>& showScriptError)
{
    return MakeOrShowError(showScriptError, [&](cScriptedItemFactory& factory) {
        return factory.CreateScriptedAction(state, values.scriptName, values.scriptText);
    });
}

std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                      const CScriptedTransitionValues& values,
                                                      const std::function<void()>& showScriptError)
{
    // A transition without a target is made all the same: its script sees
    // None as the target.
    return MakeOrShowError(showScriptError, [&](cScriptedItemFactory& factory) {
        return factory.CreateScriptedTransition(source, values.target, values.scriptName, values.scriptText);
    });
}
