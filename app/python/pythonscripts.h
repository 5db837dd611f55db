#pragma once

#include "scriptedit/scriptrun.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class cObject;
class cScriptEngine;
class cScriptedItemFactory;

// What the program needs of its Python scripting, in terms that name no
// Python or Boost.Python type: the scripting lives in a library of its own
// (libmallowick_python.so), loaded the first time a script engine is needed,
// so that a machine without scripts never maps the interpreter. Every call
// is made from the program's own threads as the scripting library's own
// classes would be; see app/python/pythonloader.h for how it is reached.

// Held for as long as its effect lasts (the interpreter's lock, a time limit).
class cScriptGuard
{
public:
    virtual ~cScriptGuard() = default;
};

// Lets go of the interpreter's lock on the thread that started it, and takes
// it back for good when destroyed (as cPythonRelease).
class cScriptLockRelease
{
public:
    virtual ~cScriptLockRelease() = default;
    virtual void Release() = 0;
};

// Copies of the attributes of a machine's scripted items, put back with
// Restore. The copies are the interpreter's objects, released under its lock.
class cScriptAttributes
{
public:
    virtual ~cScriptAttributes() = default;
    virtual void Restore() = 0;
};

// What copying the attributes of scripted items gave: the copies, or none
// and which item's attributes could not be copied (none: Python's copy
// module could not be loaded).
struct cScriptAttributeCopy
{
    std::unique_ptr<cScriptAttributes> attributes;
    bool copyModuleMissing = false;
    std::size_t failedItem = 0;
};

// How long an interrupted script may go on before it is taken for one that
// cannot be stopped (cPythonScriptEngine::kGraceSeconds).
constexpr double kScriptGraceSeconds = 2;

class cPythonScripts
{
public:
    virtual ~cPythonScripts() = default;

    // Prepares the interpreter on the calling thread, which becomes the one
    // whose signal handlers Python runs (cPythonScriptEngine::PrepareInterpreter).
    virtual bool PrepareInterpreter() = 0;
    // For a start away from the thread that will hold the interpreter's
    // lock: StartInterpreterAndRelease starts the prepared interpreter on the
    // calling thread and lets go of its lock there; HoldInterpreterLock then
    // takes the lock for good on the thread that will hold it, before
    // Register (cBackgroundPythonStart's two halves).
    virtual bool StartInterpreterAndRelease() = 0;
    virtual void HoldInterpreterLock() = 0;
    // Gives the calling thread an interpreter state of its own, once, when
    // the interpreter runs; nothing before.
    virtual void AttachThread() = 0;
    // Starts the engine and registers the Python scripting inside the
    // library (RegisterPythonScripting); false when the interpreter could not
    // start. The program registers Engine and Factory with its own reader.
    virtual bool Register() = 0;
    virtual void Unregister() = 0;
    virtual cScriptEngine& Engine() = 0;
    virtual cScriptedItemFactory& Factory() = 0;
    virtual bool IsRunning() = 0;

    // The pending error as the user is shown it, cleared (GetErrorMessage).
    virtual std::string TakeErrorMessage() = 0;
    // Whether the exception is a script's error, left pending for
    // TakeErrorMessage.
    virtual bool IsScriptError(const std::exception_ptr& error) = 0;

    virtual std::unique_ptr<cScriptGuard> Lock() = 0;
    virtual std::unique_ptr<cScriptGuard> TimeLimit(double seconds) = 0;
    virtual std::unique_ptr<cScriptLockRelease> LockRelease() = 0;

    virtual void InterruptNow() = 0;
    virtual void SetUnansweredHandler(std::function<void()> handler) = 0;
    // The name of the state whose script is being called (cRunningScript).
    virtual std::string RunningStateName() = 0;
    // cScriptOutputTap::SetReceiver.
    virtual bool SetOutputReceiver(std::function<void(const std::string& text)> receiver) = 0;
    // RouteScriptOutput and RestoreScriptOutput.
    virtual bool RouteOutput(std::ostream& out, std::ostream& err) = 0;
    virtual void RestoreOutput() = 0;

    // The runner of edited scripts the script editor's dialogs are handed.
    virtual cScriptRunResult (*EditedScriptRunner())(const std::string& scriptName, const std::string& scriptText) = 0;

    // Deep copies of the attributes of the scripted items among items (the
    // others are passed over), under the interpreter's lock.
    virtual cScriptAttributeCopy CopyAttributes(const std::vector<const cObject*>& items) = 0;
};

// The entry point of the library, under this name: the one instance.
extern "C"
{
    using GetPythonScriptsFunction = cPythonScripts* (*)();
}
constexpr const char* kGetPythonScriptsName = "MallowickPythonScripts";
