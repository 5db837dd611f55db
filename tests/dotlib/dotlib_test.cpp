#include "graph/dotlib/dotlib.h"
#include "graph/dotlib/graphviz.h"
#include "graph/dotlib/textmeasure.h"

#include "laidouttext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <map>
#include <regex>
#include <set>

namespace
{

// The machine's DOT text as the machine writes it: three lines of label per
// state, the current state in red, every transition labelled with its
// description.
struct StateLine
{
    std::string name;  // as the DOT text spells it
    std::string label; // the name inside the label, escaped as the DOT text escapes it
    std::string init;
    std::string value;
    bool current = false;
};

// Tail and head must be spelt exactly like the name of a StateLine, quotes included, or Graphviz
// would create a further node for them.
struct EdgeLine
{
    std::string tail;
    std::string head;
    std::string description;
};

std::string MachineDot(const std::vector<StateLine>& states, const std::vector<EdgeLine>& edges)
{
    std::string dot = "digraph StateMachine {\n";
    for (const StateLine& s : states)
    {
        // The doubled backslashes put the two characters \n into the DOT text, where Graphviz
        // reads them as a line break inside the label. The two in a row leave a blank line under
        // the name.
        dot += "\t" + s.name + "[label = \"" + s.label + "\\n\\nInit: " + s.init + "\\nValue: " + s.value +
               "\"][fontsize=8][fontname=Courier]";
        // A state that is not current gets no color attribute at all, and tests rely on its
        // absence.
        if (s.current)
            dot += "[color=red]";
        dot += ";\n";
    }
    for (const EdgeLine& e : edges)
        dot += "\t" + e.tail + "->" + e.head + "[label = \"" + e.description +
               "\"][minlen=2][fontsize=8][fontname=Courier];\n";
    return dot + "};\n";
}

// Runs one layout and returns a copy of its text, which stays valid when the same object lays out
// another graph. Both terminal streams are captured before Execute, so that a message printed
// there fails the test instead of passing unseen. The result is empty if the text was rejected;
// the reason is then in the layout object.
std::string LayOut(std::string dot, CDotLib& layout)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    layout.Execute(dot);
    // Reading a captured stream also ends its capture, which has to happen before the next call
    // can start a new one.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "Graphviz spoke on the terminal";
    return std::string(layout.GetText(), layout.GetLength());
}

// The pointer leads into text.nodes and is good only while that text lives unchanged. An unknown
// id gives nullptr.
const laidout::NodeStatement* FindNode(const laidout::Text& text, const std::string& id)
{
    for (const laidout::NodeStatement& node : text.nodes)
        if (node.id == id)
            return &node;
    return nullptr;
}

// The whole value has to match, so the lower left corner is the origin and a fraction or a minus
// sign fails. The ASSERT leaves only this helper; the calling test goes on.
void ExpectIntegerBoundingBox(const laidout::Text& text)
{
    ASSERT_TRUE(text.graph.count("bb"));
    EXPECT_TRUE(std::regex_match(text.graph.at("bb"), std::regex("0,0,[0-9]+,[0-9]+"))) << text.graph.at("bb");
}

// Every drawing attribute of the text holds only drawing operations with
// integer operands.
void ExpectOnlyIntegerDrawing(const laidout::Text& text)
{
    // Picks attributes such as _draw_, _ldraw_ and _hdraw_ by the shape of their names. A missing
    // one passes, but one that is present must hold at least one operation.
    const auto check = [](const laidout::Attributes& attributes) {
        for (const auto& [name, value] : attributes)
            if (name.front() == '_' && name.back() == '_' && name.find("draw") != std::string::npos)
            {
                const std::vector<laidout::Operation> operations = laidout::Operations(value);
                EXPECT_FALSE(operations.empty()) << name;
            }
    };
    check(text.graph);
    for (const laidout::NodeStatement& node : text.nodes)
        check(node.attributes);
    for (const laidout::EdgeStatement& edge : text.edges)
        check(edge.attributes);
    for (const laidout::SubgraphStatement& subgraph : text.subgraphs)
        check(subgraph.attributes);
}

