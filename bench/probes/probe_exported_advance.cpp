// The exported C++ class of the 100-state ring (made at build time by
// `mallowick --export-cpp`) against the plain loop of floorring.h, in turns
// in one process: each round times a batch of the class's Advance, then one
// of the floor, and prints "OURS THEIRS" in nanoseconds a step.
// usage: probe_exported_advance [--steps N] [--floor-steps N] [--repeat R]
#include "probeoptions.h"
#include "ring100.h"

#include "floorring.h"

int main(int argc, char** argv)
{
    const long steps = probe::Option(argc, argv, "--steps", 20'000'000);
    const long floorSteps = probe::Option(argc, argv, "--floor-steps", steps);
    const long repeat = probe::Option(argc, argv, "--repeat", 7);

    Ring100 machine;
    machine.Reset();
    for (long i = 0; i < steps / 10; ++i)
        machine.Advance();
    std::vector<floorring::FloorState> ring = floorring::Ring(static_cast<long>(Ring100::kStates));
    std::uint32_t current = floorring::Run(ring, 0, floorSteps / 10);
    for (long r = 0; r < repeat; ++r)
    {
        const auto start = probe::Clock::now();
        for (long i = 0; i < steps; ++i)
            machine.Advance();
        const double ours = probe::NanosecondsSince(start, steps);
        const auto floorStart = probe::Clock::now();
        current = floorring::Run(ring, current, floorSteps);
        std::printf("%.4f %.4f\n", ours, probe::NanosecondsSince(floorStart, floorSteps));
    }
    // Both results are printed so that the compiler cannot drop either loop.
    std::fprintf(stderr, "exported state %zu value %g; floor state %u value %g\n", machine.current(),
                 static_cast<double>(machine.value(machine.current())), current,
                 static_cast<double>(ring[current].value));
}
