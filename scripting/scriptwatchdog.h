#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Calls a function from a thread of its own once a deadline has passed, and
// again at short intervals for as long as it stays armed, so that a script
// that swallows one interruption still meets the next. The function must be
// safe to call from another thread.
class cScriptWatchdog
{
public:
    using Clock = std::chrono::steady_clock;

    explicit cScriptWatchdog(std::function<void()> onExpiry);
    ~cScriptWatchdog();

    cScriptWatchdog(const cScriptWatchdog&) = delete;
    cScriptWatchdog& operator=(const cScriptWatchdog&) = delete;

    void Arm(Clock::duration limit);
    void Disarm();

private:
    void Run();

    std::function<void()> mOnExpiry;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::optional<Clock::time_point> mDeadline;
    bool mStopping = false;
    std::thread mThread;
};
