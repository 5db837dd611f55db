// The drawing commands of graphs laid out by the real Graphviz: each shape
// must land where Graphviz says the object is.
#include "graph/drawing/drawgraph.h"

#include "graph/drawing/drawcmd.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace mfg
{
namespace
{

// The text of `dot -Txdot` for a graph, through a file of this test's own.
std::string LayOut(const std::string& dot)
{
    // The process id and the test's name keep tests running side by side out of each other's
    // directory. current_test_info() is null outside a running test, so this must be called from
    // within one.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mfg-drawing-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    const std::filesystem::path input = dir / "graph.gv";
    // The temporary stream closes at the end of this statement, which puts the whole text on disk
    // before dot opens the file.
    std::ofstream(input) << dot;
    const std::string command = "dot -Txdot '" + input.string() + "'";
    // unique_ptr does not call its deleter on null, so a failed popen just leaves the text empty,
    // which Read reports.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    if (pipe)
    {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
            text.append(buffer, n);
    }
    // pclose waits for dot to exit, so the directory is not removed while dot may still be reading
    // from it.
    pipe.reset();
    std::filesystem::remove_all(dir);
    return text;
}

// Blanks the separators and the "e" that marks an arrow tip, then reads until something is not a
// number: "e,10,20 30,40" gives 10, 20, 30, 40. Numbers must be in plain decimal notation, since
// an exponent's letter is blanked too.
std::vector<double> Numbers(std::string text)
{
    for (char& c : text)
        if (c == ',' || c == 'e')
            c = ' ';
    std::istringstream in(text);
    // Graphviz writes a decimal point, so the global locale must not decide how the numbers are
    // read.
    in.imbue(std::locale::classic());
    std::vector<double> numbers;
    double x = 0;
    while (in >> x)
        numbers.push_back(x);
    return numbers;
}

// at() throws when the attribute is missing or holds no number, which fails the test instead of
// reading past the end.
double Number(const std::string& text)
{
    return Numbers(text).at(0);
}

// Casting to a reference throws std::bad_cast for an object that cannot be drawn. The tests find
// the outline, spline or background in slot 0, the main label in 1, the arrowhead in 2 and the
// head and tail labels in 4 and 5.
const DrawInfo& Slot(Object* object, int slot)
{
    return dynamic_cast<DrawObject&>(*object).GetDrawInfo(slot);
}

// Picks by dynamic type and keeps the drawing order. The pointers still belong to info and must
// not outlive its commands.
template <typename Cmd>
std::vector<const Cmd*> CommandsOf(const DrawInfo& info)
{
    std::vector<const Cmd*> found;
    for (int i = 0; i < info.GetCommandCount(); ++i)
        if (const auto* cmd = dynamic_cast<const Cmd*>(info.GetCommand(i)))
            found.push_back(cmd);
    return found;
}

class DrawingOfLayout : public ::testing::Test
{
protected:
    // A fatal assertion in here ends Read only, not the test that called it; the node and edge
    // tests then stop at their own count check.
    void Read(const std::string& dot)
    {
        const std::string text = LayOut(dot);
        ASSERT_FALSE(text.empty()) << "dot produced nothing";
        std::istringstream in(text);
        ASSERT_TRUE(graph.Read(in)) << text;
    }

    DrawGraph graph;
};

TEST_F(DrawingOfLayout, EveryNodeShapeAndLabelSitsAtItsPosition)
{
    Read("digraph G { node [shape=ellipse]; start -> middle -> stop; middle -> start; "
         "start [label=\"first\\nline\"]; stop [shape=box, color=red] }");
    ASSERT_EQ(graph.GetNodes().size(), 3u);
    for (Node* node : graph.GetNodes())
    {
        const std::string name = node->GetAttribs().Get("_mfg_id");
        SCOPED_TRACE(name);
        const std::vector<double> pos = Numbers(node->GetAttribs().Get("pos"));
        // Graphviz gives sizes in inches but positions in points, 72 to the inch, so half a width
        // is 36 times the attribute: 0.75 becomes 27 points on either side.
        const double halfWidth = Number(node->GetAttribs().Get("width")) * 36;
        const double halfHeight = Number(node->GetAttribs().Get("height")) * 36;

        const DrawInfo& shape = Slot(node, 0);
        ASSERT_GE(shape.GetCommandCount(), 1);
        // Bounds run left, lower, right, upper in whole numbers, hence the tolerance against the
        // fractional layout.
        const int* b = shape.GetBounds();
        EXPECT_NEAR(b[0], pos[0] - halfWidth, 1.5);
        EXPECT_NEAR(b[1], pos[1] - halfHeight, 1.5);
        EXPECT_NEAR(b[2], pos[0] + halfWidth, 1.5);
        EXPECT_NEAR(b[3], pos[1] + halfHeight, 1.5);

        const auto texts = CommandsOf<DrawCmdText>(Slot(node, 1));
        ASSERT_FALSE(texts.empty());
        for (const DrawCmdText* text : texts)
        {
            EXPECT_NEAR(text->GetX(), pos[0], 1.0);
            EXPECT_EQ(text->GetJustification(), DrawCmdText::JUSTIFY_CENTER);
        }
        if (name == "start")
        {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[0]->GetText(), "first");
            EXPECT_EQ(texts[1]->GetText(), "line");
        }
        else
        {
            ASSERT_EQ(texts.size(), 1u);
            // Without a label attribute Graphviz shows the node's own name.
            EXPECT_EQ(texts[0]->GetText(), name);
        }
        if (name == "stop")
        {
            EXPECT_EQ(shape.GetCommandType(0), DRAW_CMD_POLYGON);
            EXPECT_EQ(shape.GetStyle().penColor, MakeColor(255, 0, 0));
        }
        else
        {
            EXPECT_EQ(shape.GetCommandType(0), DRAW_CMD_ELLIPSE);
            EXPECT_EQ(shape.GetStyle().fillColor, MakeColor(211, 211, 211));
        }
    }
}

TEST_F(DrawingOfLayout, EdgesHaveTheirSplineArrowheadAndLabels)
{
    Read("digraph G { a -> b [label=\"go\", headlabel=\"h\", taillabel=\"t\", style=\"dashed,bold\", "
         "labelfontsize=9]; b -> c }");
    ASSERT_EQ(graph.GetEdges().size(), 2u);
    for (Edge* edge : graph.GetEdges())
    {
        SCOPED_TRACE(edge->GetTail()->GetAttribs().Get("_mfg_id"));
        // pos: "e,<arrow tip>" then the spline's control points.
        const std::vector<double> pos = Numbers(edge->GetAttribs().Get("pos"));
        const auto curves = CommandsOf<DrawCmdBezier>(Slot(edge, 0));
        ASSERT_EQ(curves.size(), 1u);
        const std::vector<Point>& points = curves[0]->GetPoints();
        // The first two numbers are the arrow tip and the rest are pairs: ten numbers make four
        // control points, and point 1 is read from pos[4] and pos[5].
        ASSERT_EQ(points.size(), (pos.size() - 2) / 2);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_NEAR(points[i].x, pos[2 + 2 * i], 0.5);
            EXPECT_NEAR(points[i].y, pos[3 + 2 * i], 0.5);
        }
        const auto arrow = CommandsOf<DrawCmdPolygon>(Slot(edge, 2));
        ASSERT_EQ(arrow.size(), 1u);
        EXPECT_TRUE(arrow[0]->IsFilled());
        const int* tip = arrow[0]->GetBounds();
        // The arrowhead must span the tip's x, give or take one unit for rounding.
        EXPECT_LE(tip[0], std::lround(pos[0]) + 1);
        EXPECT_GE(tip[2], std::lround(pos[0]) - 1);
        EXPECT_TRUE(Slot(edge, 3).IsBoundsEmpty());
    }

    Edge* labelled = graph.GetEdges().front();
    const auto label = CommandsOf<DrawCmdText>(Slot(labelled, 1));
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0]->GetText(), "go");
    EXPECT_EQ(CommandsOf<DrawCmdText>(Slot(labelled, 4)).at(0)->GetText(), "h");
    EXPECT_EQ(CommandsOf<DrawCmdText>(Slot(labelled, 5)).at(0)->GetText(), "t");
    EXPECT_EQ(Slot(labelled, 0).GetStyle().penStyle, PEN_STYLE_DASH);
    EXPECT_EQ(Slot(labelled, 0).GetStyle().penWidth, 3);
    EXPECT_EQ(Slot(labelled, 1).GetStyle().fontSize, 14);
    // labelfontsize governs the head and tail labels only, so the main label above keeps the
    // default of 14.
    EXPECT_EQ(Slot(labelled, 4).GetStyle().fontSize, 9);
    Edge* plain = graph.GetEdges().back();
    EXPECT_TRUE(Slot(plain, 1).IsBoundsEmpty());
    EXPECT_EQ(Slot(plain, 4).GetStyle().fontSize, 11);
}

