#pragma once

#include "app/docview.h"
#include "app/simulation/breakpoints.h"
#include "app/simulation/simulator.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <map>

class CStateMachineDoc;
class QAction;
class QLabel;
class QStatusBar;
class QWidget;

// The window's side of stepping a machine: Reset, Advance, Step Back, Reset
// All Values, and Run at a chosen speed until a script error, a breakpoint,
// an edit, New, Open or closing the window stops it. It watches the document
// as a view does, so that an edit (an update from no view) or a new machine
// reaches it, and it keeps the machine's breakpoints in their file beside
// the machine file.
class CSimulationController : public QObject, public CView
{
    Q_OBJECT

public:
    // Steps a second of each speed, in menu order; 0 is "As fast as
    // possible".
    static constexpr int kSpeeds[] = {1, 5, 20, 100, 0};
    // The window shows the machine at most this often while running as fast
    // as possible.
    static constexpr int kRefreshMilliseconds = 50;

    CSimulationController(CStateMachineDoc& document, QObject* parent);
    ~CSimulationController() override;

    // The labels for the step number and the measured rate go to bar; the
    // actions are kept up to date with what can be done now.
    void AttachStatusBar(QStatusBar* bar);
    void BindActions(QAction* run, QAction* stepBack, const std::map<int, QAction*>& speeds);
    // The keys of a pane that shows the machine: Space runs or pauses,
    // Right advances, Left steps back, Home resets.
    void AddPaneKeys(QWidget* pane);

    void Reset();
    void ResetAllValues();
    void Advance();
    void StepBack();
    void ToggleRun();
    void Run();
    // Stops a run; why, when given, goes to the status bar.
    void Pause(const QString& why = QString());
    bool IsRunning() const { return mRunning; }

    // Steps a second, 0 for as fast as possible; kept in the settings.
    void SetSpeed(int stepsPerSecond);
    int GetSpeed() const { return mSpeed; }
    // Seconds a script may run in one step before it is interrupted as a
    // script error; kept in the settings.
    void SetTimeLimit(double seconds);
    double GetTimeLimit() const { return mTimeLimitSeconds; }

    const cBreakpoints& GetBreakpoints() const { return mBreakpoints; }
    void SetBreakpoints(const cBreakpoints& breakpoints);
    void SetBreakOnEnter(const std::string& state, bool on);

    const cSimulator& GetSimulator() const { return mSimulator; }
    // What the status bar's step pane and rate pane show.
    QString GetStepText() const;
    QString GetRateText() const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, int hint) override;

Q_SIGNALS:
    // The machine changed by a step: the graph should show it.
    void Refresh();
    // A script raised; the run, if any, has stopped.
    void ScriptFailed(const QString& errorText);
    // Steps were recorded or taken back, or the trace began again.
    void TraceChanged();
    void RunningChanged(bool running);
    void BreakpointsChanged();
    void Message(const QString& text);

private:
    bool RunGuarded(const std::function<void()>& work, std::string& errorText) const;
    // One step of a run; false when the run must stop.
    bool RunStep();
    void OnTick();
    void AfterStep(bool ran, const std::string& errorText);
    void UpdateStatus();
    void UpdateActions();
    void ReadBreakpointsFile();
    void WriteBreakpointsFile();
    QString BreakpointsPath() const;

    CStateMachineDoc& mDocument;
    cSimulator mSimulator;
    cBreakpoints mBreakpoints;
    QTimer mTimer;
    bool mRunning = false;
    int mSpeed = 5;
    double mTimeLimitSeconds = 10;

    QElapsedTimer mSinceRefresh;
    QElapsedTimer mRateClock;
    long long mRateSteps = 0;
    double mRate = 0;

    QLabel* mStepPane = nullptr;
    QLabel* mRatePane = nullptr;
    QAction* mRunAction = nullptr;
    QAction* mStepBackAction = nullptr;
    std::map<int, QAction*> mSpeedActions;
};
