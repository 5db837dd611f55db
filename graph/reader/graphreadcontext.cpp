#include "graph/reader/graphreadcontext.h"

#include "graph/reader/mfglexer.h"

#include <cstdio>

namespace mfg
{

NodeSet::NodeSet(NodeSet&& other) noexcept
    : mFirst(other.mFirst), mEntries(std::move(other.mEntries)), mSize(other.mSize), mIndex(std::move(other.mIndex))
{
    other.mEntries.clear();
    other.mIndex.clear();
    other.mSize = 0;
}

NodeSet& NodeSet::operator=(NodeSet&& other) noexcept
{
    if (this != &other)
    {
        mFirst = other.mFirst;
        mEntries = std::move(other.mEntries);
        mSize = other.mSize;
        mIndex = std::move(other.mIndex);
        other.mEntries.clear();
        other.mIndex.clear();
        other.mSize = 0;
    }
    return *this;
}

void NodeSet::Insert(Node* node, const char* port)
{
    if (Contains(node))
        return;
    if (mSize == 0)
    {
        mFirst = {node, port};
        mSize = 1;
        return;
    }
    if (mSize == 1)
    {
        mEntries.reserve(4);
        mEntries.push_back(mFirst);
    }
    mEntries.emplace_back(node, port);
    mSize = mEntries.size();
    if (!mIndex.empty())
    {
        mIndex.insert(node);
    }
    else if (mSize > kIndexThreshold)
    {
        for (const Entry& entry : mEntries)
            mIndex.insert(entry.first);
    }
}

void NodeSet::InsertAll(const NodeSet& other)
{
    for (const auto& [node, port] : other)
        Insert(node, port);
}

bool NodeSet::Contains(const Node* node) const
{
    if (!mIndex.empty())
        return mIndex.count(node) != 0;
    for (const Entry& entry : *this)
        if (entry.first == node)
            return true;
    return false;
}

GraphReadContext::GraphReadContext(MfgLexer* scanner, Graph* graph) : mScanner(scanner), mGraph(graph) {}

void GraphReadContext::BeginGraph(int strict, int type, const char* id)
{
    mNodeSets.clear();
    mNodes.clear();
    Subgraph* root = mGraph->GetRoot();
    AttribList& attribs = root->GetAttribs();
    attribs["_mfg_id"] = id;
    // The key is set only for a strict graph; otherwise nothing is written.
    if (strict == 1)
        attribs["_mfg_strict"] = "true";
    attribs["_mfg_graph_type"] = type == 1 ? "digraph" : "graph";
    mCurrent = root;
    mNodeSets.emplace_back();
}

void GraphReadContext::BeginSubgraph(const char* name)
{
    Subgraph* subgraph = mGraph->CreateSubgraph(mCurrent);
    subgraph->GetAttribs().CopyFrom(mCurrent->GetAttribs());
    subgraph->GetAttribs(OBJECT_KIND_NODE).CopyFrom(mCurrent->GetAttribs(OBJECT_KIND_NODE));
    subgraph->GetAttribs(OBJECT_KIND_EDGE).CopyFrom(mCurrent->GetAttribs(OBJECT_KIND_EDGE));
    // Set after the copy, which could otherwise put the enclosing block's _mfg_id over the name.
    subgraph->GetAttribs()["_mfg_id"] = name;
    mCurrent = subgraph;
    mNodeSets.emplace_back();
}

std::unique_ptr<NodeSet> GraphReadContext::EndSubgraph()
{
    auto result = std::make_unique<NodeSet>(std::move(mNodeSets.back()));
    mNodeSets.pop_back();
    if (Object* parent = mCurrent->GetParent(); parent != nullptr && parent->GetKind() == OBJECT_KIND_SUBGRAPH)
        mCurrent = static_cast<Subgraph*>(parent);
    else
        mCurrent = mGraph->GetRoot();
    if (mNodeSets.size() > 1)
        mNodeSets.back().InsertAll(*result);
    return result;
}

NodeRef GraphReadContext::FindOrCreateNode(const char* name, const char* port)
{
    // Names are told apart by their shared pooled copy.
    name = mScanner->Shared(name);
    Node*& node = mNodes[name];
    if (node == nullptr)
    {
        try
        {
            node = mGraph->CreateNode(mCurrent);
        }
        catch (...)
        {
            mNodes.erase(name);
            throw;
        }
        node->GetAttribs().CopyFrom(mCurrent->GetAttribs(OBJECT_KIND_NODE));
        node->GetAttribs()["_mfg_id"] = name;
    }
    Subgraph* root = mGraph->GetRoot();
    if (node->GetParent() == root && mCurrent != root)
        node->SetParent(mCurrent);
    // Only a block's set is asked for later: the graph's own is not kept.
    if (mNodeSets.size() > 1)
        mNodeSets.back().Insert(node, port);
    return NodeRef{node, port};
}

void GraphReadContext::SetAttribute(const char* name, const char* value)
{
    mCurrent->GetAttribs()[name] = value;
}

void GraphReadContext::ApplyAttrStatement(int target, std::unique_ptr<AttribList> list)
{
    // A null list stands for no attributes and changes nothing.
    if (!list)
        return;
    switch (target)
    {
    case ATTR_TARGET_GRAPH:
        mCurrent->GetAttribs().CopyFrom(*list);
        break;
    case ATTR_TARGET_NODE:
        mCurrent->GetAttribs(OBJECT_KIND_NODE).CopyFrom(*list);
        break;
    case ATTR_TARGET_EDGE:
        mCurrent->GetAttribs(OBJECT_KIND_EDGE).CopyFrom(*list);
        break;
    default:
        break;
    }
}

void GraphReadContext::CreateEdges(std::unique_ptr<NodeChain> chain, std::unique_ptr<AttribList> list)
{
    const AttribList& defaults = mCurrent->GetAttribs(OBJECT_KIND_EDGE);
    std::size_t remaining = 0;
    for (std::size_t i = 1; i < chain->size(); ++i)
        remaining += (*chain)[i - 1].size() * (*chain)[i].size();
    for (std::size_t i = 1; i < chain->size(); ++i)
    {
        for (const auto& [tail, tailPort] : (*chain)[i - 1])
        {
            for (const auto& [head, headPort] : (*chain)[i])
            {
                Edge* edge = mGraph->CreateEdge(tail, head);
                AttribList& attribs = edge->GetAttribs();
                attribs.CopyFrom(defaults);
                // Every edge of the statement gets the same list; the last one may take it.
                if (list && --remaining == 0)
                    attribs.MoveFrom(std::move(*list));
                else if (list)
                    attribs.CopyFrom(*list);
                if (*tailPort != '\0')
                    attribs["_mfg_tail_port"] = tailPort;
                if (*headPort != '\0')
                    attribs["_mfg_head_port"] = headPort;
            }
        }
    }
}

void ReportParseError(GraphReadContext* context, const char* text)
{
    // snprintf cuts a longer message to 99 characters and the closing NUL.
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%s near line %i\n", text, context->GetScanner()->GetLineNumber());
    std::fputs(buffer, stderr);
}

} // namespace mfg
