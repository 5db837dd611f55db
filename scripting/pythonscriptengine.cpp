#include "scripting/pythonscriptengine.h"

#include "scripting/pythonlock.h"
#include "scripting/scriptinterrupter.h"
#include "scripting/scriptwatchdog.h"
#include "scripting/zephranmodule.h"

#include "model/messagetext.h"

#include <boost/python/errors.hpp>
#include <boost/python/extract.hpp>
#include <boost/python/import.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace bp = boost::python;

namespace
{
// Longer limits are as good as none; clamping keeps the clock arithmetic finite.
constexpr double kLongestLimitSeconds = 1e7;

// The seconds of a limit as the user wrote them: "10", "0.5", never "1e+01"
// and never with the user's decimal comma.
std::string FormatSeconds(double seconds)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

// A real-time signal the program uses for nothing else.
int InterruptionSignal()
{
    return SIGRTMIN + 3;
}

// At most this many traceback lines are shown; a longer traceback (runaway
// recursion) keeps half of them from each end.
constexpr std::size_t kMostTracebackLines = 20;

std::string TrimmedTraceback(const std::string& text)
{
    std::vector<std::string_view> lines;
    const std::string_view all(text);
    for (std::size_t start = 0;;)
    {
        const std::size_t end = all.find('\n', start);
        lines.push_back(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // The traceback's lines start after its first line break; what comes
    // before (the interruption's own line, or nothing) is kept as it is.
    const std::size_t first = 1;
    if (lines.size() <= first + kMostTracebackLines)
        return text;
    const std::size_t kept = kMostTracebackLines / 2;
    const std::size_t leftOut = lines.size() - first - 2 * kept;
    std::string trimmed;
    for (std::size_t i = 0; i < first + kept; ++i)
        (trimmed += lines[i]) += '\n';
    trimmed += "\u2026 " + std::to_string(leftOut) + " more lines \u2026";
    for (std::size_t i = lines.size() - kept; i < lines.size(); ++i)
        (trimmed += '\n') += lines[i];
    return trimmed;
}

std::string InterruptionMessage(double seconds)
{
    return "script interrupted after " + FormatSeconds(seconds) + (seconds == 1 ? " second" : " seconds");
}

const char* const kInterruptedByUser = "script interrupted by the user";

// Stops a helper thread that may be waiting for the interpreter's lock: the
// lock is let go meanwhile if this thread holds it.
template <typename Pointer>
void StopHelper(Pointer& helper)
{
    if (!helper)
        return;
    if (Py_IsInitialized() && PyGILState_Check())
    {
        Py_BEGIN_ALLOW_THREADS helper.reset();
        Py_END_ALLOW_THREADS
    }
    else
    {
        helper.reset();
    }
}
} // namespace

cPythonScriptEngine& cPythonScriptEngine::GetInstance()
{
    static cPythonScriptEngine engine;
    return engine;
}

cPythonScriptEngine::cPythonScriptEngine() = default;

// The interpreter is never finalised (see Shutdown), so whatever the engine
// still holds at process exit can be released safely here, on the thread that
// holds the interpreter.
cPythonScriptEngine::~cPythonScriptEngine()
{
    mWatchdog.reset();
    StopHelper(mInterrupter);
    const cPythonLock lock;
    mInterruptionClass.reset();
    mInterruption.reset();
    mMainModule.reset();
    mMainDictionary.reset();
    mBuiltins.reset();
}

bool cPythonScriptEngine::PrepareInterpreter()
{
    // Debian's interpreter, whatever the shell's PATH and PYTHON* variables
    // say. Pre-initialising also makes this thread the interpreter's main
    // thread, the one thread whose signal handlers run: the script time limit
    // depends on it.
    PyPreConfig preconfig;
    PyPreConfig_InitPythonConfig(&preconfig);
    preconfig.use_environment = 0;
#ifdef MALLOWICK_PYTHON_USES_MALLOC
    preconfig.allocator = PYMEM_ALLOCATOR_MALLOC;
#endif
    if (PyStatus_Exception(Py_PreInitialize(&preconfig)))
        return false;
    // A later call finds the interpreter prepared and changes nothing.
    cPythonScriptEngine& engine = GetInstance();
    if (!engine.mScriptThreadKnown)
    {
        engine.mScriptThread = pthread_self();
        engine.mScriptThreadKnown = true;
    }
    return true;
}

bool cPythonScriptEngine::StartInterpreter()
{
    if (Py_IsInitialized())
        return true;
    if (PyImport_AppendInittab("ZEPHRAN", &PyInit_ZEPHRAN) != 0)
        return false;
    // No signal handlers of Python's, so that Ctrl+C and a closed pipe end
    // the program as they end any other.
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.use_environment = 0;
    config.install_signal_handlers = 0;
    config.parse_argv = 0;
    PyStatus status = PyConfig_SetBytesString(&config, &config.program_name, MALLOWICK_PYTHON_PROGRAM);
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    return !PyStatus_Exception(status);
}

bool cPythonScriptEngine::Initialize()
{
    if (IsRunning())
        return true;

    // A second Initialize after Shutdown finds the interpreter still alive and
    // only takes the references again; the module table can be extended only
    // before the first start.
    if (!Py_IsInitialized() && !(PrepareInterpreter() && StartInterpreter()))
        return false;

    mMainModule = bp::handle<>(bp::borrowed(PyImport_AddModule("__main__")));
    mMainDictionary = bp::handle<>(bp::borrowed(PyModule_GetDict(mMainModule.get())));
    mBuiltins = bp::handle<>(bp::borrowed(PyEval_GetBuiltins()));
    if (!mScriptThreadKnown)
    {
        mScriptThread = pthread_self();
        mScriptThreadKnown = true;
    }
    return true;
}

// The interpreter is not finalised, because exit must neither hang nor crash:
// Py_Finalize waits for every thread a script started, forever if one never
// ends; Boost.Python keeps the module's classes and converters in the
// program's static data and does not support finalisation; and a Python
// reference the program still holds (an item that outlives the engine) would
// be released into a dead interpreter. The interpreter therefore lives until
// the process ends and its memory goes with the process. Shutdown releases
// the engine's own references, stops the watchdog and flushes what scripts
// printed, the one thing finalisation would have done that a user can see.
bool cPythonScriptEngine::Shutdown()
{
    mWatchdog.reset();
    StopHelper(mInterrupter);
    mInterruptionArmed = false;
    const cPythonLock lock;
    if (IsRunning())
    {
        for (const char* stream : {"stdout", "stderr"})
        {
            PyObject* file = PySys_GetObject(stream);
            if (file && file != Py_None)
            {
                bp::handle<> flushed(bp::allow_null(PyObject_CallMethod(file, "flush", nullptr)));
                // A stream the user closed or a broken pipe is no reason to
                // stop the program from ending.
                if (!flushed)
                    PyErr_Clear();
            }
        }
    }
    mInterruption.reset();
    mMainModule.reset();
    mMainDictionary.reset();
    mBuiltins.reset();
    return true;
}

bool cPythonScriptEngine::RunScript(const std::string& scriptName, const std::string& scriptText)
{
    if (!IsRunning())
        return false;
    const cPythonLock lock;
    // An error nobody fetched (a failed load whose reason was not shown) would
    // otherwise make this run fail with the old error.
    PyErr_Clear();

    // The interpreter reads the text up to its first NUL; running a cut-off
    // script would silently define something else than the user wrote.
    if (scriptText.find('\0') != std::string::npos)
    {
        PyErr_SetString(PyExc_SyntaxError, "source code string cannot contain null bytes");
        return false;
    }

    const bp::handle<> code(
        bp::allow_null(Py_CompileStringExFlags(scriptText.c_str(), scriptName.c_str(), Py_file_input, nullptr, -1)));
    if (!code)
        return false;
    const bp::handle<> result(
        bp::allow_null(PyEval_EvalCode(code.get(), mMainDictionary.get(), mMainDictionary.get())));
    return static_cast<bool>(result);
}

bp::object cPythonScriptEngine::GetGlobal(const std::string& name)
{
    if (!IsRunning())
        throw std::logic_error("the script engine is not running");
    const cPythonLock lock;
    const bp::object key(bp::handle<>(PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()))));
    return bp::object(bp::handle<>(bp::borrowed(mMainDictionary.get())))[key];
}