TEST(LayoutComponent, ReducesAMachineWithEveryLabelKind)
{
    const std::vector<StateLine> states{
        {"Idle", "Idle", "0.000", "1.000", true},
        {"Busy", "Busy", "1.500", "-2.500", false},
        {"pebble", "pebble", "inf", "nan", false},
    };
    // The two edges from pebble to Idle differ only in their label, so they show that parallel
    // edges are neither merged nor swapped.
    const std::vector<EdgeLine> edges{
        {"Idle", "Busy", "> 3.000"},
        {"Busy", "Idle", "<= 0.250"},
        {"Busy", "pebble", "Python Scripted Transition"},
        {"pebble", "pebble", "!= -1.000"},
        {"pebble", "Idle", "== 0.000"},
        {"pebble", "Idle", ">= 12.500"},
    };
    CDotLib layout;
    const std::string out = LayOut(MachineDot(states, edges), layout);
    EXPECT_EQ(layout.GetError(), "");
    const laidout::Text text = laidout::Parse(out);

    EXPECT_EQ(text.header, "digraph");
    EXPECT_EQ(text.name, "StateMachine");
    ExpectIntegerBoundingBox(text);
    ExpectOnlyIntegerDrawing(text);
    EXPECT_EQ(text.graph.count("_draw_"), 0u) << "the page background is gone";

    ASSERT_EQ(text.nodes.size(), states.size());
    // Nodes are compared by index, so they must come out in the order in which the DOT text
    // declares them.
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        const laidout::NodeStatement& node = text.nodes[i];
        EXPECT_EQ(node.id, states[i].name);
        // The blank label line yields no text of its own, which leaves three texts for each state.
        const std::vector<std::string> expected{states[i].name, "Init: " + states[i].init, "Value: " + states[i].value};
        EXPECT_EQ(laidout::Texts(node.attributes.at("_ldraw_")), expected);
        const std::vector<laidout::Operation> outline = laidout::Operations(node.attributes.at("_draw_"));
        ASSERT_EQ(outline.size(), 1u);
        // A small e is an ellipse that is outlined but not filled.
        EXPECT_EQ(outline[0].op, 'e');
        EXPECT_EQ(node.attributes.at("fontname"), "Courier");
        EXPECT_EQ(node.attributes.at("fontsize"), "8");
        EXPECT_EQ(node.attributes.count("color"), states[i].current ? 1u : 0u);
    }
    EXPECT_EQ(text.nodes[0].attributes.at("color"), "red");

    ASSERT_EQ(text.edges.size(), edges.size());
    // Edges, too, must keep their input order. In the checks below B is the curve of the edge and
    // P the filled polygon of its arrowhead.
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        const laidout::EdgeStatement& edge = text.edges[i];
        EXPECT_EQ(edge.tail, edges[i].tail);
        EXPECT_EQ(edge.head, edges[i].head);
        EXPECT_EQ(laidout::Texts(edge.attributes.at("_ldraw_")), std::vector<std::string>{edges[i].description});
        EXPECT_EQ(laidout::Operations(edge.attributes.at("_draw_")).at(0).op, 'B');
        EXPECT_EQ(laidout::Operations(edge.attributes.at("_hdraw_")).at(0).op, 'P');
        EXPECT_EQ(edge.attributes.at("fontname"), "Courier");
    }
    // Graphviz can break long lines with a backslash before the line end; a reader of this text
    // need not join any.
    EXPECT_EQ(out.find("\\\n"), std::string::npos) << "no wrapped lines";
    EXPECT_EQ(out.find("pos="), std::string::npos);
}

