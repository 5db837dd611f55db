// Time from starting the mallowick executable to its first painted window,
// beside a bare Qt window with a label started the same way, in the same
// run. Each program stamps its first paint (CLOCK_MONOTONIC, printed as
// "first_paint_ns") and quits; runs alternate so that both see the same
// machine load, and the ratio is taken round by round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Milliseconds from the spawn to the first paint the program stamped, or a
// negative number when it did not start, stamp and quit cleanly.
double FirstPaintMs(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const long long start = MonotonicNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0)
    {
        close(out[0]);
        return -1;
    }
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::size_t at = text.find("first_paint_ns ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos)
        return -1;
    return static_cast<double>(std::atoll(text.c_str() + at + std::strlen("first_paint_ns ")) - start) / 1e6;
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

    // One run of each first, so that neither pays for a cold disk cache.
    FirstPaintMs(editor);
    FirstPaintMs(bare);
    std::vector<double> editorTimes;
    std::vector<double> bareTimes;
    std::vector<double> ratios;
    for (auto _ : state)
    {
        const double e = FirstPaintMs(editor);
        const double b = FirstPaintMs(bare);
        if (e < 0 || b < 0)
        {
            state.SkipWithError("a program did not start, stamp its first paint and quit cleanly");
            break;
        }
        editorTimes.push_back(e);
        bareTimes.push_back(b);
        ratios.push_back(e / b);
        state.SetIterationTime(e / 1000);
    }
    if (!file.empty())
        std::remove(file.c_str());
    state.counters["mallowick_ms"] = Median(editorTimes);
    state.counters["bare_qt_label_ms"] = Median(bareTimes);
    state.counters["ratio"] = Median(ratios);
    if (!ratios.empty())
    {
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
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
