// Time from starting the mallowick executable to its first painted window,
// beside a bare Qt window started and quit the same way, in the same run.
// Both quit as soon as they have painted; runs alternate so that both see
// the same machine load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
double RunSeconds(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string WorkedExample()
{
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/mallowick-startup-" + std::to_string(getpid()) + ".stm";
    std::ofstream out(path, std::ios::binary);
    out << "<states>\r\nIdle\r\nBusy\r\n</states>\r\n<state>\r\nIdle\r\n0\r\n<enter_action>\r\nAdd\r\n1\r\n"
           "<trans>\r\n>\r\nBusy\r\n3\r\n</state>\r\n<state>\r\nBusy\r\n1.5\r\n<iterate_action>\r\nPython\r\n"
           "Decay\r\n94\r\nfrom ZEPHRAN import *\r\nclass Decay(PythonScriptedAction):\r\n    def execute(self):\r\n"
           "        pass\r\n<trans>\r\n<=\r\nIdle\r\n0.25\r\n</state>\r\n";
    return path;
}

void Startup(benchmark::State& state, bool withFile)
{
    setenv("MALLOWICK_QUIT_AFTER_FIRST_PAINT", "1", 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<std::string> editor{MALLOWICK_EXECUTABLE};
    std::string file;
    if (withFile)
    {
        file = WorkedExample();
        editor.push_back(file);
    }
    const std::vector<std::string> bare{MALLOWICK_BARE_WINDOW};
    const std::vector<std::string> bareWithText{MALLOWICK_BARE_WINDOW, "--text"};

    // One run of each first, so that neither pays for a cold disk cache.
    RunSeconds(editor);
    RunSeconds(bare);
    RunSeconds(bareWithText);
    std::vector<double> editorTimes;
    std::vector<double> bareTimes;
    std::vector<double> textTimes;
    for (auto _ : state)
    {
        const double e = RunSeconds(editor);
        const double b = RunSeconds(bare);
        const double t = RunSeconds(bareWithText);
        if (e < 0 || b < 0 || t < 0)
        {
            state.SkipWithError("a program did not start and quit cleanly");
            break;
        }
        editorTimes.push_back(e);
        bareTimes.push_back(b);
        textTimes.push_back(t);
        state.SetIterationTime(e);
    }
    if (!file.empty())
        std::remove(file.c_str());
    const double editorMedian = Median(editorTimes);
    const double bareMedian = Median(bareTimes);
    state.counters["mallowick_ms"] = editorMedian * 1000;
    state.counters["bare_qt_ms"] = bareMedian * 1000;
    const double textMedian = Median(textTimes);
    state.counters["bare_qt_text_ms"] = textMedian * 1000;
    state.counters["ratio"] = bareMedian > 0 ? editorMedian / bareMedian : 0;
    state.counters["ratio_vs_text"] = textMedian > 0 ? editorMedian / textMedian : 0;
}

void BM_StartupEmptyVsBareQt(benchmark::State& state)
{
    Startup(state, false);
}
void BM_StartupWorkedExampleVsBareQt(benchmark::State& state)
{
    Startup(state, true);
}
BENCHMARK(BM_StartupEmptyVsBareQt)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWorkedExampleVsBareQt)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
