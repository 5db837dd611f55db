#pragma once

#include "graph/model/object.h"
#include "graph/model/objectlists.h"

namespace mfg
{

class Node : public Object
{
public:
    // Registers with graph and goes under parent (null: the root).
    Node(Graph* graph, Object* parent);

    EdgeList& GetOutEdges() { return mOutEdges; }
    const EdgeList& GetOutEdges() const { return mOutEdges; }
    EdgeList& GetInEdges() { return mInEdges; }
    const EdgeList& GetInEdges() const { return mInEdges; }

    void Notify(Object* subject, int event, Object* other) override;

protected:
    ~Node() override;

private:
    EdgeList mOutEdges; // edges whose tail is this node
    EdgeList mInEdges;  // edges whose head is this node
};

} // namespace mfg
