#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A thread that runs jobs one after another, in the order posted. What the
// thread must do before anything else (take on a role that only the first
// caller of some library gets) is its start-up: it runs on the new thread
// before any job, and the constructor returns only once it has, so that
// whatever the constructing thread does next comes after it. Destroying the
// thread drops the jobs not begun and waits for the one that runs.
class cJobThread
{
public:
    explicit cJobThread(const std::function<void()>& startUp = {});
    ~cJobThread();
    cJobThread(const cJobThread&) = delete;
    cJobThread& operator=(const cJobThread&) = delete;

    void Post(std::function<void()> job);
    // Waits until every job posted so far has run.
    void WaitUntilIdle();

private:
    void Run();

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::function<void()>> mJobs;
    bool mRunning = false;
    bool mStopping = false;
    std::thread mThread;
};
