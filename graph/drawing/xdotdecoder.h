#pragma once

#include <string_view>

namespace mfg
{

class DrawInfo;

// Appends to `into` the drawing commands of an xdot attribute: ellipses
// (E e), polygons (P p), polylines (L l), Bezier curves (B b) and texts (T t);
// an upper-case letter draws filled. Colour, font, style and image operations
// are passed over with their operands. Decoding ends at the first operand
// that cannot be read; the commands before it are kept.
void DecodeXdot(std::string_view text, DrawInfo& into);

} // namespace mfg
