/*
 * Makes and drops thousands of state machines holding Python-scripted items and compares the
 * interpreter's object counts and the process's resident memory before and after. Both scripts run
 * once up front so that their classes are in the shared namespace when the items are made. A first
 * batch fills caches and memory pools; only growth during an equal second batch counts as a leak.
 */
#include "scriptingtest.h"

#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptedtransition.h"

#include "model/state.h"
#include "model/statemachine.h"

#include <fstream>
#include <memory>
#include <unistd.h>

namespace bp = boost::python;
using namespace scriptingtest;

// AddressSanitizer keeps freed memory in quarantine, so resident memory grows
// there whatever the program does; its leak check covers that build instead.
#if defined(__SANITIZE_ADDRESS__)
#define MALLOWICK_MEMORY_QUARANTINED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MALLOWICK_MEMORY_QUARANTINED 1
#endif
#endif

namespace
{
// Each execute adds a State copy to a growing list and replaces a further action bound to the same
// state, so an instance owns wrapped objects that must go when its machine goes.
const char* const kBusy = "from ZEPHRAN import *\n"
                          "class Busy(PythonScriptedAction):\n"
                          "    def __init__(self, state):\n"
                          "        PythonScriptedAction.__init__(self, state)\n"
                          "        self.history = []\n"
                          "    def execute(self):\n"
                          "        self.state().value += 1\n"
                          "        self.history.append(State(self.state().value, 'copy'))\n"
                          "        self.echo = PythonScriptedAction(self.state())\n";

// On a self-transition `is` holds if both calls give the same Python object; otherwise the value,
// already raised by Busy in that step, makes the answer true.
const char* const kLoop = "from ZEPHRAN import *\n"
                          "class Loop(PythonScriptedTransition):\n"
                          "    def should_transition(self):\n"
                          "        return self.source() is self.target() or self.source().value > 0\n";

long ResidentKilobytes()
{
    long pages = 0;
    long resident = 0;
    // Both figures are in pages; the first, the total size, is read only to reach the second. If
    // the file cannot be read, both stay 0.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct InterpreterCount
{
    long objects;
    long blocks;
};

InterpreterCount CountInterpreterObjects()
{
    // Collecting first keeps unreachable cycles out of the counts. Allocated blocks also cover
    // objects the collector does not track, such as floats and strings.
    RunCleanly("Count", "import gc, sys\ngc.collect()\nlive_objects = len(gc.get_objects())\n"
                        "live_blocks = sys.getallocatedblocks()\n");
    return {bp::extract<long>(Engine().GetGlobal("live_objects"))(),
            bp::extract<long>(Engine().GetGlobal("live_blocks"))()};
}

// Machines of one state with a scripted Iterate action and a scripted
// transition back to itself, each stepped a few times and then dropped.
void MakeAndDropMachines(int count)
{
    for (int i = 0; i < count; ++i)
    {
        cStateMachine machine;
        const auto state = std::make_shared<cState>(0.f, "S");
        machine.AddState(state);
        state->GetIterateActions().push_back(std::make_shared<cPythonScriptedAction>(state, "Busy", kBusy));
        state->GetTransitions().push_back(std::make_shared<cPythonScriptedTransition>(state, state, "Loop", kLoop));
        machine.Reset();
        machine.Advance();
        machine.Advance();
    }
}
} // namespace

TEST(ScriptingMemory, MakingAndDroppingTenThousandScriptedMachinesLeavesNothingBehind)
{
    RunCleanly("Busy", kBusy);
    RunCleanly("Loop", kLoop);
    // The warm-up batch has the size of the measured one, so one-time allocations are already made
    // when `before` is taken.
    MakeAndDropMachines(10000);

    const InterpreterCount before = CountInterpreterObjects();
    const long residentBefore = ResidentKilobytes();
    MakeAndDropMachines(10000);
    const InterpreterCount after = CountInterpreterObjects();
    const long residentAfter = ResidentKilobytes();

    RecordProperty("resident_kb_before", std::to_string(residentBefore));
    RecordProperty("resident_kb_after", std::to_string(residentAfter));
    // One object leaked per machine would show as 10000 here, so the margin of 10 admits only
    // noise.
    EXPECT_LE(after.objects - before.objects, 10) << before.objects << " -> " << after.objects;
    EXPECT_LE(after.blocks - before.blocks, 100) << before.blocks << " -> " << after.blocks;
#ifndef MALLOWICK_MEMORY_QUARANTINED
    // Spread over 10000 machines, 1024 kB is about 105 bytes each.
    EXPECT_LE(residentAfter - residentBefore, 1024) << residentBefore << " kB -> " << residentAfter << " kB";
#endif
}
