#include "app/contextmenukey.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>

void AddContextMenuKey(QWidget& window)
{
    auto* key = new QAction(&window);
    key->setObjectName("contextmenukey");
    key->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    key->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(key, &QAction::triggered, &window, [&window] {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr || focused->window() != &window)
            return;
        // Where the Menu key puts it: at the current item of a list or tree,
        // else in the middle of the widget.
        QPoint at = focused->rect().center();
        if (auto* view = qobject_cast<QAbstractItemView*>(focused); view && view->currentIndex().isValid())
            at = view->viewport()->mapTo(view, view->visualRect(view->currentIndex()).center());
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
        QApplication::sendEvent(focused, &event);
    });
    window.addAction(key);
}
