/*
 * Implements copying and hit testing of the draw commands, in the coordinates they were built
 * with. Polygons, polylines and Bezier curves compute their bounds once, on construction, and
 * reject points outside the enlarged box before the costlier tests. A text has no box of its own
 * until SetExtent supplies one, and SetText drops it again. Clone returns a new object that the
 * caller has to delete.
 */
#include "graph/drawing/drawcmd.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace mfg
{
namespace
{

// A command without points keeps the inverted box, which leaves the union
// of a slot's bounds unchanged.
Bounds BoundsOf(const std::vector<Point>& points)
{
    Bounds b = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const Point& p : points)
    {
        b[0] = std::min(b[0], p.x);
        b[1] = std::min(b[1], p.y);
        b[2] = std::max(b[2], p.x);
        b[3] = std::max(b[3], p.y);
    }
    return b;
}

// Bounds and tolerance in 64 bits: commands may sit at the ends of the int range.
bool InEnlargedBounds(const Bounds& b, const Point& p, int tolerance)
{
    // The inverted box of a command without points rejects every point: even the largest int
    // tolerance cannot make its two sides meet.
    const long long t = tolerance;
    return p.x >= b[0] - t && p.x <= b[2] + t && p.y >= b[1] - t && p.y <= b[3] + t;
}

double DistanceSquared(double ax, double ay, double bx, double by)
{
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

double SegmentDistanceSquared(const Point& p, const Point& a, const Point& b)
{
    // t is the place of the nearest point along the segment, held between its ends. For p (13,4)
    // and the segment (0,0) to (10,0), t is 1.3, cut to 1, and the squared distance is 9 + 16 =
    // 25. With a and b equal, t stays 0 and the distance to a results, without a division by zero.
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double length = dx * dx + dy * dy;
    double t = 0.0;
    if (length > 0.0)
        t = std::clamp(((p.x - static_cast<double>(a.x)) * dx + (p.y - static_cast<double>(a.y)) * dy) / length, 0.0,
                       1.0);
    return DistanceSquared(p.x, p.y, a.x + t * dx, a.y + t * dy);
}

double Square(int tolerance)
{
    return static_cast<double>(tolerance) * tolerance;
}

} // namespace

DrawCmdEllipse::DrawCmdEllipse(int x1, int y1, int x2, int y2, bool filled) : mRect{x1, y1, x2, y2}, mFilled(filled) {}

DrawCmd* DrawCmdEllipse::Clone() const
{
    return new DrawCmdEllipse(*this);
}

bool DrawCmdEllipse::HitTest(const Point& p, int tolerance) const
{
    const double cx = (static_cast<double>(mRect[0]) + mRect[2]) / 2.0;
    const double cy = (static_cast<double>(mRect[1]) + mRect[3]) / 2.0;
    // Taking the absolute value lets the corners come in either order. Box 0,0,20,10 with
    // tolerance 2 has centre (10,5) and half axes 12 and 7, so (21,5) is a hit. The inside counts
    // whether or not the ellipse is filled.
    const double a = std::abs(static_cast<double>(mRect[2]) - mRect[0]) / 2.0 + tolerance;
    const double b = std::abs(static_cast<double>(mRect[3]) - mRect[1]) / 2.0 + tolerance;
    // A flat box without tolerance would make the divisions below divide by zero.
    if (a <= 0.0 || b <= 0.0)
        return false;
    const double dx = (p.x - cx) / a;
    const double dy = (p.y - cy) / b;
    return dx * dx + dy * dy <= 1.0;
}

// Members are initialised in the order the class declares them, not in the order written here.
// BoundsOf reads mPoints, so mPoints must be declared before mBounds.
DrawCmdPolygon::DrawCmdPolygon(std::vector<Point> points, bool filled)
    : mPoints(std::move(points)), mBounds(BoundsOf(mPoints)), mFilled(filled)
{
}

DrawCmd* DrawCmdPolygon::Clone() const
{
    return new DrawCmdPolygon(*this);
}

bool DrawCmdPolygon::HitTest(const Point& p, int tolerance) const
{
    if (!InEnlargedBounds(mBounds, p, tolerance))
        return false;
    bool inside = false;
    const std::size_t n = mPoints.size();
    // Counts the edges that a ray from p to the right crosses; an odd count means inside. Starting
    // j at the last point includes the closing edge.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const Point& a = mPoints[i];
        const Point& b = mPoints[j];
        // Only one end may lie above p.y, so a corner shared by two edges is not counted twice on
        // its way through, and a horizontal edge never reaches the division. In the square from
        // 0,0 to 10,10, point (4,5) crosses only the side at x = 10 and is inside.
        if ((a.y > p.y) != (b.y > p.y))
        {
            const double crossX = a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) /
                                            (static_cast<double>(b.y) - a.y);
            if (p.x < crossX)
                inside = !inside;
        }
    }
    return inside;
}

