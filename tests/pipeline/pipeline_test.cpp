#include "app/pipeline/graphpipeline.h"

#include "machines.h"

#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{

// A node of the drawn graph: its name and the rectangle of its outline on
// the picture.
struct DrawnNode
{
    std::string name;
    QRect outline;
    // Points into the graph's node and is not owned, so it must not be used once the graph is gone
    // or refreshed.
    const mfg::DrawInfo* label = nullptr;
};

// Reads each node's outline from slot 0 and its label from slot 1, in the graph's own order. A
// node whose outline is not a single command is reported as a failure and left out.
std::vector<DrawnNode> DrawnNodes(mfg::DrawGraph& graph)
{
    mfg::GraphDrawer drawer;
    drawer.Measure(graph);
    std::vector<DrawnNode> nodes;
    for (mfg::Node* node : graph.GetNodes())
    {
        // A cast to a reference throws std::bad_cast if the node is not a DrawObject, so no null
        // check is needed.
        auto& drawable = dynamic_cast<mfg::DrawObject&>(*node);
        const mfg::DrawInfo& shape = drawable.GetDrawInfo(0);
        EXPECT_EQ(shape.GetCommandCount(), 1);
        // EXPECT_EQ records the failure and goes on, and ASSERT_EQ cannot be used in a function
        // that returns a value, so this check keeps GetCommand(0) from being called without a
        // single command there.
        if (shape.GetCommandCount() != 1)
            continue;
        const int* b = shape.GetCommand(0)->GetBounds();
        // Layout y grows upward and picture y downward, so the transformed corners come out upside
        // down; normalized() turns the rectangle the right way up.
        const QRect outline = QRect(drawer.Transform({b[0], b[1]}), drawer.Transform({b[2], b[3]})).normalized();
        nodes.push_back({node->GetAttribs().Get("_mfg_id"), outline, &drawable.GetDrawInfo(1)});
    }
    return nodes;
}

bool IsWhite(QRgb p)
{
    return p == qRgb(255, 255, 255);
}

// Red, or red blended with the white ground at the edge of a smoothed line.
bool IsReddish(QRgb p)
{
    // Half-blended red, (255, 128, 128), passes; a fainter (255, 170, 170) does not. Green and
    // blue must also lie less than 30 apart, so an orange such as (255, 140, 0) fails.
    return qRed(p) > 200 && qGreen(p) < 150 && qBlue(p) < 150 && qGreen(p) + 30 > qBlue(p) && qBlue(p) + 30 > qGreen(p);
}

bool IsDark(QRgb p)
{
    // Pure red has a gray value of 87 and counts as dark too, so text has to be looked for clear
    // of the red outline.
    return qGray(p) < 110;
}

