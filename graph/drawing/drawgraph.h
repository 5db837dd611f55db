#pragma once

#include <istream>

#include "graph/drawing/drawedge.h"
#include "graph/drawing/drawnode.h"
#include "graph/drawing/drawsubgraph.h"
#include "graph/model/graph.h"

namespace mfg
{

// A graph whose objects carry drawing slots, read from laid-out DOT text.
class DrawGraph : public Graph
{
public:
    DrawGraph() = default;
    ~DrawGraph() override;

    // Replaces the graph with the one in `in`, then numbers its objects and
    // builds their drawing commands. False when the text did not parse; the
    // graph then holds what was read before the error, drawable as far as it
    // goes.
    bool Read(std::istream& in);

    // Fills the drawing slots of the whole graph (start null) or of one
    // subgraph, its nested subgraphs and its nodes, from the objects' own
    // attributes. Subgraphs are visited before the nodes of their parent, as
    // they are painted.
    void BuildDrawCommands(DrawSubgraph* start);

    void CopyFrom(Graph* source) override;
    Node* CreateNode(Object* parent) override;
    Edge* CreateEdge(Object* tail, Object* head) override;
    Subgraph* CreateSubgraph(Object* parent) override;
};

} // namespace mfg
