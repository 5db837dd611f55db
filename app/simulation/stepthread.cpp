#include "app/simulation/stepthread.h"

#include "scripting/pythonscriptengine.h"

#include <Python.h>

#include <utility>

namespace
{
// Gives the stepping thread an interpreter state of its own the first time
// it runs a job after the interpreter started, so that the locks it takes
// later are cheap and a pending error survives from one lock to the next.
// The state is never given back: that would take the interpreter's lock at
// the thread's end, when the interface thread holds it for good (see
// cBackgroundPythonStart), and the interpreter is never finalised.
void AttachToInterpreter()
{
    thread_local bool attached = false;
    if (attached || !Py_IsInitialized())
        return;
    PyGILState_Ensure();
    PyEval_SaveThread();
    attached = true;
}
} // namespace

cStepThread& cStepThread::Instance()
{
    static cStepThread thread;
    return thread;
}

cStepThread::cStepThread() : mThread([] { cPythonScriptEngine::PrepareInterpreter(); }) {}

void cStepThread::Post(std::function<void()> job)
{
    mThread.Post([job = std::move(job)] {
        AttachToInterpreter();
        job();
    });
}
