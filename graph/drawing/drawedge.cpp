/*
 * Gives an edge all six drawing slots at construction and destroys them in its destructor.
 */
#include "graph/drawing/drawedge.h"

namespace mfg
{

DrawEdge::DrawEdge(Graph* graph, Object* tail, Object* head) : Edge(graph, tail, head)
{
    for (int slot = 0; slot < kDrawSlotCount; ++slot)
        AddSlot(this, OBJECT_KIND_EDGE, slot);
}

DrawEdge::~DrawEdge()
{
    FreeSlots();
}

} // namespace mfg
