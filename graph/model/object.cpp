/*
 * Holds an object's attribute sets and turns its changes into messages to the graph, which calls
 * Notify on the objects concerned.
 */
#include "graph/model/object.h"

#include "graph/model/events.h"
#include "graph/model/graph.h"

namespace mfg
{

Object::Object(Graph* graph, int kind) : mKind(kind), mGraph(graph)
{
    // Up to three sets fit without moving, so references from GetAttribs survive adding them.
    mSets.reserve(3);
}

AttribList& Object::GetAttribs(int kind)
{
    for (AttribSet& set : mSets)
        if (set.kind == kind)
            return set.list;
    return GetAttribs();
}

const AttribList& Object::GetAttribs(int kind) const
{
    for (const AttribSet& set : mSets)
        if (set.kind == kind)
            return set.list;
    return GetAttribs();
}

void Object::AddAttribSet(int kind)
{
    mSets.push_back(AttribSet{kind, AttribList()});
}

void Object::SetParent(Object* parent)
{
    mGraph->Notify(this, GRAPH_EVENT_SET_PARENT, parent);
}

void Object::AnnounceCreated()
{
    mGraph->Notify(this, GRAPH_EVENT_CREATED, nullptr);
}

void Object::AnnounceDestroyed() noexcept
{
    mGraph->Notify(this, GRAPH_EVENT_DESTROYED, nullptr);
}

// Call it from the derived constructor's body: the move calls back into Notify, which is pure
// virtual while Object itself is being built.
void Object::AnnounceCreatedUnder(Object* parent)
{
    AnnounceCreated();
    try
    {
        SetParent(parent);
    }
    catch (...)
    {
        AnnounceDestroyed();
        throw;
    }
}

void CopyAttribs(const Object* source, Object* target)
{
    for (int i = 0; i < source->GetAttribSetCount(); ++i)
    {
        const int kind = source->GetAttribSetKind(i);
        // A kind the target lacks goes into its first set; entries already there under other names
        // stay.
        target->GetAttribs(kind).CopyFrom(source->GetAttribs(kind));
    }
}

} // namespace mfg
