#include "scriptingtest.h"

#include "scripting/pythonscriptedaction.h"

#include "model/state.h"

#include <memory>

using namespace scriptingtest;

// These tests pass when their test process, which shuts the engine down as the
// program does, then ends by itself.

TEST(ScriptingExit, IsCleanWhenAScriptLeftAThreadRunning)
{
    RunCleanly("Sleeper", "import threading, time\n"
                          "threading.Thread(target=lambda: time.sleep(100000)).start()\n");
}

TEST(ScriptingExit, IsCleanWhenAnItemOutlivesTheEngine)
{
    const char* const script = "from ZEPHRAN import *\n"
                               "class Survivor(PythonScriptedAction):\n"
                               "    def execute(self):\n"
                               "        pass\n";
    RunCleanly("Survivor", script);
    static const auto state = std::make_shared<cState>(0.f, "A");
    static const auto survivor = std::make_shared<cPythonScriptedAction>(state, "Survivor", script);
    survivor->Execute();
}
