#include "app/windowlayout.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

namespace
{

constexpr const char* kGeometry = "Window/geometry";
constexpr const char* kState = "Window/state";
constexpr const char* kSplitter = "Window/splitter";

// The splitter between the tree and the graph.
QSplitter* PaneSplitter(const QMainWindow& window)
{
    return window.findChild<QSplitter*>("splitter");
}

} // namespace

void RestoreWindowLayout(QMainWindow& window)
{
    const QSettings settings;
    if (!window.restoreGeometry(settings.value(kGeometry).toByteArray()))
    {
        const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr)
        {
            const QRect available = screen->availableGeometry();
            const QSize size = available.size() * 2 / 3;
            window.resize(size);
            window.move(available.center() - QPoint(size.width() / 2, size.height() / 2));
        }
    }
    window.restoreState(settings.value(kState).toByteArray());
    if (QSplitter* splitter = PaneSplitter(window))
        splitter->restoreState(settings.value(kSplitter).toByteArray());
}

void SaveWindowLayout(const QMainWindow& window)
{
    QSettings settings;
    settings.setValue(kGeometry, window.saveGeometry());
    settings.setValue(kState, window.saveState());
    if (const QSplitter* splitter = PaneSplitter(window))
        settings.setValue(kSplitter, splitter->saveState());
}
