// The interpreter started on a worker thread, as the editor starts it, then
// taken over by the thread that runs the scripts: here the tests' main thread.
#include "scriptingtest.h"

#include "scripting/backgroundpythonstart.h"
#include "scripting/pythonscripting.h"
#include "scripting/scripttimelimit.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <pthread.h>

using namespace scriptingtest;

namespace
{

TEST(BackgroundStart, ScriptsRunOnTheThreadThatFinishedTheStart)
{
    RunCleanly("Imports", "from ZEPHRAN import *\n");
    EXPECT_EQ(EvaluateAs<unsigned long>("__import__('threading').get_ident()"),
              static_cast<unsigned long>(pthread_self()));
}

// The limit interrupts through a signal handled by the interpreter's main
// thread, which must be the thread that runs the scripts, not the worker.
TEST(BackgroundStart, TheTimeLimitStillInterruptsAScript)
{
    {
        const cScriptTimeLimit limit(0.2);
        EXPECT_FALSE(Engine().RunScript("Forever", "while True:\n    pass\n"));
    }
    EXPECT_EQ(Engine().GetErrorText(),
              "TimeoutError: script interrupted after 0.2 seconds\nForever: line 1 (<module>)");
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // As for the other scripting tests: the shell's Python settings never
    // reach the interpreter.
    setenv("PYTHONHOME", "/nonexistent/python-home", 1);
    setenv("PYTHONPATH", "/nonexistent/python-path", 1);

    cBackgroundPythonStart start;
    if (!start.Finish())
        return 2;
    const int result = RUN_ALL_TESTS();
    UnregisterPythonScripting();
    return result;
}
