#pragma once

#include "graph/model/attriblist.h"

#include <vector>

namespace mfg
{

class Graph;

// Object kinds, also the kinds of attribute sets.
enum ObjectKind : int
{
    OBJECT_KIND_NODE = 0,     // a node; as a set: node attributes or a subgraph's node defaults
    OBJECT_KIND_EDGE = 1,     // an edge; as a set: edge attributes or a subgraph's edge defaults
    OBJECT_KIND_SUBGRAPH = 2, // a subgraph; as a set: a subgraph's own attributes
};

struct AttribSet
{
    int kind;
    AttribList list;
};

// Base of nodes, edges and subgraphs. Objects never change the graph's lists
// or each other's links themselves: they announce every change to their
// graph (Graph::Notify), which tells every object involved (Notify here).
// Objects are made only by the graph's factories and destroyed only by the
// graph, which owns them.
class Object
{
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetKind() const { return mKind; }
    Object* GetParent() const { return mParent; }
    Graph* GetGraph() const { return mGraph; }

    // The object's own attributes: its first attribute set.
    AttribList& GetAttribs() { return mSets.front().list; }
    const AttribList& GetAttribs() const { return mSets.front().list; }
    // The first set of that kind, or the object's own attributes when it has none.
    AttribList& GetAttribs(int kind);
    const AttribList& GetAttribs(int kind) const;

    void AddAttribSet(int kind);
    int GetAttribSetCount() const { return static_cast<int>(mSets.size()); }
    int GetAttribSetKind(int i) const { return mSets.at(static_cast<std::size_t>(i)).kind; }

    // Asks the graph to move this object under the subgraph parent (null: the root).
    void SetParent(Object* parent);

    virtual void Notify(Object* subject, int event, Object* other) = 0;

protected:
    Object(Graph* graph, int kind);
    virtual ~Object() = default;

    // Registers a freshly built object with its graph, and takes it back out
    // when it is destroyed or the rest of its construction fails.
    void AnnounceCreated();
    void AnnounceDestroyed() noexcept;
    // AnnounceCreated, then SetParent(parent); where the move fails the
    // object is taken back out before the failure goes on.
    void AnnounceCreatedUnder(Object* parent);

    void AssignParent(Object* parent) { mParent = parent; }

private:
    friend class Graph;

    int mKind;
    std::vector<AttribSet> mSets;
    Object* mParent = nullptr;
    Graph* mGraph;
};

// Copies every attribute set of source into the set of the same kind in target.
void CopyAttribs(const Object* source, Object* target);

} // namespace mfg
