/*
 * Tests the graph whose nodes, edges and subgraphs can be drawn, from creation through building to
 * copying and clearing. An object carries numbered slots, each filled from its own drawing
 * attribute when BuildDrawCommands runs; setting an attribute alone changes nothing. As the tests
 * use them, slot 0 is _draw_, 1 is _ldraw_, 2 is _hdraw_ and 3 is _tdraw_, while _hldraw_ and
 * _tldraw_ fill 4 and 5. Nodes and subgraphs have the first two, edges all six. The last test ties
 * the two loading paths, LoadSlots and LoadSlot, to the same result.
 */
#include "graph/drawing/drawgraph.h"

#include "graph/drawing/drawcmd.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mfg
{
namespace
{

// The graph hands out plain object pointers, so the drawing side is reached by a run-time cast. A
// null pointer casts to null and also ends in the throw, which the test framework reports as a
// failure of the running test.
DrawObject& Drawable(Object* object)
{
    auto* drawable = dynamic_cast<DrawObject*>(object);
    if (drawable == nullptr)
        throw std::logic_error("not a drawable object");
    return *drawable;
}

// The slot must exist on the object, since GetDrawInfo throws for one it lacks.
int Commands(Object* object, int slot)
{
    return Drawable(object).GetDrawInfo(slot).GetCommandCount();
}

// Fresh slots must already know their owner, kind and number, although they hold no commands and
// no bounds yet.
TEST(DrawGraphObjects, FactoriesMakeDrawableObjectsWithTheirSlots)
{
    DrawGraph graph;
    Subgraph* sub = graph.CreateSubgraph(nullptr);
    Node* a = graph.CreateNode(sub);
    Node* b = graph.CreateNode(nullptr);
    Edge* e = graph.CreateEdge(a, b);

    // The slots of an object are numbered from 0 without gaps, so one count says which exist.
    struct Row
    {
        Object* object;
        int kind;
        int slots;
    };
    for (const Row& row : {Row{graph.GetRoot(), OBJECT_KIND_SUBGRAPH, 2}, Row{sub, OBJECT_KIND_SUBGRAPH, 2},
                           Row{a, OBJECT_KIND_NODE, 2}, Row{e, OBJECT_KIND_EDGE, 6}})
    {
        SCOPED_TRACE(row.kind);
        DrawObject& drawable = Drawable(row.object);
        // Runs over all slot numbers for each object, so the missing ones are checked as well:
        // HasSlot must deny them and GetDrawInfo must throw instead of returning something empty.
        for (int slot = 0; slot < kDrawSlotCount; ++slot)
        {
            ASSERT_EQ(drawable.HasSlot(slot), slot < row.slots) << slot;
            if (slot >= row.slots)
            {
                EXPECT_THROW(drawable.GetDrawInfo(slot), std::out_of_range);
                continue;
            }
            const DrawInfo& info = drawable.GetDrawInfo(slot);
            EXPECT_EQ(info.GetSlot(), slot);
            EXPECT_EQ(info.GetOwnerKind(), row.kind);
            EXPECT_EQ(info.GetOwner(), &drawable);
            EXPECT_EQ(info.GetCommandCount(), 0);
            EXPECT_TRUE(info.IsBoundsEmpty());
        }
    }
    EXPECT_EQ(e->GetTail(), a);
    EXPECT_EQ(e->GetHead(), b);
}

// Gives each object a different set of attributes, so that a slot filled from the wrong attribute
// or the wrong object shows up in the counts.
TEST(DrawGraphObjects, BuildingFillsEverySlotFromItsOwnAttributes)
{
    DrawGraph graph;
    Subgraph* root = graph.GetRoot();
    // The colour operation only sets the state for what follows. The polygon is the one command,
    // so the count expected below is 1, not 2.
    root->GetAttribs()["_draw_"] = "C 7 -#ffffff P 4 0 0 0 100 100 100 100 0";
    Node* a = graph.CreateNode(nullptr);
    a->GetAttribs()["_draw_"] = "e 27 18 27 18";
    // The number before the dash is the length of the text that follows it, here 1 for a.
    a->GetAttribs()["_ldraw_"] = "T 27 14 0 10 1 -a";
    a->GetAttribs()["color"] = "red";
    Node* b = graph.CreateNode(nullptr);
    Edge* e = graph.CreateEdge(a, b);
    e->GetAttribs()["_draw_"] = "B 4 0 0 1 1 2 2 3 3";
    e->GetAttribs()["_tdraw_"] = "P 3 0 0 1 0 0 1";
    e->GetAttribs()["_hldraw_"] = "T 1 1 0 5 1 -h";
    e->GetAttribs()["_tldraw_"] = "T 1 1 0 5 1 -t";

    graph.BuildDrawCommands(nullptr);

    EXPECT_EQ(Commands(root, 0), 1);
    EXPECT_EQ(Commands(a, 0), 1);
    EXPECT_EQ(Commands(a, 1), 1);
    EXPECT_EQ(Commands(b, 0), 0);
    // Indexed by slot number, so it needs one entry for each of the kDrawSlotCount slots. Slots 1
    // and 2 are 0 because _ldraw_ and _hdraw_ are not set on this edge.
    const std::vector<int> edgeCommands = {1, 0, 0, 1, 1, 1};
    for (int slot = 0; slot < kDrawSlotCount; ++slot)
        EXPECT_EQ(Commands(e, slot), edgeCommands[slot]) << slot;

    EXPECT_EQ(Drawable(a).GetDrawInfo(0).GetStyle().penColor, MakeColor(255, 0, 0));
    // With no attributes set the defaults depend on the kind of object: nodes fill with light
    // grey, edges with black. The font size differs by slot in the same way, 11 for the end label
    // in slot 4 and 14 for the main label in slot 1.
    EXPECT_EQ(Drawable(b).GetDrawInfo(0).GetStyle().fillColor, MakeColor(211, 211, 211));
    EXPECT_EQ(Drawable(e).GetDrawInfo(0).GetStyle().fillColor, MakeColor(0, 0, 0));
    EXPECT_EQ(Drawable(e).GetDrawInfo(4).GetStyle().fontSize, 11);
    EXPECT_EQ(Drawable(e).GetDrawInfo(1).GetStyle().fontSize, 14);

    // Absent drawing attributes are read, never created.
    EXPECT_FALSE(b->GetAttribs().Has("_draw_"));
    EXPECT_FALSE(e->GetAttribs().Has("_hdraw_"));
}

// The edge joins two nodes that both lie within the outer subgraph and is still left out; edges
// are built only when the whole graph is.
TEST(DrawGraphObjects, BuildingASubgraphCoversItsNestedSubgraphsAndNodesOnly)
{
    DrawGraph graph;
    Subgraph* outer = graph.CreateSubgraph(nullptr);
    Subgraph* inner = graph.CreateSubgraph(outer);
    Node* top = graph.CreateNode(nullptr);
    Node* middle = graph.CreateNode(outer);
    Node* deep = graph.CreateNode(inner);
    Edge* e = graph.CreateEdge(middle, deep);
    // Every object gets the same drawing text, so a count of 0 can only mean that the object was
    // not visited.
    for (Object* object : std::vector<Object*>{graph.GetRoot(), outer, inner, top, middle, deep, e})
        object->GetAttribs()["_draw_"] = "e 1 1 1 1";

    // Null would mean the whole graph. If this cast failed, the checks on the root and the top
    // node would catch it.
    graph.BuildDrawCommands(dynamic_cast<DrawSubgraph*>(outer));

    EXPECT_EQ(Commands(graph.GetRoot(), 0), 0);
    EXPECT_EQ(Commands(top, 0), 0);
    EXPECT_EQ(Commands(e, 0), 0);
    EXPECT_EQ(Commands(outer, 0), 1);
    EXPECT_EQ(Commands(inner, 0), 1);
    EXPECT_EQ(Commands(middle, 0), 1);
    EXPECT_EQ(Commands(deep, 0), 1);
}

// The root counts as one of the subgraphs, and building must work with nothing else in the graph.
TEST(DrawGraphObjects, BuildingAnEmptyGraphMakesItsRoot)
{
    DrawGraph graph;
    graph.BuildDrawCommands(nullptr);
    ASSERT_EQ(graph.GetSubgraphs().size(), 1u);
    EXPECT_EQ(Commands(graph.GetRoot(), 0), 0);
}

// Built commands come along with the copy, which is never built itself.
TEST(DrawGraphObjects, ACopyIsDrawableWithCommandsOfItsOwn)
{
    DrawGraph source;
    Subgraph* sub = source.CreateSubgraph(nullptr);
    sub->GetAttribs()["_ldraw_"] = "T 5 5 0 10 3 -sub";
    Node* a = source.CreateNode(sub);
    a->GetAttribs()["_draw_"] = "E 27 18 27 18";
    Node* b = source.CreateNode(nullptr);
    Edge* e = source.CreateEdge(a, b);
    e->GetAttribs()["_hdraw_"] = "P 3 0 0 1 0 0 1";
    source.BuildDrawCommands(nullptr);

    DrawGraph copy;
    copy.CopyFrom(&source);
    ASSERT_EQ(copy.GetNodes().size(), 2u);
    ASSERT_EQ(copy.GetEdges().size(), 1u);
    // The root and the one subgraph made above; the root must not be added a second time. It comes
    // first in the list, so back is the copied subgraph.
    ASSERT_EQ(copy.GetSubgraphs().size(), 2u);
    Node* copiedA = copy.GetNodes().front();
    Edge* copiedE = copy.GetEdges().front();
    Subgraph* copiedSub = copy.GetSubgraphs().back();
    EXPECT_EQ(Commands(copiedA, 0), 1);
    EXPECT_EQ(Commands(copiedE, 2), 1);
    EXPECT_EQ(Commands(copiedSub, 1), 1);
    // Different commands and an owner inside the copy: a slot that kept its old owner would still
    // point into the source graph. The parent must likewise be the copied subgraph.
    EXPECT_NE(Drawable(copiedA).GetDrawInfo(0).GetCommand(0), Drawable(a).GetDrawInfo(0).GetCommand(0));
    EXPECT_EQ(Drawable(copiedA).GetDrawInfo(0).GetOwner(), &Drawable(copiedA));
    EXPECT_EQ(copiedA->GetParent(), copiedSub);
}

// Clearing also restarts the numbering, so the first node made afterwards has the id 1 although
// two nodes existed before.
TEST(DrawGraphObjects, ClearingAndRebuildingStartsAgain)
{
    DrawGraph graph;
    Node* a = graph.CreateNode(nullptr);
    a->GetAttribs()["_draw_"] = "e 1 1 1 1";
    graph.CreateEdge(a, graph.CreateNode(nullptr));
    graph.BuildDrawCommands(nullptr);
    graph.Clear();
    EXPECT_TRUE(graph.GetNodes().empty());
    EXPECT_TRUE(graph.GetEdges().empty());
    Node* again = graph.CreateNode(nullptr);
    again->GetAttribs()["_draw_"] = "e 1 1 1 1";
    graph.BuildDrawCommands(nullptr);
    EXPECT_EQ(Commands(again, 0), 1);
    EXPECT_EQ(graph.GetId(again), 1);
}

// LoadSlots fills all slots of an object in one call, LoadSlot a single one. The test compares the
// two ways only with each other; expected counts and styles are in the building test above.
TEST(DrawGraphObjects, FillingAllSlotsAtOnceEqualsFillingThemOneByOne)
{
    // Mixes drawing texts, style settings, end label settings and names such as a, pos and zz, so
    // that wanted attributes have others around them.
    const std::vector<std::pair<const char*, const char*>> attribs = {
        {"_draw_", "c 7 -#ff0000 B 4 0 0 1 1 2 2 3 3"},
        {"_hdraw_", "P 3 0 0 1 0 0 1"},
        {"_hldraw_", "T 1 1 0 5 1 -h"},
        {"_ldraw_", "T 9 9 0 5 2 -go"},
        {"_tdraw_", "p 3 0 0 2 0 0 2"},
        {"_tldraw_", "T 2 2 1 5 1 -t"},
        {"_mfg_fillstyle", "FILL_STYLE_HORZ"},
        {"_mfg_fontfamily", "FONT_FAMILY_SWISS"},
        {"_mfg_fontstyle", "FONT_STYLE_BOLD"},
        {"_mfg_labelfontfamily", "FONT_FAMILY_SCRIPT"},
        {"_mfg_labelfontstyle", "FONT_STYLE_ITALIC"},
        {"_mfg_penstyle", "PEN_STYLE_DOT"},
        {"_mfg_penwidth", "4"},
        {"a", "1"},
        {"color", "blue"},
        {"colorscheme", "x11"},
        {"fillcolor", "#00ff00"},
        {"fontcolor", "red"},
        {"fontname", "Helvetica"},
        {"fontsize", "12"},
        {"labelfontcolor", "navy"},
        {"labelfontname", "Courier"},
        {"labelfontsize", "8"},
        {"pos", "e,1,1 0,0"},
        {"style", "bold"},
        {"zz", "last"},
    };
    // Every subset that drops one attribute, and the whole list.
    for (std::size_t dropped = 0; dropped <= attribs.size(); ++dropped)
    {
        SCOPED_TRACE(dropped < attribs.size() ? attribs[dropped].first : "nothing dropped");
        // A new graph for each round keeps slots and attributes of the previous round out of the
        // comparison.
        DrawGraph graph;
        Edge* together = graph.CreateEdge(nullptr, nullptr);
        Edge* apart = graph.CreateEdge(nullptr, nullptr);
        for (std::size_t i = 0; i < attribs.size(); ++i)
        {
            if (i == dropped)
                continue;
            together->GetAttribs()[attribs[i].first] = attribs[i].second;
            apart->GetAttribs()[attribs[i].first] = attribs[i].second;
        }
        Drawable(together).LoadSlots(together->GetAttribs());
        for (int slot = 0; slot < kDrawSlotCount; ++slot)
            Drawable(apart).LoadSlot(apart->GetAttribs(), slot);
        for (int slot = 0; slot < kDrawSlotCount; ++slot)
        {
            SCOPED_TRACE(slot);
            const DrawInfo& a = Drawable(together).GetDrawInfo(slot);
            const DrawInfo& b = Drawable(apart).GetDrawInfo(slot);
            EXPECT_EQ(a.GetStyle(), b.GetStyle());
            // Fatal, because the loop below uses the count of one side to index both.
            ASSERT_EQ(a.GetCommandCount(), b.GetCommandCount());
            for (int i = 0; i < a.GetCommandCount(); ++i)
                EXPECT_EQ(a.GetCommandType(i), b.GetCommandType(i));
            // The bounds are bare pointers to four numbers; copying them into vectors compares the
            // values.
            EXPECT_EQ(std::vector<int>(a.GetBounds(), a.GetBounds() + 4),
                      std::vector<int>(b.GetBounds(), b.GetBounds() + 4));
        }
    }
}

} // namespace
} // namespace mfg