// Counts the pixels of the area that pass the test. The area is first cut to the image, so pixel()
// is not asked for points outside; if nothing is left, the loops do not run and the result is 0.
int Count(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The picture region strictly inside an ellipse's bounding rectangle, kept
// clear of the outline.
QRect Interior(const QRect& outline)
{
    // The corners lie two thirds of each half axis from the centre. As 4/9 + 4/9 is less than 1,
    // they are inside the ellipse. An outline 90 wide and 60 high gives an area of 60 by 40.
    return QRect(outline.center().x() - outline.width() / 3, outline.center().y() - outline.height() / 3,
                 2 * outline.width() / 3, 2 * outline.height() / 3);
}

TEST(GraphPipeline, WritesTheWorkedExampleAsTheMachineDoes)
{
    std::string dot;
    WorkedExample()->WriteDot(dot);
    // The doubled backslashes reach the text as a backslash and an n, which Graphviz turns into
    // line breaks. The red colour belongs to the current state alone.
    EXPECT_EQ(dot,
              "digraph StateMachine {\n"
              "\tIdle[label = \"Idle\\n\\nInit: 0.000\\nValue: 1.000\"][fontsize=8][fontname=Courier][color=red];\n"
              "\tBusy[label = \"Busy\\n\\nInit: 1.500\\nValue: 0.000\"][fontsize=8][fontname=Courier];\n"
              "\tIdle->Busy[label = \"> 3.000\"][minlen=2][fontsize=8][fontname=Courier];\n"
              "\tBusy->Idle[label = \"<= 0.250\"][minlen=2][fontsize=8][fontname=Courier];\n"
              "};\n");
}

// Draws the worked example afresh for each test. The nodes hold pointers into the graph, so both
// are members with the same lifetime.
class WorkedExamplePicture : public testing::Test
{
protected:
    void SetUp() override
    {
        machine = WorkedExample();
        refresh = RefreshGraph(*machine, graph);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // complete layout and two nodes.
        ASSERT_EQ(refresh.layoutError, "");
        ASSERT_TRUE(refresh.readComplete);
        image = RenderGraph(graph);
        for (const DrawnNode& node : DrawnNodes(graph))
            nodes[node.name] = node;
        // The map is keyed by name, so a missing node or two nodes under one name would show here.
        ASSERT_EQ(nodes.size(), 2u);
    }

    std::unique_ptr<cStateMachine> machine;
    mfg::DrawGraph graph;
    GraphRefresh refresh;
    QImage image;
    std::map<std::string, DrawnNode> nodes;
};

TEST_F(WorkedExamplePicture, HasTheSizeOfTheBoundingBox)
{
    const std::string bb = graph.GetRoot()->GetAttribs().Get("bb");
    // The first two start at -1, so the 0 expected below must have been read from the text.
    int x1 = -1, y1 = -1, x2 = 0, y2 = 0;
    // Four whole numbers are required. A fraction in the third would stop the scan at its point
    // and give 3.
    ASSERT_EQ(std::sscanf(bb.c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2), 4) << bb;
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(refresh.size, QSize(x2, y2));
    // One unit of the bounding box is one pixel of the image.
    EXPECT_EQ(image.size(), QSize(x2, y2));
    EXPECT_GT(x2, 50);
    EXPECT_GT(y2, 100);
}

TEST_F(WorkedExamplePicture, OutlinesTheCurrentStateInRedAndNoOther)
{
    // Widened by 2 pixels to take in the pen's width and the smoothed edge.
    const QRect idle = nodes.at("Idle").outline.adjusted(-2, -2, 2, 2);
    const QRect busy = nodes.at("Busy").outline.adjusted(-2, -2, 2, 2);
    // A closed outline crosses each column of its box at least twice, at the top and at the
    // bottom, so a whole one yields more red pixels than the box is wide.
    EXPECT_GT(Count(image, idle, IsReddish), idle.width());
    // Smoothing leaves much of the outline fully red.
    EXPECT_GT(Count(image, idle, [](QRgb p) { return qRed(p) > 230 && qGreen(p) < 60 && qBlue(p) < 60; }),
              idle.width());
    EXPECT_EQ(Count(image, busy, IsReddish), 0);
    // Equal counts for the whole image and for Idle's box leave no red anywhere else, edges and
    // labels included.
    EXPECT_EQ(Count(image, image.rect(), IsReddish), Count(image, idle, IsReddish)) << "red only round Idle";
    EXPECT_EQ(Count(image, Interior(nodes.at("Idle").outline), IsReddish), 0) << "an outline, not a fill";
}

TEST_F(WorkedExamplePicture, ShowsTextInsideEachNode)
{
    for (const auto& [name, node] : nodes)
    {
        // Looks at the interior, where the outline cannot be mistaken for text.
        EXPECT_GT(Count(image, Interior(node.outline), IsDark), 40) << name;
        // The layout made room for the texts as they are painted.
        ASSERT_EQ(node.label->GetCommandCount(), 3) << name;
        mfg::GraphDrawer drawer;
        drawer.Measure(graph);
        for (int i = 0; i < node.label->GetCommandCount(); ++i)
        {
            const int* extent = node.label->GetCommand(i)->GetBounds();
            const QRect text =
                QRect(drawer.Transform({extent[0], extent[1]}), drawer.Transform({extent[2], extent[3]})).normalized();
            // Compares bounding boxes: the text must fit the rectangle round the ellipse, not the
            // ellipse itself.
            EXPECT_TRUE(node.outline.contains(text)) << name << " line " << i;
        }
    }
}

TEST_F(WorkedExamplePicture, IsWhiteWhereNothingIsDrawn)
{
    // Every slot's bounds, texts measured, widened by the pen and smoothing.
    QRegion drawn;
    mfg::GraphDrawer drawer;
    drawer.Measure(graph);
    // Adds the box of each command in the first slotCount slots to the region. Node and edge slots
    // differ in number, so the caller passes the count.
    const auto add = [&](mfg::DrawObject& object, int slotCount) {
        for (int slot = 0; slot < slotCount; ++slot)
        {
            const mfg::DrawInfo& info = object.GetDrawInfo(slot);
            for (int i = 0; i < info.GetCommandCount(); ++i)
            {
                const int* b = info.GetCommand(i)->GetBounds();
                drawn += QRect(drawer.Transform({b[0], b[1]}), drawer.Transform({b[2], b[3]}))
                             .normalized()
                             .adjusted(-2, -2, 2, 2);
            }
        }
    };
    for (mfg::Node* node : graph.GetNodes())
        add(dynamic_cast<mfg::DrawObject&>(*node), 2);
    for (mfg::Edge* edge : graph.GetEdges())
        add(dynamic_cast<mfg::DrawObject&>(*edge), 6);
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!drawn.contains(QPoint(x, y)) && !IsWhite(image.pixel(x, y)))
                ++stray;
    // A pixel that is not white and lies in none of the boxes was painted where the graph has
    // nothing.
    EXPECT_EQ(stray, 0);
    EXPECT_TRUE(IsWhite(image.pixel(0, 0)));
    EXPECT_TRUE(IsWhite(image.pixel(image.width() - 1, image.height() - 1)));
    // Guards the check above, which boxes covering the whole image would satisfy without testing a
    // pixel.
    EXPECT_GT(Count(image, image.rect(), IsWhite), image.width() * image.height() / 2);
}

