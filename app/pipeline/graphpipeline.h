#pragma once

#include <QSize>
#include <QString>

#include <string>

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

// Paints the drawing at the painter's origin: white over the drawing's size,
// then the graph. The painter's state is left as it was.
void PaintGraph(QPainter& painter, mfg::DrawGraph& graph);

// The drawing as an off-screen picture at the given resolution, which sizes
// the texts (at least one pixel each way, so an empty drawing is one white
// pixel).
QImage RenderGraph(mfg::DrawGraph& graph, int dotsPerInch = 96);

// Writes the drawing to fileName as PNG or SVG, chosen by the name's suffix;
// the file is replaced only once the picture is complete. False with the
// reason in error when it cannot be written.
bool SaveGraphPicture(mfg::DrawGraph& graph, const QString& fileName, QString& error);
