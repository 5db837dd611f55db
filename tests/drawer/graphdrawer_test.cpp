#include "graph/drawer/graphdrawer.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

#include <fontconfig/fontconfig.h>

#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "graph/model/attriblist.h"
#include "tests/paramname.h"

namespace
{

// An inch is 0.0254 m, and 96 / 0.0254 = 3779.5, rounded up.
constexpr int kDotsPerMeterAt96Dpi = 3780;

// At least one pixel each way, because a QImage of size zero is null and cannot be painted on. The
// resolution is fixed here so that font sizes do not follow the screen of the machine running the
// test.
QImage WhiteImage(int width, int height, int dotsPerMeter = kDotsPerMeterAt96Dpi)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

// Needs BuildDrawCommands to have run on the graph. Measuring and drawing use separate GraphDrawer
// objects, so Draw has to manage without an earlier Measure on the same drawer.
QImage Paint(mfg::DrawGraph& graph)
{
    const QSize size = mfg::GraphDrawer().Measure(graph);
    QImage image = WhiteImage(size.width(), size.height());
    QPainter painter(&image);
    mfg::GraphDrawer().Draw(painter, graph);
    return image;
}

// The attributes go in after the node exists, so a test calls this before BuildDrawCommands, which
// reads them.
mfg::Node* AddNode(mfg::DrawGraph& graph, const mfg::AttribList& attributes, mfg::Object* parent = nullptr)
{
    mfg::Node* node = graph.CreateNode(parent);
    node->GetAttribs().CopyFrom(attributes);
    return node;
}

mfg::AttribList Attributes(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    mfg::AttribList list;
    for (const auto& [name, value] : entries)
        list[name] = value;
    return list;
}

// Casting to a reference makes a wrong object type throw std::bad_cast, where a pointer cast would
// give null. Slot 0 belongs to _draw_ and slot 1 to _ldraw_.
mfg::DrawInfo& Slot(mfg::Object* object, int slot)
{
    return dynamic_cast<mfg::DrawObject&>(*object).GetDrawInfo(slot);
}

// qRgb sets full alpha, as pixel() does for an RGB32 image, so whole values can be compared.
bool IsWhite(QRgb pixel)
{
    return pixel == qRgb(255, 255, 255);
}

// Every pixel of a rectangle, device coordinates, counted by a test.
int CountPixels(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside, hence <=. A rectangle from
    // row 42 with height 18 covers rows 42 to 59. Parts outside the image are cut off, so callers
    // may pass a generous area.
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Goes by brightness, not by hue: qGray gives pure blue 255 * 5 / 32 = 39, so blue counts as dark
// too.
bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Blue, or blue smoothed into the white ground at a shape's edge.
bool IsBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 100 && qGreen(pixel) < 100;
}

TEST(GraphDrawer, MeasuresTheBoundingBoxAndFlipsY)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,62,108";
    mfg::GraphDrawer drawer;
    EXPECT_EQ(drawer.Measure(graph), QSize(62, 108));
    // Transform works from the box that Measure has just read, which is why one drawer is kept
    // here. y is turned over within the height: 108 - 8 = 100.
    EXPECT_EQ(drawer.Transform({0, 108}), QPoint(0, 0));
    EXPECT_EQ(drawer.Transform({62, 0}), QPoint(62, 108));
    EXPECT_EQ(drawer.Transform({10, 8}), QPoint(10, 100));
}

struct BoundingBoxCase
{
    const char* bb;
    QSize size;
};

class BoundingBoxText : public testing::TestWithParam<BoundingBoxCase>
{};

TEST_P(BoundingBoxText, GivesTheSize)
{
    mfg::DrawGraph graph;
    if (GetParam().bb != nullptr)
        graph.GetRoot()->GetAttribs()["bb"] = GetParam().bb;
    EXPECT_EQ(mfg::GraphDrawer().Measure(graph), GetParam().size);
    // Measuring leaves a bb on the root, even in the case that set none.
    EXPECT_TRUE(graph.GetRoot()->GetAttribs().Has("bb"));
}

// Whole numbers are read until one does not parse, and the rest count as 0: "0,0,62.5,108" yields
// 62, stops at ".5" and so has no height. The last two numbers are the size as they stand; the
// first two are not subtracted, so "5,7,62,108" is 62 by 108.
INSTANTIATE_TEST_SUITE_P(Texts, BoundingBoxText,
                         testing::Values(BoundingBoxCase{nullptr, QSize(0, 0)}, BoundingBoxCase{"", QSize(0, 0)},
                                         BoundingBoxCase{"0 0 30 40", QSize(30, 40)},
                                         BoundingBoxCase{"0,0,62.5,108", QSize(62, 0)},
                                         BoundingBoxCase{"0,0,62", QSize(62, 0)},
                                         BoundingBoxCase{"5,7,62,108", QSize(62, 108)},
                                         BoundingBoxCase{"junk", QSize(0, 0)}),
                         [](const testing::TestParamInfo<BoundingBoxCase>& info) {
                             // The null case has no text to make a test name from, so it gets a
                             // fixed one.
                             return info.param.bb ? testnames::FromWords(info.param.bb) : std::string("NoAttribute");
                         });

