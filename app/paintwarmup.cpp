#include "app/paintwarmup.h"

#include <QColor>
#include <QImage>
#include <QPainter>

void WarmUpPainting()
{
    // As tall as a window, so that a fill is split as a window's is.
    QImage picture(64, 1024, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), Qt::white);
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 16));
}
