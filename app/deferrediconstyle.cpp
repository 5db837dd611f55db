#include "app/deferrediconstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace
{
// Stands for one of a style's icons, asked of the style the first time
// anything about the icon is wanted.
class CDeferredIconEngine : public QIconEngine
{
public:
    CDeferredIconEngine(QStyle* style, QStyle::StandardPixmap icon, const QStyleOption* option, const QWidget* widget)
        : mStyle(style), mIcon(icon), mWidget(const_cast<QWidget*>(widget))
    {
        if (option != nullptr)
            mOption = *option;
    }

    QIconEngine* clone() const override { return new CDeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("CDeferredIconEngine"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // size is in device pixels.
        return Made().pixmap(scale > 0 ? size / scale : size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Made().availableSizes(mode, state);
    }
    QString iconName() override { return Made().name(); }
    bool isNull() override { return Made().isNull(); }

private:
    const QIcon& Made()
    {
        if (!mMade)
        {
            QStyle* style = mStyle ? mStyle.data() : QApplication::style();
            mMade = style != nullptr ? style->standardIcon(mIcon, mOption ? &*mOption : nullptr, mWidget) : QIcon();
        }
        return *mMade;
    }

    QPointer<QStyle> mStyle;
    QStyle::StandardPixmap mIcon;
    // The widget the icon was asked for, if it is still there.
    QPointer<QWidget> mWidget;
    std::optional<QStyleOption> mOption;
    std::optional<QIcon> mMade;
};
} // namespace

CDeferredIconStyle::CDeferredIconStyle(const QString& key) : QProxyStyle(key) {}

QString CDeferredIconStyle::ApplicationStyleKey()
{
    const QStyle* style = QApplication::style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style); proxy != nullptr && proxy->baseStyle() != nullptr)
        style = proxy->baseStyle();
    return style != nullptr ? style->name() : QString();
}

QIcon CDeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // A plain option is kept; one of a kind derived from it lives only as
    // long as the call, and such an icon is made now.
    if (option != nullptr && (option->type != QStyleOption::SO_Default || option->version != QStyleOption::Version))
        return QProxyStyle::standardIcon(icon, option, widget);
    // The icon takes the engine over.
    return QIcon(new CDeferredIconEngine(baseStyle(), icon, option, widget));
}