TEST(GraphDrawer, UnfilledEllipseLeavesItsInsideUntouchedWhateverTheFill)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,100,60";
    // A solid blue fill is what the slot's style says; the outline alone shows.
    AddNode(graph,
            Attributes({{"_draw_", "e 30 30 20 20"}, {"color", "blue"}, {"_mfg_fillstyle", "FILL_STYLE_SOLID"}}));
    AddNode(graph, Attributes({{"_draw_", "E 75 30 20 20"}, {"color", "blue"}}));
    // The attributes have to be complete by now: the drawing works from the commands built here.
    graph.BuildDrawCommands(nullptr);
    const QImage image = Paint(graph);

    // With a height of 60, y = 30 lands on row 30, so the centres keep their coordinates. The
    // hollow outline crosses that row at 30 - 20 = 10. It ends at x = 50 and the filled ellipse
    // starts at 55, which leaves column 52 white.
    EXPECT_TRUE(IsWhite(image.pixel(30, 30))) << "inside the hollow ellipse";
    EXPECT_TRUE(IsBlue(image.pixel(10, 30))) << "on its outline";
    EXPECT_EQ(image.pixel(75, 30), qRgb(0, 0, 255)) << "inside the filled one";
    EXPECT_TRUE(IsWhite(image.pixel(52, 5)));
}

TEST(GraphDrawer, PaintsSubgraphsThenNodesThenEdges)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,100,100";
    mfg::Subgraph* cluster = graph.CreateSubgraph(nullptr);
    cluster->GetAttribs()["_draw_"] = "P 4 0 0 100 0 100 100 0 100";
    cluster->GetAttribs()["fillcolor"] = "red";
    mfg::Node* a = graph.CreateNode(nullptr);
    a->GetAttribs().CopyFrom(Attributes({{"_draw_", "E 50 50 20 20"}, {"fillcolor", "green"}, {"color", "green"}}));
    mfg::Node* b = graph.CreateNode(nullptr);
    // The edge is made before the node it crosses is filled in: creation
    // order of the edges, not of the nodes, decides among edges.
    mfg::Edge* edge = graph.CreateEdge(a, b);
    edge->GetAttribs().CopyFrom(Attributes({{"_draw_", "L 2 0 50 100 50"}, {"color", "blue"}}));
    b->GetAttribs().CopyFrom(Attributes({{"_draw_", "E 50 50 5 5"}, {"color", "#ffff00"}}));
    graph.BuildDrawCommands(nullptr);
    const QImage image = Paint(graph);

    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0)) << "cluster background";
    // Row 40 is 10 above the centre: inside the green node's radius of 20 but outside the radius 5
    // of the yellow one.
    EXPECT_EQ(image.pixel(50, 40), qRgb(0, 255, 0)) << "node over the cluster";
    // All four shapes overlap at this point, so the colour shows which was painted last.
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 255)) << "edge over the nodes";
    EXPECT_EQ(image.pixel(5, 50), qRgb(0, 0, 255)) << "edge over the cluster";
}

// A slot after one in another pen or brush, or in the same, is painted in
// its own exactly as when it is painted alone.
struct SlotAfterSlot
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> first;
    std::vector<std::pair<const char*, const char*>> second;
};

void PrintTo(const SlotAfterSlot& c, std::ostream* out)
{
    *out << c.name;
}

class SecondSlot : public testing::TestWithParam<SlotAfterSlot>
{};

