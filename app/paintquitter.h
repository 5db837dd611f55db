#pragma once

#include "app/statemachineview.h"
#include "graph/drawing/drawgraph.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <ctime>
#include <iostream>

// Set, the editor ends once the machine's drawing (not the pane waiting for
// it) has been painted for the first time, and prints when that was
// ("drawing_paint_ns" and CLOCK_MONOTONIC in nanoseconds), so that
// bench/compare times a file opened to its drawing shown.
constexpr const char* kQuitAfterDrawingPaint = "MALLOWICK_QUIT_AFTER_DRAWING_PAINT";

// Watches the view's viewport; stamped once that paint is over, as the
// first paint is.
class CDrawingPaintQuitter : public QObject
{
public:
    CDrawingPaintQuitter(CStateMachineView& view, QObject* parent) : QObject(parent), mView(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !mQuitting && !mView.IsLayingOut() &&
            !mView.GetGraph().GetNodes().empty())
        {
            mQuitting = true;
            QTimer::singleShot(0, qApp, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::cout << "drawing_paint_ns " << now.tv_sec * 1'000'000'000LL + now.tv_nsec << std::endl;
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CStateMachineView& mView;
    bool mQuitting = false;
};
