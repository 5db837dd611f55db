/*
 * Gives a subgraph two drawing slots, background and label, and destroys them in its destructor.
 */
#include "graph/drawing/drawsubgraph.h"

namespace mfg
{

DrawSubgraph::DrawSubgraph(Graph* graph, Object* parent) : Subgraph(graph, parent)
{
    AddSlot(this, OBJECT_KIND_SUBGRAPH, DRAW_SLOT_DRAW);
    AddSlot(this, OBJECT_KIND_SUBGRAPH, DRAW_SLOT_LABEL);
}

DrawSubgraph::~DrawSubgraph()
{
    FreeSlots();
}

} // namespace mfg
