#pragma once

#include "model/actionlistkind.h"

#include <cstddef>

class cObject;
class cState;

// One change an edit made to a machine, as the document reports it: which
// object, what happened to it and where it is. The pointers are borrowed and
// only identify the objects; an object removed may be gone by the time a
// later change is reported.
struct CMachineChange
{
    enum class eKind
    {
        // The object was put into its list at position.
        Inserted,
        // The object was taken out of its list from position.
        Removed,
        // The entry at position shows something else: a state's name or
        // initial value, or a new item that replaced the old one there.
        Changed,
        // The object went from position from to position.
        Moved,
    };
    enum class eObject
    {
        State,
        Action,
        Transition,
    };

    eKind kind = eKind::Changed;
    eObject object = eObject::State;
    // The state, action or transition touched; for a replacement, the new
    // item.
    const cObject* item = nullptr;
    // The item a replacement took the place of; null otherwise.
    const cObject* replaced = nullptr;
    // The state whose list holds the item; the state itself for a state.
    const cState* state = nullptr;
    // For an action: which of its state's lists.
    ActionListKind list = ActionListKind::Enter;
    std::size_t position = 0;
    std::size_t from = 0;

    bool operator==(const CMachineChange&) const = default;
};
