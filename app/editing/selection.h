#pragma once

#include "model/actionlistkind.h"

#include <cstddef>
#include <memory>
#include <optional>

class cAction;
class cObject;
class cState;

// A place the user can select: the machine, a state, an action or a
// transition by its object, or an action folder by its state and list.
// Holds borrowed pointers, used as addresses only, so a spot stays usable
// after its object has left the machine.
struct CItemSpot
{
    const cObject* referent = nullptr;
    const cState* folderState = nullptr;
    ActionListKind folderList = ActionListKind::Enter;

    bool IsFolder() const { return folderState != nullptr; }
    bool IsEmpty() const { return referent == nullptr && folderState == nullptr; }
    static CItemSpot Folder(const cState& state, ActionListKind list) { return {nullptr, &state, list}; }
};

// What the editing commands work on, wherever the user picks it (the
// machine's tree): what is selected, and selecting something.
class CMachineSelection
{
public:
    virtual ~CMachineSelection() = default;

    // Empty when nothing is selected.
    virtual CItemSpot Selected() const = 0;
    // Selects the spot, opening what holds it, and scrolls reveal (or else
    // the spot) into view; nothing when the spot is not shown.
    virtual void Select(const CItemSpot& spot, const cObject* reveal = nullptr) = 0;
    // Where the selection goes once the item at spot is taken out: the item
    // after it beside it, else what holds it. Empty when the spot is not
    // shown.
    virtual CItemSpot AfterRemoving(const CItemSpot& spot) const = 0;
};

// Where an action stands in its state: the state, the list and the
// position; none when its state is gone or no list of it holds the action.
struct CActionPlace
{
    std::shared_ptr<cState> state;
    ActionListKind list = ActionListKind::Enter;
    std::size_t position = 0;
};
std::optional<CActionPlace> PlaceOfAction(const cAction& action);
