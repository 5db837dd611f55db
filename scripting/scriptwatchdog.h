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
    // What the watchdog thread sleeps toward (none: until it is told). Arming
    // and disarming wake it only when it would otherwise wake too late, so
    // that bounding every step of a fast run costs no thread switch.
    std::optional<Clock::time_point> mSleepingUntil;
    bool mSleepingUntilTold = false;
    bool mStopping = false;
    std::thread mThread;
};
