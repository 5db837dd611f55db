#include "graph/drawing/drawsubgraph.h"

namespace mfg
{

DrawSubgraph::DrawSubgraph(Graph* graph, Object* parent)
    : Subgraph(graph, parent), mSlotInfos{DrawInfo(this, OBJECT_KIND_SUBGRAPH, DRAW_SLOT_DRAW),
                                          DrawInfo(this, OBJECT_KIND_SUBGRAPH, DRAW_SLOT_LABEL)}
{
    for (DrawInfo& info : mSlotInfos)
        AddSlot(info);
}

DrawSubgraph::~DrawSubgraph()
{
    FreeSlots();
}

} // namespace mfg