TEST_P(SecondSlot, IsPaintedInItsOwnPenAndBrush)
{
    const auto shape = [](const char* draw, const std::vector<std::pair<const char*, const char*>>& style) {
        mfg::AttribList attributes;
        for (const auto& [name, value] : style)
            attributes[name] = value;
        attributes["_draw_"] = draw;
        return attributes;
    };
    constexpr const char* kFirst = "E 30 30 20 20 P 3 5 55 25 55 15 45";
    constexpr const char* kSecond = "E 90 30 20 20 P 3 65 55 85 55 75 45";
    mfg::DrawGraph both;
    both.GetRoot()->GetAttribs()["bb"] = "0,0,120,60";
    AddNode(both, shape(kFirst, GetParam().first));
    AddNode(both, shape(kSecond, GetParam().second));
    both.BuildDrawCommands(nullptr);
    mfg::DrawGraph alone;
    alone.GetRoot()->GetAttribs()["bb"] = "0,0,120,60";
    AddNode(alone, shape(kSecond, GetParam().second));
    alone.BuildDrawCommands(nullptr);

    const QRect second(61, 0, 59, 60);
    EXPECT_EQ(Paint(both).copy(second), Paint(alone).copy(second));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, SecondSlot,
    testing::Values(SlotAfterSlot{"SameStyle", {{"color", "blue"}}, {{"color", "blue"}}},
                    SlotAfterSlot{"PenColour", {{"color", "blue"}}, {{"color", "red"}}},
                    SlotAfterSlot{"PenWidth", {{"_mfg_penwidth", "1"}}, {{"_mfg_penwidth", "4"}}},
                    SlotAfterSlot{"PenWidthOddToEven", {{"_mfg_penwidth", "3"}}, {{"_mfg_penwidth", "2"}}},
                    SlotAfterSlot{
                        "PenStyle", {{"_mfg_penstyle", "PEN_STYLE_SOLID"}}, {{"_mfg_penstyle", "PEN_STYLE_DASH"}}},
                    SlotAfterSlot{"NoPen",
                                  {{"_mfg_penstyle", "PEN_STYLE_SOLID"}, {"_mfg_fillstyle", "FILL_STYLE_SOLID"}},
                                  {{"_mfg_penstyle", "PEN_STYLE_NULL"}, {"_mfg_fillstyle", "FILL_STYLE_SOLID"}}},
                    SlotAfterSlot{"FillColour",
                                  {{"fillcolor", "green"}, {"_mfg_fillstyle", "FILL_STYLE_SOLID"}},
                                  {{"fillcolor", "yellow"}, {"_mfg_fillstyle", "FILL_STYLE_SOLID"}}},
                    SlotAfterSlot{"FillStyle",
                                  {{"fillcolor", "green"}, {"_mfg_fillstyle", "FILL_STYLE_SOLID"}},
                                  {{"fillcolor", "green"}, {"_mfg_fillstyle", "FILL_STYLE_CROSS"}}},
                    SlotAfterSlot{"FilledAfterHollow",
                                  {{"fillcolor", "green"}},
                                  {{"fillcolor", "green"}, {"_mfg_fillstyle", "FILL_STYLE_SOLID"}}}),
    [](const testing::TestParamInfo<SlotAfterSlot>& info) { return std::string(info.param.name); });

TEST(GraphDrawer, NestedSubgraphsArePaintedBeforeTheNodesOfTheirParents)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,40,40";
    // The node is made before the cluster and covers the same square. It still ends up on top, so
    // the kind of object decides, not the order of creation.
    AddNode(graph, Attributes({{"_draw_", "P 4 0 0 40 0 40 40 0 40"}, {"fillcolor", "green"}}));
    mfg::Subgraph* cluster = graph.CreateSubgraph(nullptr);
    cluster->GetAttribs()["_draw_"] = "P 4 0 0 40 0 40 40 0 40";
    cluster->GetAttribs()["fillcolor"] = "red";
    graph.BuildDrawCommands(nullptr);
    EXPECT_EQ(Paint(graph).pixel(20, 20), qRgb(0, 255, 0));
}

struct TextCase
{
    int justification;
    int (*left)(int x, int width); // where the text begins for an anchor at x
};

class TextJustification : public testing::TestWithParam<TextCase>
{};

TEST_P(TextJustification, MeasuresTheExtentOnFirstPainting)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,200,60";
    const std::string xdot = "T 100 20 " + std::to_string(GetParam().justification) + " 41 5 -Hello";
    mfg::Node* node =
        AddNode(graph, Attributes({{"_ldraw_", xdot.c_str()}, {"fontname", "Courier"}, {"fontsize", "14"}}));
    graph.BuildDrawCommands(nullptr);
    mfg::DrawInfo& slot = Slot(node, 1);
    // The cast is unchecked; it holds because the xdot above has a single operation, a T.
    const auto& text = static_cast<const mfg::DrawCmdText&>(*slot.GetCommand(0));
    ASSERT_FALSE(text.IsMeasured());

    QImage image = WhiteImage(200, 60);
    QPainter painter(&image);
    mfg::GraphDrawer drawer;
    drawer.Draw(painter, graph);

    // The metrics are taken for the same image, since the same font can measure differently on a
    // device with another resolution.
    const QFontMetrics metrics(mfg::GraphDrawer::MakeFont(slot.GetStyle(), 96), &image);
    const int width = metrics.horizontalAdvance("Hello");
    const int expectedX1 = GetParam().left(100, width);
    ASSERT_TRUE(text.IsMeasured());
    EXPECT_TRUE(slot.IsTextMeasured());
    const int* extent = text.GetBounds();
    EXPECT_EQ(extent[0], expectedX1);
    EXPECT_EQ(extent[2], expectedX1 + width);
    // Bounds are in graph coordinates with y going up, so index 1 is the bottom and 3 the top.
    // With a height of 20 and an ascent of 15, say, the text at y = 20 spans 15 to 35: the descent
    // of 5 below the baseline and the ascent above.
    EXPECT_EQ(extent[1], 20 - metrics.height() + metrics.ascent());
    EXPECT_EQ(extent[3], 20 + metrics.ascent());

    // Only the first painting measures.
    const std::array<int, 4> first{extent[0], extent[1], extent[2], extent[3]};
    // extent points at the bounds and does not hold them, so the numbers were copied into first;
    // otherwise a second measuring would change both sides of the comparison.
    drawer.Draw(painter, graph);
    EXPECT_EQ((std::array<int, 4>{extent[0], extent[1], extent[2], extent[3]}), first);
}

