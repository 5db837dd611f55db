#include "app/pipeline/graphpipeline.h"

#include "machines.h"

#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "graph/drawing/drawnode.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A ring wide enough that any window shows only part of it, with values of
// several widths in its labels.
std::unique_ptr<cStateMachine> WideRing()
{
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i)
        names.push_back("State" + std::to_string(i));
    auto machine = Ring(names);
    for (std::size_t i = 0; i < machine->GetStates().size(); ++i)
        machine->GetStates()[i]->SetValue(static_cast<float>(i) * -137.25f);
    return machine;
}

QImage White(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The part of the drawing at zoom that lies in part (zoomed pixels), painted
// the way the graph view paints an exposed area: onto a picture of just
// that part.
QImage PaintPart(mfg::DrawGraph& graph, double zoom, const QRect& part, bool culling = true)
{
    QImage image = White(part.size());
    QPainter painter(&image);
    painter.translate(-part.topLeft());
    painter.scale(zoom, zoom);
    mfg::GraphDrawer drawer;
    drawer.SetCulling(culling);
    drawer.Draw(painter, graph);
    return image;
}

QSize ZoomedSize(mfg::DrawGraph& graph, double zoom)
{
    const QSize size = mfg::GraphDrawer().Measure(graph);
    return QSize(static_cast<int>(std::ceil(size.width() * zoom)), static_cast<int>(std::ceil(size.height() * zoom)));
}

// Parts of a picture: corners, the middle, thin strips, one reaching past
// the drawing.
std::vector<QRect> Parts(const QSize& whole)
{
    const int w = whole.width();
    const int h = whole.height();
    return {
        QRect(0, 0, w / 3, h / 3),
        QRect(w / 3, h / 3, w / 4, h / 5),
        QRect(w - w / 5, h - h / 4, w / 5, h / 4),
        QRect(0, h / 2, w, 7),
        QRect(w / 2, 0, 5, h),
        QRect(w / 2 + 13, h / 2 + 29, 61, 47),
    };
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// Where a picture ends, Qt's rasterizer smooths a shape it cuts a little
// differently from one it paints whole, so a part painted alone is compared
// with the same part painted with every slot.
TEST(CulledPaint, APartPaintedAloneEqualsThatPartPaintedWithEverySlot)
{
    const auto machine = WideRing();
    for (const double zoom : {1.0, 1.5, 0.5})
    {
        // Every text measured first, and a fresh graph whose parts are
        // painted before anything measured its texts.
        mfg::DrawGraph whole;
        ASSERT_TRUE(RefreshGraph(*machine, whole).layoutError.empty());
        const QSize size = ZoomedSize(whole, zoom);
        PaintPart(whole, zoom, QRect(QPoint(0, 0), size));
        mfg::DrawGraph fresh;
        ASSERT_TRUE(RefreshGraph(*machine, fresh).layoutError.empty());
        for (const QRect& part : Parts(size))
        {
            const QImage expected = PaintPart(whole, zoom, part, false);
            EXPECT_EQ(DifferingPixels(PaintPart(whole, zoom, part), expected), 0)
                << "zoom " << zoom << " part " << part.x() << "," << part.y() << " " << part.width() << "x"
                << part.height();
            EXPECT_EQ(DifferingPixels(PaintPart(fresh, zoom, part), expected), 0)
                << "unmeasured, zoom " << zoom << " part " << part.x() << "," << part.y();
        }
    }
}

// On one picture, a clip cuts nothing the rasterizer sees differently: every
// pixel inside it is the whole paint's, up to its edges.
TEST(CulledPaint, APaintClippedToAPartEqualsTheWholePictureThere)
{
    const auto machine = WideRing();
    for (const double zoom : {1.0, 1.5, 0.5})
    {
        mfg::DrawGraph graph;
        ASSERT_TRUE(RefreshGraph(*machine, graph).layoutError.empty());
        const QSize size = ZoomedSize(graph, zoom);
        const QImage picture = PaintPart(graph, zoom, QRect(QPoint(0, 0), size));
        for (const QRect& part : Parts(size))
        {
            QImage clipped = White(size);
            {
                QPainter painter(&clipped);
                painter.setClipRect(part);
                painter.scale(zoom, zoom);
                PaintGraph(painter, graph);
            }
            EXPECT_EQ(DifferingPixels(clipped.copy(part), picture.copy(part)), 0)
                << "zoom " << zoom << " part " << part.x() << "," << part.y() << " " << part.width() << "x"
                << part.height();
            // Outside the clip nothing was painted.
            QPainter(&clipped).fillRect(part, Qt::white);
            EXPECT_EQ(DifferingPixels(clipped, White(size)), 0);
        }
    }
}

// The slot's measured room decides: labels whose texts claim to lie far
// outside the picture are not painted although their anchors lie inside.
TEST(CulledPaint, ASlotWhoseRoomLiesOutsideThePictureIsLeftOut)
{
    const auto machine = WideRing();
    mfg::DrawGraph graph;
    ASSERT_TRUE(RefreshGraph(*machine, graph).layoutError.empty());
    const QSize size = ZoomedSize(graph, 1.0);
    const QImage picture = PaintPart(graph, 1.0, QRect(QPoint(0, 0), size));
    for (mfg::Node* node : graph.GetNodes())
    {
        mfg::DrawInfo& label = dynamic_cast<mfg::DrawNode&>(*node).GetDrawInfo(1);
        for (int i = 0; i < label.GetCommandCount(); ++i)
            if (label.GetCommandType(i) == mfg::DRAW_CMD_TEXT)
                static_cast<mfg::DrawCmdText*>(label.GetCommand(i))->SetExtent(-100000, -100000, -99990, -99990);
    }
    const QImage withoutLabels = PaintPart(graph, 1.0, QRect(QPoint(0, 0), size));
    EXPECT_GT(DifferingPixels(withoutLabels, picture), 0);
}

} // namespace
