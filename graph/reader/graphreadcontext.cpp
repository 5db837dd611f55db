#include "graph/reader/graphreadcontext.h"

#include "graph/reader/mfglexer.h"

#include <cstdio>

namespace mfg
{

void NodeSet::Insert(Node* node, std::string_view port)
{
    if (Contains(node))
        return;
    entries_.emplace_back(node, std::string(port));
    if (!index_.empty())
    {
        index_.insert(node);
    }
    else if (entries_.size() > kIndexThreshold)
    {
        for (const Entry& entry : entries_)
            index_.insert(entry.first);
    }
}

void NodeSet::InsertAll(const NodeSet& other)
{
    for (const auto& [node, port] : other)
        Insert(node, port);
}

bool NodeSet::Contains(const Node* node) const
{
    if (!index_.empty())
        return index_.count(node) != 0;
    for (const Entry& entry : entries_)
        if (entry.first == node)
            return true;
    return false;
}

GraphReadContext::GraphReadContext(MfgLexer* scanner, Graph* graph) : scanner_(scanner), graph_(graph) {}

void GraphReadContext::BeginGraph(int strict, int type, const char* id)
{
    nodeSets_.clear();
    nodes_.clear();
    Subgraph* root = graph_->GetRoot();
    AttribList& attribs = root->GetAttribs();
    attribs["_mfg_id"] = id;
    if (strict == 1)
        attribs["_mfg_strict"] = "true";
    attribs["_mfg_graph_type"] = type == 1 ? "digraph" : "graph";
    current_ = root;
    nodeSets_.emplace_back();
}

void GraphReadContext::BeginSubgraph(const char* name)
{
    Subgraph* subgraph = graph_->CreateSubgraph(current_);
    subgraph->GetAttribs().CopyFrom(current_->GetAttribs());
    subgraph->GetAttribs(OBJECT_KIND_NODE).CopyFrom(current_->GetAttribs(OBJECT_KIND_NODE));
    subgraph->GetAttribs(OBJECT_KIND_EDGE).CopyFrom(current_->GetAttribs(OBJECT_KIND_EDGE));
    subgraph->GetAttribs()["_mfg_id"] = name;
    current_ = subgraph;
    nodeSets_.emplace_back();
}

std::unique_ptr<NodeSet> GraphReadContext::EndSubgraph()
{
    auto result = std::make_unique<NodeSet>(std::move(nodeSets_.back()));
    nodeSets_.pop_back();
    if (Object* parent = current_->GetParent(); parent != nullptr && parent->GetKind() == OBJECT_KIND_SUBGRAPH)
        current_ = static_cast<Subgraph*>(parent);
    else
        current_ = graph_->GetRoot();
    nodeSets_.back().InsertAll(*result);
    return result;
}

std::unique_ptr<NodeRef> GraphReadContext::FindOrCreateNode(const char* name, const char* port)
{
    Node*& node = nodes_[name];
    if (node == nullptr)
    {
        try
        {
            node = graph_->CreateNode(current_);
        }
        catch (...)
        {
            nodes_.erase(name);
            throw;
        }
        node->GetAttribs().CopyFrom(current_->GetAttribs(OBJECT_KIND_NODE));
        node->GetAttribs()["_mfg_id"] = name;
    }
    Subgraph* root = graph_->GetRoot();
    if (node->GetParent() == root && current_ != root)
        node->SetParent(current_);
    nodeSets_.back().Insert(node, port);
    return std::make_unique<NodeRef>(NodeRef{node, port});
}

void GraphReadContext::SetAttribute(const char* name, const char* value)
{
    current_->GetAttribs()[name] = value;
}

void GraphReadContext::ApplyAttrStatement(int target, std::unique_ptr<AttribList> list)
{
    if (!list)
        return;
    switch (target)
    {
    case ATTR_TARGET_GRAPH:
        current_->GetAttribs().CopyFrom(*list);
        break;
    case ATTR_TARGET_NODE:
        current_->GetAttribs(OBJECT_KIND_NODE).CopyFrom(*list);
        break;
    case ATTR_TARGET_EDGE:
        current_->GetAttribs(OBJECT_KIND_EDGE).CopyFrom(*list);
        break;
    default:
        break;
    }
}

void GraphReadContext::CreateEdges(std::unique_ptr<NodeChain> chain, std::unique_ptr<AttribList> list)
{
    const AttribList& defaults = current_->GetAttribs(OBJECT_KIND_EDGE);
    std::size_t remaining = 0;
    for (std::size_t i = 1; i < chain->size(); ++i)
        remaining += (*chain)[i - 1].size() * (*chain)[i].size();
    for (std::size_t i = 1; i < chain->size(); ++i)
    {
        for (const auto& [tail, tailPort] : (*chain)[i - 1])
        {
            for (const auto& [head, headPort] : (*chain)[i])
            {
                Edge* edge = graph_->CreateEdge(tail, head);
                AttribList& attribs = edge->GetAttribs();
                attribs.CopyFrom(defaults);
                // Every edge of the statement gets the same list; the last one may take it.
                if (list && --remaining == 0)
                    attribs.MoveFrom(std::move(*list));
                else if (list)
                    attribs.CopyFrom(*list);
                if (!tailPort.empty())
                    attribs["_mfg_tail_port"] = tailPort;
                if (!headPort.empty())
                    attribs["_mfg_head_port"] = headPort;
            }
        }
    }
}

void ReportParseError(GraphReadContext* context, const char* text)
{
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%s near line %i\n", text, context->GetScanner()->GetLineNumber());
    std::fputs(buffer, stderr);
}

} // namespace mfg
