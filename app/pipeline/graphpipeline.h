#pragma once

#include <QSize>
#include <QString>

#include <string>
#include <string_view>

class QImage;
class QPainter;
class cStateMachine;

namespace mfg
{
class DrawGraph;
}

// The one road from a machine to its picture, shared by the graph view and
// the command line: the machine's DOT text, laid out by the layout
// component, read into a drawable graph and measured; then painted on a white
// ground the size of the drawing, the current state outlined in red.

// What a refresh found besides the drawing.
struct GraphRefresh
{
    // The drawing's size in device pixels; 0 x 0 when nothing was laid out.
    QSize size;
    // Why the layout rejected the machine's text; empty when it did not. The
    // graph is then empty.
    std::string layoutError;
    // Whether the laid-out text read to its end; a graph read in part holds
    // what was read before the fault.
    bool readComplete = false;
};

// Rebuilds graph from machine: WriteDot, layout, read, measure.
GraphRefresh RefreshGraph(const cStateMachine& machine, mfg::DrawGraph& graph);

// The same from a DOT text already written.
GraphRefresh RefreshGraphFromDot(std::string& dot, mfg::DrawGraph& graph);

// Lays out dot (the layout component may change the text) and gives back the
// laid-out text; empty, with the reason in error, when it rejects the text.
// One layout at a time in the process, whichever thread asks.
std::string LayOutDot(std::string& dot, std::string& error);

// Reads a text the layout component laid out (empty when it rejected the
// input, with the reason in layoutError) into graph and measures it.
GraphRefresh ReadLaidOutGraph(std::string_view laidOut, std::string layoutError, mfg::DrawGraph& graph);

// A picture has at most this many pixels a side, as PNG readers and QImage
// take no more; a larger drawing is pictured scaled down to fit, so that the
// memory a picture takes stays bounded by the picture.
constexpr int kLargestPictureSide = 32767;

// The size a drawing is pictured at, and the scale that gives it: the
// drawing's own size times the scale asked for, made smaller where that does
// not fit.
struct PictureFit
{
    QSize size;
    double scale = 1;
};
PictureFit FitPicture(const QSize& drawing, double scale = 1);

// For the user when a drawing of that size, at that scale, does not fit a
// picture of pixels; empty when it does.
std::string PictureSizeNote(const QSize& drawing, double scale = 1);

// How a picture file is written: its format, by default chosen by the
// name's suffix, and the scale of the picture to the drawing.
enum class ePictureFormat
{
    FromName,
    Png,
    Svg,
};
struct PictureOptions
{
    ePictureFormat format = ePictureFormat::FromName;
    double scale = 1;
};

// The format a file of that name is written in under those options;
// FromName when the name does not say and the options do not either.
ePictureFormat PictureFormatOf(const QString& fileName, const PictureOptions& options);

// Paints the drawing at the painter's origin: white over the drawing's size,
// then the graph. The painter's state is left as it was.
void PaintGraph(QPainter& painter, mfg::DrawGraph& graph);

// The drawing as an off-screen picture at the given resolution, which sizes
// the texts (at least one pixel each way, so an empty drawing is one white
// pixel), scaled down to fit kLargestPictureSide.
QImage RenderGraph(mfg::DrawGraph& graph, int dotsPerInch = 96, double scale = 1);

// Writes the drawing to fileName as PNG or SVG, chosen by the options or
// else by the name's suffix: a PNG at the size FitPicture gives, an SVG at
// the drawing's own size times the scale (it has no largest side). The file is replaced only
// once the picture is complete; "-" is standard output. False with the reason
// in error when it cannot be written.
bool SaveGraphPicture(mfg::DrawGraph& graph, const QString& fileName, QString& error,
                      const PictureOptions& options = {});
