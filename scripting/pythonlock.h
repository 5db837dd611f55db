#pragma once

#include <Python.h>

// The interpreter's lock (the GIL) taken for as long as the guard lives, on
// whichever thread makes it: every call into Python from the program's own
// code makes one, so that scripts can run on a thread of their own while the
// interface thread goes on without the lock. Guards nest; a thread that
// already holds the lock just goes on holding it. Before the interpreter has
// started, and after a failed start, a guard does nothing.
class cPythonLock
{
public:
    cPythonLock();
    ~cPythonLock();
    cPythonLock(const cPythonLock&) = delete;
    cPythonLock& operator=(const cPythonLock&) = delete;

private:
    bool mHeld = false;
    PyGILState_STATE mState{};
};

// Lets go of the interpreter's lock on the thread that started the
// interpreter (which holds it from the start), so that other threads can run
// scripts; the thread takes it again through cPythonLock whenever it calls
// into Python, and for good when this object goes. Release may be called
// again after the interpreter started late; it does nothing on a thread that
// does not hold the lock.
class cPythonRelease
{
public:
    cPythonRelease() = default;
    ~cPythonRelease();
    cPythonRelease(const cPythonRelease&) = delete;
    cPythonRelease& operator=(const cPythonRelease&) = delete;

    void Release();

private:
    PyThreadState* mSaved = nullptr;
};

// Gives the thread that makes it an interpreter state of its own for as long
// as it lives (from the first Attach once the interpreter runs), so that the
// locks the thread takes later are cheap and a pending error survives from
// one lock to the next. Made and destroyed on the same thread, without the
// interpreter's lock held.
class cPythonThreadState
{
public:
    cPythonThreadState() = default;
    ~cPythonThreadState();
    cPythonThreadState(const cPythonThreadState&) = delete;
    cPythonThreadState& operator=(const cPythonThreadState&) = delete;

    void Attach();

private:
    bool mAttached = false;
    PyGILState_STATE mState{};
    PyThreadState* mSaved = nullptr;
};
