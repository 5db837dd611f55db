#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "graph/drawing/drawinfo.h"

namespace mfg
{

// The drawing slots and the xdot attribute each is filled from. Nodes and
// subgraphs have the first two; edges all six.
enum DrawSlot : int
{
    DRAW_SLOT_DRAW = 0,       // "_draw_": the shape
    DRAW_SLOT_LABEL = 1,      // "_ldraw_": the label
    DRAW_SLOT_HEAD = 2,       // "_hdraw_": an edge's arrowhead
    DRAW_SLOT_TAIL = 3,       // "_tdraw_": an edge's arrowtail
    DRAW_SLOT_HEAD_LABEL = 4, // "_hldraw_": an edge's head label
    DRAW_SLOT_TAIL_LABEL = 5, // "_tldraw_": an edge's tail label
};

inline constexpr int kDrawSlotCount = 6;
inline constexpr const char* kDrawSlotAttributes[kDrawSlotCount] = {"_draw_",  "_ldraw_",  "_hdraw_",
                                                                    "_tdraw_", "_hldraw_", "_tldraw_"};

// Base of the drawable nodes, edges and subgraphs: their drawing slots.
class DrawObject
{
public:
    DrawObject() = default;
    DrawObject(const DrawObject&) = delete;
    DrawObject& operator=(const DrawObject&) = delete;
    virtual ~DrawObject() = default;

    // The slot must be one the object was made with.
    DrawInfo& GetDrawInfo(int slot) { return const_cast<DrawInfo&>(std::as_const(*this).GetDrawInfo(slot)); }
    const DrawInfo& GetDrawInfo(int slot) const
    {
        if (!HasSlot(slot))
            throw std::out_of_range("no such drawing slot");
        return *mSlots[static_cast<std::size_t>(slot)];
    }
    bool HasSlot(int slot) const
    {
        return slot >= 0 && slot < kDrawSlotCount && mSlots[static_cast<std::size_t>(slot)] != nullptr;
    }

    // Fills the slot from its xdot attribute among `list`.
    void LoadSlot(const AttribList& list, int slot);
    // Fills every slot of the object, as LoadSlot does one by one, reading the
    // attribute list once.
    void LoadSlots(const AttribList& list);

protected:
    // Makes info, held by the object itself, the slot info was made for.
    void AddSlot(DrawInfo& info) { mSlots.at(static_cast<std::size_t>(info.GetSlot())) = &info; }
    // Leaves the object without slots; the slots themselves go with the object.
    void FreeSlots() noexcept { mSlots.fill(nullptr); }

private:
    // The slots the object was made with, each held in place by the object
    // (a node has two, an edge six: no allocation per slot, and an object no
    // larger than its slots need), walked in slot order.
    std::array<DrawInfo*, kDrawSlotCount> mSlots{};
};

} // namespace mfg
