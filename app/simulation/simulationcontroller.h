#pragma once

#include "app/docview.h"
#include "app/simulation/breakpoints.h"
#include "app/simulation/simulator.h"
#include "scripting/pythonlock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CStateMachineDoc;
class cState;
class cStepThread;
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
//
// Steps run on a thread of their own. While one runs, that thread owns the
// machine: the views show what they last drew, and a command that could
// touch the machine waits for a step that has only just begun (a run's
// steps), but is refused while a long step runs, with the status bar saying
// so; nothing is kept to be carried out later. A single Reset, Advance or
// Reset All Values returns once its step is done, with the window still
// painting and Esc interrupting the script meanwhile; a run goes on by
// itself.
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
    // The trace keeps at most this many values (steps times states), so that
    // a long run as fast as possible cannot fill the memory; the oldest
    // steps go first.
    static constexpr std::size_t kTraceValues = 20'000'000;

    CSimulationController(CStateMachineDoc& document, QObject* parent);
    ~CSimulationController() override;

    // The labels for the step number and the measured rate go to bar; the
    // actions are kept up to date with what can be done now.
    void AttachStatusBar(QStatusBar* bar);
    void BindActions(QAction* run, QAction* stepBack, const std::map<int, QAction*>& speeds);
    // The keys of a pane that shows the machine: Space runs or pauses,
    // Right advances, Left steps back, Home resets.
    void AddPaneKeys(QWidget* pane);
    // Esc in window interrupts a step that is running.
    void AddStopKey(QWidget* window);
    // Whether the frame may carry out a command while a step runs; the rest
    // must first FinishStep.
    static bool RunsWhileStepping(int command);

    void Reset();
    void ResetAllValues();
    void Advance();
    void StepBack();
    void ToggleRun();
    void Run();
    // Stops a run; why, when given, goes to the status bar. A step that is
    // running ends first.
    void Pause(const QString& why = QString());
    bool IsRunning() const { return mRunning; }

    // Whether a step is running on the stepping thread right now.
    bool IsBusy() const { return mBusy; }
    // Interrupts the script of the running step as the time limit would.
    void InterruptStep();
    // Interrupts the running step and waits for it (closing the window).
    void StopAndWait();
    // Stops a run and lets a step that has only just begun end, taking no
    // input meanwhile. False while a long step still runs: the status bar
    // then says so, and the caller drops its command.
    bool FinishStep();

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

    // Only while no step runs.
    const cSimulator& GetSimulator() const { return mSimulator; }
    // The steps since the Reset as the window last showed them; safe to read
    // at any time on the interface thread.
    const cTrace& GetShownTrace() const { return mShownTrace; }
    // What the status bar's step pane and rate pane show.
    QString GetStepText() const;
    QString GetRateText() const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, int hint) override;

Q_SIGNALS:
    // The machine changed by a step or a Reset (hint::kStep, hint::kReset):
    // the graph should show it.
    void Refresh(int hint);
    // A script raised; the run, if any, has stopped.
    void ScriptFailed(const QString& errorText);
    // A step on the stepping thread is over.
    void StepFinished();
    // Steps were recorded or taken back, or the trace began again.
    void TraceChanged();
    void RunningChanged(bool running);
    void BreakpointsChanged();
    void Message(const QString& text);
    // Lines scripts printed, each after the number of the step that printed
    // it ("[12] text"), in order.
    void ScriptOutput(const QStringList& lines);
    // A Reset began: what scripts printed before belongs to an old run.
    void ScriptOutputCleared();

private:
    enum class eStep
    {
        Reset,
        ResetAllValues,
        Advance,
    };
    // What one trip to the stepping thread came to.
    struct cOutcome
    {
        bool ran = true;
        std::string errorText;
        // The breakpoint that stopped the steps, as the status bar names it.
        std::string hit;
        long long steps = 0;
    };

    bool RunGuarded(const std::function<void()>& work, std::string& errorText) const;
    // Sends steps to the stepping thread: one Reset or Reset All Values, or
    // Advances until a breakpoint, an error or the time budget (at least one).
    void Dispatch(eStep step, int budgetMilliseconds);
    cOutcome Work(eStep step, int budgetMilliseconds, const cBreakpoints& breakpoints);
    void OnStepsDone(const cOutcome& outcome);
    void StepAndWait(eStep step);
    bool WaitForShortStep();
    void ClearOutput();
    void OnTick();
    void AfterStep(bool ran, const std::string& errorText);
    void UpdateStatus();
    void UpdateActions();
    // Called with the interpreter's lock on the thread that runs the script.
    void ReceiveOutput(const std::string& text);
    void HandOverOutput();
    void ReadBreakpointsFile();
    void RememberStateNames();
    // Moves the breakpoints of the states an edit renamed.
    void FollowRenames();
    void WriteBreakpointsFile();
    QString BreakpointsPath() const;

    // First made, last gone: the interface thread holds the interpreter's
    // lock again only once the stepping thread has ended.
    cPythonRelease mPython;
    CStateMachineDoc& mDocument;
    cSimulator mSimulator;
    cTrace mShownTrace;
    std::unique_ptr<cStepThread> mThread;
    bool mBusy = false;
    // Esc stopped the step that is running.
    bool mStopAsked = false;
    // Steps a run took that the window has not shown yet.
    bool mUnshown = false;
    QTimer mSlowStep;
    QElapsedTimer mStepClock;
    // The status bar says a step is running, until it ends.
    bool mSlowShown = false;
    bool mOutputTapped = false;
    std::mutex mOutputMutex;
    std::string mPartialLine;
    QStringList mOutputLines;
    cBreakpoints mBreakpoints;
    // Each state of the machine with the name it had at the last update, so
    // that the breakpoints follow a rename.
    std::vector<std::pair<std::weak_ptr<const cState>, std::string>> mStateNames;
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
    QAction* mStopKey = nullptr;
    std::map<int, QAction*> mSpeedActions;
};
