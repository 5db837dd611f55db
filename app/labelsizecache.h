#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

// An item view's delegate that remembers the size each label asks for. A
// view fitted to its contents asks again for every row near the ones in
// view whenever its geometry is worked out (on show, on every resize, after
// each change of its rows); a label's size depends only on its text, its
// font, its icon and the view's look, so the text is measured once. What is
// remembered is forgotten when the view's font or style changes.
class CLabelSizeCache : public QStyledItemDelegate
{
public:
    // Watches view's font and style; owned by view.
    explicit CLabelSizeCache(QWidget& view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // How many sizes are remembered.
    qsizetype Remembered() const { return mSizes.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key
    {
        QString text;
        // The icon's cache key, 0 for none.
        qint64 icon = 0;
        // The item's own font, when it has one.
        QString font;
        QSize decoration;
        bool operator==(const Key& other) const
        {
            return text == other.text && icon == other.icon && font == other.font && decoration == other.decoration;
        }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.text, key.icon, key.font); }

    // A label's size beyond its text's width: the same for every label of
    // one kind (its icon, its font, whether it has text).
    struct Kind
    {
        qint64 icon = 0;
        QString font;
        QSize decoration;
        bool operator==(const Kind& other) const
        {
            return icon == other.icon && font == other.font && decoration == other.decoration;
        }
    };
    friend size_t qHash(const Kind& kind, size_t seed) { return qHashMulti(seed, kind.icon, kind.font); }
    struct Frame
    {
        int width = 0;
        int height = 0;
    };

    // itemFont: the item's own font, if it has one.
    QSize Measure(const Key& key, const QVariant& itemFont, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const;

    mutable QHash<Key, QSize> mSizes;
    mutable QHash<Kind, Frame> mFrames;
};
