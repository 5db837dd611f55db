#include "graph/drawing/drawgraph.h"

namespace mfg
{
namespace
{

// The objects of a DrawGraph are all made by its factories; anything else
// (a graph subclass with factories of its own) simply has nothing to draw.
template <typename Drawable, typename Model>
Drawable* AsDrawable(Model* object)
{
    return dynamic_cast<Drawable*>(object);
}

} // namespace

DrawGraph::~DrawGraph()
{
    // While this graph is still whole, so that the objects go before it.
    Clear();
}

void DrawGraph::BuildDrawCommands(DrawSubgraph* start)
{
    const bool top = start == nullptr;
    if (top)
    {
        start = AsDrawable<DrawSubgraph>(GetRoot());
        if (start == nullptr)
            return;
    }
    start->LoadSlots(start->GetAttribs());
    for (Subgraph* child : start->GetSubgraphs())
        if (auto* drawable = AsDrawable<DrawSubgraph>(child))
            BuildDrawCommands(drawable);
    for (Node* node : start->GetNodes())
        if (auto* drawable = AsDrawable<DrawNode>(node))
            drawable->LoadSlots(node->GetAttribs());
    if (!top)
        return;
    for (Edge* edge : GetEdges())
        if (auto* drawable = AsDrawable<DrawEdge>(edge))
            drawable->LoadSlots(edge->GetAttribs());
}

void DrawGraph::CopyFrom(Graph* source)
{
    Graph::CopyFrom(source);
    BuildDrawCommands(nullptr);
}

Node* DrawGraph::CreateNode(Object* parent)
{
    return new DrawNode(this, parent);
}

Edge* DrawGraph::CreateEdge(Object* tail, Object* head)
{
    return new DrawEdge(this, tail, head);
}

Subgraph* DrawGraph::CreateSubgraph(Object* parent)
{
    return new DrawSubgraph(this, parent);
}

} // namespace mfg
