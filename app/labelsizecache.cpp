#include "app/labelsizecache.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>
#include <QFont>
#include <QIcon>
#include <QWidget>

#include <algorithm>

namespace
{
// A bound on what is remembered: far more labels than a view shows, few
// enough to be nothing beside the view's own rows.
constexpr qsizetype kMostRemembered = 1 << 16;
} // namespace

CLabelSizeCache::CLabelSizeCache(QWidget& view) : QStyledItemDelegate(&view)
{
    view.installEventFilter(this);
}

QSize CLabelSizeCache::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Key key;
    key.text = index.data(Qt::DisplayRole).toString();
    const QVariant icon = index.data(Qt::DecorationRole);
    if (icon.isValid())
        key.icon = icon.value<QIcon>().cacheKey();
    const QVariant itemFont = index.data(Qt::FontRole);
    if (itemFont.isValid())
        key.font = itemFont.value<QFont>().key();
    key.decoration = option.decorationSize;
    if (const auto found = mSizes.constFind(key); found != mSizes.cend())
        return *found;
    const QSize size = Measure(key, itemFont, option, index);
    if (mSizes.size() >= kMostRemembered)
    {
        mSizes.clear();
        mFrames.clear();
    }
    mSizes.insert(key, size);
    return size;
}

QSize CLabelSizeCache::Measure(const Key& key, const QVariant& itemFont, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    // A label of one line is as wide as its text plus what the style puts
    // around the text of every label of its kind; the style is asked once
    // per kind. Anything else the style measures whole.
    const bool oneLine = !key.text.isEmpty() && std::none_of(key.text.cbegin(), key.text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    if (!oneLine)
        return QStyledItemDelegate::sizeHint(option, index);
    const QFont font = itemFont.isValid() ? itemFont.value<QFont>().resolve(option.font) : option.font;
    const int textWidth = qCeil(QFontMetricsF(font).horizontalAdvance(key.text));
    const Kind kind{key.icon, key.font, key.decoration};
    auto frame = mFrames.constFind(kind);
    if (frame == mFrames.cend())
    {
        const QSize whole = QStyledItemDelegate::sizeHint(option, index);
        frame = mFrames.insert(kind, Frame{whole.width() - textWidth, whole.height()});
    }
    // One pixel more: the style rounds the width of the text it lays out,
    // which a width measured another way may miss by a fraction.
    return QSize(textWidth + frame->width + 1, frame->height);
}

bool CLabelSizeCache::eventFilter(QObject* watched, QEvent* event)
{
    // The view's own events are only looked at; the base class filters its
    // editors' keys.
    if (watched != parent())
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type())
    {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        mSizes.clear();
        mFrames.clear();
        break;
    default:
        break;
    }
    return false;
}
