#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// Dialog units: a quarter of the font's average character width across and an
// eighth of its height down, so that a dialog laid out in them keeps its
// proportions whatever font and screen it is shown with.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(const QRect& units) const;
    QSize ToPixels(const QSize& units) const;

private:
    int mBaseX;
    int mBaseY;
};