DrawCmdPolyline::DrawCmdPolyline(std::vector<Point> points) : mPoints(std::move(points)), mBounds(BoundsOf(mPoints)) {}

DrawCmd* DrawCmdPolyline::Clone() const
{
    return new DrawCmdPolyline(*this);
}

bool DrawCmdPolyline::HitTest(const Point& p, int tolerance) const
{
    if (!InEnlargedBounds(mBounds, p, tolerance))
        return false;
    const double limit = Square(tolerance);
    // A single point has no segment for the loop below to test.
    if (mPoints.size() == 1)
        return DistanceSquared(p.x, p.y, mPoints[0].x, mPoints[0].y) <= limit;
    for (std::size_t i = 1; i < mPoints.size(); ++i)
        if (SegmentDistanceSquared(p, mPoints[i - 1], mPoints[i]) <= limit)
            return true;
    return false;
}

// The bounds are read from the parameter here, so mBounds must be declared before mPoints, which
// empties it.
DrawCmdBezier::DrawCmdBezier(std::vector<Point> points) : mBounds(BoundsOf(points)), mPoints(std::move(points)) {}

DrawCmd* DrawCmdBezier::Clone() const
{
    return new DrawCmdBezier(*this);
}

bool DrawCmdBezier::HitTest(const Point& p, int tolerance) const
{
    if (!InEnlargedBounds(mBounds, p, tolerance))
        return false;
    const double limit = Square(tolerance);
    // This covers the ends of the pieces, which the sampling below leaves out, and also makes the
    // control points off the curve respond.
    for (const Point& c : mPoints)
        if (DistanceSquared(p.x, p.y, c.x, c.y) <= limit)
            return true;
    constexpr int kSamplesPerPiece = 32;
    // Neighbouring pieces share an end point, hence the step of three. Each piece is sampled at t
    // = 1/32 to 31/32; at the middle, k = 16, the weights are 0.125, 0.375, 0.375 and 0.125.
    for (std::size_t i = 0; i + 3 < mPoints.size(); i += 3)
    {
        const Point& p0 = mPoints[i];
        const Point& p1 = mPoints[i + 1];
        const Point& p2 = mPoints[i + 2];
        const Point& p3 = mPoints[i + 3];
        for (int k = 1; k < kSamplesPerPiece; ++k)
        {
            const double t = static_cast<double>(k) / kSamplesPerPiece;
            const double u = 1.0 - t;
            const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            const double x = w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x;
            const double y = w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y;
            if (DistanceSquared(p.x, p.y, x, y) <= limit)
                return true;
        }
    }
    return false;
}

DrawCmdText::DrawCmdText(int x, int y, std::string text, int justification)
    : mX(x), mY(y), mText(std::move(text)), mJustification(justification)
{
}

DrawCmd* DrawCmdText::Clone() const
{
    return new DrawCmdText(*this);
}

bool DrawCmdText::HitTest(const Point& p, int tolerance) const
{
    // The right and upper edges are exclusive, so at tolerance 0 the initial box 0,0,0,0 contains
    // no point.
    const long long t = tolerance;
    return p.x >= mExtent[0] - t && p.x < mExtent[2] + t && p.y >= mExtent[1] - t && p.y < mExtent[3] + t;
}

void DrawCmdText::SetExtent(int x1, int y1, int x2, int y2)
{
    mExtent = {x1, y1, x2, y2};
    mMeasured = true;
}

void DrawCmdText::SetText(std::string text)
{
    mText = std::move(text);
    // The old extent belonged to the old text. Clearing the mark makes GraphDrawer::DrawText
    // measure again at the next painting.
    mExtent = {0, 0, 0, 0};
    mMeasured = false;
}

} // namespace mfg
