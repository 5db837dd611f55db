#include "scripting/backgroundpythonstart.h"

#include "scripting/pythonscriptengine.h"
#include "scripting/pythonscripting.h"

#include <Python.h>

cBackgroundPythonStart::cBackgroundPythonStart() : mPrepared(cPythonScriptEngine::PrepareInterpreter())
{
    if (!mPrepared)
        return;
    mWorker = std::thread([this] {
        mStarted = cPythonScriptEngine::StartInterpreter();
        // The worker lets go of the lock the start gave it; its thread
        // state stays behind unused.
        if (mStarted)
            PyEval_SaveThread();
    });
}

cBackgroundPythonStart::~cBackgroundPythonStart()
{
    if (mWorker.joinable())
        mWorker.join();
}

bool cBackgroundPythonStart::Finish()
{
    if (mWorker.joinable())
        mWorker.join();
    // Every script runs on this thread from now on, which keeps the lock
    // for the rest of the run.
    if (mStarted)
        PyGILState_Ensure();
    return RegisterPythonScripting();
}
