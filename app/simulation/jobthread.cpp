#include "app/simulation/jobthread.h"

cJobThread::cJobThread(const std::function<void()>& startUp)
{
    bool started = false;
    mThread = std::thread([this, &startUp, &started] {
        if (startUp)
            startUp();
        {
            const std::lock_guard lock(mMutex);
            started = true;
        }
        mChanged.notify_all();
        Run();
    });
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [&started] { return started; });
}

cJobThread::~cJobThread()
{
    {
        const std::lock_guard lock(mMutex);
        mStopping = true;
        mJobs.clear();
    }
    mChanged.notify_all();
    mThread.join();
}

void cJobThread::Post(std::function<void()> job)
{
    {
        const std::lock_guard lock(mMutex);
        mJobs.push_back(std::move(job));
    }
    mChanged.notify_all();
}

void cJobThread::WaitUntilIdle()
{
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return mJobs.empty() && !mRunning; });
}

void cJobThread::Run()
{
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
        mRunning = true;
        lock.unlock();
        job();
        // The job's captures go before anyone is told it is over.
        job = nullptr;
        lock.lock();
        mRunning = false;
        mChanged.notify_all();
    }
}