TEST(GraphPipeline, RedOutlineFollowsTheCurrentStateAfterAdvance)
{
    const auto machine = WorkedExample();
    // 5 is above the threshold of 3, so the one Advance moves from Idle to Busy. Busy could return
    // at once with its value of 0, but its transition is not asked until the next step.
    machine->GetStates()[0]->SetValue(5.0f);
    machine->Advance();
    ASSERT_EQ(machine->GetCurrentState()->GetName(), "Busy");
    mfg::DrawGraph graph;
    RefreshGraph(*machine, graph);
    const QImage image = RenderGraph(graph);
    std::map<std::string, QRect> outlines;
    // Copies the rectangles only, widened for pen and smoothing as in the tests above.
    for (const DrawnNode& node : DrawnNodes(graph))
        outlines[node.name] = node.outline.adjusted(-2, -2, 2, 2);
    EXPECT_EQ(Count(image, outlines.at("Idle"), IsReddish), 0);
    EXPECT_GT(Count(image, outlines.at("Busy"), IsReddish), outlines.at("Busy").width());
}

TEST(GraphPipeline, NamesThatNeedQuotingStillRender)
{
    // The names cover a leading digit, a hyphen, a DOT keyword, a quote, a backslash, a letter
    // outside ASCII in UTF-8, and a space.
    const std::vector<std::string> names{"1st", "a-b", "node", "say\"hi", "back\\slash", "caf\xc3\xa9", "x y"};
    const auto machine = Ring(names);
    mfg::DrawGraph graph;
    const GraphRefresh refresh = RefreshGraph(*machine, graph);
    EXPECT_EQ(refresh.layoutError, "");
    EXPECT_TRUE(refresh.readComplete);
    const QImage image = RenderGraph(graph);
    const std::vector<DrawnNode> nodes = DrawnNodes(graph);
    ASSERT_EQ(nodes.size(), names.size());
    // In a ring each state has one transition, so there are as many edges as names.
    EXPECT_EQ(graph.GetEdges().size(), names.size());
    for (const DrawnNode& node : nodes)
    {
        EXPECT_GT(Count(image, Interior(node.outline), IsDark), 20) << node.name;
        // The label has four lines; the blank one gives no command, which leaves the name, Init
        // and Value.
        ASSERT_EQ(node.label->GetCommandCount(), 3) << node.name;
    }
    // Gives the first label line of node i. The index matches the list of names because the nodes
    // come in the order in which the states were added. The cast is unchecked and relies on a
    // label's commands being texts.
    const auto text = [&](std::size_t i) {
        return static_cast<const mfg::DrawCmdText&>(*nodes[i].label->GetCommand(0)).GetText();
    };
    EXPECT_EQ(text(0), "1st");
    EXPECT_EQ(text(2), "node");
    EXPECT_EQ(text(3), "say\"hi");
    EXPECT_EQ(text(4), "back\\slash");
    EXPECT_EQ(text(5), "caf\xc3\xa9");
    EXPECT_EQ(text(6), "x y");
}

