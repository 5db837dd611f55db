#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <iostream>

// Ends the application once a top-level window has painted for the first
// time and prints when that was ("first_paint_ns" and CLOCK_MONOTONIC in
// nanoseconds), so that bench/compare times start-up from the moment it
// started the program to the first painted window. The stamp is taken once
// the paint is over: the event loop comes back to the timer only after the
// window's whole paint has been drawn and flushed. The editor stamps its
// first paint the same way.
class QuitOnFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !mPainted)
        {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow())
            {
                mPainted = true;
                QTimer::singleShot(0, qApp, [] {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::cout << "first_paint_ns " << now.tv_sec * 1'000'000'000LL + now.tv_nsec << std::endl;
                    QCoreApplication::quit();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool mPainted = false;
};
