/*
 * Applies the graph's notifications to a node's edge lists and parent, once the constructor has
 * registered the node and asked for its place; a self-loop is held in both lists.
 */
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
    // Has to happen in this destructor: the graph walks both edge lists, which are gone by the
    // time ~Object runs.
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
            mInEdges.Append(edge);
        break;
    case OBJECT_EVENT_ADD_OUT_EDGE:
        if (edge)
            mOutEdges.Append(edge);
        break;
    case OBJECT_EVENT_REMOVE_IN_EDGE:
        if (edge)
            mInEdges.Remove(edge);
        break;
    case OBJECT_EVENT_REMOVE_OUT_EDGE:
        if (edge)
            mOutEdges.Remove(edge);
        break;
    case OBJECT_EVENT_PARENT:
        AssignParent(other);
        break;
    default:
        break;
    }
}

} // namespace mfg
