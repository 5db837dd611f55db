#pragma once

#include "graph/model/attriblist.h"
#include "graph/model/basegraph.h"
#include "graph/model/edge.h"
#include "graph/model/events.h"
#include "graph/model/node.h"
#include "graph/model/object.h"
#include "graph/model/objectlists.h"
#include "graph/model/subgraph.h"

#include <map>
#include <unordered_map>

namespace mfg
{

// A graph of nodes, edges and subgraphs under one root subgraph. The graph
// owns every object made by its factories, numbers them, and keeps its lists
// and the objects' links consistent as objects announce their changes.
class Graph : public BaseGraph
{
public:
    Graph() = default;
    ~Graph() override;

    NodeList& GetNodes() { return mNodes; }
    const NodeList& GetNodes() const { return mNodes; }
    EdgeList& GetEdges() { return mEdges; }
    const EdgeList& GetEdges() const { return mEdges; }
    SubgraphList& GetSubgraphs() { return mSubgraphs; }
    const SubgraphList& GetSubgraphs() const { return mSubgraphs; }

    // The root subgraph, made on the first call; null only when making it
    // ran out of memory.
    Subgraph* GetRoot();

    // A null parent means the root; a null tail or head leaves that end unset.
    virtual Node* CreateNode(Object* parent);
    virtual Edge* CreateEdge(Object* tail, Object* head);
    virtual Subgraph* CreateSubgraph(Object* parent);

    // Destroys every object; identifiers start again at 1.
    void Clear();
    // Re-numbers the objects, each from its "_mfg_uid" attribute when it has
    // one (which is then removed), otherwise from the next free identifier.
    void RekeyIds();
    // Makes this graph a copy of source.
    virtual void CopyFrom(Graph* source);

    // The object's identifier, or 0 for an object not in this graph.
    int GetId(const Object* object) const;
    // The object with that identifier, or null.
    Object* GetObject(int id) const;

    void Notify(Object* subject, int event, Object* other) override;

protected:
    // Destroys every object, as Clear does, without detaching each from the
    // others and the graph's lists one by one: the lists are emptied at once
    // afterwards. Only for a graph whose announcements nobody else receives,
    // that is, whose Notify is this class's own.
    void ClearUnannounced() noexcept;

private:
    void Register(Object* subject);
    void Unregister(Object* subject) noexcept;
    void Detach(Object* subject) noexcept;
    void LinkEnd(Object* subject, int event, Object* other);
    void Reparent(Object* subject, Object* target);

    bool mCreatingRoot = false;
    bool mClearingUnannounced = false;
    NodeList mNodes;
    EdgeList mEdges;
    SubgraphList mSubgraphs;
    Subgraph* mRoot = nullptr;
    std::unordered_map<const Object*, int> mIds;
    std::map<int, Object*> mObjects;
    int mNextId = 1;
};

} // namespace mfg
