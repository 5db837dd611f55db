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
    Clear();
}

Subgraph* Graph::GetRoot()
{
    if (root_ == nullptr)
    {
        creatingRoot_ = true;
        try
        {
            root_ = CreateSubgraph(nullptr);
        }
        catch (const std::bad_alloc&)
        {
            root_ = nullptr;
        }
        creatingRoot_ = false;
    }
    return root_;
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
    while (!subgraphs_.empty())
        delete static_cast<Object*>(subgraphs_.front());
    while (!nodes_.empty())
        delete static_cast<Object*>(nodes_.front());
    while (!edges_.empty())
        delete static_cast<Object*>(edges_.front());
    root_ = nullptr;
    nextId_ = 1;
    ids_.clear();
    objects_.clear();
}

void Graph::RekeyIds()
{
    // Objects without a requested identifier are numbered in the order of
    // their present identifiers, which is creation order after a read.
    std::vector<std::pair<int, Object*>> order;
    order.reserve(ids_.size());
    for (const auto& [object, id] : ids_)
        order.emplace_back(id, const_cast<Object*>(object));
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return std::less<const Object*>()(a.second, b.second);
    });

    // The map's entries are taken out and given their new keys instead of
    // being freed and made again one by one.
    std::vector<decltype(objects_)::node_type> spare;
    spare.reserve(objects_.size());
    while (!objects_.empty())
        spare.push_back(objects_.extract(objects_.begin()));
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
            id = nextId_;
        ids_[object] = id;
        if (nextId_ < id + 1)
            nextId_ = id + 1;
        if (spare.empty())
        {
            objects_.emplace_hint(objects_.end(), id, object);
        }
        else
        {
            auto entry = std::move(spare.back());
            spare.pop_back();
            entry.key() = id;
            entry.mapped() = object;
            objects_.insert(objects_.end(), std::move(entry));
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
    copies[nullptr] = root;
    if (sourceRoot != nullptr && root != nullptr)
        CopyAttribs(sourceRoot, root);

    for (Subgraph* subgraph : source->GetSubgraphs())
    {
        if (subgraph == sourceRoot)
            continue;
        Subgraph* copy = CreateSubgraph(nullptr);
        CopyAttribs(subgraph, copy);
        copies[subgraph] = copy;
    }
    for (Subgraph* subgraph : source->GetSubgraphs())
        copies.at(subgraph)->SetParent(copies.at(subgraph->GetParent()));
    for (Node* node : source->GetNodes())
    {
        Node* copy = CreateNode(copies.at(node->GetParent()));
        CopyAttribs(node, copy);
        copies[node] = copy;
    }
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
    const auto found = ids_.find(object);
    return found == ids_.end() ? 0 : found->second;
}

Object* Graph::GetObject(int id) const
{
    const auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : found->second;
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
    const int id = nextId_;
    ids_.emplace(subject, id);
    try
    {
        objects_.emplace_hint(objects_.end(), id, subject);
        switch (subject->GetKind())
        {
        case OBJECT_KIND_NODE:
            nodes_.Append(static_cast<Node*>(subject));
            break;
        case OBJECT_KIND_EDGE:
            edges_.Append(static_cast<Edge*>(subject));
            break;
        case OBJECT_KIND_SUBGRAPH:
            subgraphs_.Append(static_cast<Subgraph*>(subject));
            break;
        default:
            break;
        }
    }
    catch (...)
    {
        ids_.erase(subject);
        objects_.erase(id);
        throw;
    }
    ++nextId_;
}

void Graph::Unregister(Object* subject) noexcept
{
    const auto found = ids_.find(subject);
    if (found == ids_.end())
        return;
    const auto entry = objects_.find(found->second);
    if (entry != objects_.end() && entry->second == subject)
        objects_.erase(entry);
    ids_.erase(found);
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
        nodes_.Remove(node);
        break;
    }
    case OBJECT_KIND_EDGE:
    {
        auto* edge = static_cast<Edge*>(subject);
        if (Node* head = edge->GetHead())
            head->Notify(head, OBJECT_EVENT_REMOVE_IN_EDGE, edge);
        if (Node* tail = edge->GetTail())
            tail->Notify(tail, OBJECT_EVENT_REMOVE_OUT_EDGE, edge);
        edges_.Remove(edge);
        break;
    }
    case OBJECT_KIND_SUBGRAPH:
    {
        auto* subgraph = static_cast<Subgraph*>(subject);
        for (Node* node : subgraph->GetNodes())
            node->Notify(node, OBJECT_EVENT_PARENT, nullptr);
        for (Subgraph* child : subgraph->GetSubgraphs())
            child->Notify(child, OBJECT_EVENT_PARENT, nullptr);
        if (Object* parent = subgraph->GetParent())
            parent->Notify(parent, OBJECT_EVENT_REMOVE_SUBGRAPH, subgraph);
        subgraphs_.Remove(subgraph);
        if (subgraph == root_)
            root_ = nullptr;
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
    edge->Notify(edge, head ? OBJECT_EVENT_HEAD : OBJECT_EVENT_TAIL, node);
}

void Graph::Reparent(Object* subject, Object* target)
{
    // Only subgraphs hold members; any other target counts as "no parent given".
    Subgraph* parent = AsSubgraph(target);
    if (Node* node = AsNode(subject))
    {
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
    if (subgraph == nullptr || subgraph == root_)
        return;
    if (parent == nullptr && !creatingRoot_)
        parent = GetRoot();
    // Moving a subgraph under itself or one of its descendants would make
    // the parent chain a cycle that no walk over the graph ends on.
    for (Object* above = parent; above != nullptr; above = above->GetParent())
        if (above == subgraph)
            return;
    if (Object* previous = subgraph->GetParent())
        previous->Notify(previous, OBJECT_EVENT_REMOVE_SUBGRAPH, subgraph);
    if (parent != nullptr)
        parent->Notify(parent, OBJECT_EVENT_ADD_SUBGRAPH, subgraph);
    subgraph->Notify(subgraph, OBJECT_EVENT_PARENT, parent);
}

} // namespace mfg
