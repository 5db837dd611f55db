#pragma once

#include <QProxyStyle>

// The application's style, with the style's own icons (a menu bar's or a
// toolbar's overflow button, a pane's close button) made when first drawn
// or measured: making the first one loads and asks every image format
// plugin, and most are never shown.
class CDeferredIconStyle : public QProxyStyle
{
public:
    // The style named key (QStyle::name()) does the work.
    explicit CDeferredIconStyle(const QString& key);

    // The key of the style the application draws with, under this one if
    // it has been set.
    static QString ApplicationStyleKey();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