TEST(LayoutComponent, RejectedTextYieldsNoTextAndKeepsTheReason)
{
    CDotLib layout;
    const std::string out = LayOut(MachineDot({{"1st-x", "1st-x", "0.000", "0.000", true}}, {}), layout);
    EXPECT_EQ(out, "");
    EXPECT_STREQ(layout.GetText(), "");
    EXPECT_NE(layout.GetError().find("syntax error in line 2"), std::string::npos) << layout.GetError();
}

TEST(LayoutComponent, TextWithoutAGraphIsRejected)
{
    for (const char* dot : {"", "   \n", "digraph {"})
    {
        // A new object for each text makes sure the error comes from this text and not from the
        // one before.
        CDotLib layout;
        EXPECT_EQ(LayOut(dot, layout), "") << dot;
        EXPECT_NE(layout.GetError(), "") << dot;
    }
}

// One object takes a good, a bad and again the good text. The failure must clear the old text, the
// success must clear the old error, and the equal results show that nothing carries over.
TEST(LayoutComponent, ANewTextReplacesTheLastOne)
{
    CDotLib layout;
    const std::string first = LayOut("digraph { a -> b }", layout);
    EXPECT_NE(first, "");
    EXPECT_EQ(LayOut("digraph { a -> }", layout), "");
    EXPECT_NE(layout.GetError(), "");
    EXPECT_EQ(LayOut("digraph { a -> b }", layout), first);
    EXPECT_EQ(layout.GetError(), "");
}

TEST(LayoutComponent, LeavesAMarginOfFourPointsRoundTheDrawing)
{
    // Graphviz lays these out in the box 0,0,72,108: a from 0,72 to 72,108,
    // b from 0,0 to 72,36, the edge from 36,71.7 down to 36,46.11.
    constexpr long long m = 4; // the margin, in points
    CDotLib layout;
    const laidout::Text text = laidout::Parse(
        LayOut("digraph { node [shape=box, width=1, height=0.5, fixedsize=true, label=\"\"]; a -> b }", layout));
    ASSERT_EQ(text.graph.count("bb"), 1u);
    // The margin counts on both sides, so the box grows from 72 by 108 to 80 by 116.
    EXPECT_EQ(text.graph.at("bb"), "0,0," + std::to_string(72 + 2 * m) + "," + std::to_string(108 + 2 * m));

    // An ASSERT cannot be used in a lambda that returns a value, so a missing operation is
    // reported with EXPECT and an empty list is returned, which the comparisons then reject.
    const auto numbers = [](const laidout::Attributes& attributes) {
        const std::vector<laidout::Operation> operations = laidout::Operations(attributes.at("_draw_"));
        EXPECT_EQ(operations.size(), 1u);
        return operations.empty() ? std::vector<long long>{} : operations[0].numbers;
    };
    ASSERT_EQ(text.nodes.size(), 2u);
    // The leading 4 is the number of corners, followed by x and y of each. The first corner of a,
    // 72,108, becomes 76,112.
    EXPECT_EQ(numbers(text.nodes[0].attributes),
              (std::vector<long long>{4, 72 + m, 108 + m, 0 + m, 108 + m, 0 + m, 72 + m, 72 + m, 72 + m}));
    EXPECT_EQ(numbers(text.nodes[1].attributes),
              (std::vector<long long>{4, 72 + m, 36 + m, 0 + m, 36 + m, 0 + m, 0 + m, 72 + m, 0 + m}));
    ASSERT_EQ(text.edges.size(), 1u);
    const std::vector<long long> edge = numbers(text.edges[0].attributes);
    // Four curve points make one count and eight coordinates. This must hold before the fixed
    // indices below are read.
    ASSERT_EQ(edge.size(), 9u);
    // Coordinates are rounded to the nearest point: 71.7 plus 4 gives 76, and 46.11 plus 4 gives
    // 50.
    EXPECT_EQ(edge[1], 36 + m);
    EXPECT_EQ(edge[2], 72 + m);
    EXPECT_EQ(edge[8], 46 + m);
}

