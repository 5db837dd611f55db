#include "graph/model/graph.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mfg
{

namespace
{

Node* AsNode(Object* object)
{
    return object != nullptr && object->GetKind() == OBJECT_KIND_NODE ? static_cast<Node*>(object) : nullptr;
}

Subgraph* AsSubgraph(Object* object)
{
    return object != nullptr && object->GetKind() == OBJECT_KIND_SUBGRAPH ? static_cast<Subgraph*>(object) : nullptr;
}

} // namespace

Graph::~Graph()
{
    // Must run while the lists and maps are still alive, because each deleted object calls back
    // into Notify.
    Clear();
}

Subgraph* Graph::GetRoot()
{
    if (mRoot == nullptr)
    {
        // With mRoot still null, Reparent would answer the null parent by calling GetRoot again,
        // without end; the flag makes it leave the parent null.
        mCreatingRoot = true;
        try
        {
            mRoot = CreateSubgraph(nullptr);
        }
        catch (const std::bad_alloc&)
        {
            mRoot = nullptr;
        }
        mCreatingRoot = false;
    }
    return mRoot;
}

Node* Graph::CreateNode(Object* parent)
{
    return new Node(this, parent);
}

Edge* Graph::CreateEdge(Object* tail, Object* head)
{
    return new Edge(this, tail, head);
}

Subgraph* Graph::CreateSubgraph(Object* parent)
{
    return new Subgraph(this, parent);
}

void Graph::Clear()
{
    // Subgraphs are made after their parents, so this destroys every parent
    // before its children. Each destruction takes the object out of its list.
    while (!mSubgraphs.empty())
        delete static_cast<Object*>(mSubgraphs.front());
    // ~Node and ~Edge are protected and Graph is a friend of Object, so deletion goes through the
    // base pointer and its virtual destructor.
    while (!mNodes.empty())
        delete static_cast<Object*>(mNodes.front());
    while (!mEdges.empty())
        delete static_cast<Object*>(mEdges.front());
    mRoot = nullptr;
    mNextId = 1;
    mIds.clear();
    mObjects.clear();
}

void Graph::ClearUnannounced() noexcept
{
    // Nothing is taken out of a list while the objects go, so the lists can
    // be walked; the objects' links to each other are never read again.
    mClearingUnannounced = true;
    for (Subgraph* subgraph : mSubgraphs)
        delete static_cast<Object*>(subgraph);
    for (Node* node : mNodes)
        delete static_cast<Object*>(node);
    for (Edge* edge : mEdges)
        delete static_cast<Object*>(edge);
    mClearingUnannounced = false;
    mSubgraphs.clear();
    mNodes.clear();
    mEdges.clear();
    mRoot = nullptr;
    mNextId = 1;
    mIds.clear();
    mObjects.clear();
}

void Graph::RekeyIds()
{
    // Objects without a requested identifier are numbered in the order of
    // their present identifiers, which is creation order after a read.
    // When every object has an identifier of its own, as after a read, the
    // map from identifiers already holds them all in that order.
    std::vector<std::pair<int, Object*>> order;
    order.reserve(mIds.size());
    bool ordered = mObjects.size() == mIds.size();
    for (auto entry = mObjects.begin(); ordered && entry != mObjects.end(); ++entry)
    {
        const auto found = mIds.find(entry->second);
        ordered = found != mIds.end() && found->second == entry->first;
        order.emplace_back(entry->first, entry->second);
    }
    if (!ordered)
    {
        order.clear();
        for (const auto& [object, id] : mIds)
            order.emplace_back(id, const_cast<Object*>(object));
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            return std::less<const Object*>()(a.second, b.second);
        });
    }

    // The map's entries are taken out and given their new keys instead of
    // being freed and made again one by one.
    std::vector<decltype(mObjects)::node_type> spare;
    spare.reserve(mObjects.size());
    while (!mObjects.empty())
        spare.push_back(mObjects.extract(mObjects.begin()));
    for (const auto& [oldId, object] : order)
    {
        AttribList& attribs = object->GetAttribs();
        int id = 0;
        if (attribs.Has("_mfg_uid"))
        {
            id = std::atoi(attribs.Get("_mfg_uid").c_str());
            attribs.Erase("_mfg_uid");
        }
        if (id == 0)
            id = mNextId;
        mIds[object] = id;
        if (mNextId < id + 1)
            mNextId = id + 1;
        if (spare.empty())
        {
            mObjects.emplace_hint(mObjects.end(), id, object);
        }
        else
        {
            auto entry = std::move(spare.back());
            spare.pop_back();
            entry.key() = id;
            entry.mapped() = object;
            mObjects.insert(mObjects.end(), std::move(entry));
        }
    }
}

