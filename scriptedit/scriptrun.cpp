#include "scriptedit/scriptrun.h"

#include "scripting/pythonlock.h"
#include "scripting/pythonscriptengine.h"
#include "scripting/scripttimelimit.h"

#include <boost/python/errors.hpp>

#include <optional>

namespace bp = boost::python;

namespace
{
// A top-level loop that never ends must not freeze the editor.
constexpr double kScriptTimeLimitSeconds = 10;

// The object the name is bound to in the shared namespace, if any.
std::optional<bp::object> BoundObject(const std::string& name)
{
    try
    {
        return cPythonScriptEngine::GetInstance().GetGlobal(name);
    }
    catch (const bp::error_already_set&)
    {
        if (!PyErr_ExceptionMatches(PyExc_KeyError))
            throw;
        PyErr_Clear();
        return std::nullopt;
    }
}
} // namespace

cScriptRunResult RunEditedScript(const std::string& scriptName, const std::string& scriptText)
{
    cPythonScriptEngine& engine = cPythonScriptEngine::GetInstance();
    cScriptRunResult result;
    if (!engine.IsRunning())
        return result;

    // The objects compared below are the interpreter's: the lock is held from
    // the first look to the last release.
    const cPythonLock lock;
    try
    {
        // Held across the run, so that a new object cannot take the old
        // one's address and pass for it.
        const std::optional<bp::object> before = BoundObject(scriptName);
        bool ran = false;
        {
            const cScriptTimeLimit limit(kScriptTimeLimitSeconds);
            ran = engine.RunScript(scriptName, scriptText);
        }
        if (!ran)
        {
            result.errorText = engine.GetErrorMessage();
            return result;
        }
        const std::optional<bp::object> after = BoundObject(scriptName);
        const bool rebound = after && (!before || before->ptr() != after->ptr());
        result.outcome = rebound ? cScriptRunResult::Outcome::Ran : cScriptRunResult::Outcome::NameNotDefined;
    }
    catch (const bp::error_already_set&)
    {
        // A name the namespace cannot be asked about (not text, say) fails
        // like a script error, with the interpreter's reason.
        result.outcome = cScriptRunResult::Outcome::Failed;
        result.errorText = engine.GetErrorMessage();
    }
    return result;
}
