// Loading a machine file from memory, timed, and the process's peak resident
// memory with the machine loaded. usage: probe_load MACHINE.stm [--repeat R]
// Prints the nanoseconds per load, one a line, then "peak_rss_kb N".
#include "probeoptions.h"

#include "model/statemachine.h"

#include <sys/resource.h>

#include <memory>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MACHINE.stm [--repeat R]\n", argv[0]);
        return 2;
    }
    const long repeat = probe::Option(argc, argv, "--repeat", 7);
    const std::string text = probe::ReadFile(argv[1]);

    // One load first, so that the peak memory is that of one machine loaded.
    auto machine = std::make_unique<cStateMachine>();
    std::istringstream first(text);
    if (!machine->Load(first))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], machine->GetLoadError().reason.c_str());
        return 2;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long peakKb = usage.ru_maxrss;
    machine.reset();

    for (long r = 0; r < repeat; ++r)
    {
        std::istringstream in(text);
        const auto start = probe::Clock::now();
        cStateMachine loaded;
        loaded.Load(in);
        std::printf("%.0f\n", probe::NanosecondsSince(start, 1));
    }
    std::printf("peak_rss_kb %ld\n", peakKb);
}
