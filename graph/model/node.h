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

    EdgeList& GetOutEdges() { return outEdges_; }
    const EdgeList& GetOutEdges() const { return outEdges_; }
    EdgeList& GetInEdges() { return inEdges_; }
    const EdgeList& GetInEdges() const { return inEdges_; }

    void Notify(Object* subject, int event, Object* other) override;

protected:
    ~Node() override;

private:
    EdgeList outEdges_; // edges whose tail is this node
    EdgeList inEdges_;  // edges whose head is this node
};

} // namespace mfg
