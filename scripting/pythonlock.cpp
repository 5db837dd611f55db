#include "scripting/pythonlock.h"

cPythonLock::cPythonLock()
{
    // A thread that holds the lock already (the one that started the
    // interpreter and kept it) has nothing to take or give back.
    if (Py_IsInitialized() && !PyGILState_Check())
    {
        mState = PyGILState_Ensure();
        mHeld = true;
    }
}

cPythonLock::~cPythonLock()
{
    if (mHeld)
        PyGILState_Release(mState);
}

void cPythonRelease::Release()
{
    if (!mSaved && Py_IsInitialized() && PyGILState_Check())
        mSaved = PyEval_SaveThread();
}

cPythonRelease::~cPythonRelease()
{
    if (mSaved)
        PyEval_RestoreThread(mSaved);
}

void cPythonThreadState::Attach()
{
    if (mAttached || !Py_IsInitialized())
        return;
    mState = PyGILState_Ensure();
    // Drops the lock but leaves the thread state registered, so later PyGILState_Ensure calls find
    // it.
    mSaved = PyEval_SaveThread();
    mAttached = true;
}

cPythonThreadState::~cPythonThreadState()
{
    if (!mAttached)
        return;
    // PyGILState_Release needs the lock held, so it is taken back first.
    PyEval_RestoreThread(mSaved);
    PyGILState_Release(mState);
}