std::string cPythonScriptEngine::GetErrorText()
{
    if (!IsRunning())
        return {};
    const cPythonLock lock;

    PyObject* rawType = nullptr;
    PyObject* rawValue = nullptr;
    PyObject* rawTraceback = nullptr;
    PyErr_Fetch(&rawType, &rawValue, &rawTraceback);
    if (!rawType)
        return {};
    PyErr_NormalizeException(&rawType, &rawValue, &rawTraceback);
    const bp::handle<> type(rawType);
    const bp::handle<> value(bp::allow_null(rawValue));
    const bp::handle<> traceback(bp::allow_null(rawTraceback));
    const bp::handle<> interruption = mInterruption;
    mInterruption.reset();

    // The builtin str, as scripts see it; a script that deleted it still gets
    // its error described, by what the builtin would have done.
    PyObject* builtinStr = PyDict_GetItemString(mBuiltins.get(), "str");
    if (!builtinStr)
        builtinStr = reinterpret_cast<PyObject*>(&PyUnicode_Type);
    const bp::object str(bp::handle<>(bp::borrowed(builtinStr)));
    const auto text = [&str](const bp::object& item) { return bp::extract<std::string>(str(item))(); };

    std::string result;
    try
    {
        if (value && PyErr_GivenExceptionMatches(type.get(), PyExc_SyntaxError))
        {
            const bp::object error(value);
            if (PyObject_HasAttrString(value.get(), "msg"))
                result += text(error.attr("msg"));
            if (PyObject_HasAttrString(value.get(), "text"))
            {
                const bp::object line = error.attr("text");
                if (!line.is_none())
                    result += text(line);
            }
        }
        else
        {
            if (interruption && value.get() == interruption.get())
                result += "TimeoutError: " + text(bp::object(value));
            else if (mInterruptionClass && PyErr_GivenExceptionMatches(type.get(), mInterruptionClass.get()))
                result += "TimeoutError: " + mInterruptionText;
            // The interpreter's own line number of each entry: it is right
            // inside loops, where the line table's increments go backwards.
            for (bp::object entry = traceback ? bp::object(traceback) : bp::object(); !entry.is_none();
                 entry = entry.attr("tb_next"))
            {
                const bp::object code = entry.attr("tb_frame").attr("f_code");
                result += "\n";
                result += text(code.attr("co_filename"));
                result += ": line ";
                result += text(entry.attr("tb_lineno"));
                result += " (";
                result += text(code.attr("co_name"));
                result += ")";
            }
        }
    }
    catch (const bp::error_already_set&)
    {
        // Describing the error failed (a message that is not text, say): the
        // text read so far is all there is, and no second error may stay
        // pending behind the one that was fetched.
        PyErr_Clear();
    }
    return result;
}