TEST_F(DrawingOfLayout, TheRootAndClustersDrawTheirBackgrounds)
{
    Read("digraph G { subgraph cluster_x { label=\"Group\"; color=blue; a; b } a -> c }");
    const std::vector<double> bb = Numbers(graph.GetRoot()->GetAttribs().Get("bb"));
    const auto background = CommandsOf<DrawCmdPolygon>(Slot(graph.GetRoot(), 0));
    ASSERT_EQ(background.size(), 1u);
    const int* b = background[0]->GetBounds();
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], std::lround(bb[2]));
    EXPECT_EQ(b[3], std::lround(bb[3]));

    // The list also holds the root, so the cluster has to be found by its identifier.
    Subgraph* cluster = nullptr;
    for (Subgraph* sub : graph.GetSubgraphs())
        if (sub->GetAttribs().Get("_mfg_id") == "cluster_x")
            cluster = sub;
    ASSERT_NE(cluster, nullptr);
    const std::vector<double> box = Numbers(cluster->GetAttribs().Get("bb"));
    const int* frame = Slot(cluster, 0).GetBounds();
    EXPECT_EQ(frame[0], std::lround(box[0]));
    EXPECT_EQ(frame[3], std::lround(box[3]));
    EXPECT_EQ(Slot(cluster, 0).GetStyle().penColor, MakeColor(0, 0, 255));
    const auto title = CommandsOf<DrawCmdText>(Slot(cluster, 1));
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0]->GetText(), "Group");
}

} // namespace
} // namespace mfg