// Lambdas without captures convert to the plain function pointer in TextCase. The centred case
// halves in integers: a width of 41 begins at 100 - 20 = 80 and ends at 121.
INSTANTIATE_TEST_SUITE_P(Alignments, TextJustification,
                         testing::Values(TextCase{-1, [](int x, int) { return x; }},
                                         TextCase{0, [](int x, int width) { return x - width / 2; }},
                                         TextCase{1, [](int x, int width) { return x - width; }}),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.justification < 0    ? "Left"
                                                : info.param.justification == 0 ? "Centre"
                                                                                : "Right");
                         });

TEST(GraphDrawer, TextStandsUprightOnItsBaseline)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,120,60";
    AddNode(graph, Attributes({{"_ldraw_", "T 10 20 -1 60 4 -HHHH"}, {"fontsize", "20"}}));
    graph.BuildDrawCommands(nullptr);
    const QImage image = Paint(graph);
    // The baseline lies at device row 60 - 20 = 40: capitals stand above it.
    EXPECT_GT(CountPixels(image, QRect(10, 20, 80, 20), IsDark), 40);
    // H has no descender, so dark pixels from row 42 on would be misplaced. Rows 40 and 41 are
    // left out to allow for smoothing at the baseline.
    EXPECT_EQ(CountPixels(image, QRect(0, 42, 120, 18), IsDark), 0);
    EXPECT_EQ(CountPixels(image, QRect(0, 0, 8, 60), IsDark), 0) << "left-aligned at x = 10";
}

struct ScriptCase
{
    const char* name;
    const char* text;
};

class TextScript : public testing::TestWithParam<ScriptCase>
{};

// Texts of every script, combining marks included, are painted and measured
// as the font shapes them.
TEST_P(TextScript, IsPaintedAndMeasured)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,200,40";
    const std::string text = GetParam().text;
    // The count in a T operation is in bytes, not letters: the three Greek letters take 6.
    const std::string xdot = "T 10 20 -1 60 " + std::to_string(text.size()) + " -" + text;
    mfg::Node* node =
        AddNode(graph, Attributes({{"_ldraw_", xdot.c_str()}, {"fontname", "Courier"}, {"fontsize", "14"}}));
    graph.BuildDrawCommands(nullptr);
    const QImage image = Paint(graph);
    EXPECT_GT(CountPixels(image, image.rect(), IsDark), 10);
    const mfg::DrawInfo& slot = Slot(node, 1);
    const int* extent = slot.GetCommand(0)->GetBounds();
    const QFontMetrics metrics(mfg::GraphDrawer::MakeFont(slot.GetStyle(), 96), &image);
    EXPECT_EQ(extent[0], 10);
    // The whole string is measured at once, so a combining mark adds what the shaped text needs
    // and not the advance of a separate letter.
    EXPECT_EQ(extent[2] - extent[0], metrics.horizontalAdvance(QString::fromUtf8(text.c_str())));
    // The ink lies where the text was measured, whatever its direction.
    EXPECT_EQ(CountPixels(image, QRect(0, 0, extent[0] - 1, 40), IsDark), 0);
    // Starts two columns past the measured end to leave room for smoothed edges; the part of the
    // area beyond the image is cut off by CountPixels.
    EXPECT_EQ(CountPixels(image, QRect(extent[2] + 2, 0, 200, 40), IsDark), 0);
}