std::string cPythonScriptEngine::GetErrorMessage()
{
    if (!IsRunning())
        return {};
    const cPythonLock lock;
    if (!PyErr_Occurred())
        return {};

    // The type and message are read first and the error put back for
    // GetErrorText, which reads the traceback and clears it.
    PyObject* rawType = nullptr;
    PyObject* rawValue = nullptr;
    PyObject* rawTraceback = nullptr;
    PyErr_Fetch(&rawType, &rawValue, &rawTraceback);
    PyErr_NormalizeException(&rawType, &rawValue, &rawTraceback);
    const bool interrupted = (mInterruption && rawValue == mInterruption.get()) ||
                             (mInterruptionClass && PyErr_GivenExceptionMatches(rawType, mInterruptionClass.get()));
    std::string exception;
    try
    {
        const bp::object type(bp::handle<>(bp::borrowed(rawType)));
        exception = bp::extract<std::string>(type.attr("__qualname__"))();
        const std::string module = bp::extract<std::string>(type.attr("__module__"))();
        if (module != "builtins" && module != "__main__")
            exception = module + "." + exception;
        if (rawValue)
        {
            const bp::object message(bp::handle<>(PyObject_Str(rawValue)));
            const std::string text = bp::extract<std::string>(message)();
            if (!text.empty())
                exception += ": " + text;
        }
    }
    catch (const bp::error_already_set&)
    {
        // A message that cannot be made into text still leaves the type,
        // when that was read.
        PyErr_Clear();
    }
    PyErr_Restore(rawType, rawValue, rawTraceback);

    std::string message = TrimmedTraceback(GetErrorText());
    if (!interrupted && !exception.empty())
    {
        if (!message.empty() && message.back() != '\n')
            message += '\n';
        message += exception;
    }
    return EscapeForMessage(message, true);
}

// The limit works as Ctrl+C works in the interpreter: a signal that the
// interpreter handles itself makes the thread running the script call the
// handler below at its next bytecode, or at once from a blocking call such as
// time.sleep, and the exception it raises unwinds the script.
bool cPythonScriptEngine::ArmInterruption(double seconds)
{
    if (!IsRunning() || mInterruptionArmed || !(seconds > 0))
        return false;
    const cPythonLock lock;
    // Python takes signal handlers only on its first thread, and only that
    // thread needs one; other threads are interrupted by the interrupter.
    const bool onFirstThread = pthread_equal(pthread_self(), mScriptThread);
    if (onFirstThread && !mInterruptionHandlerInstalled)
        mInterruptionHandlerInstalled = InstallInterruptionHandler();
    if (onFirstThread && !mInterruptionHandlerInstalled)
        return false;
    if (!mInterrupter)
        mInterrupter =
            std::make_unique<cScriptInterrupter>([this](unsigned long arming) { InterruptArmedThread(arming); });
    if (!mWatchdog)
        mWatchdog = std::make_unique<cScriptWatchdog>([this] { RequestInterruption(false); });
    // Written before the watchdog is armed, under its mutex, and read by the
    // watchdog under that same mutex.
    mArmedThread = pthread_self();
    mArmedThreadId = PyThread_get_thread_ident();
    mInterruptedByUser = false;
    mFirstRequest = 0;
    mUnansweredCalled = false;
    ++mArming;
    mInterruptionArmed = true;
    mInterruptionSeconds = seconds;
    mInterruption.reset();
    const std::chrono::duration<double> limit(std::min(seconds, kLongestLimitSeconds));
    mWatchdog->Arm(std::chrono::duration_cast<cScriptWatchdog::Clock::duration>(limit));
    return true;
}

