#pragma once

#include <cstdint>

namespace mfg
{

// A colour as the drawer hands it on: bits 0-7 red, 8-15 green, 16-23 blue,
// 24-31 the alpha byte of a hexadecimal colour (0 for every other form).
using ColorValue = std::uint32_t;

constexpr ColorValue MakeColor(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha = 0)
{
    return red | (green << 8) | (blue << 16) | (alpha << 24);
}

constexpr std::uint32_t RedOf(ColorValue c)
{
    return c & 0xFF;
}
constexpr std::uint32_t GreenOf(ColorValue c)
{
    return (c >> 8) & 0xFF;
}
constexpr std::uint32_t BlueOf(ColorValue c)
{
    return (c >> 16) & 0xFF;
}
constexpr std::uint32_t AlphaOf(ColorValue c)
{
    return (c >> 24) & 0xFF;
}

// Reads "#rrggbb[aa]", a blank-separated "h s v" triple of numbers from 0 to 1,
// or a colour name; anything else is black. Never fails.
ColorValue ParseColor(const char* text);

// The colour of an X11 name, ignoring case and every character that is not a
// letter or digit ("Light Grey" and "light_grey" are "lightgrey"); black for
// a name not known.
ColorValue LookupColorName(const char* name);

} // namespace mfg
