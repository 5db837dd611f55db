/*
 * Answers the tests' questions about an editor in two ways. Styles, fold levels and properties are
 * asked from Scintilla by message, while highlights and fold lines are looked for in the pixels of
 * a freshly grabbed viewport. Both the pixel searches and the simulated click turn lines and
 * margins into viewport coordinates first. Styles and fold levels are current only once the lexer
 * has run, so StyleAll comes before reading them.
 */
#include "scintillaprobe.h"

#include "scriptedit/scintillawnd.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTest>

namespace scintillaprobe
{
namespace
{
using S = QsciScintillaBase;

// Scintilla's 0x808000 (blue, green, red from the top byte down).
const QColor kBraceBackground(0x00, 0x80, 0x80);

// Adds the margins left of upTo, which gives the x where margin upTo begins. With 3 it covers
// margins 0 to 2 and gives the left edge of the text.
int MarginsWidth(const CScintillaWnd& editor, int upTo)
{
    int width = 0;
    for (int margin = 0; margin < upTo; ++margin)
        width += static_cast<int>(editor.SendScintilla(S::SCI_GETMARGINWIDTHN, static_cast<unsigned long>(margin)));
    return width;
}
} // namespace

void StyleAll(CScintillaWnd& editor)
{
    // An end of -1 means the end of the document.
    editor.SendScintilla(S::SCI_COLOURISE, 0ul, -1L);
}

int StyleAt(const CScintillaWnd& editor, std::size_t position)
{
    return static_cast<int>(editor.SendScintilla(S::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

bool IsFoldHeader(const CScintillaWnd& editor, int line)
{
    const long level = editor.SendScintilla(S::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line));
    // The level holds a nesting number and flags in one value, so the header flag has to be masked
    // out.
    return (level & S::SC_FOLDLEVELHEADERFLAG) != 0;
}

std::string Property(const CScintillaWnd& editor, const char* key)
{
    // The message takes no buffer size: a value must fit in 63 characters and its terminator.
    char value[64] = {};
    editor.SendScintilla(S::SCI_GETPROPERTY, key, value);
    return value;
}

bool ShowsBraceHighlight(CScintillaWnd& editor)
{
    const QImage image = editor.viewport()->grab().toImage();
    // Starting right of the margins keeps their colours from being taken for a highlight.
    const int textLeft = MarginsWidth(editor, 3);
    for (int y = 0; y < image.height(); ++y)
        for (int x = textLeft; x < image.width(); ++x)
            if (image.pixelColor(x, y) == kBraceBackground)
                return true;
    return false;
}

bool ShowsLineBelow(CScintillaWnd& editor, int line)
{
    const QImage image = editor.viewport()->grab().toImage();
    const long position = editor.SendScintilla(S::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long top = editor.SendScintilla(S::SCI_POINTYFROMPOSITION, 0ul, position);
    const long height = editor.SendScintilla(S::SCI_TEXTHEIGHT, static_cast<unsigned long>(line));
    // The last pixel row of the line: with top 20 and height 15 this is row 34.
    const int y = static_cast<int>(top + height - 1);
    // The background is sampled in the line's top row near the right edge, which therefore must be
    // free of text.
    const QColor background = image.pixelColor(image.width() - 2, static_cast<int>(top));
    // One background pixel is enough to say no, so a line that covers only part of the half does
    // not count.
    for (int x = image.width() / 2; x < image.width() - 2; ++x)
        if (image.pixelColor(x, y) == background)
            return false;
    return true;
}

void ClickMargin(CScintillaWnd& editor, int margin, int line)
{
    const long position = editor.SendScintilla(S::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long top = editor.SendScintilla(S::SCI_POINTYFROMPOSITION, 0ul, position);
    const long height = editor.SendScintilla(S::SCI_TEXTHEIGHT, static_cast<unsigned long>(line));
    const long width = editor.SendScintilla(S::SCI_GETMARGINWIDTHN, static_cast<unsigned long>(margin));
    // With margins of 28, 16 and 16 pixels, the middle of margin 2 is at x = 28 + 16 + 8 = 52.
    const QPoint point(MarginsWidth(editor, margin) + static_cast<int>(width / 2), static_cast<int>(top + height / 2));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, point);
}
} // namespace scintillaprobe
