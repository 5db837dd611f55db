#include "scriptingtest.h"

#include "scripting/scripttimelimit.h"

namespace bp = boost::python;
using namespace scriptingtest;

TEST(ScriptTimeLimit, InterruptsAScriptThatNeverReturns)
{
    {
        const cScriptTimeLimit limit(0.2);
        EXPECT_FALSE(Engine().RunScript("Forever", "while True:\n    pass\n"));
    }
    EXPECT_EQ(Engine().GetErrorText(),
              "TimeoutError: script interrupted after 0.2 seconds\nForever: line 1 (<module>)");
}

TEST(ScriptTimeLimit, InterruptsAMethodCalledByTheProgram)
{
    ASSERT_TRUE(Engine().RunScript("Spinner", "class Spinner:\n"
                                              "    def execute(self):\n"
                                              "        self.turns = 0\n"
                                              "        while True:\n"
                                              "            self.turns += 1\n"));
    const bp::object spinner = Engine().GetGlobal("Spinner")();
    {
        const cScriptTimeLimit limit(1);
        // Called directly rather than through RunScript, so the interruption arrives as a C++
        // exception instead of a false result.
        EXPECT_THROW(spinner.attr("execute")(), bp::error_already_set);
    }
    const std::string text = Engine().GetErrorText();
    // The interruption may land on the loop's test or on its body, depending on the moment, so
    // both line numbers are right.
    EXPECT_TRUE(text == "TimeoutError: script interrupted after 1 second\nSpinner: line 4 (execute)" ||
                text == "TimeoutError: script interrupted after 1 second\nSpinner: line 5 (execute)")
        << text;
    EXPECT_GT(bp::extract<long>(spinner.attr("turns"))(), 0);
}

TEST(ScriptTimeLimit, KeepsInterruptingAScriptThatSwallowedTheFirstInterruption)
{
    {
        const cScriptTimeLimit limit(0.2);
        EXPECT_FALSE(Engine().RunScript("Stubborn", "try:\n"
                                                    "    while True:\n"
                                                    "        pass\n"
                                                    "except TimeoutError:\n"
                                                    "    swallowed = True\n"
                                                    "while True:\n"
                                                    "    pass\n"));
    }
    EXPECT_EQ(Engine().GetErrorText(),
              "TimeoutError: script interrupted after 0.2 seconds\nStubborn: line 6 (<module>)");
    EXPECT_TRUE(bp::extract<bool>(Engine().GetGlobal("swallowed"))());
}

TEST(ScriptTimeLimit, ScriptsThatEndInTimeAreNotDisturbedLater)
{
    {
        const cScriptTimeLimit limit(0.1);
        EXPECT_TRUE(Engine().RunScript("Quick", "quick = sum(range(1000))\n"));
    }
    // The next script runs, unbounded, through the moment the first limit
    // would have run out and past the watchdog's repeats.
    EXPECT_TRUE(Engine().RunScript("Later", "import time\nend = time.monotonic() + 0.6\n"
                                            "while time.monotonic() < end:\n    pass\n"))
        << Engine().GetErrorText();
}

TEST(ScriptTimeLimit, NoLimitOrANestedLimitBoundsNothingOfItsOwn)
{
    // Zero means no limit. It stays in scope to the end, yet the 0.2 second limit below must still
    // work inside it.
    const cScriptTimeLimit none(0);
    EXPECT_TRUE(Engine().RunScript("Unbounded", "for i in range(1000):\n    pass\n"));
    {
        const cScriptTimeLimit outer(0.2);
        // The enclosing limit wins: the text reports 0.2 seconds, not 100.
        const cScriptTimeLimit inner(100);
        EXPECT_FALSE(Engine().RunScript("Nested", "while True:\n    pass\n"));
    }
    EXPECT_EQ(Engine().GetErrorText(), "TimeoutError: script interrupted after 0.2 seconds\nNested: line 1 (<module>)");
}

TEST(ScriptTimeLimit, InterruptsAScriptWaitingInABlockingCall)
{
    {
        const cScriptTimeLimit limit(0.2);
        EXPECT_FALSE(Engine().RunScript("Sleeper", "import time\ntime.sleep(60)\n"));
    }
    EXPECT_EQ(Engine().GetErrorText(),
              "TimeoutError: script interrupted after 0.2 seconds\nSleeper: line 2 (<module>)");
}
