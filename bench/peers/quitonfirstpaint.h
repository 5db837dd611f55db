#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

// Ends the application once a top-level window has painted for the first
// time, so that a run measures start-up to the first painted window.
class QuitOnFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted)
        {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow())
            {
                m_painted = true;
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};