// The Combining text is split into two literals because a hex escape takes every hex digit that
// follows: in one piece, the e would be read as part of \x81. The Hebrew text runs from right to
// left with a number in it, yet its ink has to stay between the same two measured edges.
INSTANTIATE_TEST_SUITE_P(Texts, TextScript,
                         testing::Values(ScriptCase{"Ascii", "Value: -2.500"},
                                         ScriptCase{"Latin1", "caf\xc3\xa9 \xc3\x9f"},
                                         ScriptCase{"Greek", "\xce\xb1\xce\xb2\xce\xb3"},
                                         ScriptCase{"Combining", "e\xcc\x81"
                                                                 "e"},
                                         ScriptCase{"Hebrew", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 42"},
                                         ScriptCase{"Kerned", "AVAVA Wave"}),
                         [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST(GraphDrawer, TextIsPaintedInTheFontColour)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,120,60";
    AddNode(graph,
            Attributes(
                {{"_ldraw_", "T 10 20 -1 60 4 -HHHH"}, {"fontsize", "20"}, {"color", "blue"}, {"fontcolor", "red"}}));
    graph.BuildDrawCommands(nullptr);
    const QImage image = Paint(graph);
    // A pixel is pure red where a glyph covers it completely. Smoothed edges blend into the white
    // ground and do not match, so the number asked for is low.
    EXPECT_GT(CountPixels(image, image.rect(), [](QRgb p) { return p == qRgb(255, 0, 0); }), 20);
    EXPECT_EQ(CountPixels(image, image.rect(), [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 50; }), 0);
}

TEST(GraphDrawer, FontPointsBecomePixelsAtTheDevicesResolution)
{
    mfg::DrawStyle style;
    style.fontSize = 14;
    // Pixels are points * dpi / 72, rounded: 14 * 96 / 72 = 18.67 gives 19, 14 * 192 / 72 = 37.33
    // gives 37, and 8 * 96 / 72 = 10.67 gives 11.
    EXPECT_EQ(mfg::GraphDrawer::MakeFont(style, 96).pixelSize(), 19);
    EXPECT_EQ(mfg::GraphDrawer::MakeFont(style, 192).pixelSize(), 37);
    style.fontSize = 8;
    EXPECT_EQ(mfg::GraphDrawer::MakeFont(style, 96).pixelSize(), 11);

    QImage image = WhiteImage(10, 10, 7559); // 192 dpi
    QPainter painter(&image);
    // No resolution is passed in, so ApplyStyle has to take it from the painter's image. The
    // default style comes out at 37 pixels, as 14 points do at 192 dpi.
    mfg::GraphDrawer().ApplyStyle(painter, mfg::DrawStyle{});
    EXPECT_EQ(painter.font().pixelSize(), 37);
}

struct FontCase
{
    int family;
    QFont::StyleHint hint;
    int style;
    bool bold;
    bool italic;
};

class FontRequest : public testing::TestWithParam<FontCase>
{};

TEST_P(FontRequest, AsksForFamilyAndStyle)
{
    mfg::DrawStyle style;
    style.fontFamily = GetParam().family;
    style.fontStyle = GetParam().style;
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    mfg::GraphDrawer().ApplyStyle(painter, style);
    // These read back what was asked of Qt, not the face it found, so the result does not depend
    // on the installed fonts.
    EXPECT_EQ(painter.font().styleHint(), GetParam().hint);
    EXPECT_EQ(painter.font().bold(), GetParam().bold);
    EXPECT_EQ(painter.font().italic(), GetParam().italic);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, FontRequest,
    testing::Values(FontCase{mfg::FONT_FAMILY_DECORATIVE, QFont::Decorative, mfg::FONT_STYLE_REGULAR, false, false},
                    FontCase{mfg::FONT_FAMILY_MODERN, QFont::TypeWriter, mfg::FONT_STYLE_BOLD, true, false},
                    FontCase{mfg::FONT_FAMILY_ROMAN, QFont::Serif, mfg::FONT_STYLE_ITALIC, false, true},
                    FontCase{mfg::FONT_FAMILY_SCRIPT, QFont::Cursive, mfg::FONT_STYLE_BOLD_ITALIC, true, true},
                    FontCase{mfg::FONT_FAMILY_SWISS, QFont::SansSerif, mfg::FONT_STYLE_BOLD_ITALIC, true, true}),
    [](const testing::TestParamInfo<FontCase>& info) {
        // The enum's key serves as the test name. gtest needs the names to be distinct, and no
        // hint appears twice in the table.
        return std::string(QMetaEnum::fromType<QFont::StyleHint>().valueToKey(info.param.hint));
    });

TEST(GraphDrawer, FontNameIsCutTo31CharactersBeforeItIsResolved)
{
    mfg::DrawStyle style;
    // 12 + 28 = 40 characters, nine more than the limit, so the cut falls among the x's and leaves
    // the family and style part whole.
    style.fontName = "Courier-Bold" + std::string(28, 'x');
    mfg::DrawStyle cut = style;
    cut.fontName = style.fontName.substr(0, 31);
    EXPECT_EQ(mfg::GraphDrawer::MakeFont(style, 96), mfg::GraphDrawer::MakeFont(cut, 96));
}

struct PenCase
{
    int style;
    Qt::PenStyle qt;
};

class PenStyle : public testing::TestWithParam<PenCase>
{};

TEST_P(PenStyle, IsTheSlotsPen)
{
    mfg::DrawStyle style;
    style.penStyle = GetParam().style;
    style.penWidth = 3;
    style.penColor = mfg::MakeColor(1, 2, 3);
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    mfg::GraphDrawer().ApplyStyle(painter, style);
    EXPECT_EQ(painter.pen().style(), GetParam().qt);
    EXPECT_EQ(painter.pen().width(), 3);
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    // The cap is round whatever the pen style; no field of the case selects it.
    EXPECT_EQ(painter.pen().capStyle(), Qt::RoundCap);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PenStyle,
    testing::Values(PenCase{mfg::PEN_STYLE_SOLID, Qt::SolidLine}, PenCase{mfg::PEN_STYLE_DASH, Qt::DashLine},
                    PenCase{mfg::PEN_STYLE_DOT, Qt::DotLine}, PenCase{mfg::PEN_STYLE_DASH_DOT, Qt::DashDotLine},
                    PenCase{mfg::PEN_STYLE_DASH_DOT_DOT, Qt::DashDotDotLine}, PenCase{mfg::PEN_STYLE_NULL, Qt::NoPen}),
    [](const testing::TestParamInfo<PenCase>& info) {
        // Keys of Qt's own enum name the cases, so a pen style listed twice would clash.
        return std::string(QMetaEnum::fromType<Qt::PenStyle>().valueToKey(info.param.qt));
    });

struct BrushCase
{
    int style;
    Qt::BrushStyle qt;
};

class BrushStyle : public testing::TestWithParam<BrushCase>
{};

TEST_P(BrushStyle, IsTheSlotsBrush)
{
    mfg::DrawStyle style;
    style.fillStyle = GetParam().style;
    style.fillColor = mfg::MakeColor(4, 5, 6);
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    mfg::GraphDrawer().ApplyStyle(painter, style);
    EXPECT_EQ(painter.brush().style(), GetParam().qt);
    // Qt::NoBrush paints nothing, so its colour has no effect and is not compared.
    if (GetParam().qt != Qt::NoBrush)
    {
        EXPECT_EQ(painter.brush().color(), QColor(4, 5, 6));
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, BrushStyle,
                         testing::Values(BrushCase{mfg::FILL_STYLE_SOLID, Qt::SolidPattern},
                                         BrushCase{mfg::FILL_STYLE_CLEAR, Qt::NoBrush},
                                         BrushCase{mfg::FILL_STYLE_DIAG, Qt::FDiagPattern},
                                         BrushCase{mfg::FILL_STYLE_BACK_DIAG, Qt::BDiagPattern},
                                         BrushCase{mfg::FILL_STYLE_CROSS, Qt::CrossPattern},
                                         BrushCase{mfg::FILL_STYLE_DIAG_CROSS, Qt::DiagCrossPattern},
                                         BrushCase{mfg::FILL_STYLE_HORZ, Qt::HorPattern},
                                         BrushCase{mfg::FILL_STYLE_VERT, Qt::VerPattern}),
                         [](const testing::TestParamInfo<BrushCase>& info) {
                             return std::string(QMetaEnum::fromType<Qt::BrushStyle>().valueToKey(info.param.qt));
                         });

TEST(GraphDrawer, HatchedFillLeavesGapsUnpainted)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,40,40";
    // Without a pen, the polygon's outline adds no dark pixels and the hatching alone is counted.
    AddNode(graph, Attributes({{"_draw_", "P 4 0 0 40 0 40 40 0 40"},
                               {"fillcolor", "black"},
                               {"_mfg_fillstyle", "FILL_STYLE_HORZ"},
                               {"_mfg_penstyle", "PEN_STYLE_NULL"}}));
    graph.BuildDrawCommands(nullptr);
    const QImage image = Paint(graph);
    const int dark = CountPixels(image, image.rect(), IsDark);
    EXPECT_GT(dark, 40);
    // The square has 1600 pixels, so fewer than 800 may be dark. A solid fill would darken them
    // all, while the lower bound of 40, one full row, rules out an empty one.
    EXPECT_LT(dark, 40 * 40 / 2);
}

TEST(GraphDrawer, DrawLeavesThePaintersStateAsItWas)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,40,40";
    AddNode(
        graph,
        Attributes(
            {{"_draw_", "E 20 20 10 10"}, {"_ldraw_", "T 20 20 0 5 1 -x"}, {"color", "red"}, {"fontname", "Courier"}}));
    graph.BuildDrawCommands(nullptr);
    QImage image = WhiteImage(40, 40);
    QPainter painter(&image);
    // Pen, brush and font are all unlike what the node asks for, so a setting that is not put back
    // shows up in the comparison.
    const QPen pen(Qt::green, 7);
    const QBrush brush(Qt::cyan, Qt::CrossPattern);
    const QFont font("Serif", 33);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setFont(font);
    mfg::GraphDrawer().Draw(painter, graph);
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), brush);
    EXPECT_EQ(painter.font(), font);
}

