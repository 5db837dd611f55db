#include "graph/drawing/drawobject.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "graph/drawing/xdotdecoder.h"
#include "graph/model/attriblist.h"

namespace mfg
{
namespace
{

// The slots' attributes in byte order, with the slot each fills.
struct SlotAttribute
{
    std::string_view name;
    int slot;
};
constexpr SlotAttribute kSlotsByName[kDrawSlotCount] = {
    {"_draw_", DRAW_SLOT_DRAW},   {"_hdraw_", DRAW_SLOT_HEAD}, {"_hldraw_", DRAW_SLOT_HEAD_LABEL},
    {"_ldraw_", DRAW_SLOT_LABEL}, {"_tdraw_", DRAW_SLOT_TAIL}, {"_tldraw_", DRAW_SLOT_TAIL_LABEL},
};
// The merge in SlotTexts moves forward only, so a name out of byte order could be passed over and
// its slot left without text.
static_assert(std::is_sorted(std::begin(kSlotsByName), std::end(kSlotsByName),
                             [](const SlotAttribute& a, const SlotAttribute& b) { return a.name < b.name; }));

// The xdot text of every slot, found in one merge with the sorted list.
std::array<std::string_view, kDrawSlotCount> SlotTexts(const AttribList& list)
{
    std::array<std::string_view, kDrawSlotCount> texts{};
    auto entry = list.begin();
    std::size_t i = 0;
    while (entry != list.end() && i < kDrawSlotCount)
    {
        const int order = std::string_view(entry->first).compare(kSlotsByName[i].name);
        if (order < 0)
        {
            ++entry;
        }
        else if (order > 0)
        {
            // The list has already passed this name, so the object lacks the attribute and its
            // text stays an empty view.
            ++i;
        }
        else
        {
            // The view points into the list's own string, so the list must stay unchanged while
            // the texts are in use.
            texts[static_cast<std::size_t>(kSlotsByName[i].slot)] = entry->second;
            ++entry;
            ++i;
        }
    }
    return texts;
}

} // namespace

void DrawObject::LoadSlot(const AttribList& list, int slot)
{
    GetDrawInfo(slot).Load(list, kDrawSlotAttributes[slot]);
}

void DrawObject::LoadSlots(const AttribList& list)
{
    const auto texts = SlotTexts(list);
    const StyleAttribs attribs(list);
    // At most two styles are worked out per object, each when the first slot needing it comes up.
    // Sharing them relies on all slots of an object having the same owner kind.
    std::optional<DrawStyle> style, endLabelStyle;
    for (int slot = 0; slot < kDrawSlotCount; ++slot)
    {
        if (!HasSlot(slot))
            continue;
        DrawInfo& info = GetDrawInfo(slot);
        DecodeXdot(texts[static_cast<std::size_t>(slot)], info);
        const bool endLabel = slot == DRAW_SLOT_HEAD_LABEL || slot == DRAW_SLOT_TAIL_LABEL;
        std::optional<DrawStyle>& shared = endLabel ? endLabelStyle : style;
        if (!shared)
            shared = attribs.StyleOf(endLabel, info.GetOwnerKind());
        info.SetStyle(*shared);
    }
}

} // namespace mfg
