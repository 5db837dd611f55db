#include "app/python/pythonhost.h"

#include "model/statemachine.h"
#include "scripting/pythonlock.h"
#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptedtransition.h"
#include "scripting/pythonscripteditemfactory.h"
#include "scripting/pythonscriptengine.h"
#include "scripting/pythonscripting.h"
#include "scripting/runningscript.h"
#include "scripting/scriptoutput.h"
#include "scripting/scriptoutputtap.h"
#include "scripting/scripttimelimit.h"

#include <boost/python/errors.hpp>
#include <boost/python/import.hpp>

#include <Python.h>

#include <utility>

namespace
{

namespace py = boost::python;

static_assert(kScriptGraceSeconds == cPythonScriptEngine::kGraceSeconds);

template <typename Held>
class cHeld : public cScriptGuard
{
public:
    template <typename... Arguments>
    explicit cHeld(Arguments... arguments) : mHeld(arguments...)
    {
    }

private:
    const Held mHeld;
};

class cRelease : public cScriptLockRelease
{
public:
    void Release() override { mRelease.Release(); }

private:
    cPythonRelease mRelease;
};

class cCopiedAttributes : public cScriptAttributes
{
public:
    ~cCopiedAttributes() override
    {
        const cPythonLock lock;
        mCopies.clear();
    }

    void Restore() override
    {
        const cPythonLock lock;
        // The copy is the snapshot's alone, so it becomes the item's
        // attributes as it is; the next step copies them afresh.
        for (auto& [instance, attributes] : mCopies)
        {
            py::object dictionary = instance.attr("__dict__");
            dictionary.attr("clear")();
            dictionary.attr("update")(attributes);
        }
    }

    // Each scripted item's instance and a deep copy of its attributes.
    std::vector<std::pair<py::object, py::object>> mCopies;
};

// The instance of a scripted item; none for the other items, which keep
// nothing of their own.
const py::object* ScriptInstance(const cObject* item)
{
    if (const auto* action = dynamic_cast<const cPythonScriptedAction*>(item))
        return &action->GetInstance();
    if (const auto* transition = dynamic_cast<const cPythonScriptedTransition*>(item))
        return &transition->GetInstance();
    return nullptr;
}

class cLinkedPythonScripts : public cPythonScripts
{
public:
    bool PrepareInterpreter() override { return cPythonScriptEngine::PrepareInterpreter(); }

    // The state is never given back: that would take the interpreter's lock
    // at the thread's end, when the interface thread holds it for good, and
    // the interpreter is never finalised.
    void AttachThread() override
    {
        thread_local bool attached = false;
        if (attached || !Py_IsInitialized())
            return;
        PyGILState_Ensure();
        PyEval_SaveThread();
        attached = true;
    }

    bool StartInterpreterAndRelease() override
    {
        if (!cPythonScriptEngine::StartInterpreter())
            return false;
        PyEval_SaveThread();
        return true;
    }

    void HoldInterpreterLock() override
    {
        if (Py_IsInitialized())
            PyGILState_Ensure();
    }

    bool Register() override { return RegisterPythonScripting(); }
    void Unregister() override { UnregisterPythonScripting(); }
    cScriptEngine& Engine() override { return cPythonScriptEngine::GetInstance(); }
    cScriptedItemFactory& Factory() override { return mFactory; }
    bool IsRunning() override { return cPythonScriptEngine::GetInstance().IsRunning(); }

    std::string TakeErrorMessage() override { return cPythonScriptEngine::GetInstance().GetErrorMessage(); }

    bool IsScriptError(const std::exception_ptr& error) override
    {
        if (!error)
            return false;
        try
        {
            std::rethrow_exception(error);
        }
        catch (const py::error_already_set&)
        {
            return true;
        }
        catch (...)
        {
            // Not a script's: the caller throws it on.
            return false;
        }
    }

    std::unique_ptr<cScriptGuard> Lock() override { return std::make_unique<cHeld<cPythonLock>>(); }
    std::unique_ptr<cScriptGuard> TimeLimit(double seconds) override
    {
        return std::make_unique<cHeld<cScriptTimeLimit>>(seconds);
    }
    std::unique_ptr<cScriptLockRelease> LockRelease() override { return std::make_unique<cRelease>(); }

    void InterruptNow() override { cPythonScriptEngine::GetInstance().InterruptNow(); }
    void SetUnansweredHandler(std::function<void()> handler) override
    {
        cPythonScriptEngine::GetInstance().SetUnansweredHandler(std::move(handler));
    }
    std::string RunningStateName() override { return cRunningScript::StateName(); }
    bool SetOutputReceiver(std::function<void(const std::string& text)> receiver) override
    {
        return cScriptOutputTap::SetReceiver(std::move(receiver));
    }
    bool RouteOutput(std::ostream& out, std::ostream& err) override { return RouteScriptOutput(out, err); }
    void RestoreOutput() override { RestoreScriptOutput(); }

    cScriptRunResult (*EditedScriptRunner())(const std::string& scriptName, const std::string& scriptText) override
    {
        return RunEditedScript;
    }

    cScriptAttributeCopy CopyAttributes(const std::vector<const cObject*>& items) override
    {
        cScriptAttributeCopy copy;
        const cPythonLock lock;
        auto copies = std::make_unique<cCopiedAttributes>();
        try
        {
            const py::object deepcopy = py::import("copy").attr("deepcopy");
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                const py::object* instance = ScriptInstance(items[i]);
                if (instance == nullptr)
                    continue;
                try
                {
                    const py::object attributes = instance->attr("__dict__");
                    copies->mCopies.emplace_back(*instance, deepcopy(attributes));
                }
                catch (const py::error_already_set&)
                {
                    PyErr_Clear();
                    copy.failedItem = i;
                    return copy;
                }
            }
        }
        catch (const py::error_already_set&)
        {
            PyErr_Clear();
            copy.copyModuleMissing = true;
            return copy;
        }
        copy.attributes = std::move(copies);
        return copy;
    }

private:
    cPythonScriptedItemFactory mFactory;
};

} // namespace

cPythonScripts& LinkedPythonScripts()
{
    static cLinkedPythonScripts scripts;
    return scripts;
}