// Machines whose drawings reach every side of their box: nodes at the top
// and bottom, edge labels at the left and right.
struct FramedCase
{
    const char* name;
    // Kept as text, so a case can show scripted transitions without any script engine.
    std::string dot;
};

std::string DotOf(const cStateMachine& machine)
{
    std::string dot;
    machine.WriteDot(dot);
    return dot;
}

class FramedPicture : public testing::TestWithParam<FramedCase>
{};

// A named function, because Count takes a plain function pointer.
bool IsPainted(QRgb p)
{
    return !IsWhite(p);
}

// The rows and columns an outline's box reaches on the picture, both edges
// included.
QRect PaintedBox(const mfg::GraphDrawer& drawer, const mfg::DrawCmd& command)
{
    const int* b = command.GetBounds();
    const QPoint p = drawer.Transform({b[0], b[1]});
    const QPoint q = drawer.Transform({b[2], b[3]});
    // QRect includes both of its corner points. Corners (10, 40) and (30, 20) give columns 10 to
    // 30 and rows 20 to 40, which is 21 by 21 pixels.
    return QRect(QPoint(std::min(p.x(), q.x()), std::min(p.y(), q.y())),
                 QPoint(std::max(p.x(), q.x()), std::max(p.y(), q.y())));
}

// Finds each outline's box on the picture, checks that all of them stay inside the margin, that
// the highest and lowest reach it, and that the pixels there are really painted.
TEST_P(FramedPicture, KeepsEveryOutlineWithinTheBorderAndPaintsItWhole)
{
    std::string dot = GetParam().dot;
    mfg::DrawGraph graph;
    const GraphRefresh refresh = RefreshGraphFromDot(dot, graph);
    ASSERT_EQ(refresh.layoutError, "");
    const QImage image = RenderGraph(graph);
    mfg::GraphDrawer drawer;
    drawer.Measure(graph);
    std::vector<std::pair<std::string, QRect>> outlines;
    for (mfg::Node* node : graph.GetNodes())
    {
        const mfg::DrawInfo& shape = dynamic_cast<mfg::DrawObject&>(*node).GetDrawInfo(0);
        ASSERT_EQ(shape.GetCommandCount(), 1);
        outlines.emplace_back(node->GetAttribs().Get("_mfg_id"), PaintedBox(drawer, *shape.GetCommand(0)));
    }
    ASSERT_GE(outlines.size(), 2u);

    // The layout leaves 4 points of white on every side of the drawing; at
    // 96 dots per inch a point is a pixel, and layout point y lands on row
    // height - y. Graphviz's box and its ellipses may differ by a fraction
    // of a point: a pixel, once rounded.
    constexpr int margin = 4;
    constexpr int rounding = 1;
    // For an image 100 wide and 200 high this runs from (4, 4) to (96, 196), both included.
    const QRect drawing(QPoint(margin, margin), QPoint(image.width() - margin, image.height() - margin));
    // The same image gives (3, 3) to (97, 197), the furthest an outline may go after rounding.
    const QRect reach = drawing.adjusted(-rounding, -rounding, rounding, rounding);
    for (const auto& [name, box] : outlines)
        EXPECT_TRUE(reach.contains(box)) << name << " reaches " << box.left() << "," << box.top() << " to "
                                         << box.right() << "," << box.bottom() << " on " << image.width() << "x"
                                         << image.height();

    // Rows count downward, so the lowest node on the picture has the greatest bottom.
    const auto byBottom = [](const auto& a, const auto& b) { return a.second.bottom() < b.second.bottom(); };
    const auto byTop = [](const auto& a, const auto& b) { return a.second.top() < b.second.top(); };
    // Dereferencing is valid because at least two outlines were required above.
    const auto& [lowestName, lowest] = *std::max_element(outlines.begin(), outlines.end(), byBottom);
    const auto& [highestName, highest] = *std::min_element(outlines.begin(), outlines.end(), byTop);
    // Being inside the border is not enough: a drawing placed too high or scaled too small would
    // also be inside. The extreme outlines must touch the margin to within one pixel.
    EXPECT_NEAR(lowest.bottom(), drawing.bottom(), rounding);
    EXPECT_NEAR(highest.top(), drawing.top(), rounding);
    // The outlines are closed where they meet the drawing's edge.
    EXPECT_GT(Count(image, QRect(lowest.center().x() - 1, lowest.bottom(), 3, 1), IsPainted), 0) << lowestName;
    // An ellipse meets the top of its box at the middle, so three pixels there are enough to show
    // that the line was not cut off.
    EXPECT_GT(Count(image, QRect(highest.center().x() - 1, highest.top(), 3, 1), IsPainted), 0) << highestName;

    // Nothing, edge labels included, is painted on the margin.
    int stray = 0;
    // Subtracting the regions leaves the frame round the drawing as rectangles that do not
    // overlap, so no pixel is counted twice.
    for (const QRect& band : QRegion(image.rect()) - QRegion(reach))
        stray += Count(image, band, IsPainted);
    EXPECT_EQ(stray, 0);
}

