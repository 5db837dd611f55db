#include "graph/model/graph.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace mfg
{
namespace
{

// A graph that records every announcement before handling it, so that tests
// can see the protocol and look at the objects at the moment of each event.
class RecordingGraph : public Graph
{
public:
    // Holds kinds rather than pointers, so that expected sequences can be written as constant
    // tables before any object exists.
    struct Event
    {
        int subjectKind;
        int event;
        int otherKind; // -1 for no other object
        bool operator==(const Event&) const = default;
    };

    // Clearing here, while the derived part is still alive, lets the destruction events reach the
    // override below. Once the base destructor runs, a virtual call would end in Graph::Notify and
    // skip the recording.
    ~RecordingGraph() override { Clear(); }

    void Notify(Object* subject, int event, Object* other) override
    {
        events.push_back({subject->GetKind(), event, other ? other->GetKind() : -1});
        if (onNotify)
            onNotify(subject, event, other);
        // The base comes last: it changes parents, ends and lists in response, and the hook above
        // must see the objects as they were before that.
        Graph::Notify(subject, event, other);
    }

    std::vector<Event> events;
    std::function<void(Object*, int, Object*)> onNotify;
};

// The numeric values matter as well: AttribFallback uses a kind as an index into an array ordered
// node, edge, subgraph.
constexpr int N = OBJECT_KIND_NODE;
constexpr int E = OBJECT_KIND_EDGE;
constexpr int S = OBJECT_KIND_SUBGRAPH;
constexpr int NONE = -1;

// The copy compares pointer by pointer and in order, and it does not follow later changes to the
// graph's list.
std::vector<Node*> Nodes(const NodeList& list)
{
    return {list.begin(), list.end()};
}
std::vector<Edge*> Edges(const EdgeList& list)
{
    return {list.begin(), list.end()};
}
std::vector<Subgraph*> Subgraphs(const SubgraphList& list)
{
    return {list.begin(), list.end()};
}

TEST(AttribList, GetNeverInsertsWhileIndexingDoes)
{
    AttribList list;
    EXPECT_EQ(list.Get("shape"), "");
    EXPECT_FALSE(list.Has("shape"));
    EXPECT_EQ(list.size(), 0u);
    // Reading through the index leaves an empty entry behind, so Has turns true before any value
    // is assigned.
    EXPECT_EQ(list["shape"], "");
    EXPECT_TRUE(list.Has("shape"));
    list["shape"] = "box";
    EXPECT_EQ(list.Get("shape"), "box");
    list.Erase("shape");
    // Erasing a name that is not there is allowed and changes nothing.
    list.Erase("absent");
    EXPECT_TRUE(list.empty());
}

TEST(AttribList, KeepsByteWiseNameOrder)
{
    AttribList list;
    // Upper case sorts before the underscore and that before lower case (0x41, 0x5F, 0x61). The
    // name starting with byte 0xC3 comes last only if bytes compare as unsigned.
    for (const std::string name : {"b", "_draw_", "B", "a", "\xC3\xA9", "A"})
        list[name] = name;
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "_draw_", "a", "b", "\xC3\xA9"}));
}

TEST(AttribList, CopyFromOverwritesAndKeepsOthers)
{
    AttribList target;
    target["color"] = "red";
    target["shape"] = "box";
    AttribList source;
    source["color"] = "blue";
    source["label"] = "x";
    target.CopyFrom(source);
    // Copying a list onto itself must leave it whole, so the three entries are still expected
    // afterwards.
    target.CopyFrom(target);
    EXPECT_EQ(target.Get("color"), "blue");
    EXPECT_EQ(target.Get("shape"), "box");
    EXPECT_EQ(target.Get("label"), "x");
    EXPECT_EQ(target.size(), 3u);
}

TEST(AttribList, MoveFromActsAsCopyFromAndEmptiesTheSource)
{
    // An empty target and a filled one must give the same result, even if the empty one could
    // simply take over the source's contents.
    for (const bool targetEmpty : {true, false})
    {
        AttribList target;
        if (!targetEmpty)
        {
            target["color"] = "red";
            target["shape"] = "box";
        }
        AttribList source;
        source["color"] = "blue";
        source["label"] = "x";
        target.MoveFrom(std::move(source));
        // Looking at the source after the move is intended: the list promises to be empty then,
        // not merely valid.
        EXPECT_TRUE(source.empty());
        EXPECT_EQ(target.Get("color"), "blue");
        EXPECT_EQ(target.Get("label"), "x");
        EXPECT_EQ(target.Get("shape"), targetEmpty ? "" : "box");
        // The source brings two entries. A filled target adds only "shape", because "color" exists
        // in both and is counted once.
        EXPECT_EQ(target.size(), targetEmpty ? 2u : 3u);
    }
}

