#pragma once

#include <thread>

// Starts the interpreter on a worker thread, so that the program can build
// its window meanwhile. Made on the thread that will run every script; Finish
// on that same thread waits for the start and registers the Python scripting
// there, as RegisterPythonScripting does. This is the one place where the
// interpreter's lock changes threads at start-up.
class cBackgroundPythonStart
{
public:
    cBackgroundPythonStart();
    // Waits for the worker when Finish was never called.
    ~cBackgroundPythonStart();
    cBackgroundPythonStart(const cBackgroundPythonStart&) = delete;
    cBackgroundPythonStart& operator=(const cBackgroundPythonStart&) = delete;

    // Waits for the interpreter, takes its lock on this thread for good and
    // registers the script engine. False when the interpreter could not
    // start. Called once.
    bool Finish();

private:
    bool mPrepared = false;
    // Written by the worker, read after it has been joined.
    bool mStarted = false;
    std::thread mWorker;
};
