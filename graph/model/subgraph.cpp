/*
 * Keeps a subgraph's lists of nodes and subgraphs in step with the add and remove events sent to
 * it; nothing else here changes them. The constructor prepares the attribute sets and announces
 * the subgraph, and the destructor announces its end.
 */
#include "graph/model/subgraph.h"

#include "graph/model/events.h"
#include "graph/model/node.h"

namespace mfg
{

Subgraph::Subgraph(Graph* graph, Object* parent) : Object(graph, OBJECT_KIND_SUBGRAPH)
{
    AddAttribSet(OBJECT_KIND_SUBGRAPH);
    AddAttribSet(OBJECT_KIND_NODE);
    AddAttribSet(OBJECT_KIND_EDGE);
    // Comes last, so that whatever reacts to the announcement finds the three attribute sets in
    // place.
    AnnounceCreatedUnder(parent);
}

Subgraph::~Subgraph()
{
    AnnounceDestroyed();
}

void Subgraph::Notify(Object* /*subject*/, int event, Object* other)
{
    const int otherKind = other != nullptr ? other->GetKind() : -1;
    switch (event)
    {
    case OBJECT_EVENT_PARENT:
        AssignParent(other);
        break;
    case OBJECT_EVENT_ADD_NODE:
        // static_cast checks nothing itself, so the kind has to be tested first.
        if (otherKind == OBJECT_KIND_NODE)
            mNodes.Append(static_cast<Node*>(other));
        break;
    case OBJECT_EVENT_REMOVE_NODE:
        if (otherKind == OBJECT_KIND_NODE)
            mNodes.Remove(static_cast<Node*>(other));
        break;
    case OBJECT_EVENT_ADD_SUBGRAPH:
        if (otherKind == OBJECT_KIND_SUBGRAPH)
            mSubgraphs.Append(static_cast<Subgraph*>(other));
        break;
    case OBJECT_EVENT_REMOVE_SUBGRAPH:
        if (otherKind == OBJECT_KIND_SUBGRAPH)
            mSubgraphs.Remove(static_cast<Subgraph*>(other));
        break;
    default:
        break;
    }
}

} // namespace mfg
