#pragma once

#include "graph/drawing/drawobject.h"
#include "graph/model/edge.h"

namespace mfg
{

// An edge with its line, arrowheads, label and end label slots.
class DrawEdge : public Edge, public DrawObject
{
public:
    DrawEdge(Graph* graph, Object* tail, Object* head);

protected:
    ~DrawEdge() override;

private:
    std::array<DrawInfo, kDrawSlotCount> mSlotInfos; // every slot, in slot order
};

} // namespace mfg