TEST(LayoutComponent, EmptyMachineLaysOutAnEmptyDrawing)
{
    // Nothing drawn needs no white round it: the picture stays empty.
    CDotLib layout;
    const laidout::Text text = laidout::Parse(LayOut(MachineDot({}, {}), layout));
    // A margin added here as well would give 0,0,8,8.
    EXPECT_EQ(text.graph.at("bb"), "0,0,0,0");
    EXPECT_EQ(text.graph.count("_draw_"), 0u);
    EXPECT_TRUE(text.nodes.empty());
}

// Each name passes through two layers of escaping, C++ and DOT. The name ending in a backslash is
// the sharpest case: written singly, the backslash would escape the closing quote and run the name
// on into the text behind it.
TEST(LayoutComponent, NamesThatNeedQuotingStayDistinctAndKeepTheirCounts)
{
    // Names spelt as the machine spells those that are no plain DOT names:
    // quoted, with double quotes and backslashes escaped, in the label too.
    const std::vector<StateLine> states{
        {"\"1st\"", "1st", "0.000", "0.000", true},
        {"\"a-b\"", "a-b", "0.000", "0.000", false},
        {"\"node\"", "node", "0.000", "0.000", false},
        {"\"say\\\"hi\"", "say\\\"hi", "0.000", "0.000", false},
        {"\"back\\\\slash\"", "back\\\\slash", "0.000", "0.000", false},
        {"\"tail\\\\\"", "tail\\\\", "0.000", "0.000", false},
        {"\"caf\xc3\xa9\"", "caf\xc3\xa9", "0.000", "0.000", false},
    };
    // The edges use names with a quote and a trailing backslash, so the checks at the end can tell
    // whether they still reach nodes 3 and 5.
    const std::vector<EdgeLine> edges{{"\"1st\"", "\"say\\\"hi\"", "> 1.000"}, {"\"tail\\\\\"", "\"node\"", "> 2.000"}};
    CDotLib layout;
    const laidout::Text text = laidout::Parse(LayOut(MachineDot(states, edges), layout));
    ASSERT_EQ(layout.GetError(), "");
    ExpectOnlyIntegerDrawing(text);

    // The label shows each name as the user typed it.
    const std::vector<std::string> shown{"1st", "a-b", "node", "say\"hi", "back\\slash", "tail\\", "caf\xc3\xa9"};
    ASSERT_EQ(text.nodes.size(), shown.size());
    // A set drops duplicates, so it reaches the full count only if no two names ended up with the
    // same id.
    std::set<std::string> ids;
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        ids.insert(text.nodes[i].id);
        EXPECT_EQ(laidout::Texts(text.nodes[i].attributes.at("_ldraw_")).at(0), shown[i]);
    }
    EXPECT_EQ(ids.size(), shown.size());
    ASSERT_EQ(text.edges.size(), 2u);
    EXPECT_EQ(text.edges[0].tail, text.nodes[0].id);
    EXPECT_EQ(text.edges[0].head, text.nodes[3].id);
    EXPECT_EQ(text.edges[1].tail, text.nodes[5].id);
    EXPECT_EQ(text.edges[1].head, text.nodes[2].id);
}

TEST(LayoutComponent, NamesThatReadTheSameStayApart)
{
    // a"b and a\"b are two names to Graphviz, and both reach the reader as a\"b.
    CDotLib layout;
    const laidout::Text text = laidout::Parse(LayOut("digraph { \"a\\\"b\" -> \"a\\\\\\\"b\" }", layout));
    ASSERT_EQ(text.nodes.size(), 2u);
    // Edges refer to nodes by id alone; with equal ids the edge would turn into a loop on one
    // node.
    EXPECT_NE(text.nodes[0].id, text.nodes[1].id);
    ASSERT_EQ(text.edges.size(), 1u);
    EXPECT_EQ(text.edges[0].tail, text.nodes[0].id);
    EXPECT_EQ(text.edges[0].head, text.nodes[1].id);
}

