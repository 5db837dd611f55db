#include "app/pipeline/graphpipeline.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <istream>
#include <mutex>
#include <streambuf>

#include "app/pipeline/drawntextmeasure.h"
#include "graph/dotlib/dotlib.h"
#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawgraph.h"
#include "model/statemachine.h"

namespace
{

constexpr double kMetersPerInch = 0.0254;

// Reads the layout component's text in place: the reader takes its input
// from a stream, and the laid-out text can be large.
class TextBuffer : public std::streambuf
{
public:
    TextBuffer(const char* text, std::size_t length)
    {
        char* begin = const_cast<char*>(text);
        setg(begin, begin, begin + length);
    }
};

QSize PictureSize(const QSize& size)
{
    return QSize(std::max(size.width(), 1), std::max(size.height(), 1));
}

bool SavePng(mfg::DrawGraph& graph, QSaveFile& file)
{
    return RenderGraph(graph).save(&file, "PNG");
}

void SaveSvg(mfg::DrawGraph& graph, QSaveFile& file)
{
    const QSize size = PictureSize(mfg::GraphDrawer().Measure(graph));
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    generator.setTitle(QStringLiteral("State machine"));
    QPainter painter(&generator);
    PaintGraph(painter, graph);
}

} // namespace

GraphRefresh RefreshGraph(const cStateMachine& machine, mfg::DrawGraph& graph)
{
    std::string dot;
    machine.WriteDot(dot);
    return RefreshGraphFromDot(dot, graph);
}

GraphRefresh RefreshGraphFromDot(std::string& dot, mfg::DrawGraph& graph)
{
    GraphRefresh refresh;
    CDotLib layout(CDrawnTextMeasure::Instance());
    {
        // Graphviz keeps global state: one layout at a time in the process,
        // whichever thread asks.
        static std::mutex layoutMutex;
        const std::lock_guard lock(layoutMutex);
        layout.Execute(dot);
    }
    refresh.layoutError = layout.GetError();
    if (layout.GetLength() == 0)
    {
        // Nothing was laid out: an empty drawing, without the reader's
        // complaint about an empty text.
        graph.Clear();
    }
    else
    {
        TextBuffer buffer(layout.GetText(), layout.GetLength());
        std::istream in(&buffer);
        refresh.readComplete = graph.Read(in);
    }
    refresh.size = mfg::GraphDrawer().Measure(graph);
    return refresh;
}

void PaintGraph(QPainter& painter, mfg::DrawGraph& graph)
{
    mfg::GraphDrawer drawer;
    const QSize size = drawer.Measure(graph);
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    drawer.Draw(painter, graph);
    painter.restore();
}

QImage RenderGraph(mfg::DrawGraph& graph, int dotsPerInch)
{
    mfg::GraphDrawer drawer;
    QImage image(PictureSize(drawer.Measure(graph)), QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(dotsPerInch / kMetersPerInch + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawer.Draw(painter, graph);
    return image;
}

bool SaveGraphPicture(mfg::DrawGraph& graph, const QString& fileName, QString& error)
{
    const bool svg = fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    if (!svg && !fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
    {
        error = QStringLiteral("its name must end in .png or .svg");
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
    {
        error = file.errorString();
        return false;
    }
    bool written = true;
    if (svg)
        SaveSvg(graph, file);
    else
        written = SavePng(graph, file);
    if (!written || !file.commit())
    {
        error = written ? file.errorString() : QStringLiteral("the picture could not be encoded");
        return false;
    }
    return true;
}
