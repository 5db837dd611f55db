/*
 * The constructor measures the font once, and the conversions then scale by the two stored sizes,
 * rounding to the nearest pixel.
 */
#include "scriptedit/dialogunits.h"

#include <QFontMetrics>

#include <algorithm>

namespace
{
// The average character width is that of the Latin letters, rounded.
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLetterCount = 52;
} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // Half the letter count is added to round: 390 pixels give (390 + 26) / 52 = 8. The minimum of
    // 1 keeps units from collapsing to nothing.
    mBaseX = std::max(1, (metrics.horizontalAdvance(QString::fromLatin1(kLetters)) + kLetterCount / 2) / kLetterCount);
    mBaseY = std::max(1, metrics.height());
}

int CDialogUnits::ToPixelsX(int units) const
{
    // With a base of 6, 7 units give (42 + 2) / 4 = 11.
    return (units * mBaseX + 2) / 4;
}

int CDialogUnits::ToPixelsY(int units) const
{
    return (units * mBaseY + 4) / 8;
}

QRect CDialogUnits::ToPixels(const QRect& units) const
{
    return QRect(ToPixelsX(units.x()), ToPixelsY(units.y()), ToPixelsX(units.width()), ToPixelsY(units.height()));
}

QSize CDialogUnits::ToPixels(const QSize& units) const
{
    return QSize(ToPixelsX(units.width()), ToPixelsY(units.height()));
}
