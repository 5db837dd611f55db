#pragma once

#include "graph/model/graph.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mfg
{

class MfgLexer;

// A node as written at one end of an edge: the node and the port after its
// name, a text pooled by the scanner ("" for none).
struct NodeRef
{
    Node* node;
    const char* port;
};

// The nodes mentioned in a subgraph or at one end of an edge chain, each once,
// with the port it was first written with. Kept in the order the nodes were
// first mentioned, so that the edges between two sets come out in the order
// written. A set of one node, as most ends of an edge are, is held in place.
class NodeSet
{
public:
    using Entry = std::pair<Node*, const char*>;
    using const_iterator = const Entry*;

    NodeSet() = default;
    NodeSet(const NodeSet&) = delete;
    NodeSet& operator=(const NodeSet&) = delete;
    NodeSet(NodeSet&& other) noexcept;
    NodeSet& operator=(NodeSet&& other) noexcept;
    ~NodeSet() = default;

    // Adds node with port (pooled) unless node is already in the set.
    void Insert(Node* node, const char* port);
    void InsertAll(const NodeSet& other);
    bool Contains(const Node* node) const;

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    const_iterator begin() const { return mSize <= 1 ? &mFirst : mEntries.data(); }
    const_iterator end() const { return begin() + mSize; }

private:
    static constexpr std::size_t kIndexThreshold = 8;

    Entry mFirst{nullptr, ""};   // the only entry of a set of one
    std::vector<Entry> mEntries; // every entry once there are two or more
    std::size_t mSize = 0;
    std::unordered_set<const Node*> mIndex; // filled once the set is long
};

// The ends of an edge statement in the order written: a -> {b c} -> d.
using NodeChain = std::vector<NodeSet>;

// Attribute statement targets.
enum AttrTarget : int
{
    ATTR_TARGET_GRAPH = 1,
    ATTR_TARGET_NODE = 2,
    ATTR_TARGET_EDGE = 3,
};

// What the grammar's actions build the graph with while one text is read:
// the graph, the nodes by name, and the subgraphs open at this point.
class GraphReadContext
{
public:
    GraphReadContext(MfgLexer* scanner, Graph* graph);

    MfgLexer* GetScanner() const { return mScanner; }
    Graph* GetGraph() const { return mGraph; }
    Subgraph* GetCurrentSubgraph() const { return mCurrent; }

    // The header has been read: sets up the root. strict is 1 for a strict
    // graph; type is 1 for a digraph, 2 for a graph.
    void BeginGraph(int strict, int type, const char* id);
    // A brace block opens: a new subgraph under the current one, starting
    // with every attribute and default the current one has now.
    void BeginSubgraph(const char* name);
    // The block closes; the nodes mentioned in it count as mentioned in the
    // enclosing block too.
    std::unique_ptr<NodeSet> EndSubgraph();
    // The node of that name, made on its first mention with the node
    // defaults in force; a node first made at top level moves into the first
    // subgraph that mentions it. name is a token value of the scanner.
    NodeRef FindOrCreateNode(const char* name, const char* port);
    // name = value written as a statement of its own.
    void SetAttribute(const char* name, const char* value);
    void ApplyAttrStatement(int target, std::unique_ptr<AttribList> list);
    // One edge from every node of each set to every node of the next.
    void CreateEdges(std::unique_ptr<NodeChain> chain, std::unique_ptr<AttribList> list);

private:
    MfgLexer* mScanner;
    Graph* mGraph;
    std::unordered_map<const char*, Node*> mNodes; // by pooled name
    Subgraph* mCurrent = nullptr;
    std::deque<NodeSet> mNodeSets;
};

// The parser's one diagnostic: "text near line n" and a line end on standard error.
void ReportParseError(GraphReadContext* context, const char* text);

// Parses the whole text of context's scanner into its graph: 0 on success,
// 1 after a syntax or input error, 2 when the text nests too deeply.
int ParseGraph(GraphReadContext& context);

} // namespace mfg