TEST(GraphDrawer, SlotWithoutCommandsChangesNothing)
{
    mfg::DrawGraph graph;
    mfg::Node* node = AddNode(graph, Attributes({{"color", "red"}}));
    graph.BuildDrawCommands(nullptr);
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    const QPen pen(Qt::green, 7);
    painter.setPen(pen);
    // Calls DrawSlot directly, because Draw puts the painter's state back and would hide a change.
    // The node has a colour but no drawing, so applying its style would turn the green pen red.
    mfg::GraphDrawer().DrawSlot(painter, Slot(node, 0));
    EXPECT_EQ(painter.pen(), pen);
}

TEST(GraphDrawer, BezierAndPolylineFollowTheirPoints)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,100,100";
    // Neither end is given: the drawing comes from the edge's own _draw_ text, not from its nodes.
    mfg::Edge* edge = graph.CreateEdge(nullptr, nullptr);
    // A straight cubic along y = 50, and a polyline down x = 80; the stray
    // points after the last whole piece are left out.
    edge->GetAttribs().CopyFrom(Attributes({{"_draw_", "B 6 0 50 30 50 60 50 90 50 95 0 99 99 L 2 80 0 80 40"}}));
    graph.BuildDrawCommands(nullptr);
    const QImage image = Paint(graph);
    // The curve takes 4 points for its first piece and 3 for each further one, so of the 6 given
    // the last 2 are left over. The polyline runs from y = 0 to 40, which is rows 100 down to 60,
    // and row 80 lies on it.
    EXPECT_TRUE(IsDark(image.pixel(45, 50)));
    EXPECT_TRUE(IsDark(image.pixel(80, 80)));
    EXPECT_TRUE(IsWhite(image.pixel(95, 30)));
    EXPECT_TRUE(IsWhite(image.pixel(45, 40)));
}

