#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>

// Layouts in a child process of their own. Graphviz cannot be interrupted
// inside a layout, and a large machine takes it minutes: a layout the window
// no longer wants is ended by ending its process, so that Close, New, Open
// and the next layout never wait for it.
//
// The child is this program started with kLayoutWorkerArgument: it reads a
// DOT text on its standard input up to the end, lays it out with the texts
// measured as the graph view paints them, and writes on its standard output
// the length of the error text and of the laid-out text on one line, then
// both texts.

constexpr std::string_view kLayoutWorkerArgument = "--layout-worker";
// Makes the worker take its text and then wait until it is ended, for
// tests of what the window does while a layout takes long.
constexpr std::string_view kLayoutWorkerHoldArgument = "--hold";

// The worker's whole life: arguments are those after kLayoutWorkerArgument.
// Returns the process's exit status.
int RunLayoutWorker(int argc, char* argv[]);

// The running program's own executable, to start it again as the worker;
// empty when it cannot be told.
std::string ThisExecutable();

// What a layout gave back.
struct LaidOutText
{
    std::string text;
    // Why the layout rejected the text; empty when it did not.
    std::string error;
};

// One layout in one child process, run on a thread that may block, and
// ended from any other.
class CLayoutProcess
{
public:
    // program: the executable that serves as the worker; platform: the Qt
    // platform it measures texts on, the window's own (empty: offscreen).
    CLayoutProcess(std::string program, bool hold, std::string platform = std::string());
    ~CLayoutProcess();
    CLayoutProcess(const CLayoutProcess&) = delete;
    CLayoutProcess& operator=(const CLayoutProcess&) = delete;

    enum class eOutcome
    {
        LaidOut,
        // Ended by Kill before it was done.
        Killed,
        // The worker could not be started or ended without its whole answer.
        Failed,
    };

    // Starts the worker, hands it dot and waits for its answer; onGiven
    // runs once the worker has the whole text. why says what went wrong
    // when it failed. Once only.
    eOutcome Run(const std::string& dot, LaidOutText& result, std::string& why,
                 const std::function<void()>& onGiven = {});

    // Ends the worker, now or as soon as it starts; safe on any thread.
    void Kill();

private:
    std::string mProgram;
    bool mHold;
    std::string mPlatform;
    std::mutex mMutex;
    pid_t mPid = 0;
    bool mKilled = false;
};