TEST(LayoutComponent, ANumberedNameDoesNotClashWithANameSpeltSoAlready)
{
    // a"b and a\"b both read as a\"b, so the second becomes a\"b~2: a node
    // already named so, and a bare one, keep names of their own.
    CDotLib layout;
    const laidout::Text text =
        laidout::Parse(LayOut("digraph { \"a\\\"b~2\" -> \"a\\\"b\" -> \"a\\\\\\\"b\" -> ab }", layout));
    ASSERT_EQ(text.nodes.size(), 4u);
    for (std::size_t i = 0; i < text.nodes.size(); ++i)
        for (std::size_t j = i + 1; j < text.nodes.size(); ++j)
            EXPECT_NE(text.nodes[i].id, text.nodes[j].id) << i << " and " << j;
    ASSERT_EQ(text.edges.size(), 3u);
    for (std::size_t i = 0; i < text.edges.size(); ++i)
    {
        EXPECT_EQ(text.edges[i].tail, text.nodes[i].id);
        EXPECT_EQ(text.edges[i].head, text.nodes[i + 1].id);
    }
}

TEST(LayoutComponent, ClustersKeepTheirOwnDrawingAndTheGraphsAttributesComeLast)
{
    CDotLib layout;
    const laidout::Text text = laidout::Parse(
        LayOut("digraph G { bgcolor=yellow; label=Top; a -> b; subgraph cluster_x { label=Box; color=blue; c; "
               "subgraph cluster_y { label=Inner; d } } {rank=same; a; e} }",
               layout));
    ExpectIntegerBoundingBox(text);
    ExpectOnlyIntegerDrawing(text);
    EXPECT_EQ(text.graph.count("_draw_"), 0u) << "a coloured background goes too";
    EXPECT_EQ(laidout::Texts(text.graph.at("_ldraw_")), std::vector<std::string>{"Top"});

    std::map<std::string, laidout::SubgraphStatement> subgraphs;
    for (const laidout::SubgraphStatement& subgraph : text.subgraphs)
        subgraphs[subgraph.name] = subgraph;
    // The third subgraph is the unnamed rank=same group. It is stored under the empty name and,
    // not being a cluster, has nothing to draw.
    ASSERT_EQ(subgraphs.size(), 3u);
    EXPECT_EQ(subgraphs.at("cluster_x").attributes.at("color"), "blue");
    EXPECT_EQ(laidout::Operations(subgraphs.at("cluster_x").attributes.at("_draw_")).at(0).op, 'p');
    EXPECT_EQ(laidout::Texts(subgraphs.at("cluster_x").attributes.at("_ldraw_")), std::vector<std::string>{"Box"});
    EXPECT_EQ(laidout::Texts(subgraphs.at("cluster_y").attributes.at("_ldraw_")), std::vector<std::string>{"Inner"});
    EXPECT_EQ(subgraphs.at("").attributes.count("_draw_"), 0u);
    EXPECT_EQ(FindNode(text, "c")->subgraph, "cluster_x");
    // A node in nested clusters is reported under the innermost one.
    EXPECT_EQ(FindNode(text, "d")->subgraph, "cluster_y");
    EXPECT_EQ(FindNode(text, "b")->subgraph, "");
    // In DOT a graph attribute statement sets defaults for the subgraphs after it, so written
    // earlier it would hand the graph's values down to the clusters.
    EXPECT_GT(text.graphStatementPosition, text.lastSubgraphPosition);
}

TEST(LayoutComponent, OnlyClustersStyledFilledStayFilled)
{
    CDotLib layout;
    const laidout::Text text =
        laidout::Parse(LayOut("digraph { bgcolor=yellow; subgraph cluster_a { style=filled; fillcolor=red; a } "
                              "subgraph cluster_b { b } }",
                              layout));
    ASSERT_EQ(text.subgraphs.size(), 2u);
    EXPECT_EQ(text.subgraphs[0].name, "cluster_a");
    // A capital P is a filled polygon and a small p only an outline. cluster_b must stay an
    // outline although the graph has a yellow background.
    EXPECT_EQ(laidout::Operations(text.subgraphs[0].attributes.at("_draw_")).at(0).op, 'P');
    EXPECT_EQ(text.subgraphs[0].attributes.at("fillcolor"), "red");
    EXPECT_EQ(laidout::Operations(text.subgraphs[1].attributes.at("_draw_")).at(0).op, 'p');
}

