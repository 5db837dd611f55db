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

    std::function<void()> m_onExpiry;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Clock::time_point> m_deadline;
    bool m_stopping = false;
    std::thread m_thread;
};
