/*
 * Routes changes of an edge's ends through the graph: the setters only send a request, and the
 * graph updates the nodes' edge lists and then calls Notify, which stores the pointer.
 */
#include "graph/model/edge.h"

#include "graph/model/events.h"
#include "graph/model/graph.h"
#include "graph/model/node.h"

namespace mfg
{

Edge::Edge(Graph* graph, Object* tail, Object* head) : Object(graph, OBJECT_KIND_EDGE)
{
    AddAttribSet(OBJECT_KIND_EDGE);
    AnnounceCreated();
    // ~Edge does not run when the constructor throws, so the graph must be told here or it would
    // keep pointers to freed memory.
    try
    {
        if (tail != nullptr)
            SetTail(tail);
        if (head != nullptr)
            SetHead(head);
    }
    catch (...)
    {
        AnnounceDestroyed();
        throw;
    }
}

Edge::~Edge()
{
    AnnounceDestroyed();
}

void Edge::SetHead(Object* node)
{
    GetGraph()->Notify(this, GRAPH_EVENT_SET_HEAD, node);
}

void Edge::SetTail(Object* node)
{
    GetGraph()->Notify(this, GRAPH_EVENT_SET_TAIL, node);
}

void Edge::Notify(Object* /*subject*/, int event, Object* other)
{
    // Anything but a node counts as null and clears the end.
    const bool otherIsNode = other != nullptr && other->GetKind() == OBJECT_KIND_NODE;
    auto* node = otherIsNode ? static_cast<Node*>(other) : nullptr;
    switch (event)
    {
    case OBJECT_EVENT_HEAD:
        mHead = node;
        break;
    case OBJECT_EVENT_TAIL:
        mTail = node;
        break;
    default:
        break;
    }
}

} // namespace mfg
