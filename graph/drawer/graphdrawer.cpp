#include "graph/drawer/graphdrawer.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "graph/drawer/fontresolver.h"
#include "graph/drawer/shapedtext.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "graph/drawing/drawinfo.h"
#include "graph/drawing/drawstyle.h"
#include "graph/model/attriblist.h"

namespace mfg
{
namespace
{

// CollectSlots takes slots below these counts only, so a node or subgraph slot with a higher
// number would not be painted. Edges use kDrawSlotCount instead.
constexpr int kNodeSlotCount = 2;
constexpr int kSubgraphSlotCount = 2;

QColor ToQColor(ColorValue color)
{
    // The alpha byte of a hexadecimal colour is carried but not painted with.
    return QColor(static_cast<int>(RedOf(color)), static_cast<int>(GreenOf(color)), static_cast<int>(BlueOf(color)));
}

Qt::PenStyle ToQtPenStyle(int penStyle)
{
    switch (penStyle)
    {
    case PEN_STYLE_DASH:
        return Qt::DashLine;
    case PEN_STYLE_DOT:
        return Qt::DotLine;
    case PEN_STYLE_DASH_DOT:
        return Qt::DashDotLine;
    case PEN_STYLE_DASH_DOT_DOT:
        return Qt::DashDotDotLine;
    case PEN_STYLE_NULL:
        return Qt::NoPen;
    // Solid also serves any number not listed, so an unknown pen style still shows an outline,
    // while ToQtBrushStyle turns an unknown fill style into no fill.
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle ToQtBrushStyle(int fillStyle)
{
    switch (fillStyle)
    {
    case FILL_STYLE_SOLID:
        return Qt::SolidPattern;
    case FILL_STYLE_DIAG:
        return Qt::FDiagPattern;
    case FILL_STYLE_BACK_DIAG:
        return Qt::BDiagPattern;
    case FILL_STYLE_CROSS:
        return Qt::CrossPattern;
    case FILL_STYLE_DIAG_CROSS:
        return Qt::DiagCrossPattern;
    case FILL_STYLE_HORZ:
        return Qt::HorPattern;
    case FILL_STYLE_VERT:
        return Qt::VerPattern;
    default:
        return Qt::NoBrush;
    }
}

QFont::StyleHint ToStyleHint(int fontFamily)
{
    switch (fontFamily)
    {
    case FONT_FAMILY_DECORATIVE:
        return QFont::Decorative;
    case FONT_FAMILY_MODERN:
        return QFont::TypeWriter;
    case FONT_FAMILY_SCRIPT:
        return QFont::Cursive;
    case FONT_FAMILY_SWISS:
        return QFont::SansSerif;
    default:
        return QFont::Serif;
    }
}

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    // 64 bits hold the product of any two ints. Integer division cuts toward zero, so half the
    // divisor is added with the product's sign: 7 * 100 / 150 becomes 775 / 150 = 5, and -7 * 100
    // / 150 becomes -775 / 150 = -5. The divisor must be positive.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Up to four integers separated by commas or blanks; reading stops at the
// first that cannot be read, leaving it and those after it as they were.
void ReadBoundingBox(const std::string& text, int* fields[4])
{
    const char* p = text.data();
    const char* const end = p + text.size();
    for (int i = 0; i < 4; ++i)
    {
        // Separators are skipped by hand because from_chars does not skip leading blanks itself.
        // "0,0,200,100" fills the four fields with 0, 0, 200 and 100.
        while (p != end && (*p == ',' || *p == ' ' || *p == '\t'))
            ++p;
        int value = 0;
        const auto result = std::from_chars(p, end, value);
        if (result.ec != std::errc())
            return;
        *fields[i] = value;
        p = result.ptr;
    }
}

// How far a text reaches above and below its baseline, in device pixels: the
// font's ascent and descent, or further where its glyphs do.
std::pair<int, int> AscentAndDescent(const std::pair<int, int>& fontReach, const ShapedText& shaped)
{
    const int ascent = std::max(fontReach.first, static_cast<int>(std::ceil(-shaped.ink.top())));
    const int descent = std::max(fontReach.second, static_cast<int>(std::ceil(shaped.ink.bottom())));
    return {ascent, descent};
}

// The font's own ascent and descent (its height below the ascent).
std::pair<int, int> FontReach(const QFont& font)
{
    const QFontMetrics metrics(font);
    return {metrics.ascent(), metrics.height() - metrics.ascent()};
}

// The order of the vector is the order of painting, so what is added later covers what came
// before. The pointers refer to slots inside the graph, which must not lose or move them while
// they are in use.
std::vector<DrawInfo*> CollectSlots(DrawGraph& graph)
{
    std::vector<DrawInfo*> order;
    const auto addSlots = [&order](DrawObject& object, int count) {
        for (int slot = 0; slot < count; ++slot)
            if (object.HasSlot(slot))
                order.push_back(&object.GetDrawInfo(slot));
    };
    // The lambda gets itself as a parameter because it cannot name itself while its type is still
    // being deduced. A subgraph's own slots go first, so that its background lies beneath its
    // children and nodes. One that is not drawable adds nothing itself but is still walked.
    const auto walk = [&](const auto& self, Subgraph* subgraph) -> void {
        if (auto* drawable = dynamic_cast<DrawSubgraph*>(subgraph))
            addSlots(*drawable, kSubgraphSlotCount);
        for (Subgraph* child : subgraph->GetSubgraphs())
            self(self, child);
        for (Node* node : subgraph->GetNodes())
            if (auto* drawable = dynamic_cast<DrawNode*>(node))
                addSlots(*drawable, kNodeSlotCount);
    };
    if (Subgraph* root = graph.GetRoot())
        walk(walk, root);
    for (Edge* edge : graph.GetEdges())
        if (auto* drawable = dynamic_cast<DrawEdge*>(edge))
            addSlots(*drawable, kDrawSlotCount);
    return order;
}

// Where painting can change pixels, in the painter's own coordinates: inside
// the clip and the device. Only a picture of pixels is bounded so; a vector
// picture keeps whatever it is given, so for it there is no such area.
std::optional<QRectF> VisibleArea(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = painter.device();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || device == nullptr)
        return std::nullopt;
    bool invertible = false;
    const QTransform toPainter = painter.combinedTransform().inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    // The device's size in its own pixels: at a ratio above one that is more
    // than the painter's logical area, never less.
    QRectF area = toPainter.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area;
}

} // namespace

// The box's lower-left corner is read only to reach the two fields after it. The point (mRight, 0)
// maps to the right and bottom edges of the painting, so its device coordinates are the size:
// "0,0,200,100" gives 200 by 100 at scale 100. Without a root, mRight and mTop keep their values,
// 0 in a new drawer.
QSize GraphDrawer::Measure(DrawGraph& graph)
{
    int lowerX = 0;
    int lowerY = 0;
    int* fields[4] = {&lowerX, &lowerY, &mRight, &mTop};
    if (Subgraph* root = graph.GetRoot())
        ReadBoundingBox(root->GetAttribs()["bb"], fields);
    const QPoint size = Transform(Point{mRight, 0});
    return QSize(size.x(), size.y());
}

// Subtracting from the box's height turns y around: with mTop 100 and scale 100, a point at y = 30
// lands on device row 70. Results are cut to whole pixels, not rounded.
QPoint GraphDrawer::Transform(const Point& p) const
{
    const double s = mScale * 0.01;
    return QPoint(static_cast<int>(p.x * s - mLeft * s), static_cast<int>(mScale * (mTop - mBottom) * 0.01 - p.y * s));
}

// Cuts toward zero, so a length of 1 at scale 50 becomes 0; ApplyStyle raises such a pen width to
// 1 again.
int GraphDrawer::ToDevice(int length) const
{
    return static_cast<int>(length * mScale * 0.01);
}

// The offset belongs to the pen that ApplyStyle chose last, so the style must be applied before
// any shape point is mapped. Text anchors use Transform directly and get no offset.
QPointF GraphDrawer::ShapePoint(const Point& p) const
{
    return QPointF(Transform(p)) + QPointF(mShapeOffset, mShapeOffset);
}

void GraphDrawer::Draw(QPainter& painter, DrawGraph& graph)
{
    const std::vector<DrawInfo*> order = CollectSlots(graph);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    mAppliedFont.reset();
    mAppliedPenAndBrush.reset();
    mDrawing = true;
    Measure(graph);
    const std::optional<QRectF> visible = mCulling ? VisibleArea(painter) : std::nullopt;
    for (DrawInfo* slot : order)
    {
        bool unmeasured = false;
        if (!visible || MayTouch(*slot, *visible, unmeasured))
        {
            DrawSlot(painter, *slot);
        }
        else if (unmeasured)
        {
            // Its texts are measured all the same; measured, they may turn
            // out to reach into view.
            MeasureTexts(painter, *slot);
            if (MayTouch(*slot, *visible, unmeasured))
                DrawSlot(painter, *slot);
        }
    }
    painter.restore();
    mAppliedFont.reset();
    mAppliedPenAndBrush.reset();
    mDrawing = false;
}

bool GraphDrawer::MayTouch(const DrawInfo& slot, const QRectF& visible, bool& unmeasured) const
{
    unmeasured = false;
    const DrawStyle& style = slot.GetStyle();
    // Beyond its points a shape reaches by half its pen (round caps and
    // joins), a smoothed edge by a pixel; a text's glyphs may overhang its
    // advance (an italic's last letter).
    int margin = std::max(1, style.penWidth) + 2;
    bool any = false;
    long long left = 0, bottom = 0, right = 0, top = 0;
    for (int i = 0; i < slot.GetCommandCount(); ++i)
    {
        const DrawCmd* command = slot.GetCommand(i);
        if (slot.GetCommandType(i) == DRAW_CMD_TEXT)
        {
            if (!static_cast<const DrawCmdText*>(command)->IsMeasured())
            {
                unmeasured = true;
                continue;
            }
            margin = std::max(margin, 2 * style.fontSize + 2);
        }
        const int* b = command->GetBounds();
        const long long x1 = std::min(b[0], b[2]), x2 = std::max(b[0], b[2]);
        const long long y1 = std::min(b[1], b[3]), y2 = std::max(b[1], b[3]);
        if (!any)
        {
            left = x1, bottom = y1, right = x2, top = y2;
            any = true;
        }
        else
        {
            left = std::min(left, x1), bottom = std::min(bottom, y1);
            right = std::max(right, x2), top = std::max(top, y2);
        }
    }
    if (!any)
        return false;
    // Layout units to device pixels, as Transform maps them, y downwards.
    const double s = mScale * 0.01;
    const double m = margin * s + 1;
    const double deviceLeft = (left - mLeft) * s - m;
    const double deviceRight = (right - mLeft) * s + m;
    const double deviceTop = (mTop - mBottom - top) * s - m;
    const double deviceBottom = (mTop - mBottom - bottom) * s + m;
    return deviceRight >= visible.left() && deviceLeft <= visible.right() && deviceBottom >= visible.top() &&
           deviceTop <= visible.bottom();
}

void GraphDrawer::DrawSlot(QPainter& painter, DrawInfo& slot)
{
    if (slot.GetCommandCount() == 0)
        return;
    // One style serves all commands of the slot, so a command that changes pen or brush has to put
    // it back for the next.
    ApplyStyle(painter, slot.GetStyle());
    const auto devicePoints = [this](const std::vector<Point>& points) {
        QPolygonF polygon(static_cast<qsizetype>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i)
            polygon[static_cast<qsizetype>(i)] = ShapePoint(points[i]);
        return polygon;
    };
    for (int i = 0; i < slot.GetCommandCount(); ++i)
    {
        DrawCmd* command = slot.GetCommand(i);
        // The casts below are unchecked; the reported type must match the command's real class.
        switch (slot.GetCommandType(i))
        {
        case DRAW_CMD_ELLIPSE:
        {
            const auto& ellipse = static_cast<const DrawCmdEllipse&>(*command);
            const int* r = ellipse.GetBounds();
            // Turning y around puts the lower bound at the larger device y, which would give a
            // negative height. With mTop 100 and no offset, bounds 10,20,50,40 map to corners
            // (10,80) and (50,60), normalised to a 40 by 20 box at (10,60).
            const QRectF rect = QRectF(ShapePoint(Point{r[0], r[1]}), ShapePoint(Point{r[2], r[3]})).normalized();
            if (ellipse.IsFilled())
            {
                painter.drawEllipse(rect);
            }
            else
            {
                // The outline alone is wanted, so the brush is taken out for this one call and
                // then restored for later filled commands of the slot.
                const QBrush brush = painter.brush();
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(rect);
                painter.setBrush(brush);
            }
            break;
        }
        case DRAW_CMD_POLYGON:
        {
            const auto& polygon = static_cast<const DrawCmdPolygon&>(*command);
            const QPolygonF points = devicePoints(polygon.GetPoints());
            if (polygon.IsFilled())
            {
                // drawPolygon joins the last point to the first itself and fills by the odd-even
                // rule unless told otherwise.
                painter.drawPolygon(points);
            }
            else
            {
                const QBrush brush = painter.brush();
                painter.setBrush(Qt::NoBrush);
                painter.drawPolygon(points);
                painter.setBrush(brush);
            }
            break;
        }
        case DRAW_CMD_POLYLINE:
            painter.drawPolyline(devicePoints(static_cast<const DrawCmdPolyline&>(*command).GetPoints()));
            break;
        case DRAW_CMD_BEZIER:
        {
            // The first point, then three per cubic piece; a short piece at
            // the end is left out.
            const QPolygonF points = devicePoints(static_cast<const DrawCmdBezier&>(*command).GetPoints());
            if (points.size() < 4)
                break;
            // Each piece starts where the previous one ended, so k steps by three. Seven points
            // give pieces at k = 1 and k = 4; with eight points the last one is unused. Stroking
            // the path with the pen alone keeps the brush from filling the curve.
            QPainterPath path(points[0]);
            for (int k = 1; k + 2 < points.size(); k += 3)
                path.cubicTo(points[k], points[k + 1], points[k + 2]);
            painter.strokePath(path, painter.pen());
            break;
        }
        case DRAW_CMD_TEXT:
            DrawText(painter, slot, static_cast<DrawCmdText&>(*command));
            break;
        default:
            break;
        }
    }
}

void GraphDrawer::MeasureTexts(QPainter& painter, DrawInfo& slot)
{
    ApplyStyle(painter, slot.GetStyle());
    for (int i = 0; i < slot.GetCommandCount(); ++i)
        if (slot.GetCommandType(i) == DRAW_CMD_TEXT)
            if (auto& text = static_cast<DrawCmdText&>(*slot.GetCommand(i)); !text.IsMeasured())
                DrawText(painter, slot, text, false);
}

void GraphDrawer::DrawText(QPainter& painter, DrawInfo& slot, DrawCmdText& text, bool paint)
{
    const QString string = QString::fromUtf8(text.GetText().data(), static_cast<qsizetype>(text.GetText().size()));
    const ShapedText shaped =
        mAppliedFont ? ShapeText(painter.font(), mAppliedFontKey, string) : ShapeText(painter.font(), string);
    // The advance of the whole text, in layout units, as its anchor shifts by.
    const int width = MulDiv(qRound(shaped.advance), 100, mScale);
    int shift = 0;
    if (text.GetJustification() == DrawCmdText::JUSTIFY_CENTER)
        shift = width / 2;
    else if (text.GetJustification() == DrawCmdText::JUSTIFY_RIGHT)
        shift = width;
    const int x1 = text.GetX() - shift;

    if (paint)
    {
        // Upright on the baseline: the anchor is mapped, the glyphs are not.
        const QPoint anchor = Transform(Point{x1, text.GetY()});
        const QPen pen = painter.pen();
        painter.setPen(mTextColor);
        // A picture of pixels gets the shaped glyphs; a vector picture (SVG)
        // keeps its texts as text, shaped the same way by the painter.
        const bool raster = painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
        if (raster)
            for (const QGlyphRun& run : shaped.runs)
                painter.drawGlyphRun(anchor, run);
        else
            painter.drawText(anchor, string);
        painter.setPen(pen);
    }

    if (!text.IsMeasured())
    {
        const auto [deviceAscent, deviceDescent] =
            AscentAndDescent(mAppliedFont ? mAppliedFontReach : FontReach(painter.font()), shaped);
        const int ascent = MulDiv(deviceAscent, 100, mScale);
        const int descent = MulDiv(deviceDescent, 100, mScale);
        text.SetExtent(x1, text.GetY() - descent, x1 + width, text.GetY() + ascent);
        slot.ExtendBounds(text.GetBounds());
        slot.SetTextMeasured();
    }
}

GraphDrawer::TextExtent GraphDrawer::MeasureText(const DrawStyle& style, const std::string& text)
{
    const QFont font = MakeFont(style, 96);
    const ShapedText shaped = ShapeText(font, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const auto [ascent, descent] = AscentAndDescent(FontReach(font), shaped);
    TextExtent extent;
    extent.width = qRound(shaped.advance);
    extent.height = ascent + descent;
    extent.ascent = ascent;
    return extent;
}

QFont GraphDrawer::MakeFont(const DrawStyle& style, int dotsPerInchY, int scale)
{
    // A face name holds at most 31 characters.
    const QString name =
        QString::fromUtf8(style.fontName.data(), static_cast<qsizetype>(style.fontName.size())).left(31);
    // Weight and slant below come from this answer and not from the style, because the name can
    // ask for them too: "Helvetica-Bold" is bold even when fontStyle does not say so.
    const ResolvedFont resolved = ResolveFont(name.toStdString(), style.fontFamily, style.fontStyle);
    QFont font;
    // The family is one the font database holds, so the style hint only
    // matters on a machine without fonts; Qt would let it win over a name it
    // does not hold itself.
    font.setFamily(resolved.family);
    font.setStyleHint(ToStyleHint(style.fontFamily), QFont::PreferOutline);
    // Points become pixels first and are scaled after, with rounding at both steps: size 14 at 96
    // dpi is 18.67, so 19, and scale 150 makes that 28.5, so 29. Qt does not accept a pixel size
    // below 1.
    font.setPixelSize(std::max(1, MulDiv(MulDiv(style.fontSize, dotsPerInchY, 72), scale, 100)));
    font.setWeight(resolved.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(resolved.italic);
    return font;
}

void GraphDrawer::ApplyStyle(QPainter& painter, const DrawStyle& style)
{
    const PenAndBrush penAndBrush{style.penColor, style.penStyle, style.penWidth, style.fillColor, style.fillStyle};
    if (!mDrawing || penAndBrush != mAppliedPenAndBrush)
    {
        const int width = std::max(1, ToDevice(style.penWidth));
        painter.setPen(
            QPen(ToQColor(style.penColor), width, ToQtPenStyle(style.penStyle), Qt::RoundCap, Qt::RoundJoin));
        mShapeOffset = width % 2 == 1 ? 0.5 : 0.0;
        painter.setBrush(QBrush(ToQColor(style.fillColor), ToQtBrushStyle(style.fillStyle)));
        if (mDrawing)
            mAppliedPenAndBrush = penAndBrush;
    }
    const int dpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 96;
    FontKey font{&painter, style.fontName, style.fontFamily, style.fontSize, style.fontStyle, dpi};
    if (font != mAppliedFont)
    {
        painter.setFont(MakeFont(style, dpi, mScale));
        mAppliedFont = std::move(font);
        mAppliedFontKey = painter.font().key();
        mAppliedFontReach = FontReach(painter.font());
    }
    mTextColor = ToQColor(style.fontColor);
    painter.setBackgroundMode(Qt::TransparentMode);
}

} // namespace mfg
