#include "graph/drawing/drawedge.h"

namespace mfg
{

DrawEdge::DrawEdge(Graph* graph, Object* tail, Object* head)
    : Edge(graph, tail, head), mSlotInfos{DrawInfo(this, OBJECT_KIND_EDGE, DRAW_SLOT_DRAW),
                                          DrawInfo(this, OBJECT_KIND_EDGE, DRAW_SLOT_LABEL),
                                          DrawInfo(this, OBJECT_KIND_EDGE, DRAW_SLOT_HEAD),
                                          DrawInfo(this, OBJECT_KIND_EDGE, DRAW_SLOT_TAIL),
                                          DrawInfo(this, OBJECT_KIND_EDGE, DRAW_SLOT_HEAD_LABEL),
                                          DrawInfo(this, OBJECT_KIND_EDGE, DRAW_SLOT_TAIL_LABEL)}
{
    for (DrawInfo& info : mSlotInfos)
        AddSlot(info);
}

DrawEdge::~DrawEdge()
{
    FreeSlots();
}

} // namespace mfg
