#pragma once

#include "model/modeltypes.h"
#include "model/state.h"

#include <stdexcept>

// Which of a state's three action lists: run on entering the state, on every
// step while it is current, and on leaving it.
enum class ActionListKind
{
    Enter,
    Iterate,
    Exit
};

inline ActionList& ActionListOf(cState& state, ActionListKind kind)
{
    switch (kind)
    {
    case ActionListKind::Enter:
        return state.GetEnterActions();
    case ActionListKind::Iterate:
        return state.GetIterateActions();
    case ActionListKind::Exit:
        return state.GetExitActions();
    }
    throw std::logic_error("Invalid Action View Mode!");
}