// Lists of any length on either side, interleaved, with names on both sides
// and names out of order: the source's value wins, the result stays in name
// order, and nothing else changes.
TEST(AttribList, CopyAndMoveMergeListsOfAnyLength)
{
    const std::vector<std::vector<std::string>> targets = {{"b"}, {"b", "d", "f", "h"}, {"a", "z"}};
    const std::vector<std::vector<std::string>> sources = {
        {"d"}, {"a", "d"}, {"a", "d", "e", "g", "i"}, {"z", "c", "b", "a"}, {"b", "d", "f", "h"}};
    for (const bool move : {false, true})
        for (const auto& targetNames : targets)
            for (const auto& sourceNames : sources)
            {
                AttribList target;
                std::map<std::string, std::string> expected;
                for (const std::string& name : targetNames)
                    expected[name] = target[name] = "target " + name;
                AttribList source;
                for (const std::string& name : sourceNames)
                    expected[name] = source[name] = "source " + name + std::string(20, '.');
                const AttribList kept = source;
                if (move)
                    target.MoveFrom(std::move(source));
                else
                    target.CopyFrom(source);
                const std::vector<AttribList::Entry> got(target.begin(), target.end());
                EXPECT_EQ(got, (std::vector<AttribList::Entry>(expected.begin(), expected.end())))
                    << (move ? "move" : "copy") << " of " << sourceNames.size() << " into " << targetNames.size();
                EXPECT_EQ(source.empty(), move);
                if (!move)
                {
                    EXPECT_EQ(std::vector<AttribList::Entry>(source.begin(), source.end()),
                              std::vector<AttribList::Entry>(kept.begin(), kept.end()));
                }
            }
}

// Short lists are searched and long ones indexed; both must behave alike.
class PointerListSizes : public ::testing::TestWithParam<int>
{};

// The vector of expected pointers goes through the same steps as the list and is compared after
// each change, so a wrong order shows up as well as a wrong count.
TEST_P(PointerListSizes, KeepsOrderAndRemovesEveryOccurrence)
{
    const int count = GetParam();
    std::vector<int> storage(static_cast<std::size_t>(count));
    PointerList<int> list;
    std::vector<int*> expected;
    for (int i = 0; i < count; ++i)
    {
        list.Append(&storage[static_cast<std::size_t>(i)]);
        expected.push_back(&storage[static_cast<std::size_t>(i)]);
    }
    // The second item must exist, so the smallest usable count is 2.
    int* twice = &storage[1];
    list.Append(twice);
    expected.push_back(twice);
    EXPECT_EQ(list.Count(twice), 2u);
    EXPECT_EQ(std::vector<int*>(list.begin(), list.end()), expected);

    // Taken while the item is still in twice, so the copy starts with count + 1 entries.
    PointerList<int> copy(list);
    list.Remove(twice);
    std::erase(expected, twice);
    EXPECT_EQ(std::vector<int*>(list.begin(), list.end()), expected);
    EXPECT_FALSE(list.Contains(twice));
    // Removing an item that is already gone must leave the size alone.
    list.Remove(twice);
    EXPECT_EQ(list.size(), expected.size());

    // The copy has its own positions: changing it leaves the original alone.
    copy.Remove(&storage[0]);
    EXPECT_EQ(copy.Count(twice), 2u);
    // From count + 1 entries one was removed; the removals from the original list have not reached
    // the copy.
    EXPECT_EQ(copy.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(list.Contains(&storage[0]));

    // Walks the vector and not the list, because the list shrinks with every step.
    for (int* item : expected)
        list.Remove(item);
    EXPECT_TRUE(list.empty());
    // A list that has been emptied must accept items again, including one it removed earlier.
    list.Append(twice);
    EXPECT_EQ(list.front(), twice);
}

// With the repeated item appended the lists grow to 3, 17, 18 and 201 entries.
INSTANTIATE_TEST_SUITE_P(ShortAndLong, PointerListSizes, ::testing::Values(2, 16, 17, 200));

TEST(GraphModel, FirstGetRootMakesTheRoot)
{
    Graph graph;
    // Has to come before the first GetRoot, which would itself put a subgraph into the list.
    EXPECT_TRUE(graph.GetSubgraphs().empty());
    Subgraph* root = graph.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(graph.GetRoot(), root);
    EXPECT_EQ(graph.GetId(root), 1);
    EXPECT_EQ(graph.GetObject(1), root);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetGraph(), &graph);
    // A subgraph carries its own attributes first, then the defaults for nodes and for edges.
    // AttribFallback relies on these positions 0, 1 and 2.
    ASSERT_EQ(root->GetAttribSetCount(), 3);
    EXPECT_EQ(root->GetAttribSetKind(0), S);
    EXPECT_EQ(root->GetAttribSetKind(1), N);
    EXPECT_EQ(root->GetAttribSetKind(2), E);
    for (int kind : {S, N, E})
        EXPECT_TRUE(root->GetAttribs(kind).empty());
    EXPECT_EQ(Subgraphs(graph.GetSubgraphs()), std::vector<Subgraph*>{root});
}

