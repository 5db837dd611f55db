#include "scripting/scriptinterrupter.h"

#include "scripting/pythonlock.h"

#include <utility>

cScriptInterrupter::cScriptInterrupter(Interrupt interrupt)
    : mInterrupt(std::move(interrupt)), mThread([this] { Run(); })
{
}

cScriptInterrupter::~cScriptInterrupter()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_one();
    mThread.join();
}

void cScriptInterrupter::Request(unsigned long token)
{
    {
        std::lock_guard lock(mMutex);
        mPending = token;
    }
    mChanged.notify_one();
}

void cScriptInterrupter::Run()
{
    std::unique_lock lock(mMutex);
    while (!mStopping)
    {
        if (!mPending)
        {
            mChanged.wait(lock);
            continue;
        }
        const unsigned long token = *mPending;
        mPending.reset();
        // The interpreter's lock is never waited for while this mutex is
        // held: the script's thread, holding the interpreter's lock, may be
        // asking for an interruption at this moment.
        lock.unlock();
        {
            const cPythonLock python;
            mInterrupt(token);
        }
        lock.lock();
    }
}
