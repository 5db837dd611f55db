#include "app/pipeline/graphpipeline.h"

#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The texts a machine's picture shows, and those that strain a layout: wide
// and narrow letters, a long number, letters beyond ASCII, nothing at all.
std::vector<std::string> Texts()
{
    std::vector<std::string> texts{
        "Idle",
        "Init: 0.000",
        "Value: 1.000",
        "> 3.000",
        "<= 0.250",
        std::string(40, 'M'),
        std::string(40, 'i'),
        "Value: -123456.789",
        "Z\xc3\xbc"
        "rich_\xc3\x85ngstr\xc3\xb6m_\xce\xb1\xce\xb2\xce\xb3",
        "AVAVAVAV Wave Tea",
        "",
    };
    const QDir examples(qEnvironmentVariable("MALLOWICK_SOURCE_DIR") + "/examples");
    for (const QString& file : examples.entryList({"*.stm"}))
    {
        std::ifstream in(examples.filePath(file).toStdString(), std::ios::binary);
        cStateMachine machine;
        if (machine.Load(in))
            for (const auto& state : machine.GetStates())
                texts.push_back(state->GetName());
    }
    return texts;
}

// The fonts texts are painted in: the machine's own, the default, and named
// faces with PostScript-style styles.
struct FontCase
{
    const char* name;
    const char* size;
};

const FontCase kFonts[] = {
    {"Courier", "8"}, {"", "14"}, {"Helvetica", "14"}, {"Times-Bold", "10"}, {"Courier-BoldOblique", "12"},
};

// Text ink: grey, as black text smoothed into white is; the shapes are blue
// or red.
bool IsTextInk(QRgb p)
{
    return qGray(p) < 235 && std::abs(qRed(p) - qGreen(p)) < 24 && std::abs(qBlue(p) - qRed(p)) < 24;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The device rectangle of a slot's command bounds.
QRect DeviceRect(const mfg::GraphDrawer& drawer, const int* b)
{
    return QRect(drawer.Transform({b[0], b[1]}), drawer.Transform({b[2], b[3]})).normalized();
}

struct Picture
{
    mfg::DrawGraph graph;
    QImage image;
    QRect shape;
    std::vector<QRect> texts;
    int textWidth = 0;
};

// Lays out, reads and paints dot, which holds one node; keeps the node's
// shape and its texts' measured extents in device pixels.
void Draw(std::string dot, Picture& picture)
{
    const GraphRefresh refresh = RefreshGraphFromDot(dot, picture.graph);
    ASSERT_EQ(refresh.layoutError, "");
    ASSERT_TRUE(refresh.readComplete);
    picture.image = RenderGraph(picture.graph);
    ASSERT_EQ(picture.graph.GetNodes().size(), 1u);
    auto& node = dynamic_cast<mfg::DrawObject&>(*picture.graph.GetNodes().front());
    mfg::GraphDrawer drawer;
    drawer.Measure(picture.graph);
    ASSERT_EQ(node.GetDrawInfo(0).GetCommandCount(), 1);
    picture.shape = DeviceRect(drawer, node.GetDrawInfo(0).GetCommand(0)->GetBounds());
    const mfg::DrawInfo& label = node.GetDrawInfo(1);
    for (int i = 0; i < label.GetCommandCount(); ++i)
    {
        const int* extent = label.GetCommand(i)->GetBounds();
        picture.texts.push_back(DeviceRect(drawer, extent));
        picture.textWidth = std::max(picture.textWidth, extent[2] - extent[0]);
    }
}

class TextFit : public testing::TestWithParam<FontCase>
{};

// A box sized by its text alone: Graphviz pads a text by 8 points each side
// and 4 above and below.
TEST_P(TextFit, EveryTextFillsTheRoomMadeForItAndStaysInsideItsBox)
{
    for (const std::string& text : Texts())
    {
        SCOPED_TRACE("text \"" + text + "\" in \"" + GetParam().name + "\"");
        std::string dot = "digraph { n [shape=box, width=0, height=0, color=blue, label=" + Quoted(text);
        if (GetParam().name[0] != '\0')
            dot += std::string(", fontname=") + Quoted(GetParam().name);
        dot += std::string(", fontsize=") + GetParam().size + "] }";
        Picture picture;
        Draw(dot, picture);
        if (HasFatalFailure())
            return;

        // The room the layout made is the width the drawer measured, which
        // is the width it painted.
        if (!text.empty())
        {
            EXPECT_NEAR(picture.shape.width(), picture.textWidth + 16, 1);
        }
        EXPECT_LE(picture.shape.width(), picture.textWidth + picture.textWidth / 3 + 20);
        const QRect inside = picture.shape.adjusted(3, 3, -3, -3);
        int ink = 0;
        for (int y = 0; y < picture.image.height(); ++y)
            for (int x = 0; x < picture.image.width(); ++x)
                if (IsTextInk(picture.image.pixel(x, y)))
                {
                    ++ink;
                    EXPECT_TRUE(inside.contains(x, y)) << "ink at " << x << "," << y << " outside " << inside.x() << ","
                                                       << inside.y() << " " << inside.width() << "x" << inside.height();
                    bool inText = false;
                    for (const QRect& extent : picture.texts)
                        inText = inText || extent.adjusted(-1, -1, 1, 1).contains(x, y);
                    EXPECT_TRUE(inText) << "ink at " << x << "," << y << " beyond the measured text";
                    if (HasFailure())
                        return;
                }
        EXPECT_EQ(ink > 0, !text.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextFit, testing::ValuesIn(kFonts), [](const testing::TestParamInfo<FontCase>& info) {
    std::string name = info.param.name[0] == '\0' ? "Unnamed" : info.param.name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name + "_" + info.param.size;
});

// A state as the machine draws it: its name, a blank line, its initial and
// current values, in an ellipse outlined in red.
TEST(TextFit, EveryStateLabelLiesInsideItsEllipse)
{
    for (const std::string& name : Texts())
    {
        if (name.empty() || name.find(' ') != std::string::npos || name.find(':') != std::string::npos ||
            name.find('<') != std::string::npos || name.find('>') != std::string::npos ||
            name.find('.') != std::string::npos)
            continue;
        SCOPED_TRACE("state " + name);
        cStateMachine machine;
        const auto state = std::make_shared<cState>(0.0f, name);
        machine.AddState(state);
        machine.Reset();
        state->SetValue(-123456.789f);
        std::string dot;
        machine.WriteDot(dot);
        Picture picture;
        Draw(dot, picture);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(picture.texts.size(), 3u);

        // Two pixels to spare inside the outline's inner edge.
        const QPointF centre = QRectF(picture.shape).center() + QPointF(0.5, 0.5);
        const double a = picture.shape.width() / 2.0 - 3;
        const double b = picture.shape.height() / 2.0 - 3;
        int ink = 0;
        for (int y = 0; y < picture.image.height(); ++y)
            for (int x = 0; x < picture.image.width(); ++x)
                if (IsTextInk(picture.image.pixel(x, y)))
                {
                    ++ink;
                    const double dx = (x + 0.5 - centre.x()) / a;
                    const double dy = (y + 0.5 - centre.y()) / b;
                    ASSERT_LE(dx * dx + dy * dy, 1.0) << "ink at " << x << "," << y;
                }
        EXPECT_GT(ink, 0);
    }
}

} // namespace
