/*
 * Gives a node two drawing slots, shape and label; HasSlot is false for the others.
 */
#include "graph/drawing/drawnode.h"

namespace mfg
{

DrawNode::DrawNode(Graph* graph, Object* parent) : Node(graph, parent)
{
    AddSlot(this, OBJECT_KIND_NODE, DRAW_SLOT_DRAW);
    AddSlot(this, OBJECT_KIND_NODE, DRAW_SLOT_LABEL);
}

DrawNode::~DrawNode()
{
    FreeSlots();
}

} // namespace mfg
