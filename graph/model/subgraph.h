#pragma once

#include "graph/model/object.h"
#include "graph/model/objectlists.h"

namespace mfg
{

// A subgraph, or the root that stands for the graph itself. Its attribute
// sets are its own (graph) attributes, then its node defaults, then its edge
// defaults.
class Subgraph : public Object
{
public:
    // Registers with graph and goes under parent (null: the root, or no
    // parent while the root itself is being made).
    Subgraph(Graph* graph, Object* parent);

    NodeList& GetNodes() { return mNodes; }
    const NodeList& GetNodes() const { return mNodes; }
    SubgraphList& GetSubgraphs() { return mSubgraphs; }
    const SubgraphList& GetSubgraphs() const { return mSubgraphs; }

    void Notify(Object* subject, int event, Object* other) override;

protected:
    ~Subgraph() override;

private:
    NodeList mNodes;
    SubgraphList mSubgraphs;
};

} // namespace mfg