// The last case is written out as text. Its labels are much wider than those of comparisons, and
// its two edges run in opposite directions between the same nodes, which tests the sides of the
// box.
INSTANTIATE_TEST_SUITE_P(
    Machines, FramedPicture,
    testing::Values(
        FramedCase{"WorkedExample", DotOf(*WorkedExample())}, FramedCase{"Ring", DotOf(*Ring({"a", "b", "c"}))},
        FramedCase{
            "ScriptedTransitionsBothWays",
            "digraph StateMachine {\n"
            "\tIdle[label = \"Idle\\n\\nInit: 20.500\\nValue: 20.500\"][fontsize=8][fontname=Courier][color=red];\n"
            "\tHeating[label = \"Heating\\n\\nInit: 0.000\\nValue: 0.000\"][fontsize=8][fontname=Courier];\n"
            "\tIdle->Heating[label = \"Python Scripted Transition\"][minlen=2][fontsize=8][fontname=Courier];\n"
            "\tHeating->Idle[label = \"Python Scripted Transition\"][minlen=2][fontsize=8][fontname=Courier];\n"
            "};\n"}),
    [](const testing::TestParamInfo<FramedCase>& info) { return std::string(info.param.name); });

TEST(GraphPipeline, AnEmptyMachineGivesAnEmptyDrawing)
{
    cStateMachine machine;
    mfg::DrawGraph graph;
    const GraphRefresh refresh = RefreshGraph(machine, graph);
    EXPECT_EQ(refresh.layoutError, "");
    EXPECT_TRUE(refresh.readComplete);
    EXPECT_EQ(refresh.size, QSize(0, 0));
    EXPECT_TRUE(graph.GetNodes().empty());
    const QImage image = RenderGraph(graph);
    // An image of 0 by 0 would be a null QImage with no pixels, so the smallest picture is one
    // white pixel.
    EXPECT_EQ(image.size(), QSize(1, 1));
    EXPECT_TRUE(IsWhite(image.pixel(0, 0)));
}

TEST(GraphPipeline, ARejectedTextLeavesAnEmptyGraphAndTheReason)
{
    mfg::DrawGraph graph;
    // Filled first, so that the empty graph below shows that a failed refresh also removes the
    // earlier drawing.
    RefreshGraph(*WorkedExample(), graph);
    ASSERT_FALSE(graph.GetNodes().empty());
    std::string dot = "digraph { a -> }";
    // The layout's complaint must arrive in layoutError and not be printed as well.
    testing::internal::CaptureStderr();
    const GraphRefresh refresh = RefreshGraphFromDot(dot, graph);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(refresh.layoutError.find("syntax error"), std::string::npos);
    EXPECT_TRUE(graph.GetNodes().empty());
    EXPECT_EQ(refresh.size, QSize(0, 0));
}

