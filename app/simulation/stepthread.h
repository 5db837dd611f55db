#pragma once

#include "app/simulation/jobthread.h"

#include <functional>

class cPythonScripts;

// The process's one thread that steps the window's machines, so that a long
// step never freezes the window. It prepares the interpreter when the
// scripting is loaded, before anything else can, and is therefore the
// interpreter's main thread:
// the one thread whose signal handlers Python runs, so that the script time
// limit and Esc reach a script there as a signal that also wakes its
// blocking calls (time.sleep). It must therefore prepare the interpreter
// before anything else does: the window's start has it do so first.
class cStepThread
{
public:
    static cStepThread& Instance();
    cStepThread(const cStepThread&) = delete;
    cStepThread& operator=(const cStepThread&) = delete;

    // Runs job on the thread, after the jobs posted before it, with an
    // interpreter state of the thread's own once the interpreter runs.
    void Post(std::function<void()> job);
    // Waits until the jobs posted so far have run.
    void WaitUntilIdle() { mThread.WaitUntilIdle(); }
    // Prepares the interpreter on the thread, and waits for it.
    void PrepareInterpreter(cPythonScripts& scripts);

private:
    cStepThread();

    cJobThread mThread;
};
