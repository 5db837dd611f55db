#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The thread that steps the window's machine, so that a long step never
// freezes the window: jobs run one after another, in the order posted, with
// an interpreter state of the thread's own (cPythonThreadState). Destroying
// it waits for the job that is running and drops the rest.
class cStepThread
{
public:
    cStepThread();
    ~cStepThread();
    cStepThread(const cStepThread&) = delete;
    cStepThread& operator=(const cStepThread&) = delete;

    void Post(std::function<void()> job);

private:
    void Run();

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::function<void()>> mJobs;
    bool mStopping = false;
    std::thread mThread;
};
