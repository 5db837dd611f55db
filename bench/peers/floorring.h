#pragma once

// The floor of one Advance: the ring computed by a plain loop over plain
// data, with no virtual calls and no shared pointers. Each state has an On
// Enter "Add 1" action and one ">= 0" transition to the next state; the loop
// keeps the same generality as the machine (an action kind, a comparator
// kind and a target per state) so that it does the same work. Shared by the
// floor peer and the probe that times both sides in one process.
#include <cstdint>
#include <vector>

namespace floorring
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

inline void Enter(FloorState& s)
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

inline bool Fires(const FloorState& s)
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

inline std::uint32_t Run(std::vector<FloorState>& states, std::uint32_t current, long steps)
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

inline std::vector<FloorState> Ring(long count)
{
    std::vector<FloorState> states(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i)
        states[static_cast<std::size_t>(i)].target = static_cast<std::uint32_t>((i + 1) % count);
    return states;
}

} // namespace floorring
