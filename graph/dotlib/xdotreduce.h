#pragma once

#include <string>
#include <string_view>

namespace dotlib
{

// The layout's lower-left corner: every coordinate is shifted by it so that
// the drawing starts at 0,0.
struct Origin
{
    double x = 0.0;
    double y = 0.0;
};

// How one attribute is reduced besides the rounding.
struct Reduction
{
    Origin origin;
    // Leave out the first operation when it is a filled polygon: the page
    // background Graphviz puts in front of the root graph's drawing.
    bool dropBackground = false;
    // Draw filled shapes as outlines: Graphviz fills a cluster with the
    // page's colour when the page has one, and with the colours gone that
    // fill would hide what the cluster holds.
    bool hollow = false;
};

// Appends to out the drawing operations of one xdot attribute in the form the
// graph's decoder reads: only ellipses, polygons, polylines, Bezier curves
// and texts, every coordinate and size rounded to an integer, each operation
// followed by a blank. Colour, font, style, font characteristics and image
// operations go with their operands: the drawing styles come from the
// objects' attributes instead.
//
// Returns false when the text is malformed; out then holds the operations
// before the fault.
bool ReduceXdot(std::string_view xdot, const Reduction& how, std::string& out);

} // namespace dotlib
