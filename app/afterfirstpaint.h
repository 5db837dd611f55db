#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

// Runs work once, just after the first paint of the widget it watches is
// over: start-up work the window need not wait for. Owned by its parent;
// it removes itself once the work has run.
class CAfterFirstPaint : public QObject
{
public:
    CAfterFirstPaint(QObject& watched, std::function<void()> work, QObject* parent)
        : QObject(parent), mWork(std::move(work))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !mDue)
        {
            mDue = true;
            watched->removeEventFilter(this);
            // The event loop comes back to the timer once the paint has been
            // drawn and flushed.
            QTimer::singleShot(0, this, [this] {
                if (mWork)
                    std::exchange(mWork, {})();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mWork;
    bool mDue = false;
};
