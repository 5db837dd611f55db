#pragma once

#include "app/rastericon.h"

#include <QIcon>
#include <QObject>

#include <map>

class CSimulationController;
class QAction;
class QLabel;
class QStatusBar;
class QWidget;

// What the window shows of its stepper, owned by the frame: the Run action
// (Run or Pause), Step Back enabled when a step can be taken back, the
// checked speed, Esc enabled while a step runs, the keys of the panes that
// show the machine, and the status bar's step and rate panes and messages.
class CSimulationBinding : public QObject
{
    Q_OBJECT

public:
    CSimulationBinding(CSimulationController& simulation, QObject* parent);

    // The labels for the step number and the measured rate go to bar, and
    // the stepper's messages too.
    void AttachStatusBar(QStatusBar* bar);
    void BindActions(QAction* run, QAction* stepBack, const std::map<int, QAction*>& speeds);
    // The keys of a pane that shows the machine: Space runs or pauses,
    // Right advances, Left steps back, Home resets.
    void AddPaneKeys(QWidget* pane);
    // Esc in window interrupts a step that is running.
    void AddStopKey(QWidget* window);

private:
    void Update();

    CSimulationController& mSimulation;
    QLabel* mStepPane = nullptr;
    QLabel* mRatePane = nullptr;
    QAction* mRunAction = nullptr;
    QAction* mStepBackAction = nullptr;
    QAction* mStopKey = nullptr;
    std::map<int, QAction*> mSpeedActions;
    // Built once: a step's update only picks one.
    const QIcon mRunIcon = RasterIcon("run");
    const QIcon mPauseIcon = RasterIcon("pause");
    // What the Run action shows now: -1 before its first update, 1 for Pause.
    int mRunShown = -1;
};
