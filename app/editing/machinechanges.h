#pragma once

#include "app/machinechange.h"

// The changes the edit commands report, made in one place so that every
// command describes the same kind of change the same way.

inline CMachineChange StateChange(CMachineChange::eKind kind, const cState& state, std::size_t position)
{
    CMachineChange change;
    change.kind = kind;
    change.object = CMachineChange::eObject::State;
    change.item = &state;
    change.state = &state;
    change.position = position;
    return change;
}

inline CMachineChange ActionChange(CMachineChange::eKind kind, const cObject& action, const cState& state,
                                   ActionListKind list, std::size_t position)
{
    CMachineChange change;
    change.kind = kind;
    change.object = CMachineChange::eObject::Action;
    change.item = &action;
    change.state = &state;
    change.list = list;
    change.position = position;
    return change;
}

inline CMachineChange TransitionChange(CMachineChange::eKind kind, const cObject& transition, const cState& source,
                                       std::size_t position)
{
    CMachineChange change;
    change.kind = kind;
    change.object = CMachineChange::eObject::Transition;
    change.item = &transition;
    change.state = &source;
    change.position = position;
    return change;
}

// The change, as the replacement of old.
inline CMachineChange Replacement(CMachineChange change, const cObject& old)
{
    change.replaced = &old;
    return change;
}

// The change, as a move from position from.
inline CMachineChange Move(CMachineChange change, std::size_t from)
{
    change.from = from;
    return change;
}