TEST(GraphDrawer, EmptyGraphPaintsNothing)
{
    mfg::DrawGraph graph;
    graph.BuildDrawCommands(nullptr);
    EXPECT_EQ(mfg::GraphDrawer().Measure(graph), QSize(0, 0));
    const QImage image = Paint(graph);
    // The graph measures 0 by 0, so the image is the single pixel that WhiteImage guarantees.
    EXPECT_EQ(CountPixels(image, image.rect(), IsWhite), image.width() * image.height());
}

} // namespace

namespace
{

// fontconfig's own best match for a family and style, asked directly.
QString FontconfigMatch(const char* family, bool bold, bool italic)
{
    // The caller owns a created pattern and has to destroy it, as it does the match further down.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions have to come before FcFontMatch: the first applies the configuration's
    // aliases, the second fills in what is still unset. A null configuration means the current
    // one.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    QString name;
    FcChar8* found = nullptr;
    // found points into match and is not a copy, so the name is converted before match is
    // destroyed.
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch)
        name = QString::fromUtf8(reinterpret_cast<const char*>(found));
    if (match != nullptr)
        FcPatternDestroy(match);
    return name;
}

struct NamedFontCase
{
    const char* name;
    const char* family; // what fontconfig is asked for
    bool bold;
    bool italic;
    // Has a default because most cases put their style in the name; a case sets this one to ask
    // for it through the slot instead.
    int fontStyle = mfg::FONT_STYLE_REGULAR;
};

class NamedFont : public testing::TestWithParam<NamedFontCase>
{};

// The face painted is the one the desktop gives the name, whatever this
// machine maps it to, in the style a PostScript-style name asks for.
TEST_P(NamedFont, IsPaintedInTheFaceFontconfigGivesIt)
{
    mfg::DrawStyle style;
    style.fontName = GetParam().name;
    style.fontStyle = GetParam().fontStyle;
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    mfg::GraphDrawer().ApplyStyle(painter, style);
    // QFontInfo describes the font Qt really uses, while QFont would just repeat the request.
    const QFontInfo painted(painter.font());
    const QString expected = FontconfigMatch(GetParam().family, GetParam().bold, GetParam().italic);
    // Stops here if fontconfig gave no family, as there would be nothing to compare with.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(painted.family(), expected);
    EXPECT_EQ(painted.bold(), GetParam().bold);
    EXPECT_EQ(painted.italic(), GetParam().italic);
}

// The style comes from the suffix in names such as Courier-BoldOblique, which asks for both bold
// and italic, or from the part after the colon in DejaVu Sans:bold. Times-Roman is the regular
// face. The second plain Courier gets its style from fontStyle alone.
INSTANTIATE_TEST_SUITE_P(Names, NamedFont,
                         testing::Values(NamedFontCase{"Courier", "Courier", false, false},
                                         NamedFontCase{"Times", "Times", false, false},
                                         NamedFontCase{"Helvetica", "Helvetica", false, false},
                                         NamedFontCase{"Helvetica-Bold", "Helvetica", true, false},
                                         NamedFontCase{"Times-Italic", "Times", false, true},
                                         NamedFontCase{"Times-Roman", "Times", false, false},
                                         NamedFontCase{"Courier-BoldOblique", "Courier", true, true},
                                         NamedFontCase{"Courier", "Courier", true, true, mfg::FONT_STYLE_BOLD_ITALIC},
                                         NamedFontCase{"DejaVu Sans:bold", "DejaVu Sans", true, false}),
                         [](const testing::TestParamInfo<NamedFontCase>& info) {
                             // Courier is listed twice, so the one with a font style gets a suffix
                             // to keep the names distinct. The other characters are replaced
                             // because gtest allows just letters, digits and underscores in a
                             // name.
                             std::string name =
                                 std::string(info.param.name) + (info.param.fontStyle != 0 ? "_BoldItalicStyle" : "");
                             for (char& c : name)
                                 if (c == '-' || c == ':' || c == ' ')
                                     c = '_';
                             return name;
                         });

