#pragma once

#include "model/scriptengine.h"

#include <boost/python/handle.hpp>
#include <boost/python/object.hpp>

#include <pthread.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class cScriptInterrupter;
class cScriptWatchdog;

// The one embedded Python interpreter of the process. Every script runs in the
// interpreter's __main__ namespace, so classes defined by one script stay
// visible to later ones and a later definition under the same name replaces an
// earlier one. Any thread may call it: each call takes the interpreter's lock
// (cPythonLock), and a thread that calls scripts and then asks for the error
// text holds one lock around both, so that the error is still its own.
class cPythonScriptEngine : public cScriptEngine
{
public:
    static cPythonScriptEngine& GetInstance();

    cPythonScriptEngine(const cPythonScriptEngine&) = delete;
    cPythonScriptEngine& operator=(const cPythonScriptEngine&) = delete;

    // Registers the ZEPHRAN module and starts the interpreter. False when the
    // interpreter could not start; the engine then runs no scripts.
    bool Initialize() override;
    // Initialize in two parts, for a start on another thread (see
    // cBackgroundPythonStart). PrepareInterpreter runs on the thread that will
    // run the scripts; StartInterpreter then on any one thread, which holds
    // the interpreter's lock afterwards. Initialize does both when the
    // interpreter is not running yet.
    static bool PrepareInterpreter();
    static bool StartInterpreter();
    // Releases the engine's references and stops using the interpreter. The
    // interpreter itself stays alive until the process ends (see the .cpp).
    bool Shutdown() override;
    // Compiles the text as a whole module whose file name is the script name
    // and runs it in the shared namespace. False leaves the Python error
    // pending for GetErrorText.
    bool RunScript(const std::string& scriptName, const std::string& scriptText) override;

    // The text of the pending Python error, which is cleared: for a syntax
    // error its message followed by the offending line; otherwise one
    // "\n<file>: line <n> (<function>)" per traceback entry, outermost first,
    // after "TimeoutError: <message>" when the error is the interruption of a
    // cScriptTimeLimit. Empty when nothing is pending or the error has no
    // traceback.
    std::string GetErrorText();
    // The pending error as the user is shown it, in the "Script Error!" box
    // and on the command line; the error is cleared. GetErrorText's text,
    // with a traceback of more than 20 lines cut to its first and last 10
    // around a line "… N more lines …", then the exception's type and
    // message on a line of its own ("ValueError: boom", "SyntaxError:
    // invalid syntax (Heater, line 3)"). Control characters and bytes that
    // are not UTF-8 are escaped (model/messagetext.h). Empty when nothing is
    // pending.
    std::string GetErrorMessage();

    // The object bound to `name` in the shared namespace. A missing name
    // throws error_already_set with a KeyError pending.
    boost::python::object GetGlobal(const std::string& name);

    bool IsRunning() const { return static_cast<bool>(mMainDictionary); }

    // Interrupts the scripts that a cScriptTimeLimit bounds now, as if their
    // limit had passed, with the text "TimeoutError: script interrupted by
    // the user". Safe from any thread; nothing when no limit is in force.
    void InterruptNow();

    // How long an interrupted script may go on before it is taken for one
    // that cannot be stopped from inside: a loop within one C function
    // (sum(itertools.repeat(1, 10**12))) checks for no interruption at all.
    static constexpr double kGraceSeconds = 2;
    // Called once per limit, on the watchdog's thread, when the scripts the
    // limit bounds still run kGraceSeconds after their time was up; the
    // thread that runs them then still holds the interpreter's lock. Empty:
    // nothing is called.
    void SetUnansweredHandler(std::function<void()> handler);

private:
    friend class cScriptTimeLimit;

    cPythonScriptEngine();
    ~cPythonScriptEngine() override;

    // Used by cScriptTimeLimit: from Arm until Disarm, script code still
    // running `seconds` after Arm is interrupted on its own thread.
    bool ArmInterruption(double seconds);
    void DisarmInterruption();
    bool InstallInterruptionHandler();
    static PyObject* RaiseInterruption(PyObject* module, PyObject* arguments);
    // Under the lock, on the interrupter's thread: raises the interruption
    // in the bounded thread if the limit of that arming is still in force.
    void InterruptArmedThread(unsigned long arming);
    void RequestInterruption(bool byUser);

    boost::python::handle<> mMainModule;
    boost::python::handle<> mMainDictionary;
    boost::python::handle<> mBuiltins;

    // The thread that prepared the interpreter: the one whose signal
    // handlers Python runs.
    pthread_t mScriptThread{};
    bool mScriptThreadKnown = false;
    std::mutex mUnansweredMutex;
    std::function<void()> mUnanswered;
    // When the scripts of the limit in force were first interrupted (the
    // steady clock's count, 0 before), and whether the handler ran for it.
    std::atomic<long long> mFirstRequest = 0;
    std::atomic<bool> mUnansweredCalled = false;
    // The thread whose scripts the limit in force bounds: the interpreter's
    // first thread is interrupted through a signal, any other through the
    // interrupter.
    std::atomic<pthread_t> mArmedThread{};
    std::atomic<unsigned long> mArmedThreadId = 0;
    // Counts armings, so that a request made under one limit never
    // interrupts the scripts of the next.
    std::atomic<unsigned long> mArming = 0;
    std::unique_ptr<cScriptWatchdog> mWatchdog;
    std::unique_ptr<cScriptInterrupter> mInterrupter;
    // The exception the interrupter raises, and the text it stands for.
    boost::python::handle<> mInterruptionClass;
    std::string mInterruptionText;
    std::atomic<bool> mInterruptedByUser = false;
    bool mInterruptionHandlerInstalled = false;
    std::atomic<bool> mInterruptionArmed = false;
    double mInterruptionSeconds = 0;
    // The exception raised by the last interruption, so that its text can
    // name it; a script error of the script's own never matches it.
    boost::python::handle<> mInterruption;
};
