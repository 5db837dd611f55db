#include "app/rastericon.h"

#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace
{
// Pictures read ahead (ReadRasterIconsAhead), by resource path; each is
// taken by the first engine that asks for it.
struct CReadAhead
{
    std::mutex lock;
    std::map<QString, QImage> pictures;
};

CReadAhead& ReadAhead()
{
    static CReadAhead readAhead;
    return readAhead;
}

QImage ReadPicture(const QString& file)
{
    // Read as PNG: left to find the format itself, the reader would load
    // every image format plugin to ask it.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage TakeReadAhead(const QString& file)
{
    CReadAhead& readAhead = ReadAhead();
    const std::lock_guard<std::mutex> hold(readAhead.lock);
    const auto found = readAhead.pictures.find(file);
    if (found == readAhead.pictures.end())
        return {};
    QImage picture = std::move(found->second);
    readAhead.pictures.erase(found);
    return picture;
}

// Square PNG files at a few sizes, each read the first time a size it
// serves is asked for: an icon never shown costs nothing to read.
class CRasterIconEngine : public QIconEngine
{
public:
    CRasterIconEngine(const QString& pattern, std::initializer_list<int> sizes)
    {
        for (const int size : sizes)
            mFiles[size] = pattern.arg(size);
    }

    QIconEngine* clone() const override { return new CRasterIconEngine(*this); }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(Side(size), std::min(size.width(), size.height()));
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto& [side, file] : mFiles)
            sizes << QSize(side, side);
        return sizes;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        QPixmap image = Read(Side(size), mode);
        if (!image.isNull() && (image.width() > size.width() || image.height() > size.height()))
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * scale, mode, state));
    }

private:
    // The file that serves size: the smallest at least as large, else the
    // largest.
    int Side(const QSize& size) const
    {
        const int wanted = std::min(size.width(), size.height());
        const auto found = mFiles.lower_bound(wanted);
        return found != mFiles.end() ? found->first : mFiles.rbegin()->first;
    }

    // The picture of that side in that mode (greyed when disabled, as the
    // style greys), made once.
    QPixmap Read(int side, QIcon::Mode mode)
    {
        QPixmap& kept = mRead[{side, mode}];
        if (!kept.isNull())
            return kept;
        if (mode == QIcon::Normal || QApplication::style() == nullptr)
        {
            const QString& file = mFiles.at(side);
            QImage picture = TakeReadAhead(file);
            kept = QPixmap::fromImage(picture.isNull() ? ReadPicture(file) : std::move(picture));
            return kept;
        }
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        kept = QApplication::style()->generatedIconPixmap(mode, Read(side, QIcon::Normal), &option);
        return kept;
    }

    std::map<int, QString> mFiles;
    std::map<std::pair<int, QIcon::Mode>, QPixmap> mRead;
};
} // namespace

// The icon takes the engine over.
QIcon RasterIcon(const char* name)
{
    return QIcon(new CRasterIconEngine(
        QStringLiteral(":/mallowick/%1x%1/") + QLatin1String(name) + QStringLiteral(".png"), {16, 32}));
}

QIcon ProgramIcon()
{
    return QIcon(new CRasterIconEngine(QStringLiteral(":/mallowick/%1x%1/mallowick.png"), {16, 32, 48, 64, 128, 256}));
}

void ReadRasterIconsAhead()
{
    for (const char* folder : {":/mallowick/16x16", ":/mallowick/32x32"})
    {
        QDirIterator files(QString::fromLatin1(folder), {QStringLiteral("*.png")}, QDir::Files);
        while (files.hasNext())
        {
            const QString file = files.next();
            QImage picture = ReadPicture(file);
            CReadAhead& readAhead = ReadAhead();
            const std::lock_guard<std::mutex> hold(readAhead.lock);
            readAhead.pictures.emplace(file, std::move(picture));
        }
    }
}
