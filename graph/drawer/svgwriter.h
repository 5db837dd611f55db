#pragma once

#include <QSize>

#include <string>

namespace mfg
{

class DrawGraph;

// What the SVG calls a graph's nodes and edges: each node becomes
// <g id="NODE-NAME" class="NODE"><title>NAME</title>...</g>, each edge
// <g id="EDGE-TAIL-HEAD" class="EDGE"><title>TAIL->HEAD</title>...</g> (the
// second and later edges between the same two nodes get "-2", "-3", ...), so
// that a style sheet or a link can pick them out.
struct SvgGroupNames
{
    std::string node = "node";
    std::string edge = "edge";
};

// The drawing as an SVG document, shapes and texts as the drawer paints them
// (same order, pens, fills and coordinates), written as SVG's own elements:
// each text anchored where the layout anchors it (its centre for a centred
// label), in the face the style names followed by fallbacks, so that it stays
// in place in whatever font a viewer has. `size` is the picture's width and
// height; the view box keeps the drawing's own coordinates.
std::string WriteSvg(DrawGraph& graph, const QSize& size, const SvgGroupNames& names = {});

} // namespace mfg