void cPythonScriptEngine::DisarmInterruption()
{
    if (mWatchdog)
        mWatchdog->Disarm();
    const cPythonLock lock;
    mInterruptionArmed = false;
    // An interruption set for this thread but not yet raised must not hit
    // the next script it runs.
    PyThreadState_SetAsyncExc(mArmedThreadId, nullptr);
    ++mArming;
}

void cPythonScriptEngine::InterruptNow()
{
    if (mInterruptionArmed)
        RequestInterruption(true);
}

void cPythonScriptEngine::SetUnansweredHandler(std::function<void()> handler)
{
    const std::lock_guard lock(mUnansweredMutex);
    mUnanswered = std::move(handler);
}

void cPythonScriptEngine::RequestInterruption(bool byUser)
{
    if (byUser)
        mInterruptedByUser = true;
    // The watchdog asks again and again while the scripts go on: past the
    // grace period they are not going to stop.
    const long long now = std::chrono::steady_clock::now().time_since_epoch().count();
    long long first = 0;
    const bool repeat = !mFirstRequest.compare_exchange_strong(first, now);
    if (repeat && std::chrono::steady_clock::duration(now - first) >= std::chrono::duration<double>(kGraceSeconds) &&
        !mUnansweredCalled.exchange(true))
    {
        const std::lock_guard lock(mUnansweredMutex);
        if (mUnanswered)
            mUnanswered();
    }
    if (pthread_equal(mArmedThread, mScriptThread))
    {
        pthread_kill(mScriptThread, InterruptionSignal());
        // A signal that has not stopped the script by the next request may
        // not have been delivered (ThreadSanitizer holds signals back until
        // the thread calls a function it intercepts, which the interpreter's
        // own loop never does): the interrupter's exception reaches it at
        // its next bytecode all the same.
        if (repeat && mInterrupter)
            mInterrupter->Request(mArming);
    }
    else if (mInterrupter)
    {
        mInterrupter->Request(mArming);
    }
}

void cPythonScriptEngine::InterruptArmedThread(unsigned long arming)
{
    if (!mInterruptionArmed || arming != mArming)
        return;
    if (!mInterruptionClass)
    {
        PyObject* subclass = PyErr_NewException("ZEPHRAN.ScriptInterrupted", PyExc_TimeoutError, nullptr);
        if (!subclass)
        {
            PyErr_Clear();
            return;
        }
        mInterruptionClass = bp::handle<>(subclass);
    }
    mInterruptionText = mInterruptedByUser ? kInterruptedByUser : InterruptionMessage(mInterruptionSeconds);
    PyThreadState_SetAsyncExc(mArmedThreadId, mInterruptionClass.get());
}

bool cPythonScriptEngine::InstallInterruptionHandler()
{
    static PyMethodDef definition{"interrupt_script", &cPythonScriptEngine::RaiseInterruption, METH_VARARGS, nullptr};
    try
    {
        const bp::object handler(bp::handle<>(PyCFunction_New(&definition, nullptr)));
        const bp::object signal = bp::import("signal");
        signal.attr("signal")(InterruptionSignal(), handler);
        // System calls of the program's own that the signal meets outside
        // any script go on as if nothing happened.
        signal.attr("siginterrupt")(InterruptionSignal(), false);
        return true;
    }
    catch (const bp::error_already_set&)
    {
        // Without the handler the limit cannot work; scripts then run
        // unbounded, as they do without a limit.
        PyErr_Clear();
        return false;
    }
}

// Runs on the thread that runs the scripts, called by the interpreter.
PyObject* cPythonScriptEngine::RaiseInterruption(PyObject*, PyObject*)
{
    auto& self = GetInstance();
    // A signal sent just before the guard ended finds the limit gone and
    // leaves the code that happens to run now alone.
    if (!self.mInterruptionArmed)
        Py_RETURN_NONE;
    const std::string message =
        self.mInterruptedByUser ? std::string(kInterruptedByUser) : InterruptionMessage(self.mInterruptionSeconds);
    bp::handle<> error(bp::allow_null(PyObject_CallFunction(PyExc_TimeoutError, "s", message.c_str())));
    if (!error)
        return nullptr;
    self.mInterruption = error;
    PyErr_SetObject(PyExc_TimeoutError, error.get());
    return nullptr;
}
