#pragma once

#include "app/simulation/jobthread.h"

#include <functional>

// The process's one thread that steps the window's machines, so that a long
// step never freezes the window. It prepares the interpreter as its start-up,
// before anything else can, and is therefore the interpreter's main thread:
// the one thread whose signal handlers Python runs, so that the script time
// limit and Esc reach a script there as a signal that also wakes its
// blocking calls (time.sleep). It must therefore exist before the
// interpreter is prepared anywhere else: Instance() is the first thing the
// window's start does.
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

private:
    cStepThread();

    cJobThread mThread;
};
