// One Advance whose Iterate action is a scripted action doing
// `self.state().value += 1`, beside the same method called from a plain C-API
// loop: on the same ZEPHRAN state (what the program itself adds), and on a
// plain Python object (what the module's bindings add). Prints the ratios of
// the run after the table.
#include "scripting/pythonscriptedaction.h"
#include "scripting/pythonscriptengine.h"
#include "scripting/pythonscripting.h"

#include "model/state.h"
#include "model/statemachine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace bp = boost::python;

namespace
{
// Used twice: main runs it to make the class Step a global, and ScriptedAdvance hands it to its
// action. The class name has to match the "Step" given in both places.
const char* const kStep = "from ZEPHRAN import *\n"
                          "class Step(PythonScriptedAction):\n"
                          "    def execute(self):\n"
                          "        self.state().value += 1\n";

// The body of execute is the same as in Step, and state() is still a method call; what differs is
// the base class and the object that holds the value.
const char* const kPlainStep = "class PlainState:\n"
                               "    def __init__(self):\n"
                               "        self.value = 0.0\n"
                               "class PlainStep:\n"
                               "    def __init__(self):\n"
                               "        self._state = PlainState()\n"
                               "    def state(self):\n"
                               "        return self._state\n"
                               "    def execute(self):\n"
                               "        self.state().value += 1\n";

void ScriptedAdvance(benchmark::State& run)
{
    cStateMachine machine;
    const auto state = std::make_shared<cState>(0.f, "Counter");
    machine.AddState(state);
    // The action is built on the state whose list it joins, so the script's self.state() reaches
    // the value read after the loop.
    state->GetIterateActions().push_back(std::make_shared<cPythonScriptedAction>(state, "Step", kStep));
    machine.Reset();
    for (auto _ : run)
        machine.Advance();
    benchmark::DoNotOptimize(state->GetValue());
}
BENCHMARK(ScriptedAdvance);

// Calls instance.execute() from a C-API loop, as a C programmer would.
void CallExecute(benchmark::State& run, PyObject* instance)
{
    // Made once, outside the loop, so that no pass pays for building the method's name; the handle
    // releases it at the end.
    const bp::handle<> name(PyUnicode_InternFromString("execute"));
    for (auto _ : run)
    {
        // Returns a new reference, which has to be dropped on every pass, or null when the script
        // raised.
        PyObject* result = PyObject_CallMethodNoArgs(instance, name.get());
        if (!result)
        {
            PyErr_Print();
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            run.SkipWithError("execute raised");
            return;
        }
        Py_DECREF(result);
    }
}

// Needs main to have run kStep, since the class is fetched by name. No machine takes part: the
// instance gets its state directly, and making it is not timed.
void CApiSameMethod(benchmark::State& run)
{
    const auto state = std::make_shared<cState>(0.f, "Counter");
    const bp::object instance = cPythonScriptEngine::GetInstance().GetGlobal("Step")(state);
    CallExecute(run, instance.ptr());
}
BENCHMARK(CApiSameMethod);

// PlainStep takes no argument because it makes its own state.
void CApiPlainState(benchmark::State& run)
{
    const bp::object instance = cPythonScriptEngine::GetInstance().GetGlobal("PlainStep")();
    CallExecute(run, instance.ptr());
}
BENCHMARK(CApiPlainState);

class cRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps each time under its full name, in which an aggregate carries a suffix such as
    // "_median". Under repetitions the plain name is written again each time and ends up with the
    // last one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            mNanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Divides the first time by the second: 300 over 200 prints 1.50. Prints nothing if either
    // benchmark did not run, for example when a filter left it out.
    void PrintRatio(const char* name, const std::string& ours, const std::string& floor) const
    {
        // With repetitions, the medians.
        const auto find = [this](const std::string& name) {
            const auto median = mNanoseconds.find(name + "_median");
            return median != mNanoseconds.end() ? median : mNanoseconds.find(name);
        };
        const auto o = find(ours);
        const auto f = find(floor);
        if (o != mNanoseconds.end() && f != mNanoseconds.end() && f->second > 0)
            std::printf("%s %.2f\n", name, o->second / f->second);
    }

private:
    std::map<std::string, double> mNanoseconds;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!RegisterPythonScripting())
        return 2;
    cPythonScriptEngine& engine = cPythonScriptEngine::GetInstance();
    // Both classes must exist before the benchmarks run, as the C-API ones look them up among the
    // engine's globals.
    if (!engine.RunScript("Step", kStep) || !engine.RunScript("PlainStep", kPlainStep))
    {
        std::fprintf(stderr, "%s\n", engine.GetErrorText().c_str());
        return 2;
    }
    {
        cRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatio("scripted_step_vs_capi_same_method", "ScriptedAdvance", "CApiSameMethod");
        reporter.PrintRatio("scripted_step_vs_capi_plain_state", "ScriptedAdvance", "CApiPlainState");
    }
    // Comes after the runs, when the benchmarks' own handles to Python objects have gone out of
    // scope while the interpreter was still up.
    UnregisterPythonScripting();
    benchmark::Shutdown();
}
