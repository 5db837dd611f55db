#pragma once

namespace mfg
{

// A position in layout units (points, y growing upwards).
struct Point
{
    int x = 0;
    int y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

} // namespace mfg
