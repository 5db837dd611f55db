#include "app/dialogs/scripteditems.h"

#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptedtransition.h"
#include "scripting/scripttimelimit.h"

#include <boost/python/errors.hpp>

namespace
{
// As long as a Reset or an Advance may run a script.
constexpr double kScriptTimeLimitSeconds = 10;

// Makes a scripted item under the time limit; null once a script error has
// been shown.
template <typename Make>
auto MakeOrShowError(const std::function<void()>& showScriptError, Make make) -> decltype(make())
{
    try
    {
        const cScriptTimeLimit limit(kScriptTimeLimitSeconds);
        return make();
    }
    catch (const boost::python::error_already_set&)
    {
        showScriptError();
        return nullptr;
    }
}
} // namespace

std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state, const CScriptedActionValues& values,
                                              const std::function<void()>& showScriptError)
{
    return MakeOrShowError(showScriptError, [&] {
        return std::make_shared<cPythonScriptedAction>(state, values.scriptName, values.scriptText);
    });
}

std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                      const CScriptedTransitionValues& values,
                                                      const std::function<void()>& showScriptError)
{
    return MakeOrShowError(showScriptError, [&] {
        return std::make_shared<cPythonScriptedTransition>(source, values.target, values.scriptName, values.scriptText);
    });
}
