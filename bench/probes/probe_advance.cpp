// Mallowick's Advance on a machine file: load, Reset, then timed batches of
// steps. usage: probe_advance MACHINE.stm [--steps N] [--repeat R]
#include "probeoptions.h"

#include "model/statemachine.h"

#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MACHINE.stm [--steps N] [--repeat R]\n", argv[0]);
        return 2;
    }
    const long steps = probe::Option(argc, argv, "--steps", 2'000'000);
    const long repeat = probe::Option(argc, argv, "--repeat", 7);

    std::istringstream in(probe::ReadFile(argv[1]));
    cStateMachine machine;
    if (!machine.Load(in))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], machine.GetLoadError().reason.c_str());
        return 2;
    }
    machine.Reset();
    for (long i = 0; i < steps / 10; ++i)
        machine.Advance();
    for (long r = 0; r < repeat; ++r)
    {
        const auto start = probe::Clock::now();
        for (long i = 0; i < steps; ++i)
            machine.Advance();
        std::printf("%.3f\n", probe::NanosecondsSince(start, steps));
    }
}
