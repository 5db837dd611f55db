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
    {
        std::lock_guard lock(mMutex);
        mDeadline = Clock::now() + limit;
    }
    mChanged.notify_one();
}

void cScriptWatchdog::Disarm()
{
    {
        std::lock_guard lock(mMutex);
        mDeadline.reset();
    }
    mChanged.notify_one();
}

void cScriptWatchdog::Run()
{
    std::unique_lock lock(mMutex);
    while (!mStopping)
    {
        if (!mDeadline)
        {
            mChanged.wait(lock);
            continue;
        }
        const auto deadline = *mDeadline;
        if (Clock::now() < deadline)
        {
            mChanged.wait_until(lock, deadline);
            continue;
        }
        mDeadline = Clock::now() + kRepeatInterval;
        mOnExpiry();
    }
}
