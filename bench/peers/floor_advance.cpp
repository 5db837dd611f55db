// The floor of one Advance on the 100-state ring (see floorring.h), alone.
// Prints the nanoseconds per step of each timed batch, one a line.
#include "floorring.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

long Option(int argc, char** argv, const std::string& name, long fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name)
            return std::strtol(argv[i + 1], nullptr, 10);
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const long count = Option(argc, argv, "--states", 100);
    const long steps = Option(argc, argv, "--steps", 20'000'000);
    const long repeat = Option(argc, argv, "--repeat", 7);

    std::vector<floorring::FloorState> states = floorring::Ring(count);
    std::uint32_t current = floorring::Run(states, 0, steps / 10);
    for (long r = 0; r < repeat; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        current = floorring::Run(states, current, steps);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        std::printf("%.4f\n", took.count() / static_cast<double>(steps));
    }
    // The result is printed so that the compiler cannot drop the loop.
    std::fprintf(stderr, "state %u value %g\n", current, static_cast<double>(states[current].value));
}
