/*
 * Runs scripts on a second thread and checks their results, error texts and interruptions.
 * OnAnotherThread gives up the interpreter's lock, attaches the new thread to Python, runs the
 * work and joins. Each failing script's error text is read on the thread that ran it and copied
 * into a local string, which is compared after the join.
 */
#include "scriptingtest.h"

#include "scripting/pythonlock.h"
#include "scripting/scripttimelimit.h"

#include <thread>

using namespace scriptingtest;

namespace
{

// Runs work on a thread of its own while this one lets go of the
// interpreter's lock, as the editor's stepping thread and interface thread
// do.
template <typename Work>
void OnAnotherThread(Work work)
{
    // Without this the worker would wait for the interpreter's lock while this thread waits in
    // join, and neither would go on.
    cPythonRelease release;
    release.Release();
    std::thread thread([&work] {
        cPythonThreadState python;
        python.Attach();
        work();
    });
    thread.join();
}

} // namespace

TEST(ScriptThreads, ScriptsRunOnAnotherThreadAndTheirErrorsAreItsOwn)
{
    std::string error;
    bool ran = true;
    OnAnotherThread([&] {
        ran = Engine().RunScript("Elsewhere", "threaded_value = 6 * 7\nraise ValueError('from afar')\n");
        const cPythonLock lock;
        error = Engine().GetErrorText();
    });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(error.ends_with("\nElsewhere: line 2 (<module>)")) << error;
    EXPECT_EQ(EvaluateAs<int>("threaded_value"), 42);
    EXPECT_EQ(Engine().GetErrorText(), "");
}

TEST(ScriptThreads, TheTimeLimitInterruptsAScriptOnAnotherThread)
{
    std::string error;
    OnAnotherThread([&] {
        const cPythonLock lock;
        {
            const cScriptTimeLimit limit(0.2);
            EXPECT_FALSE(Engine().RunScript("FarForever", "while True:\n    pass\n"));
        }
        error = Engine().GetErrorText();
    });
    EXPECT_EQ(error, "TimeoutError: script interrupted after 0.2 seconds\nFarForever: line 1 (<module>)");
}

TEST(ScriptThreads, InterruptNowStopsTheBoundedScriptAtOnce)
{
    std::string error;
    std::atomic<bool> started = false;
    std::thread interrupter([&started] {
        // An interruption sent before the limit exists would hit nothing, and the loop would run
        // on for its 60 seconds.
        while (!started)
            std::this_thread::yield();
        // Gives the script time to reach its loop, the line the expected text names.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Engine().InterruptNow();
    });
    OnAnotherThread([&] {
        const cPythonLock lock;
        {
            const cScriptTimeLimit limit(60);
            started = true;
            EXPECT_FALSE(Engine().RunScript("UserStops", "while True:\n    pass\n"));
        }
        error = Engine().GetErrorText();
    });
    interrupter.join();
    EXPECT_EQ(error, "TimeoutError: script interrupted by the user\nUserStops: line 1 (<module>)");
}

TEST(ScriptThreads, AnInterruptionAfterTheLimitEndedHitsNothing)
{
    OnAnotherThread([] {
        const cPythonLock lock;
        {
            const cScriptTimeLimit limit(60);
            EXPECT_TRUE(Engine().RunScript("Quick", "quick = 1\n"));
        }
        Engine().InterruptNow();
        EXPECT_TRUE(Engine().RunScript("Later", "later = sum(range(100000))\n")) << Engine().GetErrorText();
    });
}
