#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// How long layouts take, told to whoever waits for one: a 3,000-state
// machine takes Graphviz minutes.

// "1 state", "3,000 states": the count grouped by thousands with commas,
// whatever the user's locale, as every other number the program writes.
std::string CountOfStates(long long states);

// While it lives, one line on a terminal says that a layout of so many
// states is running and for how long, rewritten in place every second:
// "mallowick: laying out 3,000 states… 12 s". The line is wiped when it
// goes. Nothing at all when fd is not a terminal, so that pipes and logs
// stay clean.
class CTerminalProgress
{
public:
    CTerminalProgress(int fd, long long states);
    ~CTerminalProgress();
    CTerminalProgress(const CTerminalProgress&) = delete;
    CTerminalProgress& operator=(const CTerminalProgress&) = delete;

private:
    void Run();
    void Write(const std::string& text) const;

    int mFd;
    std::string mText;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mDone = false;
    // The most places a line has taken on the terminal.
    std::size_t mWidest = 0;
    std::thread mThread;
};
