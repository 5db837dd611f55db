#include "scripting/scriptwatchdog.h"

#include <utility>

namespace
{
// How often an expired limit is signalled again while the guarded work goes on.
constexpr auto kRepeatInterval = std::chrono::milliseconds(250);
} // namespace

cScriptWatchdog::cScriptWatchdog(std::function<void()> onExpiry)
    : mOnExpiry(std::move(onExpiry)), mThread([this] { Run(); })
{
}

cScriptWatchdog::~cScriptWatchdog()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_one();
    mThread.join();
}

void cScriptWatchdog::Arm(Clock::duration limit)
{
    bool wake = false;
    {
        std::lock_guard lock(mMutex);
        mDeadline = Clock::now() + limit;
        // Sleeping toward a later time, or until told: it must look again.
        wake = mSleepingUntilTold || !mSleepingUntil || *mDeadline < *mSleepingUntil;
    }
    if (wake)
        mChanged.notify_one();
}

void cScriptWatchdog::Disarm()
{
    // The watchdog finds the deadline gone when it wakes, and then sleeps
    // until it is told.
    std::lock_guard lock(mMutex);
    mDeadline.reset();
}

void cScriptWatchdog::Run()
{
    std::unique_lock lock(mMutex);
    while (!mStopping)
    {
        if (!mDeadline)
        {
            mSleepingUntilTold = true;
            mChanged.wait(lock);
            mSleepingUntilTold = false;
            continue;
        }
        const auto deadline = *mDeadline;
        if (Clock::now() < deadline)
        {
            mSleepingUntil = deadline;
            mChanged.wait_until(lock, deadline);
            mSleepingUntil.reset();
            continue;
        }
        mDeadline = Clock::now() + kRepeatInterval;
        mOnExpiry();
    }
}