void Graph::CopyFrom(Graph* source)
{
    if (source == this)
        return;
    Clear();
    Subgraph* sourceRoot = source->GetRoot();
    Subgraph* root = GetRoot();
    std::unordered_map<const Object*, Object*> copies;
    copies[sourceRoot] = root;
    // Objects without a parent look up null here and so end up under the new root.
    copies[nullptr] = root;
    if (sourceRoot != nullptr && root != nullptr)
        CopyAttribs(sourceRoot, root);

    for (Subgraph* subgraph : source->GetSubgraphs())
    {
        if (subgraph == sourceRoot)
            continue;
        // Made under the root at first: after a SetParent, a subgraph can stand in the list before
        // its parent, whose copy does not exist yet.
        Subgraph* copy = CreateSubgraph(nullptr);
        CopyAttribs(subgraph, copy);
        copies[subgraph] = copy;
    }
    // The root's own turn changes nothing, as Reparent returns early for mRoot.
    for (Subgraph* subgraph : source->GetSubgraphs())
        copies.at(subgraph)->SetParent(copies.at(subgraph->GetParent()));
    for (Node* node : source->GetNodes())
    {
        Node* copy = CreateNode(copies.at(node->GetParent()));
        CopyAttribs(node, copy);
        copies[node] = copy;
    }
    // Nodes are copied before edges so that both ends can be looked up; a null end stays null.
    for (Edge* edge : source->GetEdges())
    {
        Edge* copy = CreateEdge(nullptr, nullptr);
        if (edge->GetTail() != nullptr)
            copy->SetTail(copies.at(edge->GetTail()));
        if (edge->GetHead() != nullptr)
            copy->SetHead(copies.at(edge->GetHead()));
        CopyAttribs(edge, copy);
    }
}

int Graph::GetId(const Object* object) const
{
    const auto found = mIds.find(object);
    return found == mIds.end() ? 0 : found->second;
}

Object* Graph::GetObject(int id) const
{
    const auto found = mObjects.find(id);
    return found == mObjects.end() ? nullptr : found->second;
}

void Graph::Notify(Object* subject, int event, Object* other)
{
    if (subject == nullptr)
        return;
    switch (event)
    {
    case GRAPH_EVENT_CREATED:
        Register(subject);
        break;
    case GRAPH_EVENT_DESTROYED:
        if (mClearingUnannounced)
            break;
        Detach(subject);
        Unregister(subject);
        break;
    case GRAPH_EVENT_SET_HEAD:
    case GRAPH_EVENT_SET_TAIL:
        LinkEnd(subject, event, other);
        break;
    case GRAPH_EVENT_SET_PARENT:
        Reparent(subject, other);
        break;
    default:
        break;
    }
}

void Graph::Register(Object* subject)
{
    const int id = mNextId;
    mIds.emplace(subject, id);
    // A throw from here on undoes both map entries, and mNextId is raised only on success, so the
    // failed object's identifier is used again.
    try
    {
        mObjects.emplace_hint(mObjects.end(), id, subject);
        switch (subject->GetKind())
        {
        case OBJECT_KIND_NODE:
            mNodes.Append(static_cast<Node*>(subject));
            break;
        case OBJECT_KIND_EDGE:
            mEdges.Append(static_cast<Edge*>(subject));
            break;
        case OBJECT_KIND_SUBGRAPH:
            mSubgraphs.Append(static_cast<Subgraph*>(subject));
            break;
        default:
            break;
        }
    }
    catch (...)
    {
        mIds.erase(subject);
        mObjects.erase(id);
        throw;
    }
    ++mNextId;
}

void Graph::Unregister(Object* subject) noexcept
{
    const auto found = mIds.find(subject);
    if (found == mIds.end())
        return;
    const auto entry = mObjects.find(found->second);
    // After RekeyIds two objects may share an identifier while mObjects holds just one of them;
    // the check keeps the other from removing that entry.
    if (entry != mObjects.end() && entry->second == subject)
        mObjects.erase(entry);
    mIds.erase(found);
}

