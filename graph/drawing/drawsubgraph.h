#pragma once

#include "graph/drawing/drawobject.h"
#include "graph/model/subgraph.h"

namespace mfg
{

// A subgraph (or the root) with its background and label slots.
class DrawSubgraph : public Subgraph, public DrawObject
{
public:
    DrawSubgraph(Graph* graph, Object* parent);

protected:
    ~DrawSubgraph() override;

private:
    std::array<DrawInfo, 2> mSlotInfos; // background and label
};

} // namespace mfg
