#include "app/pipeline/layoutprogress.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <unistd.h>

namespace
{

// How many places a line of UTF-8 text takes on a terminal: one a
// character, as for every character the line holds.
std::size_t Columns(const std::string& text)
{
    std::size_t columns = 0;
    for (const char c : text)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

} // namespace

std::string CountOfStates(long long states)
{
    if (states == 1)
        return "1 state";
    std::string digits = std::to_string(states);
    const std::size_t first = digits[0] == '-' ? 1 : 0;
    for (std::size_t at = digits.size(); at > first + 3;)
    {
        at -= 3;
        digits.insert(at, 1, ',');
    }
    return digits + " states";
}

CTerminalProgress::CTerminalProgress(int fd, long long states)
    : mFd(fd), mText("mallowick: laying out " + CountOfStates(states) + "\u2026 ")
{
    if (isatty(fd) == 1)
        mThread = std::thread([this] { Run(); });
}

CTerminalProgress::~CTerminalProgress()
{
    if (!mThread.joinable())
        return;
    {
        const std::lock_guard lock(mMutex);
        mDone = true;
    }
    mWake.notify_all();
    mThread.join();
}

void CTerminalProgress::Run()
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mMutex);
    for (long long seconds = 0; !mDone; ++seconds)
    {
        const std::string line = mText + std::to_string(seconds) + " s";
        mWidest = std::max(mWidest, Columns(line));
        Write('\r' + line);
        mWake.wait_until(lock, start + std::chrono::seconds(seconds + 1), [this] { return mDone; });
    }
    // Blanks over the line, and the cursor back where it began, for what
    // comes next.
    Write('\r' + std::string(mWidest, ' ') + '\r');
}

void CTerminalProgress::Write(const std::string& text) const
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t written = write(mFd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A terminal that takes nothing more gets nothing more: the line is
        // a courtesy, never a reason to fail.
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}