TEST(GraphDrawer, CourierIsPaintedMonospaced)
{
    mfg::DrawStyle style;
    style.fontName = "Courier";
    style.fontSize = 14;
    EXPECT_TRUE(QFontInfo(mfg::GraphDrawer::MakeFont(style, 96)).fixedPitch());
    // Twenty of the narrowest letter have to be as wide as twenty of the widest, which a
    // proportional font would not give.
    const int narrow = mfg::GraphDrawer::MeasureText(style, std::string(20, 'i')).width;
    EXPECT_EQ(narrow, mfg::GraphDrawer::MeasureText(style, std::string(20, 'M')).width);
    // More than 5 pixels a letter, so that two widths of zero cannot pass as equal.
    EXPECT_GT(narrow, 20 * 5);
}

// Without a name, or with one that this machine knows nothing of, the font
// family decides.
TEST(GraphDrawer, WithoutAKnownNameTheFontFamilyDecides)
{
    // Two names with three families each make six checks; the message tells which pair failed.
    for (const char* name : {"", "NoSuchFontAnywhere"})
        for (const auto& [family, generic] :
             {std::pair{mfg::FONT_FAMILY_ROMAN, "serif"}, std::pair{mfg::FONT_FAMILY_SWISS, "sans-serif"},
              std::pair{mfg::FONT_FAMILY_MODERN, "monospace"}})
        {
            mfg::DrawStyle style;
            style.fontName = name;
            style.fontFamily = family;
            EXPECT_EQ(QFontInfo(mfg::GraphDrawer::MakeFont(style, 96)).family(), FontconfigMatch(generic, false, false))
                << generic << " for \"" << name << "\"";
        }
}

// Kerning pulls "AV" together: the painted ink ends where the measured,
// shaped text ends, not where its glyphs' advances summed one by one would.
TEST(GraphDrawer, PaintingKeepsTheFontsKerning)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,400,40";
    const std::string text = "AVAVAVAVAVAVAVAV";
    const std::string xdot = "T 10 20 -1 60 " + std::to_string(text.size()) + " -" + text;
    mfg::Node* node =
        AddNode(graph, Attributes({{"_ldraw_", xdot.c_str()}, {"fontname", "Helvetica"}, {"fontsize", "20"}}));
    graph.BuildDrawCommands(nullptr);
    const QImage image = Paint(graph);
    const mfg::DrawInfo& slot = Slot(node, 1);
    const int* extent = slot.GetCommand(0)->GetBounds();
    // MeasureText is given no resolution, and its width has to agree with what was painted on the
    // 96 dpi image.
    EXPECT_EQ(extent[2] - extent[0], mfg::GraphDrawer::MeasureText(slot.GetStyle(), text).width);
    // Becomes the rightmost column with dark ink anywhere in the image; it stays 0 if nothing was
    // painted.
    int right = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsDark(image.pixel(x, y)))
                right = std::max(right, x);
    EXPECT_LE(right, extent[2] + 1);
    // Together with the line above, the ink has to end between 3 columns before the measured edge
    // and 1 after it. Letters set without kerning would add up over the many AV pairs and run past
    // it.
    EXPECT_GE(right, extent[2] - 3);
}

TEST(GraphDrawer, ShapesAndTextsAreSmoothed)
{
    mfg::DrawGraph graph;
    graph.GetRoot()->GetAttribs()["bb"] = "0,0,100,100";
    // The line rises 37 in 100, so its edges fall between pixels. A level or upright line could
    // lie exactly on them and show no grey.
    AddNode(graph, Attributes({{"_draw_", "L 2 0 0 100 37"}, {"_ldraw_", "T 10 60 -1 60 4 -Wave"}}));
    graph.BuildDrawCommands(nullptr);
    const QImage image = Paint(graph);
    // Leaves out values near black and near white. Without smoothing, the black ink on white would
    // have no pixel in between and the count would be 0.
    const int grey = CountPixels(image, image.rect(), [](QRgb p) { return qGray(p) > 40 && qGray(p) < 215; });
    EXPECT_GT(grey, 60);
}

} // namespace
