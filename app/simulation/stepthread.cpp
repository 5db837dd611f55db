#include "app/simulation/stepthread.h"

#include "app/python/pythonloader.h"

#include <utility>

namespace
{
// Gives the stepping thread an interpreter state of its own the first time
// it runs a job after the interpreter started, so that the locks it takes
// later are cheap and a pending error survives from one lock to the next.
void AttachToInterpreter()
{
    if (cPythonScripts* const scripts = LoadedPythonScripts())
        scripts->AttachThread();
}
} // namespace

cStepThread& cStepThread::Instance()
{
    static cStepThread thread;
    return thread;
}

cStepThread::cStepThread() = default;

void cStepThread::PrepareInterpreter(cPythonScripts& scripts)
{
    mThread.Post([&scripts] { scripts.PrepareInterpreter(); });
    mThread.WaitUntilIdle();
}

void cStepThread::Post(std::function<void()> job)
{
    mThread.Post([job = std::move(job)] {
        AttachToInterpreter();
        job();
    });
}
