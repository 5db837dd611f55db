#include "graph/drawer/shapedtext.h"

#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QString>
#include <QTextLayout>
#include <QThread>

#include <memory>

namespace mfg
{
namespace
{

// Enough for the texts of several large machines; past it the cache starts
// afresh rather than tracking which entries are old.
constexpr qsizetype kCacheLimit = 8192;

// Lives while the application does: the glyphs it holds must go before the
// font database, which the application's destructor takes down after calling
// its post routines.
class ShapedTextCache
{
public:
    // The cache of the application's thread; null on any other thread or
    // without an application.
    static ShapedTextCache* ForThisThread()
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr || QThread::currentThread() != application->thread())
            return nullptr;
        if (!Instance())
        {
            Instance() = std::make_unique<ShapedTextCache>();
            qAddPostRoutine(&ShapedTextCache::Release);
        }
        return Instance().get();
    }

    // By the font's key, then by the text.
    QHash<QString, QHash<QString, ShapedText>> entries;
    qsizetype count = 0;

private:
    static std::unique_ptr<ShapedTextCache>& Instance()
    {
        static std::unique_ptr<ShapedTextCache> cache;
        return cache;
    }

    static void Release() { Instance().reset(); }
};

ShapedText Shape(const QFont& font, const QString& text)
{
    ShapedText shaped;
    QTextLayout layout(text, font);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return shaped;
    shaped.advance = line.horizontalAdvance();
    // The layout puts the line's top at y = 0; its glyphs go onto the baseline.
    const qreal baseline = line.ascent();
    for (QGlyphRun run : layout.glyphRuns())
    {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position.ry() -= baseline;
        run.setPositions(positions);
        run.setBoundingRect(run.boundingRect().translated(0, -baseline));
        shaped.ink |= run.boundingRect();
        shaped.runs.append(run);
    }
    return shaped;
}

} // namespace

ShapedText ShapeText(const QFont& font, const QString& text)
{
    if (ShapedTextCache::ForThisThread() == nullptr)
        return Shape(font, text);
    return ShapeText(font, font.key(), text);
}

ShapedText ShapeText(const QFont& font, const QString& fontKey, const QString& text)
{
    ShapedTextCache* cache = ShapedTextCache::ForThisThread();
    if (cache == nullptr)
        return Shape(font, text);
    if (const auto texts = cache->entries.constFind(fontKey); texts != cache->entries.constEnd())
        if (const auto found = texts->constFind(text); found != texts->constEnd())
            return found.value();
    if (cache->count >= kCacheLimit)
    {
        cache->entries.clear();
        cache->count = 0;
    }
    ++cache->count;
    return cache->entries[fontKey].insert(text, Shape(font, text)).value();
}

} // namespace mfg