struct ProtocolCase
{
    const char* name;
    std::function<void(Graph&)> setUp; // not recorded
    std::function<void(Graph&)> action;
    std::vector<RecordingGraph::Event> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ProtocolCase& c, std::ostream* out)
{
    *out << c.name;
}

class Protocol : public ::testing::TestWithParam<ProtocolCase>
{};

TEST_P(Protocol, AnnouncesExactlyTheseEvents)
{
    RecordingGraph graph;
    // Calling an empty std::function throws, and cases that start from an empty graph pass null
    // here.
    if (GetParam().setUp)
        GetParam().setUp(graph);
    // Drops what the preparation announced. The comparison below runs before the destructor clears
    // the graph, so those destructions do not count either.
    graph.events.clear();
    GetParam().action(graph);
    EXPECT_EQ(graph.events, GetParam().expected);
}

// In these tables 0 is creation, 1 destruction, 2 a new head, 3 a new tail and 4 a new parent. A
// null parent is announced as it was passed, without another object. The root is made only while
// that event is being handled, which is why its two events follow the node's.
INSTANTIATE_TEST_SUITE_P(
    Events, Protocol,
    ::testing::Values(
        ProtocolCase{"RootCreation", nullptr, [](Graph& g) { g.GetRoot(); }, {{S, 0, NONE}, {S, 4, NONE}}},
        ProtocolCase{"NodeUnderRootMadeOnDemand",
                     nullptr,
                     [](Graph& g) { g.CreateNode(nullptr); },
                     {{N, 0, NONE}, {N, 4, NONE}, {S, 0, NONE}, {S, 4, NONE}}},
        ProtocolCase{"NodeUnderExistingRoot",
                     [](Graph& g) { g.GetRoot(); },
                     [](Graph& g) { g.CreateNode(nullptr); },
                     {{N, 0, NONE}, {N, 4, NONE}}},
        ProtocolCase{"SubgraphUnderSubgraph",
                     [](Graph& g) { g.GetRoot(); },
                     [](Graph& g) { g.CreateSubgraph(g.GetRoot()); },
                     {{S, 0, NONE}, {S, 4, S}}},
        ProtocolCase{"EdgeAnnouncesTailThenHead",
                     [](Graph& g) {
                         // The two nodes are the front and back of the node list, so the edge in
                         // the action gets different ends.
                         g.CreateNode(nullptr);
                         g.CreateNode(nullptr);
                     },
                     [](Graph& g) { g.CreateEdge(g.GetNodes().front(), g.GetNodes().back()); },
                     {{E, 0, NONE}, {E, 3, N}, {E, 2, N}}},
        ProtocolCase{"EdgeWithoutEnds", nullptr, [](Graph& g) { g.CreateEdge(nullptr, nullptr); }, {{E, 0, NONE}}},
        ProtocolCase{"ClearDestroysSubgraphsThenNodesThenEdges",
                     [](Graph& g) {
                         // Makes five objects: the root on demand, a subgraph, two nodes and an
                         // edge. Clearing must give exactly five events, so edges losing their
                         // ends and members losing their parents are not announced separately.
                         Node* a = g.CreateNode(g.CreateSubgraph(nullptr));
                         g.CreateEdge(a, g.CreateNode(nullptr));
                     },
                     [](Graph& g) { g.Clear(); },
                     {{S, 1, NONE}, {S, 1, NONE}, {N, 1, NONE}, {N, 1, NONE}, {E, 1, NONE}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphModel, CreateNodeAndSubgraphWithNullParentGoUnderTheRoot)
{
    Graph graph;
    Node* node = graph.CreateNode(nullptr);
    // Creating the node has already made the root, so this fetches it rather than making a second
    // one.
    Subgraph* root = graph.GetRoot();
    Subgraph* subgraph = graph.CreateSubgraph(nullptr);
    EXPECT_EQ(node->GetParent(), root);
    EXPECT_EQ(subgraph->GetParent(), root);
    EXPECT_EQ(Nodes(root->GetNodes()), std::vector<Node*>{node});
    EXPECT_EQ(Subgraphs(root->GetSubgraphs()), std::vector<Subgraph*>{subgraph});
    // The graph's list covers all subgraphs and includes the root, whereas the root's own list
    // holds only its children.
    EXPECT_EQ(Subgraphs(graph.GetSubgraphs()), (std::vector<Subgraph*>{root, subgraph}));
    ASSERT_EQ(node->GetAttribSetCount(), 1);
    EXPECT_EQ(node->GetAttribSetKind(0), N);
}

TEST(GraphModel, CreateEdgeLinksBothEnds)
{
    Graph graph;
    Node* a = graph.CreateNode(nullptr);
    Node* b = graph.CreateNode(nullptr);
    Edge* edge = graph.CreateEdge(a, b);
    EXPECT_EQ(edge->GetTail(), a);
    EXPECT_EQ(edge->GetHead(), b);
    EXPECT_EQ(edge->GetParent(), nullptr);
    EXPECT_EQ(Edges(a->GetOutEdges()), std::vector<Edge*>{edge});
    EXPECT_TRUE(a->GetInEdges().empty());
    EXPECT_EQ(Edges(b->GetInEdges()), std::vector<Edge*>{edge});
    EXPECT_TRUE(b->GetOutEdges().empty());

    // An edge without ends is known to the graph alone; no node lists it, so the sum below stays
    // at 2.
    Edge* loose = graph.CreateEdge(nullptr, nullptr);
    EXPECT_EQ(loose->GetTail(), nullptr);
    EXPECT_EQ(loose->GetHead(), nullptr);
    EXPECT_EQ(Edges(graph.GetEdges()), (std::vector<Edge*>{edge, loose}));
    EXPECT_EQ(a->GetOutEdges().size() + b->GetInEdges().size(), 2u);
}

TEST(GraphModel, MovingAnEndTakesTheEdgeOffTheOldNode)
{
    Graph graph;
    Node* a = graph.CreateNode(nullptr);
    Node* b = graph.CreateNode(nullptr);
    Node* c = graph.CreateNode(nullptr);
    Edge* edge = graph.CreateEdge(a, b);
    // With both ends on c the edge becomes a loop, listed once among c's incoming and once among
    // its outgoing edges. Clearing the head afterwards must touch only the incoming list.
    edge->SetHead(c);
    edge->SetTail(c);
    EXPECT_TRUE(b->GetInEdges().empty());
    EXPECT_TRUE(a->GetOutEdges().empty());
    EXPECT_EQ(Edges(c->GetInEdges()), std::vector<Edge*>{edge});
    EXPECT_EQ(Edges(c->GetOutEdges()), std::vector<Edge*>{edge});
    edge->SetHead(nullptr);
    EXPECT_EQ(edge->GetHead(), nullptr);
    EXPECT_TRUE(c->GetInEdges().empty());
    // Only nodes can be ends.
    edge->SetTail(graph.GetRoot());
    EXPECT_EQ(edge->GetTail(), nullptr);
    EXPECT_TRUE(c->GetOutEdges().empty());
    graph.Clear();
}

TEST(GraphModel, DestroyingNodesLeavesEdgesWithNullEnds)
{
    RecordingGraph graph;
    Subgraph* s = graph.CreateSubgraph(nullptr);
    Node* a = graph.CreateNode(s);
    Node* b = graph.CreateNode(nullptr);
    Edge* ab = graph.CreateEdge(a, b);
    Edge* ba = graph.CreateEdge(b, a);

    std::vector<std::string> seen;
    // The hook runs before the graph handles the event, so each string shows what earlier
    // destructions had already done to the object.
    graph.onNotify = [&](Object* subject, int event, Object*) {
        if (event != GRAPH_EVENT_DESTROYED)
            return;
        if (subject == a)
            seen.push_back(std::string("a parent ") + (a->GetParent() ? "set" : "null"));
        if (subject == ab)
            seen.push_back(std::string("ab ends ") + (ab->GetTail() ? "t" : "-") + (ab->GetHead() ? "h" : "-"));
        if (subject == ba)
            seen.push_back(std::string("ba ends ") + (ba->GetTail() ? "t" : "-") + (ba->GetHead() ? "h" : "-"));
    };
    // Clearing explicitly matters because the hook refers to a local vector that is gone before
    // the graph's destructor runs; by then no object is left to announce.
    graph.Clear();
    // The subgraphs go first, so a is parentless; the nodes before the edges.
    EXPECT_EQ(seen, (std::vector<std::string>{"a parent null", "ab ends --", "ba ends --"}));
    EXPECT_TRUE(graph.GetNodes().empty());
    EXPECT_TRUE(graph.GetEdges().empty());
    EXPECT_TRUE(graph.GetSubgraphs().empty());
}

// Clear destroys parents before members, so the graph side of a destruction
// is driven here by announcing it directly; the object is announced as new
// again and put back in place afterwards so that Clear still frees it.
TEST(GraphModel, DestructionDetachesFromEdgesParentAndIdentifiers)
{
    Graph graph;
    Subgraph* s = graph.CreateSubgraph(nullptr);
    Node* a = graph.CreateNode(s);
    Node* b = graph.CreateNode(nullptr);
    Edge* ab = graph.CreateEdge(a, b);
    Edge* ba = graph.CreateEdge(b, a);

    // The identifier has to be read first, since GetId gives 0 once the destruction is announced.
    const int idOfA = graph.GetId(a);
    // Only announces; the node itself stays allocated, so its pointer can still be used below.
    graph.Notify(a, GRAPH_EVENT_DESTROYED, nullptr);
    EXPECT_EQ(ab->GetTail(), nullptr);
    // Only the end that was on the destroyed node is cleared; the edge keeps its other end and
    // stays in the graph.
    EXPECT_EQ(ab->GetHead(), b);
    EXPECT_EQ(ba->GetHead(), nullptr);
    EXPECT_TRUE(s->GetNodes().empty());
    EXPECT_EQ(Nodes(graph.GetNodes()), std::vector<Node*>{b});
    EXPECT_EQ(graph.GetId(a), 0);
    EXPECT_EQ(graph.GetObject(idOfA), nullptr);
    graph.Notify(a, GRAPH_EVENT_CREATED, nullptr);
    a->SetParent(s);

    // By now this edge has lost its tail but still has b as its head, so it must vanish from b's
    // incoming edges while ba remains among the outgoing ones.
    graph.Notify(ab, GRAPH_EVENT_DESTROYED, nullptr);
    EXPECT_EQ(Edges(graph.GetEdges()), std::vector<Edge*>{ba});
    EXPECT_EQ(Edges(b->GetInEdges()), std::vector<Edge*>{});
    EXPECT_EQ(Edges(b->GetOutEdges()), std::vector<Edge*>{ba});
    graph.Notify(ab, GRAPH_EVENT_CREATED, nullptr);
    ab->SetTail(a);
    ab->SetHead(b);
}

TEST(GraphModel, DestructionOfASubgraphLeavesItsMembersParentless)
{
    Graph graph;
    Subgraph* root = graph.GetRoot();
    Subgraph* s = graph.CreateSubgraph(nullptr);
    Subgraph* t = graph.CreateSubgraph(s);
    Node* c = graph.CreateNode(s);
    graph.Notify(s, GRAPH_EVENT_DESTROYED, nullptr);
    // Members do not move up to the grandparent: they lose their parent altogether, yet t stays in
    // the graph's own list.
    EXPECT_EQ(t->GetParent(), nullptr);
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_TRUE(root->GetSubgraphs().empty());
    EXPECT_EQ(Subgraphs(graph.GetSubgraphs()), (std::vector<Subgraph*>{root, t}));
    // The subgraph must be known and in place again before its members are put back under it.
    graph.Notify(s, GRAPH_EVENT_CREATED, nullptr);
    s->SetParent(root);
    t->SetParent(s);
    c->SetParent(s);
}

// Each move gets every object of the small test graph, so one signature serves all the cases and a
// case leaves unnamed what it does not need.
struct IgnoredMove
{
    const char* name;
    std::function<void(Graph&, Subgraph* s, Subgraph* t, Node* a, Edge* e)> move;
};

void PrintTo(const IgnoredMove& c, std::ostream* out)
{
    *out << c.name;
}

class IgnoredMoves : public ::testing::TestWithParam<IgnoredMove>
{};

TEST_P(IgnoredMoves, LeaveTheGraphUnchanged)
{
    Graph graph;
    Subgraph* root = graph.GetRoot();
    Subgraph* s = graph.CreateSubgraph(nullptr);
    Subgraph* t = graph.CreateSubgraph(s);
    Node* a = graph.CreateNode(s);
    // A loop, which gives the case about an edge's parent something to work on without a second
    // node.
    Edge* e = graph.CreateEdge(a, a);
    GetParam().move(graph, s, t, a, e);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(s->GetParent(), root);
    EXPECT_EQ(t->GetParent(), s);
    EXPECT_EQ(e->GetParent(), nullptr);
    EXPECT_EQ(Subgraphs(root->GetSubgraphs()), std::vector<Subgraph*>{s});
    EXPECT_EQ(Subgraphs(s->GetSubgraphs()), std::vector<Subgraph*>{t});
    EXPECT_TRUE(t->GetSubgraphs().empty());
    EXPECT_EQ(Nodes(s->GetNodes()), std::vector<Node*>{a});
}

// The root stays on top, edges have no parent, and a subgraph cannot go under itself or its own
// descendant, as that would make a cycle. Event numbers the graph or an object does not know are
// dropped too, even with a plausible other object.
INSTANTIATE_TEST_SUITE_P(
    Moves, IgnoredMoves,
    ::testing::Values(
        IgnoredMove{"RootUnderSubgraph",
                    [](Graph& g, Subgraph* s, Subgraph*, Node*, Edge*) { g.GetRoot()->SetParent(s); }},
        IgnoredMove{"EdgeUnderSubgraph", [](Graph&, Subgraph* s, Subgraph*, Node*, Edge* e) { e->SetParent(s); }},
        IgnoredMove{"SubgraphUnderItself", [](Graph&, Subgraph* s, Subgraph*, Node*, Edge*) { s->SetParent(s); }},
        IgnoredMove{"SubgraphUnderItsChild", [](Graph&, Subgraph* s, Subgraph* t, Node*, Edge*) { s->SetParent(t); }},
        IgnoredMove{"UnknownEvent", [](Graph& g, Subgraph* s, Subgraph*, Node* a, Edge*) { g.Notify(a, 99, s); }},
        IgnoredMove{"UnknownObjectEvent", [](Graph&, Subgraph* s, Subgraph* t, Node*, Edge*) { s->Notify(s, 42, t); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphModel, ANodeMovedUnderANodeGoesToTheRoot)
{
    Graph graph;
    Subgraph* s = graph.CreateSubgraph(nullptr);
    Node* a = graph.CreateNode(s);
    Node* b = graph.CreateNode(nullptr);
    // A node cannot hold members. Unlike the ignored moves above, this one does take effect: the
    // node leaves s and lands under the root.
    a->SetParent(b);
    EXPECT_EQ(a->GetParent(), graph.GetRoot());
    EXPECT_TRUE(s->GetNodes().empty());
}

struct FallbackCase
{
    const char* name;
    int objectKind;
    // May be a number that is no kind at all, such as 7 or -3, which must fall back to the
    // object's own attributes.
    int askedKind;
    int expectedSet;
};

void PrintTo(const FallbackCase& c, std::ostream* out)
{
    *out << c.name;
}

class AttribFallback : public ::testing::TestWithParam<FallbackCase>
{};

TEST_P(AttribFallback, FindsTheSetOfThatKindOrTheOwnAttributes)
{
    Graph graph;
    Node* a = graph.CreateNode(nullptr);
    Object* objects[] = {a, graph.CreateEdge(a, a), graph.CreateSubgraph(nullptr)};
    // Works only because the kind constants match the order of the array: node 0, edge 1, subgraph
    // 2.
    Object* object = objects[GetParam().objectKind];
    // Marks each set with its own index, so the value read back tells which set answered. A
    // subgraph asked for edge attributes must give "2", a node asked for the same "0".
    for (int i = 0; i < object->GetAttribSetCount(); ++i)
        object->GetAttribs(object->GetAttribSetKind(i))["set"] = std::to_string(i);
    EXPECT_EQ(object->GetAttribs(GetParam().askedKind).Get("set"), std::to_string(GetParam().expectedSet));
}

INSTANTIATE_TEST_SUITE_P(Kinds, AttribFallback,
                         ::testing::Values(FallbackCase{"NodeAsNode", N, N, 0}, FallbackCase{"NodeAsEdge", N, E, 0},
                                           FallbackCase{"NodeAsSubgraph", N, S, 0},
                                           FallbackCase{"NodeAsUnknown", N, 7, 0}, FallbackCase{"EdgeAsNode", E, N, 0},
                                           FallbackCase{"EdgeAsEdge", E, E, 0}, FallbackCase{"SubgraphOwn", S, S, 0},
                                           FallbackCase{"SubgraphNodeDefaults", S, N, 1},
                                           FallbackCase{"SubgraphEdgeDefaults", S, E, 2},
                                           FallbackCase{"SubgraphUnknown", S, -3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphModel, AddAttribSetAppendsAndTheFirstOfAKindWins)
{
    Graph graph;
    Node* node = graph.CreateNode(nullptr);
    node->AddAttribSet(E);
    node->AddAttribSet(E);
    // The node's own set plus two for edges: adding a kind that is already there does not replace
    // the earlier one.
    ASSERT_EQ(node->GetAttribSetCount(), 3);
    node->GetAttribs(E)["x"] = "1";
    EXPECT_EQ(node->GetAttribs(E).Get("x"), "1");
    // Without a set for edges the request would have fallen back to the node's own attributes, as
    // the cases above show, and the value would have landed there.
    EXPECT_FALSE(node->GetAttribs().Has("x"));
}

struct RekeyCase
{
    const char* name;
    std::vector<const char*> uids; // "" for no attribute, per object in creation order
    int nextIdBefore;              // identifiers handed out before RekeyIds
    std::vector<int> expectedIds;
    // Indices into the objects, not identifiers. An object whose identifier was already taken by
    // an earlier one is left out.
    std::vector<int> mapped; // which object (index) each distinct id maps to
};

void PrintTo(const RekeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class Rekey : public ::testing::TestWithParam<RekeyCase>
{};

TEST_P(Rekey, NumbersFromUidsOrTheNextId)
{
    Graph graph;
    // The root takes identifier 1 and the two nodes 2 and 3, so renumbering starts handing out
    // numbers at 4.
    std::vector<Object*> objects{graph.GetRoot()};
    for (std::size_t i = 1; i < GetParam().uids.size(); ++i)
        objects.push_back(graph.CreateNode(nullptr));
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (*GetParam().uids[i] != '\0')
            objects[i]->GetAttribs()["_mfg_uid"] = GetParam().uids[i];
    graph.RekeyIds();
    std::vector<int> ids;
    for (Object* object : objects)
    {
        ids.push_back(graph.GetId(object));
        EXPECT_FALSE(object->GetAttribs().Has("_mfg_uid"));
    }
    EXPECT_EQ(ids, GetParam().expectedIds);
    for (std::size_t i = 0; i < GetParam().mapped.size(); ++i)
    {
        const int index = GetParam().mapped[i];
        EXPECT_EQ(graph.GetObject(ids[static_cast<std::size_t>(index)]), objects[static_cast<std::size_t>(index)]);
    }
    // New objects must be numbered above everything in use: after 2, 4 and 5 comes 6.
    const int maxId = *std::max_element(ids.begin(), ids.end());
    EXPECT_EQ(graph.GetId(graph.CreateNode(nullptr)), maxId + 1);
}

// Numbering again keeps the order of the present identifiers, also when two
// objects were given one identifier, and leaves every object one of its own.
TEST(Rekey, AgainKeepsTheOrderAndGivesSharedIdentifiersApart)
{
    for (const bool shared : {false, true})
    {
        Graph graph;
        const std::vector<Object*> objects{graph.GetRoot(), graph.CreateNode(nullptr), graph.CreateNode(nullptr)};
        if (shared)
        {
            objects[1]->GetAttribs()["_mfg_uid"] = "9";
            objects[2]->GetAttribs()["_mfg_uid"] = "9";
        }
        graph.RekeyIds();
        graph.RekeyIds();
        std::vector<int> ids;
        for (const Object* object : objects)
            ids.push_back(graph.GetId(object));
        if (shared)
        {
            EXPECT_EQ(ids[0], 10);
            EXPECT_EQ(std::min(ids[1], ids[2]), 11);
            EXPECT_EQ(std::max(ids[1], ids[2]), 12);
        }
        else
        {
            EXPECT_EQ(ids, (std::vector<int>{7, 8, 9}));
        }
        for (std::size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(graph.GetObject(ids[i]), objects[i]);
        EXPECT_EQ(graph.GetId(graph.CreateNode(nullptr)), shared ? 13 : 10);
    }
}

// A uid above the counter pushes it on: the root gets 4, uid 7 is kept, and the last node gets 8.
// A smaller uid is kept without lowering the counter. "12abc" counts as 12 by its leading digits,
// while "0" and "junk" count as none. With 9 given twice both objects report 9, but looking up 9
// finds the first, and the third gets 10.
INSTANTIATE_TEST_SUITE_P(
    Uids, Rekey,
    ::testing::Values(RekeyCase{"NoneNumbersFromNextId", {"", "", ""}, 4, {4, 5, 6}, {0, 1, 2}},
                      RekeyCase{"SevenGivesSevenAndNextAtLeastEight", {"", "7", ""}, 4, {4, 7, 8}, {0, 1, 2}},
                      RekeyCase{"SmallUidKeepsNextId", {"2", "", ""}, 4, {2, 4, 5}, {0, 1, 2}},
                      RekeyCase{"ZeroAndJunkMeanNone", {"0", "junk", "12abc"}, 4, {4, 5, 12}, {0, 1, 2}},
                      RekeyCase{"DuplicateKeepsTheFirst", {"9", "9", ""}, 4, {9, 9, 10}, {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphModel, RekeyLeavesNoUidAttributeBehind)
{
    Graph graph;
    Node* node = graph.CreateNode(nullptr);
    graph.RekeyIds();
    EXPECT_FALSE(node->GetAttribs().Has("_mfg_uid"));
    // Looking for the uid must not insert an empty entry in an object that never had one.
    EXPECT_TRUE(node->GetAttribs().empty());
}

// A graph whose memory runs out whenever it makes a subgraph.
class ExhaustedGraph : public Graph
{
public:
    // Making the root goes through this virtual method as well, so failing here also makes GetRoot
    // fail.
    Subgraph* CreateSubgraph(Object* parent) override
    {
        if (exhausted)
            throw std::bad_alloc();
        return Graph::CreateSubgraph(parent);
    }
    bool exhausted = true;
};

TEST(GraphModel, RunningOutOfMemoryForTheRootGivesNoRoot)
{
    ExhaustedGraph graph;
    // GetRoot turns the failure into null, whereas a direct CreateSubgraph further down lets the
    // exception through.
    EXPECT_EQ(graph.GetRoot(), nullptr);
    Node* node = graph.CreateNode(nullptr);
    // A node can still be made without a root; it simply has no parent until SetParent is called
    // again.
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_THROW(graph.CreateSubgraph(nullptr), std::bad_alloc);

    graph.exhausted = false;
    // The earlier failure must not stick: the next call tries again and succeeds.
    Subgraph* root = graph.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), nullptr);
    // Making the root is over: a new subgraph goes under it.
    EXPECT_EQ(graph.CreateSubgraph(nullptr)->GetParent(), root);
    // Null asks for the root here too, which picks up the node left parentless earlier.
    node->SetParent(nullptr);
    EXPECT_EQ(node->GetParent(), root);
}

TEST(GraphModel, IdentifiersRestartAfterClear)
{
    Graph graph;
    graph.CreateNode(nullptr);
    graph.CreateEdge(nullptr, nullptr);
    // The first node takes 1, the root made for it 2 and the edge 3, so this node gets 4.
    EXPECT_EQ(graph.GetId(graph.CreateNode(nullptr)), 4);
    graph.Clear();
    EXPECT_EQ(graph.GetObject(1), nullptr);
    EXPECT_TRUE(graph.GetSubgraphs().empty());
    Node* node = graph.CreateNode(nullptr);
    EXPECT_EQ(graph.GetId(node), 1);
    // The node was created first this time, so the root made on its behalf comes second.
    EXPECT_EQ(graph.GetId(graph.GetRoot()), 2);
    EXPECT_EQ(graph.GetSubgraphs().front(), graph.GetRoot());
}

TEST(GraphModel, CopyFromReproducesStructureAndAttributes)
{
    Graph source;
    Subgraph* root = source.GetRoot();
    root->GetAttribs()["bb"] = "0,0,10,10";
    root->GetAttribs(N)["shape"] = "box";
    Subgraph* s = source.CreateSubgraph(nullptr);
    // Nested two levels deep and holding a node, so the copy must find each parent among its own
    // new objects rather than put everything under the root.
    Subgraph* t = source.CreateSubgraph(s);
    s->GetAttribs(E)["color"] = "red";
    Node* a = source.CreateNode(t);
    Node* b = source.CreateNode(nullptr);
    a->GetAttribs()["_mfg_id"] = "a";
    b->GetAttribs()["_mfg_id"] = "b";
    Edge* ab = source.CreateEdge(a, b);
    ab->GetAttribs()["label"] = "x";
    // An edge with a missing tail must come through the copy with its tail still null.
    source.CreateEdge(nullptr, b);

    Graph copy;
    // The target is not empty beforehand; two nodes in the copy, not three, show that its old
    // content is replaced.
    copy.CreateNode(nullptr);
    copy.CopyFrom(&source);
    // Copying a graph onto itself must change nothing; clearing the target first would lose it
    // all.
    copy.CopyFrom(&copy);
    ASSERT_EQ(copy.GetSubgraphs().size(), 3u);
    ASSERT_EQ(copy.GetNodes().size(), 2u);
    ASSERT_EQ(copy.GetEdges().size(), 2u);
    Subgraph* copyRoot = copy.GetRoot();
    auto subgraphs = Subgraphs(copy.GetSubgraphs());
    auto nodes = Nodes(copy.GetNodes());
    auto edges = Edges(copy.GetEdges());
    EXPECT_EQ(subgraphs[0], copyRoot);
    EXPECT_EQ(copyRoot->GetAttribs().Get("bb"), "0,0,10,10");
    EXPECT_EQ(copyRoot->GetAttribs(N).Get("shape"), "box");
    EXPECT_EQ(subgraphs[1]->GetParent(), copyRoot);
    EXPECT_EQ(subgraphs[2]->GetParent(), subgraphs[1]);
    EXPECT_EQ(subgraphs[1]->GetAttribs(E).Get("color"), "red");
    EXPECT_EQ(nodes[0]->GetParent(), subgraphs[2]);
    EXPECT_EQ(nodes[1]->GetParent(), copyRoot);
    EXPECT_EQ(nodes[0]->GetAttribs().Get("_mfg_id"), "a");
    EXPECT_EQ(edges[0]->GetTail(), nodes[0]);
    EXPECT_EQ(edges[0]->GetHead(), nodes[1]);
    EXPECT_EQ(edges[0]->GetAttribs().Get("label"), "x");
    EXPECT_EQ(edges[1]->GetTail(), nullptr);
    EXPECT_EQ(edges[1]->GetHead(), nodes[1]);
    // Both edges end at the second node, and the copy must link them to its own node in the same
    // order.
    EXPECT_EQ(Edges(nodes[1]->GetInEdges()), edges);
}

} // namespace
} // namespace mfg
