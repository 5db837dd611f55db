#pragma once

#include "app/docview.h"
#include "app/simulation/breakpoints.h"
#include "app/simulation/scriptoutputbuffer.h"
#include "app/simulation/simulator.h"
#include "app/python/pythonloader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CBreakpointStore;
class CStateMachineDoc;

// The window's stepper: Reset, Advance, Step Back, Reset All Values, and Run
// at a chosen speed until a script error, a breakpoint, an edit, New, Open or
// closing the window stops it. It owns the simulator and sends its steps to
// the stepping thread (cStepThread). It watches the document as a view does,
// so that an edit (an update from no view) or a new machine reaches it. What
// scripts print waits in a cScriptOutputBuffer until a step is shown; the
// breakpoints live in a CBreakpointStore; the actions, keys and status bar
// panes that show its state are bound by a CSimulationBinding the frame owns.
//
// Steps run on a thread of their own, and the interface thread never waits
// for one, except as the window closes (StopAndWait). While a step runs, that
// thread owns the machine: the views show what they last drew, and a command
// that could touch the machine is refused at once, with the status bar
// saying so; given during a run's step it stops the run and is carried out
// as that step ends, unless the step turns out long (half a second): then it
// is dropped with the same word. Reset, Advance and Reset All Values return
// at once; their step's outcome comes through the event loop (StepFinished),
// with the window painting and Esc interrupting the script meanwhile.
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
    // Esc: the user asks the running step to stop, which the status bar then
    // says ("Step stopped") instead of a script error.
    void StopStep();
    // Interrupts the running step and waits for it (closing the window); a
    // script that does not answer is not waited for.
    void StopAndWait();
    // Whether the script of the running step went on for the grace period
    // after it was interrupted (cPythonScriptEngine::kGraceSeconds): it holds
    // the interpreter, and this window steps no machine any more. Save, Save
    // As, the exports and Exit still work (RunsWhileUnanswered).
    bool DoesNotAnswer() const { return mUnanswered; }
    // Whether some window's script does not answer: the program then ends
    // without waiting for it (CMallowickApp::Exit).
    static bool AScriptDoesNotAnswer();
    // Commands that only read the machine, which may be carried out while a
    // script that does not answer holds it.
    static bool RunsWhileUnanswered(int command);
    // Stops a run; true when no step runs, and the caller may carry out its
    // command now. Otherwise false, and the caller drops its command: during
    // a run's step carryOutLater, when given, is kept and called as the step
    // ends; else the status bar says that a step runs.
    bool FinishStep(std::function<void()> carryOutLater = {});
    // Whether commands are kept for the end of the running step.
    bool HasPendingCommands() const { return !mPending.empty(); }

    // Steps a second, 0 for as fast as possible; kept in the settings.
    void SetSpeed(int stepsPerSecond);
    int GetSpeed() const { return mSpeed; }
    // Seconds a script may run in one step before it is interrupted as a
    // script error; kept in the settings.
    void SetTimeLimit(double seconds);
    double GetTimeLimit() const { return mTimeLimitSeconds; }

    const cBreakpoints& GetBreakpoints() const;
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
    // Whether Step Back can be done now, as of the last step shown.
    bool CanStepBack() const { return mCanStepBack; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, eUpdateHint hint) override;

Q_SIGNALS:
    // A script raised; the run, if any, has stopped.
    void ScriptFailed(const QString& errorText);
    // A step on the stepping thread is over.
    void StepFinished();
    // The running step's script does not answer; the text says so, for a box.
    void ScriptDoesNotAnswer(const QString& text);
    // Steps were recorded or taken back, or the trace began again.
    void TraceChanged();
    void RunningChanged(bool running);
    // What the actions and the status bar panes show may have changed: the
    // step, the rate, running or not, busy or not, the speed.
    void StatusChanged();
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
    // Carries out the outcome of the trip to the stepping thread, if it is
    // back and not taken yet.
    void TakeOutcome();
    // Waits, without running the event loop, until the trip is back or the
    // time is up, and carries out its outcome; true when no step runs any
    // more. Only as the window closes.
    bool WaitForStep(qint64 milliseconds);
    void OnStepsDone(const cOutcome& outcome);
    void CarryOutPending();
    void ClearOutput();
    void OnTick();
    void AfterStep(bool ran, const std::string& errorText);
    // The shown trace follows the stepper's; between steps only.
    void FollowTrace();
    // Takes in what the interface thread shows of the simulator, which it
    // may read only while no step runs, and tells the binding.
    void ShowState();
    // The running step took longer than its scripts may, and longer than the
    // grace period after that.
    void OnAnswerCheck();
    void HandOverOutput();

    // First made, last gone: the interface thread holds the interpreter's
    // lock again only once the stepping thread has ended.
    cScriptRelease mPython;
    CStateMachineDoc& mDocument;
    cSimulator mSimulator;
    cTrace mShownTrace;
    // The shown trace has followed since the last step was posted: what
    // the stepper's trace forgot before can be freed on the stepping thread.
    bool mShownFollowed = false;
    bool mBusy = false;
    // A machine was shown before the one of the last initial update.
    bool mShownMachine = false;
    std::mutex mDoneMutex;
    std::condition_variable mDoneChanged;
    std::optional<cOutcome> mDone;
    // Runs out when the running step should have ended even with its script
    // interrupted: its time limit (or Esc), then the grace period.
    QTimer mAnswerCheck;
    bool mUnanswered = false;
    QString mUnansweredText;
    // Esc stopped the step that is running.
    bool mStopAsked = false;
    // Steps a run took that the window has not shown yet.
    bool mUnshown = false;
    QTimer mSlowStep;
    QElapsedTimer mStepClock;
    // The status bar says a step is running, until it ends.
    bool mSlowShown = false;
    bool mOutputTapped = false;
    cScriptOutputBuffer mOutput;
    CBreakpointStore* mBreakpoints = nullptr;
    long long mShownStep = 0;
    bool mCanStepBack = false;
    QTimer mTimer;
    bool mRunning = false;
    // FinishStep stopped a run for the command being carried out, or kept.
    bool mRunStoppedForCommand = false;
    // The running step is a run's, or began by a kept command.
    bool mKeepsCommands = false;
    bool mCarryingOut = false;
    // Commands given during the running step, for its end.
    std::deque<std::function<void()>> mPending;
    int mSpeed = 5;
    double mTimeLimitSeconds = 10;

    QElapsedTimer mSinceRefresh;
    QElapsedTimer mRateClock;
    long long mRateSteps = 0;
    double mRate = 0;
};
