// The floor of one Advance: the 100-state ring computed by a plain loop over
// plain data, with no virtual calls and no shared pointers. Each state has an
// On Enter "Add 1" action and one ">= 0" transition to the next state; the
// loop keeps the same generality as the machine (an action kind, a
// comparator kind and a target per state) so that it does the same work.
// Prints the nanoseconds per step of each timed batch, one a line.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

enum class Op : std::uint8_t
{
    Add,
    Subtract,
    Multiply
};
enum class Compare : std::uint8_t
{
    Less,
    AtLeast
};

struct FloorState
{
    float value = 0.0f;
    Op enterOp = Op::Add;
    float enterParam = 1.0f;
    Compare compare = Compare::AtLeast;
    float threshold = 0.0f;
    std::uint32_t target = 0;
};

void Enter(FloorState& s)
{
    switch (s.enterOp)
    {
    case Op::Add:
        s.value += s.enterParam;
        break;
    case Op::Subtract:
        s.value -= s.enterParam;
        break;
    case Op::Multiply:
        s.value *= s.enterParam;
        break;
    }
}

bool Fires(const FloorState& s)
{
    switch (s.compare)
    {
    case Compare::Less:
        return s.value < s.threshold;
    case Compare::AtLeast:
        return s.value >= s.threshold;
    }
    return false;
}

std::uint32_t Run(std::vector<FloorState>& states, std::uint32_t current, long steps)
{
    for (long i = 0; i < steps; ++i)
    {
        if (Fires(states[current]))
        {
            current = states[current].target;
            Enter(states[current]);
        }
    }
    return current;
}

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

    std::vector<FloorState> states(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i)
        states[static_cast<std::size_t>(i)].target = static_cast<std::uint32_t>((i + 1) % count);

    std::uint32_t current = Run(states, 0, steps / 10);
    for (long r = 0; r < repeat; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        current = Run(states, current, steps);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        std::printf("%.4f\n", took.count() / static_cast<double>(steps));
    }
    // The result is printed so that the compiler cannot drop the loop.
    std::fprintf(stderr, "state %u value %g\n", current, static_cast<double>(states[current].value));
}
