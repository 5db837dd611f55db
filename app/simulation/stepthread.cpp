/*
 * Runs posted jobs one at a time on a single worker thread. Post and the destructor change the
 * queue or the stop flag under the mutex, then wake Run, which sleeps while the queue is empty.
 */
#include "app/simulation/stepthread.h"

#include "scripting/pythonlock.h"

cStepThread::cStepThread() : mThread([this] { Run(); }) {}

cStepThread::~cStepThread()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
        mJobs.clear();
    }
    mChanged.notify_one();
    mThread.join();
}

void cStepThread::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(mMutex);
        mJobs.push_back(std::move(job));
    }
    mChanged.notify_one();
}

void cStepThread::Run()
{
    cPythonThreadState python;
    std::unique_lock lock(mMutex);
    while (!mStopping)
    {
        if (mJobs.empty())
        {
            mChanged.wait(lock);
            continue;
        }
        std::function<void()> job = std::move(mJobs.front());
        mJobs.pop_front();
        // The mutex is free while the job runs, so Post need not wait for a long job to end.
        lock.unlock();
        // The interpreter may have started since the last job.
        python.Attach();
        job();
        lock.lock();
    }
}