TEST(LayoutComponent, UndirectedAndStrictGraphsKeepTheirKind)
{
    CDotLib layout;
    const laidout::Text text = laidout::Parse(LayOut("strict graph { a -- b; a -- b }", layout));
    EXPECT_EQ(text.header, "strict graph");
    EXPECT_EQ(text.name, "");
    // A strict graph allows one edge between two nodes, so the repeated a -- b folds into the
    // first.
    ASSERT_EQ(text.edges.size(), 1u);
}

TEST(LayoutComponent, WarningsAreKeptButDoNotReject)
{
    CDotLib layout;
    // An unknown shape draws a warning from Graphviz, which still lays the node out. The message
    // must reach GetMessages but not GetError, nor the terminal, which LayOut checks.
    const std::string out = LayOut("digraph { a [shape=nosuchshape] }", layout);
    EXPECT_NE(out, "");
    EXPECT_EQ(layout.GetError(), "");
    EXPECT_NE(layout.GetMessages().find("Warning"), std::string::npos) << layout.GetMessages();
}

TEST(LayoutComponent, FontCharacteristicsOfRealOutputGoTextsStay)
{
    // Graphviz writes a "t" before each text of a label with bold or italic
    // parts.
    CDotLib layout;
    const laidout::Text text = laidout::Parse(LayOut("digraph { a [label=<<b>bold</b> and <i>it</i>>] }", layout));
    ASSERT_EQ(text.nodes.size(), 1u);
    // Each change of font starts a new text, and the spaces round "and" belong to the middle one.
    EXPECT_EQ(laidout::Texts(text.nodes[0].attributes.at("_ldraw_")),
              (std::vector<std::string>{"bold", " and ", "it"}));
}

// Seven units a byte, lines 13 high with the baseline 10 below their top;
// keeps what it was asked.
class FixedMeasure : public dotlib::TextMeasure
{
public:
    dotlib::TextBox Measure(const dotlib::TextFont& font, std::string_view text) const override
    {
        // The question is stored as strings of its own, because a string_view need not outlive the
        // call.
        asked.push_back({font.name, font.size, std::string(text)});
        return dotlib::TextBox{7.0 * static_cast<double>(text.size()), 13.0, 10.0};
    }

    struct Question
    {
        std::string name;
        double size;
        std::string text;
    };
    // Mutable because Measure is const and still has to record. Questions stay in the order asked,
    // so back() is the latest.
    mutable std::vector<Question> asked;
};

