#pragma once

#include "graph/drawing/drawobject.h"
#include "graph/model/node.h"

namespace mfg
{

// A node with its shape and label slots.
class DrawNode : public Node, public DrawObject
{
public:
    DrawNode(Graph* graph, Object* parent);

protected:
    ~DrawNode() override;

private:
    std::array<DrawInfo, 2> mSlotInfos; // shape and label
};

} // namespace mfg
