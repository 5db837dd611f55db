#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <ctime>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

// Set by the start-up benchmark: the program quits as soon as its window has
// been painted once and prints when that was ("first_paint_ns"), so that
// start-up can be timed from outside, from the moment the benchmark started
// the program.
constexpr const char* kQuitAfterFirstPaint = "MALLOWICK_QUIT_AFTER_FIRST_PAINT";
// Set, the editor ends once the machine's drawing (not the pane waiting for
// it) has been painted for the first time, and prints when that was
// ("drawing_paint_ns"), so that bench/compare times a file opened to its
// drawing shown.
constexpr const char* kQuitAfterDrawingPaint = "MALLOWICK_QUIT_AFTER_DRAWING_PAINT";

// Watches a widget's paints; the first that comes when ready() says so is
// stamped (the stamp's name and CLOCK_MONOTONIC in nanoseconds) once it is
// over: the event loop comes back to the timer only after the whole paint
// has been drawn and flushed. Then the program quits.
class CPaintQuitter : public QObject
{
public:
    CPaintQuitter(std::string stamp, std::function<bool()> ready, QObject* parent)
        : QObject(parent), mStamp(std::move(stamp)), mReady(std::move(ready))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !mQuitting && (!mReady || mReady()))
        {
            mQuitting = true;
            QTimer::singleShot(0, qApp, [stamp = mStamp] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::cout << stamp << ' ' << now.tv_sec * 1'000'000'000LL + now.tv_nsec << std::endl;
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::string mStamp;
    std::function<bool()> mReady;
    bool mQuitting = false;
};