void Graph::Detach(Object* subject) noexcept
{
    switch (subject->GetKind())
    {
    case OBJECT_KIND_NODE:
    {
        auto* node = static_cast<Node*>(subject);
        // Edges outlive their nodes, with that end set to null.
        for (Edge* edge : node->GetInEdges())
            edge->Notify(edge, OBJECT_EVENT_HEAD, nullptr);
        for (Edge* edge : node->GetOutEdges())
            edge->Notify(edge, OBJECT_EVENT_TAIL, nullptr);
        if (Object* parent = node->GetParent())
            parent->Notify(parent, OBJECT_EVENT_REMOVE_NODE, node);
        mNodes.Remove(node);
        break;
    }
    case OBJECT_KIND_EDGE:
    {
        auto* edge = static_cast<Edge*>(subject);
        if (Node* head = edge->GetHead())
            head->Notify(head, OBJECT_EVENT_REMOVE_IN_EDGE, edge);
        if (Node* tail = edge->GetTail())
            tail->Notify(tail, OBJECT_EVENT_REMOVE_OUT_EDGE, edge);
        mEdges.Remove(edge);
        break;
    }
    case OBJECT_KIND_SUBGRAPH:
    {
        auto* subgraph = static_cast<Subgraph*>(subject);
        // Member nodes and child subgraphs lose their parent but are neither destroyed nor moved
        // to the root.
        for (Node* node : subgraph->GetNodes())
            node->Notify(node, OBJECT_EVENT_PARENT, nullptr);
        for (Subgraph* child : subgraph->GetSubgraphs())
            child->Notify(child, OBJECT_EVENT_PARENT, nullptr);
        if (Object* parent = subgraph->GetParent())
            parent->Notify(parent, OBJECT_EVENT_REMOVE_SUBGRAPH, subgraph);
        mSubgraphs.Remove(subgraph);
        if (subgraph == mRoot)
            mRoot = nullptr;
        break;
    }
    default:
        break;
    }
}

void Graph::LinkEnd(Object* subject, int event, Object* other)
{
    if (subject->GetKind() != OBJECT_KIND_EDGE)
        return;
    auto* edge = static_cast<Edge*>(subject);
    Node* node = AsNode(other);
    const bool head = event == GRAPH_EVENT_SET_HEAD;
    // A node at the old end must forget the edge, or it would keep a
    // dangling pointer once the edge is destroyed.
    if (Node* previous = head ? edge->GetHead() : edge->GetTail())
        previous->Notify(edge, head ? OBJECT_EVENT_REMOVE_IN_EDGE : OBJECT_EVENT_REMOVE_OUT_EDGE, edge);
    if (node != nullptr)
        node->Notify(edge, head ? OBJECT_EVENT_ADD_IN_EDGE : OBJECT_EVENT_ADD_OUT_EDGE, edge);
    // Comes last, because the old end above is read from the edge itself.
    edge->Notify(edge, head ? OBJECT_EVENT_HEAD : OBJECT_EVENT_TAIL, node);
}

void Graph::Reparent(Object* subject, Object* target)
{
    // Only subgraphs hold members; any other target counts as "no parent given".
    Subgraph* parent = AsSubgraph(target);
    if (Node* node = AsNode(subject))
    {
        // Null is still possible when the root cannot be made; the node then has no parent.
        if (parent == nullptr)
            parent = GetRoot();
        if (Object* previous = node->GetParent())
            previous->Notify(previous, OBJECT_EVENT_REMOVE_NODE, node);
        if (parent != nullptr)
            parent->Notify(parent, OBJECT_EVENT_ADD_NODE, node);
        node->Notify(node, OBJECT_EVENT_PARENT, parent);
        return;
    }
    Subgraph* subgraph = AsSubgraph(subject);
    // The root never gets a parent; while it is being made, mRoot is null and it passes this test.
    if (subgraph == nullptr || subgraph == mRoot)
        return;
    if (parent == nullptr && !mCreatingRoot)
        parent = GetRoot();
    // Moving a subgraph under itself or one of its descendants would make
    // the parent chain a cycle that no walk over the graph ends on.
    for (Object* above = parent; above != nullptr; above = above->GetParent())
        if (above == subgraph)
            return;
    // Links change only after the cycle check, so a refused move leaves the old ones untouched.
    // With B under A, moving A under B walks up from B to A and is refused.
    if (Object* previous = subgraph->GetParent())
        previous->Notify(previous, OBJECT_EVENT_REMOVE_SUBGRAPH, subgraph);
    if (parent != nullptr)
        parent->Notify(parent, OBJECT_EVENT_ADD_SUBGRAPH, subgraph);
    subgraph->Notify(subgraph, OBJECT_EVENT_PARENT, parent);
}

} // namespace mfg
