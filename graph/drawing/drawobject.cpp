#include "graph/drawing/drawobject.h"

namespace mfg {

void DrawObject::AddSlot(DrawObject* object, int kind, int slot) {
    slots_.insert_or_assign(slot, DrawInfo(object, kind, slot));
}

void DrawObject::LoadSlot(const AttribList& list, int slot) {
    GetDrawInfo(slot).Load(list, kDrawSlotAttributes[slot]);
}

}  // namespace mfg
