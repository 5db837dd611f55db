#pragma once

#include <QGlyphRun>
#include <QList>
#include <QRectF>

class QFont;
class QString;

namespace mfg
{

// A text shaped in one font, kerning, ligatures and fallback fonts included:
// the glyph runs to paint with their baseline at y = 0 and the text beginning
// at x = 0, and how far the text advances. Measuring and painting both take
// it from here, so a text is painted exactly as wide as it was measured.
struct ShapedText
{
    QList<QGlyphRun> runs;
    qreal advance = 0;
    // The glyphs' own outline boxes, baseline at y = 0 and y downwards: an
    // accent or ring may rise above the font's ascent.
    QRectF ink;
};

// Shapes text in font. Shaping costs more than painting a short text, so on
// the application's thread the result is kept for the next painting of the
// same text in the same font.
ShapedText ShapeText(const QFont& font, const QString& text);
// The same, for a caller that keeps the font's key (QFont::key) while it
// paints many texts in one font: making the key costs as much as a lookup.
ShapedText ShapeText(const QFont& font, const QString& fontKey, const QString& text);

} // namespace mfg
