#include "scripting/scriptwatchdog.h"

#include <utility>

namespace
{
// How often an expired limit is signalled again while the guarded work goes on.
constexpr auto kRepeatInterval = std::chrono::milliseconds(250);
}

cScriptWatchdog::cScriptWatchdog(std::function<void()> onExpiry)
    : m_onExpiry(std::move(onExpiry))
    , m_thread([this] { Run(); })
{
}

cScriptWatchdog::~cScriptWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_one();
    m_thread.join();
}

void cScriptWatchdog::Arm(Clock::duration limit)
{
    {
        std::lock_guard lock(m_mutex);
        m_deadline = Clock::now() + limit;
    }
    m_changed.notify_one();
}

void cScriptWatchdog::Disarm()
{
    {
        std::lock_guard lock(m_mutex);
        m_deadline.reset();
    }
    m_changed.notify_one();
}

void cScriptWatchdog::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping)
    {
        if (!m_deadline)
        {
            m_changed.wait(lock);
            continue;
        }
        const auto deadline = *m_deadline;
        if (Clock::now() < deadline)
        {
            m_changed.wait_until(lock, deadline);
            continue;
        }
        m_deadline = Clock::now() + kRepeatInterval;
        m_onExpiry();
    }
}
