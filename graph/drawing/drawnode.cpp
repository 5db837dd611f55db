#include "graph/drawing/drawnode.h"

namespace mfg
{

DrawNode::DrawNode(Graph* graph, Object* parent)
    : Node(graph, parent), mSlotInfos{DrawInfo(this, OBJECT_KIND_NODE, DRAW_SLOT_DRAW),
                                      DrawInfo(this, OBJECT_KIND_NODE, DRAW_SLOT_LABEL)}
{
    for (DrawInfo& info : mSlotInfos)
        AddSlot(info);
}

DrawNode::~DrawNode()
{
    FreeSlots();
}

} // namespace mfg
