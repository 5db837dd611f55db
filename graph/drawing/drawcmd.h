#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graph/drawing/point.h"

namespace mfg
{

// Command types, in the order the drawing slots store them.
enum DrawCmdType : int
{
    DRAW_CMD_ELLIPSE = 0,
    DRAW_CMD_POLYGON = 1,
    DRAW_CMD_POLYLINE = 2,
    DRAW_CMD_BEZIER = 3,
    DRAW_CMD_TEXT = 4,
};

// One drawing operation of a slot, in layout units. Bounds are x1, y1, x2, y2.
class DrawCmd
{
public:
    virtual ~DrawCmd() = default;
    virtual DrawCmd* Clone() const = 0;
    virtual const int* GetBounds() const = 0;
    virtual bool HitTest(const Point& p, int tolerance) const = 0;

    std::unique_ptr<DrawCmd> CloneOwned() const { return std::unique_ptr<DrawCmd>(Clone()); }

protected:
    DrawCmd() = default;
    DrawCmd(const DrawCmd&) = default;
    DrawCmd& operator=(const DrawCmd&) = default;
};

using Bounds = std::array<int, 4>;

class DrawCmdEllipse : public DrawCmd
{
public:
    DrawCmdEllipse(int x1, int y1, int x2, int y2, bool filled);

    DrawCmd* Clone() const override;
    const int* GetBounds() const override { return mRect.data(); }
    bool HitTest(const Point& p, int tolerance) const override;

    bool IsFilled() const { return mFilled; }

private:
    Bounds mRect;
    bool mFilled;
};

class DrawCmdPolygon : public DrawCmd
{
public:
    DrawCmdPolygon(std::vector<Point> points, bool filled);

    DrawCmd* Clone() const override;
    const int* GetBounds() const override { return mBounds.data(); }
    bool HitTest(const Point& p, int tolerance) const override;

    const std::vector<Point>& GetPoints() const { return mPoints; }
    bool IsFilled() const { return mFilled; }

private:
    std::vector<Point> mPoints;
    Bounds mBounds;
    bool mFilled;
};

class DrawCmdPolyline : public DrawCmd
{
public:
    explicit DrawCmdPolyline(std::vector<Point> points);

    DrawCmd* Clone() const override;
    const int* GetBounds() const override { return mBounds.data(); }
    bool HitTest(const Point& p, int tolerance) const override;

    const std::vector<Point>& GetPoints() const { return mPoints; }

private:
    std::vector<Point> mPoints;
    Bounds mBounds;
};

// A piecewise cubic curve: the first point, then three points per piece.
class DrawCmdBezier : public DrawCmd
{
public:
    explicit DrawCmdBezier(std::vector<Point> points);

    DrawCmd* Clone() const override;
    const int* GetBounds() const override { return mBounds.data(); }
    bool HitTest(const Point& p, int tolerance) const override;

    const std::vector<Point>& GetPoints() const { return mPoints; }

private:
    Bounds mBounds;
    std::vector<Point> mPoints;
};

// A text anchored on its baseline at (x, y). Its extent is unknown until the
// drawer has measured it with the font it is painted in.
class DrawCmdText : public DrawCmd
{
public:
    enum Justification : int
    {
        JUSTIFY_LEFT = -1,
        JUSTIFY_CENTER = 0,
        JUSTIFY_RIGHT = 1
    };

    DrawCmdText(int x, int y, std::string text, int justification);

    DrawCmd* Clone() const override;
    const int* GetBounds() const override { return mExtent.data(); }
    bool HitTest(const Point& p, int tolerance) const override;

    int GetX() const { return mX; }
    int GetY() const { return mY; }
    const std::string& GetText() const { return mText; }
    int GetJustification() const { return mJustification; }
    bool IsMeasured() const { return mMeasured; }
    void SetExtent(int x1, int y1, int x2, int y2);
    // Replaces the text in place; its extent is measured afresh on the next
    // painting.
    void SetText(std::string text);

private:
    int mX;
    int mY;
    std::string mText;
    int mJustification;
    Bounds mExtent = {0, 0, 0, 0};
    bool mMeasured = false;
};

} // namespace mfg
