#include "graph/model/node.h"

#include "graph/model/edge.h"
#include "graph/model/events.h"

namespace mfg
{

Node::Node(Graph* graph, Object* parent) : Object(graph, OBJECT_KIND_NODE)
{
    AddAttribSet(OBJECT_KIND_NODE);
    AnnounceCreatedUnder(parent);
}

Node::~Node()
{
    AnnounceDestroyed();
}

void Node::Notify(Object* /*subject*/, int event, Object* other)
{
    const bool otherIsEdge = other != nullptr && other->GetKind() == OBJECT_KIND_EDGE;
    auto* edge = otherIsEdge ? static_cast<Edge*>(other) : nullptr;
    switch (event)
    {
    case OBJECT_EVENT_ADD_IN_EDGE:
        if (edge)
            inEdges_.Append(edge);
        break;
    case OBJECT_EVENT_ADD_OUT_EDGE:
        if (edge)
            outEdges_.Append(edge);
        break;
    case OBJECT_EVENT_REMOVE_IN_EDGE:
        if (edge)
            inEdges_.Remove(edge);
        break;
    case OBJECT_EVENT_REMOVE_OUT_EDGE:
        if (edge)
            outEdges_.Remove(edge);
        break;
    case OBJECT_EVENT_PARENT:
        AssignParent(other);
        break;
    default:
        break;
    }
}

} // namespace mfg
