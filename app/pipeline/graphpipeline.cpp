#include "app/pipeline/graphpipeline.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <istream>
#include <mutex>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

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

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height());
}

bool SavePng(mfg::DrawGraph& graph, QIODevice& file)
{
    return RenderGraph(graph).save(&file, "PNG");
}

void SaveSvg(mfg::DrawGraph& graph, QIODevice& file)
{
    const QSize size = PictureSize(mfg::GraphDrawer().Measure(graph));
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    // The view box keeps the drawing's own coordinates; the size scales it.
    generator.setSize(FitPicture(size).size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    generator.setTitle(QStringLiteral("State machine"));
    QPainter painter(&generator);
    PaintGraph(painter, graph);
}

} // namespace

PictureFit FitPicture(const QSize& drawing)
{
    const QSize size = PictureSize(drawing);
    const int longest = std::max(size.width(), size.height());
    if (longest <= kLargestPictureSide)
        return PictureFit{size, 1};
    const double scale = static_cast<double>(kLargestPictureSide) / longest;
    const auto fitted = [scale](int length) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, kLargestPictureSide);
    };
    return PictureFit{QSize(fitted(size.width()), fitted(size.height())), scale};
}

std::string PictureSizeNote(const QSize& drawing)
{
    const PictureFit fit = FitPicture(drawing);
    if (fit.scale == 1)
        return {};
    return QStringLiteral("the drawing is %1 pixels, more than %2 a side: the picture shows it scaled down to %3")
        .arg(SizeText(PictureSize(drawing)))
        .arg(kLargestPictureSide)
        .arg(SizeText(fit.size))
        .toStdString();
}

GraphRefresh RefreshGraph(const cStateMachine& machine, mfg::DrawGraph& graph)
{
    std::string dot;
    machine.WriteDot(dot);
    return RefreshGraphFromDot(dot, graph);
}

GraphRefresh RefreshGraphFromDot(std::string& dot, mfg::DrawGraph& graph)
{
    CDotLib layout(CDrawnTextMeasure::Instance());
    {
        // Graphviz keeps global state: one layout at a time in the process,
        // whichever thread asks.
        static std::mutex layoutMutex;
        const std::lock_guard lock(layoutMutex);
        layout.Execute(dot);
    }
    return ReadLaidOutGraph(std::string_view(layout.GetText(), layout.GetLength()), layout.GetError(), graph);
}

GraphRefresh ReadLaidOutGraph(std::string_view laidOut, std::string layoutError, mfg::DrawGraph& graph)
{
    GraphRefresh refresh;
    refresh.layoutError = std::move(layoutError);
    if (laidOut.empty())
    {
        // Nothing was laid out: an empty drawing, without the reader's
        // complaint about an empty text.
        graph.Clear();
    }
    else
    {
        TextBuffer buffer(laidOut.data(), laidOut.size());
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
    const PictureFit fit = FitPicture(drawer.Measure(graph));
    QImage image(fit.size, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(dotsPerInch / kMetersPerInch + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (fit.scale != 1)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(fit.scale, fit.scale);
    }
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
    // Only a regular file is replaced through a temporary file: a device or
    // a pipe (/dev/stdout, a named pipe) takes the picture as it comes and
    // stays what it is.
    struct stat existing
    {};
    const QByteArray localName = QFile::encodeName(fileName);
    const bool exists = stat(localName.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
    {
        error = QStringLiteral("it is a folder");
        return false;
    }
    if (exists && S_ISREG(existing.st_mode) && access(localName.constData(), W_OK) != 0 && errno == EACCES)
    {
        error = QStringLiteral("it is read-only");
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode))
    {
        QBuffer picture;
        picture.open(QIODevice::WriteOnly);
        bool encoded = true;
        if (svg)
            SaveSvg(graph, picture);
        else
            encoded = SavePng(graph, picture);
        if (!encoded)
        {
            error = QStringLiteral("the picture could not be encoded");
            return false;
        }
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            file.write(picture.data()) != picture.data().size())
        {
            error = file.errorString();
            return false;
        }
        return true;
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
