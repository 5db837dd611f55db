#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QSize>

#include "graph/drawing/drawstyle.h"
#include "graph/drawing/point.h"

#include <optional>
#include <string>
#include <utility>

class QPainter;

namespace mfg
{

class DrawCmdText;
class DrawGraph;
class DrawInfo;

// Paints a drawable graph onto a QPainter and says how large the painting is.
// Layout coordinates (points, y upwards, the lower-left corner of "bb" at
// 0,0) become device pixels, y downwards, one pixel per point at the scale of
// 100 percent. Made for one measurement or one painting.
class GraphDrawer
{
public:
    GraphDrawer() = default;
    GraphDrawer(const GraphDrawer&) = delete;
    GraphDrawer& operator=(const GraphDrawer&) = delete;
    virtual ~GraphDrawer() = default;

    // The painting's size in device pixels, from the root's "bb"; also keeps
    // the bounding box for Transform.
    QSize Measure(DrawGraph& graph);

    // Paints every slot: subgraphs first (deeper ones before their parents'
    // nodes), then nodes, then edges on top. Leaves the painter's state as it
    // found it; texts are measured on their first painting. On a picture of
    // pixels, a slot that lies wholly outside the painter's clip and device
    // is left out: it would change no pixel.
    void Draw(QPainter& painter, DrawGraph& graph);
    // Whether Draw leaves out the slots that would change no pixel; on
    // unless turned off.
    void SetCulling(bool culling) { mCulling = culling; }

    // Layout coordinates to device coordinates.
    QPoint Transform(const Point& p) const;

    // Paints one slot's commands with its style; a slot without commands
    // changes nothing.
    void DrawSlot(QPainter& painter, DrawInfo& slot);

    // Selects the slot style's pen, brush and font into the painter.
    void ApplyStyle(QPainter& painter, const DrawStyle& style);

    // The font a style asks for on a device of the given vertical resolution:
    // its name resolved as the desktop resolves it (see ResolveFont).
    static QFont MakeFont(const DrawStyle& style, int dotsPerInchY, int scale = 100);

    // A text's room in layout units, as Draw measures it at the scale of 100
    // percent on a device of 96 pixels per inch: the advance of the shaped
    // text, its height and its ascent (the baseline's distance from the top),
    // those of the font or more where the text's glyphs reach further. What
    // the layout makes room for.
    struct TextExtent
    {
        int width = 0;
        int height = 0;
        int ascent = 0;
    };
    static TextExtent MeasureText(const DrawStyle& style, const std::string& text);

private:
    // What decides a slot's font, to keep the painter's font from one slot
    // to the next when it does not change.
    struct FontKey
    {
        const QPainter* painter = nullptr;
        std::string name;
        int family = 0;
        int size = 0;
        int style = 0;
        int dotsPerInchY = 0;

        friend bool operator==(const FontKey&, const FontKey&) = default;
    };

    // What decides a slot's pen and brush, to keep the painter's from one
    // slot to the next while Draw paints.
    struct PenAndBrush
    {
        ColorValue penColor = 0;
        int penStyle = 0;
        int penWidth = 0;
        ColorValue fillColor = 0;
        int fillStyle = 0;

        friend bool operator==(const PenAndBrush&, const PenAndBrush&) = default;
    };

    // Measures a text the first time, and paints it unless told not to.
    void DrawText(QPainter& painter, DrawInfo& slot, DrawCmdText& text, bool paint = true);
    // Measures a slot's texts not yet measured without painting anything.
    void MeasureTexts(QPainter& painter, DrawInfo& slot);
    // Whether any pixel a slot paints may lie inside visible (device
    // coordinates before the painter's transform), as far as its measured
    // parts tell; unmeasured says whether it holds a text not yet measured.
    bool MayTouch(const DrawInfo& slot, const QRectF& visible, bool& unmeasured) const;
    int ToDevice(int length) const;
    // Where a shape's point lies on the device: pixel centres for lines of
    // odd width, so that a smoothed one-pixel outline covers whole pixels.
    QPointF ShapePoint(const Point& p) const;

    bool mCulling = true;
    int mScale = 100;
    int mBottom = 0;
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    // Texts are painted in the font colour, everything else with the pen.
    QColor mTextColor;
    // Half a pixel while the pen's width is odd, none while it is even.
    qreal mShapeOffset = 0.5;
    std::optional<FontKey> mAppliedFont;
    // The pen and brush the painter holds while Draw paints: every slot
    // leaves them as it found them.
    std::optional<PenAndBrush> mAppliedPenAndBrush;
    bool mDrawing = false;
    // The applied font's QFont::key and its ascent and descent in device
    // pixels, found once per change of font.
    QString mAppliedFontKey;
    std::pair<int, int> mAppliedFontReach;
};

} // namespace mfg
