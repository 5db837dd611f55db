#include "graph/drawing/drawgraph.h"
#include "graph/reader/graphreadcontext.h"
#include "graph/reader/mfglexer.h"
#include "tests/graph/failingbuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace mfg
{
namespace
{

struct ReadResult
{
    bool ok;
    std::string errors; // what the read wrote to standard error
};

// The graph belongs to the caller, so objects can still be looked up in it after the return. A
// second call on the same graph replaces what the first one read.
ReadResult ReadText(DrawGraph& graph, const std::string& text)
{
    std::istringstream in(text);
    ::testing::internal::CaptureStderr();
    // The outcome is stored before the capture is ended, so the return value and the messages both
    // belong to this one read.
    const bool ok = graph.Read(in);
    return {ok, ::testing::internal::GetCapturedStderr()};
}

// Searches the whole graph, nodes inside subgraphs included, and returns null when no node has the
// name. Callers that dereference the result at once rely on their text naming that node.
Node* FindNode(Graph& graph, const std::string& name)
{
    for (Node* node : graph.GetNodes())
        if (node->GetAttribs().Get("_mfg_id") == name)
            return node;
    return nullptr;
}

// Occurrence counts from zero. It is decremented only when the name matches, because && stops
// earlier otherwise: with occurrence 1 the first match compares 1 with 0 and is passed over, the
// second compares 0 with 0 and is returned. The root is skipped so that a search for the empty
// name finds an anonymous subgraph and not an anonymous graph.
Subgraph* FindSubgraph(Graph& graph, const std::string& name, int occurrence = 0)
{
    for (Subgraph* subgraph : graph.GetSubgraphs())
        if (subgraph != graph.GetRoot() && subgraph->GetAttribs().Get("_mfg_id") == name && occurrence-- == 0)
            return subgraph;
    return nullptr;
}

// A null object gives "(none)", so an edge without an end shows up as a readable mismatch instead
// of a crash.
std::string Name(const Object* object)
{
    return object ? object->GetAttribs().Get("_mfg_id") : "(none)";
}

// The edges as "tail>head" in creation order.
std::vector<std::string> EdgeNames(Graph& graph)
{
    std::vector<std::string> names;
    for (Edge* edge : graph.GetEdges())
        names.push_back(Name(edge->GetTail()) + ">" + Name(edge->GetHead()));
    return names;
}

// Lists the nodes held by this subgraph itself. Nodes of a nested subgraph are expected to be
// missing here, which is how the tests below tell where a node lives.
std::vector<std::string> MemberNames(const Subgraph* subgraph)
{
    std::vector<std::string> names;
    for (Node* node : subgraph->GetNodes())
        names.push_back(Name(node));
    return names;
}

TEST(GraphReader, ReadsADirectedGraph)
{
    DrawGraph graph;
    const ReadResult result = ReadText(graph, "digraph G { a -> b }");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.errors, "");
    Subgraph* root = graph.GetRoot();
    EXPECT_EQ(root->GetAttribs().Get("_mfg_id"), "G");
    EXPECT_EQ(root->GetAttribs().Get("_mfg_graph_type"), "digraph");
    EXPECT_FALSE(root->GetAttribs().Has("_mfg_strict"));
    // The root counts as a subgraph, so a graph without any subgraph statement still has one.
    EXPECT_EQ(graph.GetSubgraphs().size(), 1u);
    EXPECT_EQ(MemberNames(root), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(FindNode(graph, "a")->GetParent(), root);
    EXPECT_EQ(EdgeNames(graph), std::vector<std::string>{"a>b"});
    EXPECT_FALSE(graph.GetEdges().front()->GetAttribs().Has("_mfg_tail_port"));
    EXPECT_FALSE(graph.GetEdges().front()->GetAttribs().Has("_mfg_head_port"));
}

TEST(GraphReader, ReadsAStrictUndirectedAnonymousGraph)
{
    DrawGraph graph;
    EXPECT_TRUE(ReadText(graph, "strict graph { }").ok);
    const AttribList& root = graph.GetRoot()->GetAttribs();
    EXPECT_EQ(root.Get("_mfg_strict"), "true");
    EXPECT_EQ(root.Get("_mfg_graph_type"), "graph");
    // Get is expected to return an empty text for an absent attribute as well, as the Ports suite
    // shows, so only Has proves that the empty name was recorded.
    EXPECT_TRUE(root.Has("_mfg_id"));
    EXPECT_EQ(root.Get("_mfg_id"), "");
    EXPECT_TRUE(graph.GetNodes().empty());
}

TEST(GraphReader, GraphNamesMayBeNumeralsOrQuoted)
{
    DrawGraph graph;
    EXPECT_TRUE(ReadText(graph, "digraph 12 { }").ok);
    EXPECT_EQ(graph.GetRoot()->GetAttribs().Get("_mfg_id"), "12");
    // Reads into the graph already used above, so the name found next can only come from the
    // second text. The quotes are not part of it.
    EXPECT_TRUE(ReadText(graph, "graph \"my graph\" { }").ok);
    EXPECT_EQ(graph.GetRoot()->GetAttribs().Get("_mfg_id"), "my graph");
}

struct AttribCase
{
    const char* name;
    const char* body; // the statements inside digraph { }
    // A function and not a pointer, because the table is built before any text is read and the
    // object does not exist yet.
    std::function<Object*(Graph&)> object;
    std::optional<std::string> x; // the attribute x on that object; nullopt: absent
};

Object* NodeA(Graph& graph)
{
    return FindNode(graph, "a");
}
// The body of the case must make at least one edge, since front() has no null to give back for an
// empty list.
Object* FirstEdge(Graph& graph)
{
    return graph.GetEdges().front();
}
Object* Root(Graph& graph)
{
    return graph.GetRoot();
}
Object* SubgraphS(Graph& graph)
{
    return FindSubgraph(graph, "s");
}

// GoogleTest finds this overload through the namespace of its argument and prints the case name in
// failures instead of the raw bytes of the struct.
void PrintTo(const AttribCase& c, std::ostream* out)
{
    *out << c.name;
}

class AttribPrecedence : public ::testing::TestWithParam<AttribCase>
{};

TEST_P(AttribPrecedence, GivesTheObjectThisValue)
{
    DrawGraph graph;
    const ReadResult result = ReadText(graph, std::string("digraph {") + GetParam().body + "}");
    ASSERT_TRUE(result.ok) << result.errors;
    Object* object = GetParam().object(graph);
    ASSERT_NE(object, nullptr);
    // An expected nullopt means the attribute must be missing altogether, which an empty value
    // would not satisfy, so the two cases need different checks.
    if (GetParam().x)
    {
        EXPECT_EQ(object->GetAttribs().Get("x"), *GetParam().x);
        EXPECT_TRUE(object->GetAttribs().Has("x"));
    }
    else
    {
        EXPECT_FALSE(object->GetAttribs().Has("x"));
    }
}

// Inside one list the first value wins, but a later list beats an earlier one: [x=1, x=2] gives 1
// and [x=1][x=2] gives 2. Node defaults apply only when a node is first made, so in "node [x=1];
// a; node [x=2]; a" the second mention leaves a at 1. A subgraph takes over the attributes and
// defaults around it, while its own settings do not leak out. The case names become part of the
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, AttribPrecedence,
    ::testing::Values(AttribCase{"LaterListWins", "a [x=1][x=2]", NodeA, "2"},
                      AttribCase{"FirstInOneListWins", "a [x=1, x=2]", NodeA, "1"},
                      AttribCase{"CommasAreOptional", "a [x=1 x=2]", NodeA, "1"},
                      AttribCase{"ThreeLists", "a [x=1][x=2][x=3]", NodeA, "3"},
                      AttribCase{"EmptyLaterList", "a [x=1][]", NodeA, "1"},
                      AttribCase{"EmptyEarlierList", "a [][x=2]", NodeA, "2"},
                      AttribCase{"LaterStatementWins", "a [x=1]; a [x=2]", NodeA, "2"},
                      AttribCase{"QuotedValue", "a [x=\"1 2\"]", NodeA, "1 2"},
                      AttribCase{"NodeDefaultReachesLaterNode", "node [x=1]; a", NodeA, "1"},
                      AttribCase{"OwnListBeatsNodeDefault", "node [x=1]; a [x=2]", NodeA, "2"},
                      AttribCase{"NodeDefaultMissesEarlierNode", "a; node [x=1]; a", NodeA, std::nullopt},
                      AttribCase{"LaterDefaultMissesNodeMetAgain", "node [x=1]; a; node [x=2]; a", NodeA, "1"},
                      AttribCase{"NodeDefaultsReachEdgeEnds", "node [x=1]; b -> a", NodeA, "1"},
                      AttribCase{"EmptyDefaultsChangeNothing", "node []; a", NodeA, std::nullopt},
                      AttribCase{"EdgeDefault", "edge [x=1]; a -> b", FirstEdge, "1"},
                      AttribCase{"EdgeListBeatsDefault", "edge [x=1]; a -> b [x=2]", FirstEdge, "2"},
                      AttribCase{"EdgeLaterListWins", "a -> b [x=1][x=2]", FirstEdge, "2"},
                      AttribCase{"EdgeFirstInListWins", "a -> b [x=1, x=2]", FirstEdge, "1"},
                      AttribCase{"EdgeDefaultAfterwardsMisses", "a -> b; edge [x=1]", FirstEdge, std::nullopt},
                      AttribCase{"NodeListDoesNotReachEdges", "a -> b [y=1]; node [x=1]", FirstEdge, std::nullopt},
                      AttribCase{"GraphAttrStatement", "graph [x=1]", Root, "1"},
                      AttribCase{"GraphAssignment", "x=1; x=2", Root, "2"},
                      AttribCase{"GraphAttrsStayOffNodes", "graph [x=1]; a", NodeA, std::nullopt},
                      AttribCase{"SubgraphInheritsGraphAttrs", "x=1; subgraph s { a }", SubgraphS, "1"},
                      AttribCase{"SubgraphOwnAssignment", "x=1; subgraph s { x=2 }", SubgraphS, "2"},
                      AttribCase{"SubgraphAssignmentStaysInside", "subgraph s { x=2 }", Root, std::nullopt},
                      AttribCase{"SubgraphInheritsNodeDefaults", "node [x=1]; subgraph s { a }", NodeA, "1"},
                      AttribCase{"SubgraphDefaultsStayInside", "subgraph s { node [x=1] } a", NodeA, std::nullopt},
                      AttribCase{"SubgraphEdgeDefaults", "subgraph s { edge [x=1]; a -> b }", FirstEdge, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphReader, NodeAttributesArePooledTextsCopied)
{
    DrawGraph graph;
    // After C++ unescaping, the label in the graph text is x\"y\n with its backslashes still
    // there. The escaped quote must not end the string, and the attribute keeps all six characters
    // without turning \n into a line break.
    ASSERT_TRUE(ReadText(graph, "digraph { a [label=\"x\\\"y\\n\", pos=\"27,18\"] }").ok);
    const AttribList& a = FindNode(graph, "a")->GetAttribs();
    EXPECT_EQ(a.Get("label"), "x\\\"y\\n");
    EXPECT_EQ(a.Get("pos"), "27,18");
    EXPECT_EQ(a.Get("_mfg_id"), "a");
}

// A port of nullopt means the edge must not have that attribute at all.
struct PortCase
{
    const char* name;
    const char* edge;
    std::optional<std::string> tailPort;
    std::optional<std::string> headPort;
};

void PrintTo(const PortCase& c, std::ostream* out)
{
    *out << c.name;
}

class Ports : public ::testing::TestWithParam<PortCase>
{};

TEST_P(Ports, AreRecordedOnTheEdge)
{
    DrawGraph graph;
    const ReadResult result = ReadText(graph, std::string("digraph {") + GetParam().edge + "}");
    ASSERT_TRUE(result.ok) << result.errors;
    // Only the first edge is examined, so a row with two statements states the ports of the first.
    const AttribList& edge = graph.GetEdges().front()->GetAttribs();
    EXPECT_EQ(edge.Has("_mfg_tail_port"), GetParam().tailPort.has_value());
    EXPECT_EQ(edge.Has("_mfg_head_port"), GetParam().headPort.has_value());
    // For a missing port both sides are the empty text; the two Has checks above are what tell
    // missing from empty.
    EXPECT_EQ(edge.Get("_mfg_tail_port"), GetParam().tailPort.value_or(""));
    EXPECT_EQ(edge.Get("_mfg_head_port"), GetParam().headPort.value_or(""));
    // Each row names just a and b, so a port mistaken for part of a name would show up as a third
    // node, for instance "a:p" beside "a".
    EXPECT_EQ(graph.GetNodes().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Ends, Ports,
                         ::testing::Values(PortCase{"Both", "a:p1 -> b:p2", "p1", "p2"},
                                           PortCase{"None", "a -> b", std::nullopt, std::nullopt},
                                           PortCase{"TailOnly", "a:p1 -> b", "p1", std::nullopt},
                                           PortCase{"HeadOnly", "a -> b:p2", std::nullopt, "p2"},
                                           PortCase{"QuotedAndNumeral", "a:\"n w\" -> b:3", "n w", "3"},
                                           PortCase{"PortIsNotPartOfTheName", "a:p -> b; a -> b", "p", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase
{
    const char* name;
    const char* body;
    // Compared as a whole, so the order and any repeated edges count too.
    std::vector<std::string> edges;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class EdgeChains : public ::testing::TestWithParam<EdgeCase>
{};

TEST_P(EdgeChains, MakeTheseEdgesInOrder)
{
    DrawGraph graph;
    const ReadResult result = ReadText(graph, std::string("digraph {") + GetParam().body + "}");
    ASSERT_TRUE(result.ok) << result.errors;
    EXPECT_EQ(EdgeNames(graph), GetParam().edges);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, EdgeChains,
    ::testing::Values(EdgeCase{"Chain", "a -> b -> c", {"a>b", "b>c"}},
                      EdgeCase{"UndirectedOperatorGoesLeftToRight", "b -- a", {"b>a"}},
                      EdgeCase{"SelfLoop", "a -> a", {"a>a"}},
                      EdgeCase{"TwoStatementsTwoEdges", "a -> b; a -> b", {"a>b", "a>b"}},
                      EdgeCase{"SetToNode", "{a b} -> c", {"a>c", "b>c"}},
                      EdgeCase{"NodeToSet", "a -> {b c}", {"a>b", "a>c"}},
                      EdgeCase{"SetToSet", "{a b} -> {c d}", {"a>c", "a>d", "b>c", "b>d"}},
                      EdgeCase{"SetOrderIsFirstMention", "{b a b} -> c", {"b>c", "a>c"}},
                      EdgeCase{"NamedSubgraphEnd", "subgraph s { a } -> b", {"a>b"}},
                      EdgeCase{"NestedSubgraphNodesCountOutside", "{ {a} b } -> c", {"a>c", "b>c"}},
                      EdgeCase{"EdgesInsideASubgraphEndCountToo", "{ a -> b } -> c", {"a>b", "a>c", "b>c"}},
                      EdgeCase{"ChainThroughSet", "a -> {b c} -> d", {"a>b", "a>c", "b>d", "c>d"}},
                      EdgeCase{"EmptySetMakesNoEdges", "a -> {} -> b", {}},
                      EdgeCase{"LongChain", "a -> b -> a -> {c} -> d -> e", {"a>b", "b>a", "a>c", "c>d", "d>e"}},
                      EdgeCase{"LongSetWithRepeats",
                               "{a b c d e f g h i b j a k} -> z",
                               {"a>z", "b>z", "c>z", "d>z", "e>z", "f>z", "g>z", "h>z", "i>z", "j>z", "k>z"}},
                      EdgeCase{"LongSetAsTheLaterEnd",
                               "z -> {a b c d e f g h i j a} -> {y x y}",
                               {"z>a", "z>b", "z>c", "z>d", "z>e", "z>f", "z>g", "z>h", "z>i", "z>j",
                                "a>y", "a>x", "b>y", "b>x", "c>y", "c>x", "d>y", "d>x", "e>y", "e>x",
                                "f>y", "f>x", "g>y", "g>x", "h>y", "h>x", "i>y", "i>x", "j>y", "j>x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphReader, EdgeToAnAnonymousBlockMakesASubgraph)
{
    DrawGraph graph;
    ASSERT_TRUE(ReadText(graph, "digraph { a -> {b c} [x=1] }").ok);
    EXPECT_EQ(EdgeNames(graph), (std::vector<std::string>{"a>b", "a>c"}));
    // The one attribute list after the statement has to reach both edges it made.
    for (Edge* edge : graph.GetEdges())
        EXPECT_EQ(edge->GetAttribs().Get("x"), "1");
    // The graph is anonymous too; the search returns the block because FindSubgraph passes over
    // the root.
    Subgraph* anonymous = FindSubgraph(graph, "");
    ASSERT_NE(anonymous, nullptr);
    EXPECT_EQ(anonymous->GetParent(), graph.GetRoot());
    EXPECT_TRUE(anonymous->GetAttribs().Has("_mfg_id"));
    EXPECT_EQ(MemberNames(anonymous), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(MemberNames(graph.GetRoot()), std::vector<std::string>{"a"});
}

TEST(GraphReader, NodesMoveIntoTheFirstSubgraphThatMentionsThemAgain)
{
    DrawGraph graph;
    // Both a and x start in the root. The mention in s moves a there, and the one in t then leaves
    // it in s, just as it leaves b, which was made in s. So t gets only c, and x, mentioned again
    // at the top level, stays in the root.
    ASSERT_TRUE(ReadText(graph, "digraph { a; x; subgraph s { a; b } subgraph t { a; b; c } x }").ok);
    Subgraph* s = FindSubgraph(graph, "s");
    Subgraph* t = FindSubgraph(graph, "t");
    ASSERT_TRUE(s && t);
    EXPECT_EQ(MemberNames(s), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MemberNames(t), std::vector<std::string>{"c"});
    EXPECT_EQ(MemberNames(graph.GetRoot()), std::vector<std::string>{"x"});
    EXPECT_EQ(FindNode(graph, "a")->GetParent(), s);
}

TEST(GraphReader, NestedSubgraphsAndRepeatedNames)
{
    DrawGraph graph;
    ASSERT_TRUE(ReadText(graph, "digraph { subgraph s { subgraph t { a } } subgraph s { b } subgraph { } }").ok);
    Subgraph* s = FindSubgraph(graph, "s");
    Subgraph* t = FindSubgraph(graph, "t");
    // A second subgraph with the name s is a new object and does not reopen the first, so it has
    // to be asked for as occurrence 1.
    Subgraph* secondS = FindSubgraph(graph, "s", 1);
    ASSERT_TRUE(s && t && secondS);
    EXPECT_NE(s, secondS);
    EXPECT_EQ(t->GetParent(), s);
    EXPECT_EQ(secondS->GetParent(), graph.GetRoot());
    EXPECT_EQ(MemberNames(t), std::vector<std::string>{"a"});
    // The only node written inside s belongs to the nested t.
    EXPECT_TRUE(s->GetNodes().empty());
    EXPECT_EQ(MemberNames(secondS), std::vector<std::string>{"b"});
    // The root, the first s, t, the second s and the anonymous subgraph make five.
    EXPECT_EQ(graph.GetSubgraphs().size(), 5u);
}

TEST(GraphReader, ASubgraphStartsWithItsParentsAttributesAtThatMoment)
{
    DrawGraph graph;
    ASSERT_TRUE(ReadText(graph, "digraph { bb=\"0,0,1,1\"; node [shape=box]; edge [color=red];"
                                " subgraph s { a -> b } color=blue }")
                    .ok);
    Subgraph* s = FindSubgraph(graph, "s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetAttribs().Get("bb"), "0,0,1,1");
    EXPECT_EQ(s->GetAttribs().Get("_mfg_id"), "s");
    // The color is assigned after s is closed, so only the root has it: s took its attributes when
    // it began and does not follow later changes.
    EXPECT_FALSE(s->GetAttribs().Has("color"));
    EXPECT_EQ(s->GetAttribs().Get("_mfg_graph_type"), "digraph");
    // With an object kind, GetAttribs reads the defaults for that kind. The subgraph has no node
    // or edge statement of its own, so these values can only come from the root.
    EXPECT_EQ(s->GetAttribs(OBJECT_KIND_NODE).Get("shape"), "box");
    EXPECT_EQ(s->GetAttribs(OBJECT_KIND_EDGE).Get("color"), "red");
    EXPECT_EQ(FindNode(graph, "a")->GetAttribs().Get("shape"), "box");
    EXPECT_EQ(graph.GetEdges().front()->GetAttribs().Get("color"), "red");
    EXPECT_EQ(graph.GetRoot()->GetAttribs().Get("color"), "blue");
}

TEST(GraphReader, SemicolonsAndCommentsBetweenStatements)
{
    DrawGraph graph;
    // Covers the block, the // and the # form of comment. The text ends in a line break and not in
    // a semicolon, which after the closing brace would be a parse error.
    const ReadResult result = ReadText(graph, "/* laid out */ digraph {\n a; // one\n b;\n# two\n a -> b;\n}\n");
    EXPECT_TRUE(result.ok) << result.errors;
    EXPECT_EQ(EdgeNames(graph), std::vector<std::string>{"a>b"});
}

TEST(GraphReader, RenumbersAfterTheRead)
{
    DrawGraph graph;
    ASSERT_TRUE(ReadText(graph, "digraph { a [_mfg_uid=40]; b; a -> b }").ok);
    Node* a = FindNode(graph, "a");
    Node* b = FindNode(graph, "b");
    EXPECT_EQ(graph.GetId(a), 40);
    // The attribute has served as the identifier and must be gone afterwards, leaving GetId as the
    // way to ask for it.
    EXPECT_FALSE(a->GetAttribs().Has("_mfg_uid"));
    EXPECT_EQ(graph.GetObject(40), a);
    // The root, b and the edge are numbered from the next free identifier on.
    EXPECT_EQ(graph.GetId(graph.GetRoot()), 5);
    // Neither b nor the edge brings a _mfg_uid, so they continue after the 40 claimed by a: 41 for
    // b, then 42 for the edge.
    EXPECT_EQ(graph.GetId(b), 41);
    EXPECT_EQ(graph.GetId(graph.GetEdges().front()), 42);
}

TEST(GraphReader, LongNamesNameOneNodeEachTime)
{
    const std::string quoted(MfgLexer::kLongText + 8, 'q');
    std::string bare(MfgLexer::kLongText + 1, '1');
    bare.front() = 'n';
    DrawGraph graph;
    ASSERT_TRUE(ReadText(graph, "digraph { \"" + quoted + "\" -> " + bare + "; " + quoted + " -> c; " + bare +
                                    " [x=1]; \"" + quoted + "\" }")
                    .ok);
    EXPECT_EQ(graph.GetNodes().size(), 3u);
    EXPECT_EQ(EdgeNames(graph), (std::vector<std::string>{quoted + ">" + bare, quoted + ">c"}));
    EXPECT_EQ(FindNode(graph, bare)->GetAttribs().Get("x"), "1");

    // Names that differ only after a NUL byte inside the quotes are two names.
    const std::string head(MfgLexer::kLongText, 'h');
    const std::string first = "\"" + head + std::string(1, '\0') + "1\"";
    const std::string second = "\"" + head + std::string(1, '\0') + "2\"";
    ASSERT_TRUE(ReadText(graph, "digraph { " + first + " -> " + second + "; " + first + " }").ok);
    EXPECT_EQ(graph.GetNodes().size(), 2u);
}

TEST(GraphReader, ReadingAgainReplacesTheGraph)
{
    DrawGraph graph;
    ASSERT_TRUE(ReadText(graph, "digraph { a -> b -> c }").ok);
    // The three nodes and two edges of the first text must all be gone, leaving the root H and the
    // node x.
    ASSERT_TRUE(ReadText(graph, "graph H { x }").ok);
    EXPECT_EQ(graph.GetNodes().size(), 1u);
    EXPECT_TRUE(graph.GetEdges().empty());
    EXPECT_EQ(graph.GetSubgraphs().size(), 1u);
    EXPECT_EQ(graph.GetRoot()->GetAttribs().Get("_mfg_id"), "H");
    EXPECT_EQ(Name(graph.GetNodes().front()), "x");
}

// Everything a reader of the graph can ask, as text: each object's
// identifier, name and links.
std::string Describe(Graph& graph)
{
    std::ostringstream out;
    for (Subgraph* subgraph : graph.GetSubgraphs())
    {
        out << "s" << graph.GetId(subgraph) << " " << Name(subgraph) << " in " << graph.GetId(subgraph->GetParent())
            << ":";
        for (Node* node : subgraph->GetNodes())
            out << " " << graph.GetId(node);
        for (Subgraph* child : subgraph->GetSubgraphs())
            out << " s" << graph.GetId(child);
        out << "\n";
    }
    for (Node* node : graph.GetNodes())
    {
        out << "n" << graph.GetId(node) << " " << Name(node) << " in " << graph.GetId(node->GetParent()) << ":";
        for (Edge* edge : node->GetOutEdges())
            out << " >" << graph.GetId(edge);
        for (Edge* edge : node->GetInEdges())
            out << " <" << graph.GetId(edge);
        out << "\n";
    }
    for (Edge* edge : graph.GetEdges())
        out << "e" << graph.GetId(edge) << " " << graph.GetId(edge->GetTail()) << ">" << graph.GetId(edge->GetHead())
            << "\n";
    for (int id = 1; id < 100; ++id)
        if (Object* object = graph.GetObject(id))
            out << id << "=" << graph.GetId(object) << " ";
    return out.str();
}

TEST(GraphReader, ReadingAgainLeavesWhatAFreshGraphReads)
{
    const std::string first = "digraph { subgraph s { a b } a -> b -> c; d -> a; subgraph t { subgraph u { e } } }";
    const std::string second = "digraph { x -> y; subgraph v { y z } z -> x }";
    DrawGraph fresh;
    ASSERT_TRUE(ReadText(fresh, second).ok);
    DrawGraph again;
    ASSERT_TRUE(ReadText(again, first).ok);
    ASSERT_TRUE(ReadText(again, second).ok);
    EXPECT_EQ(Describe(again), Describe(fresh));
    // And once more after a read that failed part-way.
    ASSERT_FALSE(ReadText(again, first + " a -> ").ok);
    ASSERT_TRUE(ReadText(again, second).ok);
    EXPECT_EQ(Describe(again), Describe(fresh));
}

// A graph class of its own hears of every object that goes when a text is
// read again, in the order a Clear gives.
class CountingDrawGraph : public DrawGraph
{
public:
    void Notify(Object* subject, int event, Object* other) override
    {
        if (event == GRAPH_EVENT_DESTROYED)
            destroyed.push_back(subject->GetKind());
        DrawGraph::Notify(subject, event, other);
    }
    std::vector<int> destroyed;
};

TEST(GraphReader, AGraphClassOfItsOwnHearsEveryDestructionOnReadingAgain)
{
    CountingDrawGraph graph;
    ASSERT_TRUE(ReadText(graph, "digraph { subgraph s { a } a -> b }").ok);
    graph.destroyed.clear();
    ASSERT_TRUE(ReadText(graph, "digraph { }").ok);
    EXPECT_EQ(graph.destroyed, (std::vector<int>{OBJECT_KIND_SUBGRAPH, OBJECT_KIND_SUBGRAPH, OBJECT_KIND_NODE,
                                                 OBJECT_KIND_NODE, OBJECT_KIND_EDGE}));
    graph.Clear();
}

TEST(GraphReader, BuildsTheDrawingCommands)
{
    DrawGraph graph;
    // Each attribute holds a single drawing operation, so the counts expected below are 1 however
    // many points it lists: "P 3" is followed by three x y pairs and is still one command.
    ASSERT_TRUE(ReadText(graph, "digraph { _draw_=\"P 3 0 0 10 0 5 8\"; subgraph s { a [_draw_=\"e 27 18 27 18\"] }"
                                " a -> b [_draw_=\"B 4 0 0 1 1 2 2 3 3\", _hdraw_=\"P 3 0 0 1 1 2 0\"] }")
                    .ok);
    // The reference casts also check the types: they throw std::bad_cast if the read made plain
    // graph objects instead of drawable ones.
    auto& root = dynamic_cast<DrawSubgraph&>(*graph.GetRoot());
    EXPECT_EQ(root.GetDrawInfo(DRAW_SLOT_DRAW).GetCommandCount(), 1);
    auto& a = dynamic_cast<DrawNode&>(*FindNode(graph, "a"));
    EXPECT_EQ(a.GetDrawInfo(DRAW_SLOT_DRAW).GetCommandCount(), 1);
    // The node has no label drawing, and its slot is expected to be there but empty. The same goes
    // for the tail slot of the edge.
    EXPECT_EQ(a.GetDrawInfo(DRAW_SLOT_LABEL).GetCommandCount(), 0);
    auto& edge = dynamic_cast<DrawEdge&>(*graph.GetEdges().front());
    EXPECT_EQ(edge.GetDrawInfo(DRAW_SLOT_DRAW).GetCommandCount(), 1);
    EXPECT_EQ(edge.GetDrawInfo(DRAW_SLOT_HEAD).GetCommandCount(), 1);
    EXPECT_EQ(edge.GetDrawInfo(DRAW_SLOT_TAIL).GetCommandCount(), 0);
}

struct ErrorCase
{
    const char* name;
    // A std::string and not a char pointer, because the NulByte row needs a zero byte in the
    // middle. That row passes the length 17, as the text would otherwise end at the zero.
    std::string text;
    std::string errors;
    // The names of the nodes that exist after the failure, in the order of GetNodes.
    std::vector<std::string> nodesKept;
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseErrors : public ::testing::TestWithParam<ErrorCase>
{};

TEST_P(ParseErrors, ReportOnceWithTheLineAndKeepWhatWasRead)
{
    DrawGraph graph;
    const ReadResult result = ReadText(graph, GetParam().text);
    EXPECT_FALSE(result.ok);
    // The whole output is compared, so a second message for the same text would fail the test.
    EXPECT_EQ(result.errors, GetParam().errors);
    std::vector<std::string> names;
    for (Node* node : graph.GetNodes())
        names.push_back(Name(node));
    EXPECT_EQ(names, GetParam().nodesKept);
    // Even a failed read leaves a root to draw from.
    EXPECT_NE(graph.GetRoot(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseErrors,
    ::testing::Values(
        ErrorCase{"Empty", "", "parse error near line 1\n", {}},
        ErrorCase{"OnlyBlanks", "\n\n", "parse error near line 3\n", {}},
        ErrorCase{"SemicolonAfterTheGraph", "digraph G { a -> b };", "parse error near line 1\n", {"a", "b"}},
        ErrorCase{
            "MachineTextEndsWithSemicolon", "digraph M {\n\ta;\n\tb;\n};\n", "parse error near line 4\n", {"a", "b"}},
        ErrorCase{"SecondGraph", "graph { a } graph { b }", "parse error near line 1\n", {"a"}},
        ErrorCase{"HtmlLabel", "digraph {\n a [label=<b>]\n}", "parse error near line 2\n", {"a"}},
        ErrorCase{"AttrStatementNeedsBrackets", "digraph { node; a }", "parse error near line 1\n", {}},
        ErrorCase{"AttributeNeedsAValue", "digraph { a [x] }", "parse error near line 1\n", {"a"}},
        ErrorCase{"AttributeNeedsEquals", "digraph { a [x 1] }", "parse error near line 1\n", {"a"}},
        ErrorCase{"KeywordAsName", "digraph { a -> node }", "parse error near line 1\n", {"a"}},
        ErrorCase{"TwoPorts", "digraph { a:p:q }", "parse error near line 1\n", {"a"}},
        ErrorCase{"DanglingEdge", "digraph {\n a; b\n c ->\n}", "parse error near line 4\n", {"a", "b", "c"}},
        ErrorCase{"MissingClosingBrace", "digraph { a; b", "parse error near line 1\n", {"a", "b"}},
        ErrorCase{"UnterminatedString", "digraph { a; b [label=\"x\n}\n", "parse error near line 1\n", {"a", "b"}},
        ErrorCase{"UnterminatedComment", "digraph { a /* b }", "parse error near line 1\n", {"a"}},
        ErrorCase{"NoGraphKeyword", "G { a }", "parse error near line 1\n", {}},
        ErrorCase{"StrayCharacter", "digraph { a @ b }", "parse error near line 1\n", {"a"}},
        ErrorCase{"NulByte", std::string("digraph { a \0 b }", 17), "parse error near line 1\n", {"a"}},
        ErrorCase{"LoneCarriageReturn", "digraph { a\r b }", "parse error near line 1\n", {"a"}},
        ErrorCase{"UnclosedSubgraphInsideEdge", "digraph { a -> { b ", "parse error near line 1\n", {"a", "b"}},
        // Lists, node sets and chains still being built when the text fails.
        ErrorCase{"UnclosedAttributeListOfAnEdge",
                  "digraph { a -> b -> c [x=1, y=2 z=3",
                  "parse error near line 1\n",
                  {"a", "b", "c"}},
        ErrorCase{"UnclosedSecondAttributeList", "digraph { a [x=1][y=2", "parse error near line 1\n", {"a"}},
        ErrorCase{"BrokenChainAfterSets", "digraph { {a b} -> {c} -> }", "parse error near line 1\n", {"a", "b", "c"}},
        ErrorCase{"BrokenPortInChain", "digraph { {a} -> b:", "parse error near line 1\n", {"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphReader, TooDeepNestingIsAStackOverflow)
{
    DrawGraph graph;
    // The 5000 braces are left open on purpose. If the parser did not run out of stack on them,
    // the end of the text would give an ordinary "parse error", so the message tells the two
    // failures apart.
    const ReadResult result = ReadText(graph, "digraph { " + std::string(5000, '{') + " a ");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errors, "parser stack overflow near line 1\n");
}

TEST(GraphReader, DeepButBoundedNestingReads)
{
    DrawGraph graph;
    const int depth = 500;
    const ReadResult result =
        ReadText(graph, "digraph { " + std::string(depth, '{') + " a -> b " + std::string(depth, '}') + " }");
    EXPECT_TRUE(result.ok) << result.errors;
    // Each pair of braces makes one anonymous subgraph, and the root adds one more: 500 + 1 = 501.
    EXPECT_EQ(graph.GetSubgraphs().size(), static_cast<std::size_t>(depth + 1));
    EXPECT_EQ(EdgeNames(graph), std::vector<std::string>{"a>b"});
}

TEST(GraphReader, ALongAttributeListReadsWithTheFirstValueOfEachName)
{
    // Longer than the parser's stack is deep.
    const int count = 12000;
    const auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "n%05d", i);
        return std::string(text);
    };
    std::string text = "digraph { a [";
    for (int i = 0; i < count; ++i)
        text += name(i) + "=" + std::to_string(i) + ", ";
    text += name(7) + "=late " + name(0) + "=late] }";
    DrawGraph graph;
    const ReadResult result = ReadText(graph, text);
    ASSERT_TRUE(result.ok) << result.errors;
    const Node* a = FindNode(graph, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAttribs().size(), static_cast<std::size_t>(count) + 1); // and "_mfg_id"
    for (const int i : {0, 7, 5678, count - 1})
        EXPECT_EQ(a->GetAttribs().Get(name(i)), std::to_string(i));
}

// A NUL inside a quoted text ends the text where the graph keeps it, in a
// name as in a value, and equal texts after it do not make the texts equal.
TEST(GraphReader, AQuotedTextEndsAtANulByte)
{
    DrawGraph graph;
    const std::string text("digraph { a [x=\"ab\0cd\", \"y\0z\"=1, w=\"ab\0ef\"] }", 45);
    const ReadResult result = ReadText(graph, text);
    ASSERT_TRUE(result.ok) << result.errors;
    const Node* a = FindNode(graph, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAttribs().Get("x"), "ab");
    EXPECT_EQ(a->GetAttribs().Get("y"), "1");
    EXPECT_EQ(a->GetAttribs().Get("w"), "ab");
    EXPECT_EQ(a->GetAttribs().size(), 4u); // and "_mfg_id"
}

TEST(GraphReader, AFailingStreamIsAFailedReadKeepingWhatWasRead)
{
    FailingBuffer buffer("digraph {\n a [_draw_=\"e 1 1 1 1\"];\n b -> c; d ");
    // The stream only borrows the buffer, so the buffer is declared first and outlives it.
    std::istream in(&buffer);
    DrawGraph graph;
    ::testing::internal::CaptureStderr();
    const bool ok = graph.Read(in);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "input in flex scanner failed near line 3\n");
    EXPECT_FALSE(ok);
    EXPECT_EQ(EdgeNames(graph), std::vector<std::string>{"b>c"});
    // d is not made: the failure comes while looking past its name.
    EXPECT_EQ(graph.GetNodes().size(), 3u);
    // The drawing commands must be built even though the read failed, so that the part that was
    // kept can be drawn.
    auto& a = dynamic_cast<DrawNode&>(*FindNode(graph, "a"));
    EXPECT_EQ(a.GetDrawInfo(DRAW_SLOT_DRAW).GetCommandCount(), 1);
}

TEST(GraphReader, LongMessagesAreCutTo99Characters)
{
    std::istringstream in("");
    MfgLexer scanner(&in, nullptr);
    DrawGraph graph;
    GraphReadContext context(&scanner, &graph);
    ::testing::internal::CaptureStderr();
    ReportParseError(&context, std::string(150, 'x').c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(99, 'x'));
    ::testing::internal::CaptureStderr();
    ReportParseError(&context, "parse error");
    // A short message fits and keeps its full ending, including the line break.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "parse error near line 1\n");
}

} // namespace
} // namespace mfg