TEST(GraphPipeline, PaintingLeavesThePainterAsItWas)
{
    mfg::DrawGraph graph;
    RefreshGraph(*WorkedExample(), graph);
    QImage image(300, 300, QImage::Format_RGB32);
    // Black makes the drawing's white ground distinguishable from pixels that were not touched.
    image.fill(Qt::black);
    QPainter painter(&image);
    // Neither a default pen nor a colour of the drawing, so a pen left behind by PaintGraph would
    // show.
    painter.setPen(Qt::green);
    PaintGraph(painter, graph);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    // A new painter starts without this hint, so it must be off again after the smoothed drawing.
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    // The drawing sits at the top left on white; the rest is untouched.
    const QSize size = mfg::GraphDrawer().Measure(graph);
    EXPECT_TRUE(IsWhite(image.pixel(0, 0)));
    // Two pixels to the right of the drawing. The 300 pixel image must stay wider than that for
    // the point to exist.
    EXPECT_EQ(image.pixel(size.width() + 2, 2), qRgb(0, 0, 0));
}

// Provides a laid-out worked example, its measured size, and a temporary folder that is removed
// with its contents when the test ends.
class PictureFile : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        RefreshGraph(*WorkedExample(), graph);
        size = mfg::GraphDrawer().Measure(graph);
    }

    QTemporaryDir folder;
    mfg::DrawGraph graph;
    QSize size;
};

TEST_F(PictureFile, PngHoldsThePicture)
{
    // The capital letters show that the suffix is accepted in either case.
    const QString name = folder.filePath("graph.PNG");
    QString error;
    ASSERT_TRUE(SaveGraphPicture(graph, name, error)) << error.toStdString();
    const QImage image(name);
    EXPECT_EQ(image.size(), size);
    // The size alone would also fit a blank picture; the red of Idle's outline shows that the
    // graph was painted.
    EXPECT_GT(Count(image, image.rect(), IsReddish), 10);
}

TEST_F(PictureFile, SvgHoldsThePictureAtItsSize)
{
    const QString name = folder.filePath("graph.svg");
    QString error;
    ASSERT_TRUE(SaveGraphPicture(graph, name, error)) << error.toStdString();
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("<?xml"));
    EXPECT_TRUE(text.contains(QString("viewBox=\"0 0 %1 %2\"").arg(size.width()).arg(size.height()).toUtf8()));
    EXPECT_TRUE(text.trimmed().endsWith("</svg>"));
    EXPECT_TRUE(text.contains(">Idle<"));
    EXPECT_TRUE(text.contains("Value: 1.000"));
    EXPECT_TRUE(text.contains("#ff0000"));
    // The face the window and the PNG paint the machine's Courier in first,
    // then the name and the generic family for a viewer without that face.
    mfg::DrawStyle courier;
    courier.fontName = "Courier";
    const QString family = QFontInfo(mfg::GraphDrawer::MakeFont(courier, 96)).family();
    const QString quoted = family.contains(' ') ? "'" + family + "'" : family;
    EXPECT_TRUE(text.contains(QString("font-family=\"%1, Courier, monospace\"").arg(quoted).toUtf8()))
        << family.toStdString();
    EXPECT_FALSE(text.contains("font-family=\"Courier\""));
}

TEST_F(PictureFile, OtherSuffixesAndUnwritablePlacesAreRefused)
{
    QString error;
    EXPECT_FALSE(SaveGraphPicture(graph, folder.filePath("graph.gif"), error));
    EXPECT_EQ(error, "its name must end in .png or .svg");
    // A refused suffix must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(folder.filePath("graph.gif")));
    error.clear();
    // The subfolder does not exist, so the file cannot be created. The reason's wording is left
    // open, and it is only checked to be there.
    EXPECT_FALSE(SaveGraphPicture(graph, folder.filePath("missing/graph.png"), error));
    EXPECT_FALSE(error.isEmpty());
    // No partial or temporary file may remain in the folder after either refusal.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PictureFile, ReplacesAnEarlierPictureWhole)
{
    const QString name = folder.filePath("graph.png");
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old bytes are no picture, so the load below gives the expected size only if new content
    // took their place; an unreadable file would give a null image of 0 by 0.
    old.write(QByteArray(100000, 'x'));
    old.close();
    QString error;
    ASSERT_TRUE(SaveGraphPicture(graph, name, error));
    EXPECT_EQ(QImage(name).size(), size);
}

} // namespace
