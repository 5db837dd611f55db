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

    NodeList& GetNodes() { return nodes_; }
    const NodeList& GetNodes() const { return nodes_; }
    SubgraphList& GetSubgraphs() { return subgraphs_; }
    const SubgraphList& GetSubgraphs() const { return subgraphs_; }

    void Notify(Object* subject, int event, Object* other) override;

protected:
    ~Subgraph() override;

private:
    NodeList nodes_;
    SubgraphList subgraphs_;
};

} // namespace mfg
