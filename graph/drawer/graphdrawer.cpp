#include "graph/drawer/graphdrawer.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "graph/drawing/drawinfo.h"
#include "graph/drawing/drawstyle.h"
#include "graph/model/attriblist.h"

namespace mfg
{
namespace
{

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

// Lays out a text glyph by glyph from the font's own advances, which is
// several times quicker than shaping it. Only for texts of the Latin range
// whose every character the font has: anything else (another script, a
// character only a fallback font holds) is left to full shaping. The run's
// advance comes back in width.
bool SetGlyphByGlyph(const QRawFont& font, const QString& text, QGlyphRun& run, qreal& width)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x0300)
            return false;
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    if (glyphs.size() != text.size())
        return false;
    for (const quint32 glyph : glyphs)
        if (glyph == 0)
            return false;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(advances.size());
    qreal x = 0;
    for (const QPointF& advance : advances)
    {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    width = x;
    return true;
}

std::vector<DrawInfo*> CollectSlots(DrawGraph& graph)
{
    std::vector<DrawInfo*> order;
    const auto addSlots = [&order](DrawObject& object, int count) {
        for (int slot = 0; slot < count; ++slot)
            if (object.HasSlot(slot))
                order.push_back(&object.GetDrawInfo(slot));
    };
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

} // namespace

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

QPoint GraphDrawer::Transform(const Point& p) const
{
    const double s = mScale * 0.01;
    return QPoint(static_cast<int>(p.x * s - mLeft * s), static_cast<int>(mScale * (mTop - mBottom) * 0.01 - p.y * s));
}

int GraphDrawer::ToDevice(int length) const
{
    return static_cast<int>(length * mScale * 0.01);
}

void GraphDrawer::Draw(QPainter& painter, DrawGraph& graph)
{
    const std::vector<DrawInfo*> order = CollectSlots(graph);
    painter.save();
    mAppliedFont.reset();
    mRawFont.reset();
    mFontHeightAndAscent.reset();
    Measure(graph);
    for (DrawInfo* slot : order)
        DrawSlot(painter, *slot);
    painter.restore();
    mAppliedFont.reset();
    mRawFont.reset();
    mFontHeightAndAscent.reset();
}

void GraphDrawer::DrawSlot(QPainter& painter, DrawInfo& slot)
{
    if (slot.GetCommandCount() == 0)
        return;
    ApplyStyle(painter, slot.GetStyle());
    const auto devicePoints = [this](const std::vector<Point>& points) {
        QPolygon polygon(static_cast<int>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i)
            polygon[static_cast<int>(i)] = Transform(points[i]);
        return polygon;
    };
    for (int i = 0; i < slot.GetCommandCount(); ++i)
    {
        DrawCmd* command = slot.GetCommand(i);
        switch (slot.GetCommandType(i))
        {
        case DRAW_CMD_ELLIPSE:
        {
            const auto& ellipse = static_cast<const DrawCmdEllipse&>(*command);
            const int* r = ellipse.GetBounds();
            const QRectF rect =
                QRectF(QPointF(Transform(Point{r[0], r[1]})), QPointF(Transform(Point{r[2], r[3]}))).normalized();
            if (ellipse.IsFilled())
            {
                painter.drawEllipse(rect);
            }
            else
            {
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
            const QPolygon points = devicePoints(polygon.GetPoints());
            if (polygon.IsFilled())
            {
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
            const QPolygon points = devicePoints(static_cast<const DrawCmdBezier&>(*command).GetPoints());
            if (points.size() < 4)
                break;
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

void GraphDrawer::DrawText(QPainter& painter, DrawInfo& slot, DrawCmdText& text)
{
    const QString string = QString::fromUtf8(text.GetText().data(), static_cast<qsizetype>(text.GetText().size()));
    if (!mRawFont)
        mRawFont = QRawFont::fromFont(painter.font());
    QGlyphRun run;
    qreal advance = 0;
    // Only on pictures of pixels: a vector picture (SVG) keeps its texts as text.
    const bool raster = painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
    const bool glyphByGlyph = raster && mRawFont->isValid() && SetGlyphByGlyph(*mRawFont, string, run, advance);
    const int deviceWidth =
        glyphByGlyph ? qRound(advance) : QFontMetrics(painter.font(), painter.device()).horizontalAdvance(string);
    // The advance of the whole text, in layout units, as its anchor shifts by.
    const int width = MulDiv(deviceWidth, 100, mScale);
    int shift = 0;
    if (text.GetJustification() == DrawCmdText::JUSTIFY_CENTER)
        shift = width / 2;
    else if (text.GetJustification() == DrawCmdText::JUSTIFY_RIGHT)
        shift = width;
    const int x1 = text.GetX() - shift;

    // Upright on the baseline: the anchor is mapped, the glyphs are not.
    const QPoint anchor = Transform(Point{x1, text.GetY()});
    const QPen pen = painter.pen();
    painter.setPen(mTextColor);
    if (glyphByGlyph)
        painter.drawGlyphRun(anchor, run);
    else
        painter.drawText(anchor, string);
    painter.setPen(pen);

    if (!text.IsMeasured())
    {
        if (!mFontHeightAndAscent)
        {
            const QFontMetrics metrics(painter.font(), painter.device());
            mFontHeightAndAscent.emplace(metrics.height(), metrics.ascent());
        }
        const int height = MulDiv(mFontHeightAndAscent->first, 100, mScale);
        const int ascent = MulDiv(mFontHeightAndAscent->second, 100, mScale);
        text.SetExtent(x1, text.GetY() - height + ascent, x1 + width, text.GetY() + ascent);
        slot.ExtendBounds(text.GetBounds());
        slot.SetTextMeasured();
    }
}

QFont GraphDrawer::MakeFont(const DrawStyle& style, int dotsPerInchY, int scale)
{
    QFont font;
    // A face name holds at most 31 characters.
    const QString name = QString::fromUtf8(style.fontName.data(), static_cast<qsizetype>(style.fontName.size()));
    font.setFamilies(name.isEmpty() ? QStringList() : QStringList(name.left(31)));
    font.setStyleHint(ToStyleHint(style.fontFamily), QFont::PreferOutline);
    font.setPixelSize(std::max(1, MulDiv(MulDiv(style.fontSize, dotsPerInchY, 72), scale, 100)));
    const bool bold = style.fontStyle == FONT_STYLE_BOLD || style.fontStyle == FONT_STYLE_BOLD_ITALIC;
    const bool italic = style.fontStyle == FONT_STYLE_ITALIC || style.fontStyle == FONT_STYLE_BOLD_ITALIC;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return font;
}

void GraphDrawer::ApplyStyle(QPainter& painter, const DrawStyle& style)
{
    QPen pen(ToQColor(style.penColor), std::max(1, ToDevice(style.penWidth)), ToQtPenStyle(style.penStyle),
             Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(QBrush(ToQColor(style.fillColor), ToQtBrushStyle(style.fillStyle)));
    const int dpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 96;
    FontKey font{&painter, style.fontName, style.fontFamily, style.fontSize, style.fontStyle, dpi};
    if (font != mAppliedFont)
    {
        painter.setFont(MakeFont(style, dpi, mScale));
        mAppliedFont = std::move(font);
        mRawFont.reset();
        mFontHeightAndAscent.reset();
    }
    mTextColor = ToQColor(style.fontColor);
    painter.setBackgroundMode(Qt::TransparentMode);
}

} // namespace mfg