TEST(LayoutComponent, MakesEachTextTheRoomItsMeasureGives)
{
    // Declared before the layout, so it is destroyed after it and remains there for as long as the
    // layout may ask.
    FixedMeasure measure;
    CDotLib layout(measure);
    const laidout::Text text = laidout::Parse(LayOut(
        "digraph { a [shape=box, width=0, height=0, label=\"MMMMMMMMMM\", fontname=Courier, fontsize=8] }", layout));
    ASSERT_EQ(text.nodes.size(), 1u);
    EXPECT_EQ(text.nodes[0].attributes.at("fontsize"), "8") << "the size is passed on as given";
    const std::vector<laidout::Operation> label = laidout::Operations(text.nodes[0].attributes.at("_ldraw_"));
    ASSERT_EQ(label.size(), 1u);
    // A text operation holds x, the baseline's y, the alignment and then the width, so index 3 is
    // 10 letters times 7.
    EXPECT_EQ(label[0].numbers[3], 70) << "the text's room is its measured width";
    ASSERT_FALSE(measure.asked.empty());
    EXPECT_EQ(measure.asked.back().name, "Courier");
    EXPECT_EQ(measure.asked.back().size, 8.0);
    EXPECT_EQ(measure.asked.back().text, "MMMMMMMMMM");

    // The box is the text and Graphviz's padding of 8 points each way; the
    // baseline lies the measured ascent below the text's top.
    const std::vector<laidout::Operation> shape = laidout::Operations(text.nodes[0].attributes.at("_draw_"));
    ASSERT_EQ(shape.size(), 1u);
    // The point count, then x and y of each point.
    long long top = shape[0].numbers[2];
    long long bottom = top;
    // Starts at 2 and skips every other number to visit only the y values. As y grows upwards, the
    // largest is the top edge.
    for (std::size_t i = 2; i < shape[0].numbers.size(); i += 2)
    {
        top = std::max(top, shape[0].numbers[i]);
        bottom = std::min(bottom, shape[0].numbers[i]);
    }
    // The box is 21 high, with 4 points of padding above the text and 4 below. If it spans 4 to
    // 25, the baseline lies at 25 - 4 - 10 = 11.
    EXPECT_EQ(top - bottom, 13 + 8);
    EXPECT_EQ(label[0].numbers[1], top - 4 - 10);
}

TEST(LayoutComponent, ATextWhoseObjectNamesNoFontIsMeasuredWithoutAName)
{
    FixedMeasure measure;
    CDotLib layout(measure);
    const laidout::Text text =
        laidout::Parse(LayOut("digraph { a [label=\"plain\"]; b [label=\"named\", fontname=Times] }", layout));
    ASSERT_EQ(text.nodes.size(), 2u);
    // Keyed by the text, so several questions about one label collapse into the last. at() throws,
    // and so fails the test, if a label was not measured at all.
    std::map<std::string, std::string> names;
    for (const FixedMeasure::Question& question : measure.asked)
        names[question.text] = question.name;
    EXPECT_EQ(names.at("plain"), "");
    EXPECT_EQ(names.at("named"), "Times");
    EXPECT_EQ(FindNode(text, "a")->attributes.count("fontname"), 0u) << "nothing of it reaches the text";
}

TEST(LayoutComponent, WithoutAMeasureGraphvizEstimates)
{
    CDotLib layout;
    const laidout::Text text =
        laidout::Parse(LayOut("digraph { a [label=\"MMMMMMMMMM\", fontname=Courier, fontsize=8] }", layout));
    ASSERT_EQ(text.nodes.size(), 1u);
    const std::vector<laidout::Operation> label = laidout::Operations(text.nodes[0].attributes.at("_ldraw_"));
    ASSERT_EQ(label.size(), 1u);
    // Courier letters are 0.6 of the font size wide, so ten of them at size 8 take 48 points. The
    // tolerance of 2 leaves room for rounding and for the estimate.
    EXPECT_NEAR(static_cast<double>(label[0].numbers[3]), 10 * 0.6 * 8, 2.0);
}

TEST(LayoutComponent, NumbersDoNotFollowTheUsersLocale)
{
    // Fractional sizes in, fractional coordinates out of Graphviz: under a
    // decimal comma both would be misread.
    const std::string dot = "digraph { a [fontsize=10.5, width=1.25] ; a -> b [penwidth=1.5] }";
    CDotLib layout;
    const std::string inC = LayOut(dot, layout);
    ASSERT_NE(inC, "");
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // scripts/install-deps generates the locale: without it the test fails
    // rather than pass unseen.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is not generated on this machine: run scripts/install-deps";
    const std::string inGerman = LayOut(dot, layout);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(inGerman, inC);
    EXPECT_NE(inC.find("fontsize=\"10.5\""), std::string::npos) << inC;
}

TEST(LayoutComponent, TheGraphvizContextIsMadeOnce)
{
    // Two calls must yield the same context, not merely two that work alike.
    EXPECT_EQ(dotlib::GraphvizContext(), dotlib::GraphvizContext());
}

} // namespace
