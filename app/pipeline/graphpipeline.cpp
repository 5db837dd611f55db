#include "app/pipeline/graphpipeline.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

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
#include "graph/drawer/svgwriter.h"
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
    // The text is not copied, so it must outlive the buffer. The cast is there because setg takes
    // non-const pointers; the buffer is used for reading only. With no underflow of its own, the
    // stream reports its end after length characters.
    TextBuffer(const char* text, std::size_t length)
    {
        char* begin = const_cast<char*>(text);
        setg(begin, begin, begin + length);
    }
};

// An empty drawing still gets one pixel, because an image without width or height cannot be
// painted on.
QSize PictureSize(const QSize& size)
{
    return QSize(std::max(size.width(), 1), std::max(size.height(), 1));
}

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height());
}

bool SavePng(mfg::DrawGraph& graph, QIODevice& file, double scale)
{
    return RenderGraph(graph, 96, scale).save(&file, "PNG");
}

// The view box keeps the drawing's own coordinates; the size scales it.
bool SaveSvg(mfg::DrawGraph& graph, QIODevice& file, double scale)
{
    const QSize drawing = PictureSize(mfg::GraphDrawer().Measure(graph));
    const auto scaled = [scale](int length) { return std::max(1, static_cast<int>(std::lround(length * scale))); };
    const QSize size(scaled(drawing.width()), scaled(drawing.height()));
    const std::string svg = mfg::WriteSvg(graph, size, mfg::SvgGroupNames{"state", "transition"});
    return file.write(svg.data(), static_cast<qint64>(svg.size())) == static_cast<qint64>(svg.size());
}

} // namespace

PictureFit FitPicture(const QSize& drawing, double scale)
{
    const QSize own = PictureSize(drawing);
    const int longest = std::max(own.width(), own.height());
    const double used =
        longest * scale <= kLargestPictureSide ? scale : static_cast<double>(kLargestPictureSide) / longest;
    const auto sized = [used](int length) {
        return std::clamp(static_cast<int>(std::lround(length * used)), 1, kLargestPictureSide);
    };
    return PictureFit{QSize(sized(own.width()), sized(own.height())), used};
}

std::string PictureSizeNote(const QSize& drawing, double scale)
{
    const PictureFit fit = FitPicture(drawing, scale);
    if (fit.scale >= scale)
        return {};
    return QStringLiteral("the drawing is %1 pixels, more than %2 a side: the picture shows it scaled down to %3")
        .arg(SizeText(PictureSize(drawing)))
        .arg(kLargestPictureSide)
        .arg(SizeText(fit.size))
        .toStdString();
}

ePictureFormat PictureFormatOf(const QString& fileName, const PictureOptions& options)
{
    if (options.format != ePictureFormat::FromName)
        return options.format;
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return ePictureFormat::Svg;
    if (fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return ePictureFormat::Png;
    return ePictureFormat::FromName;
}

GraphRefresh RefreshGraph(const cStateMachine& machine, mfg::DrawGraph& graph)
{
    std::string dot;
    machine.WriteDot(dot);
    return RefreshGraphFromDot(dot, graph);
}

GraphRefresh RefreshGraphFromDot(std::string& dot, mfg::DrawGraph& graph)
{
    std::string error;
    const std::string laidOut = LayOutDot(dot, error);
    return ReadLaidOutGraph(laidOut, std::move(error), graph);
}

std::string LayOutDot(std::string& dot, std::string& error)
{
    CDotLib layout(CDrawnTextMeasure::Instance());
    {
        // Graphviz keeps global state: one layout at a time in the process,
        // whichever thread asks.
        static std::mutex layoutMutex;
        const std::lock_guard lock(layoutMutex);
        layout.Execute(dot);
    }
    error = layout.GetError();
    return layout.TakeText();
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
    // Saved and restored so that the caller's painter keeps its settings, whatever the drawer
    // changes.
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    drawer.Draw(painter, graph);
    painter.restore();
}

QImage RenderGraph(mfg::DrawGraph& graph, int dotsPerInch, double scale)
{
    mfg::GraphDrawer drawer;
    const PictureFit fit = FitPicture(drawer.Measure(graph), scale);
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

bool SaveGraphPicture(mfg::DrawGraph& graph, const QString& fileName, QString& error, const PictureOptions& options)
{
    const ePictureFormat format = PictureFormatOf(fileName, options);
    if (format == ePictureFormat::FromName)
    {
        error = QStringLiteral("its name must end in .png or .svg");
        return false;
    }
    const bool svg = format == ePictureFormat::Svg;
    const auto encode = [&](QIODevice& device) {
        return svg ? SaveSvg(graph, device, options.scale) : SavePng(graph, device, options.scale);
    };
    if (fileName == QStringLiteral("-"))
    {
        QBuffer picture;
        picture.open(QIODevice::WriteOnly);
        if (!encode(picture))
        {
            error = QStringLiteral("the picture could not be encoded");
            return false;
        }
        QFile out;
        if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle) ||
            out.write(picture.data()) != picture.data().size())
        {
            error = out.errorString();
            return false;
        }
        return true;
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
    // A name in /dev or /proc (/dev/stdout, /proc/self/fd/1) stands for an
    // open file whatever it is: written in place, as a device is.
    const bool standsForOpenFile =
        fileName.startsWith(QStringLiteral("/dev/")) || fileName.startsWith(QStringLiteral("/proc/"));
    if (exists && (!S_ISREG(existing.st_mode) || standsForOpenFile))
    {
        QBuffer picture;
        picture.open(QIODevice::WriteOnly);
        if (!encode(picture))
        {
            error = QStringLiteral("the picture could not be encoded");
            return false;
        }
        QFile file(fileName);
        // Appended: an open file (/proc/self/fd/1 of a shell's ">>") keeps what it holds.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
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
    const bool written = encode(file);
    if (!written || !file.commit())
    {
        error = written ? file.errorString() : QStringLiteral("the picture could not be encoded");
        return false;
    }
    return true;
}
