// Mallowick's Advance on a machine file: load, Reset, then timed batches of
// steps. With --versus-floor, each round also times the plain loop of
// floorring.h on a ring of as many states, in the same process.
// usage: probe_advance MACHINE.stm [--steps N] [--repeat R] [--versus-floor [--floor-steps N]]
#include "probemachine.h"

#include "floorring.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MACHINE.stm [--steps N] [--repeat R] [--versus-floor [--floor-steps N]]\n",
                     argv[0]);
        return 2;
    }
    const long steps = probe::Option(argc, argv, "--steps", 2'000'000);
    const long repeat = probe::Option(argc, argv, "--repeat", 7);
    const bool versusFloor = probe::Flag(argc, argv, "--versus-floor");
    const long floorSteps = probe::Option(argc, argv, "--floor-steps", steps * 10);

    cStateMachine machine;
    probe::LoadAndReset(argv[1], machine);
    for (long i = 0; i < steps / 10; ++i)
        machine.Advance();
    std::vector<floorring::FloorState> ring = floorring::Ring(static_cast<long>(machine.GetStates().size()));
    std::uint32_t current = floorring::Run(ring, 0, floorSteps / 10);
    for (long r = 0; r < repeat; ++r)
    {
        const auto start = probe::Clock::now();
        for (long i = 0; i < steps; ++i)
            machine.Advance();
        const double ours = probe::NanosecondsSince(start, steps);
        if (!versusFloor)
        {
            std::printf("%.3f\n", ours);
            continue;
        }
        const auto floorStart = probe::Clock::now();
        current = floorring::Run(ring, current, floorSteps);
        std::printf("%.3f %.4f\n", ours, probe::NanosecondsSince(floorStart, floorSteps));
    }
    // The floor's result is printed so that the compiler cannot drop its loop.
    std::fprintf(stderr, "floor state %u value %g\n", current, static_cast<double>(ring[current].value));
}
