#include "app/simulation/simulationcontroller.h"

#include "app/commands.h"
#include "app/simulation/breakpointstore.h"
#include "app/simulation/stepthread.h"
#include "app/statemachinedoc.h"
#include "app/updatehints.h"
#include "model/machinefile.h"
#include "model/safesave.h"
#include "model/state.h"
#include "model/messagetext.h"
#include "model/statemachine.h"

#include <QSettings>

#include <algorithm>
#include <utility>
#include <chrono>
#include <cmath>

namespace
{

const char* const kSpeedKey = "Machine/Speed";
const char* const kTimeLimitKey = "Machine/ScriptTimeLimit";

// A run as fast as possible steps this long on the stepping thread before
// the window shows the machine; the window meanwhile answers keys, clicks
// and paints.
constexpr int kBatchMilliseconds = CSimulationController::kRefreshMilliseconds;
// A step that runs longer than this says so in the status bar, and the
// commands kept for its end are dropped.
constexpr int kSlowStepMilliseconds = 500;

constexpr int kGraceMilliseconds = static_cast<int>(kScriptGraceSeconds * 1000);

// Set for good once a step's script does not answer.
bool gScriptDoesNotAnswer = false;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CSimulationController::CSimulationController(CStateMachineDoc& document, QObject* parent)
    : QObject(parent), mDocument(document),
      mSimulator(
          [this](const std::function<void()>& work, std::string& errorText) { return RunGuarded(work, errorText); })
{
    const QSettings settings;
    const int speed = settings.value(kSpeedKey, mSpeed).toInt();
    if (std::find(std::begin(kSpeeds), std::end(kSpeeds), speed) != std::end(kSpeeds))
        mSpeed = speed;
    const double limit = settings.value(kTimeLimitKey, mTimeLimitSeconds).toDouble();
    if (limit > 0 && std::isfinite(limit))
        mTimeLimitSeconds = limit;

    mTimer.setTimerType(Qt::PreciseTimer);
    connect(&mTimer, &QTimer::timeout, this, &CSimulationController::OnTick);
    mSlowStep.setSingleShot(true);
    mSlowStep.setInterval(kSlowStepMilliseconds);
    connect(&mSlowStep, &QTimer::timeout, this, [this] {
        if (!mBusy)
            return;
        mPending.clear();
        mSlowShown = true;
        Q_EMIT Message(tr("Step running\u2026 Esc stops it"));
    });
    mAnswerCheck.setSingleShot(true);
    connect(&mAnswerCheck, &QTimer::timeout, this, &CSimulationController::OnAnswerCheck);
    mBreakpoints = new CBreakpointStore(mDocument, this);
    connect(mBreakpoints, &CBreakpointStore::Changed, this, &CSimulationController::BreakpointsChanged);
    connect(mBreakpoints, &CBreakpointStore::Message, this, &CSimulationController::Message);
    SetDocument(&mDocument);
    mSimulator.SetTraceLimit(kTraceValues);
    mSimulator.SetMachine(mDocument.GetStateMachine());
    FollowTrace();
    mPython.Release();
}

CSimulationController::~CSimulationController()
{
    mTimer.stop();
    // The window's actions and panes that show this stepper may be gone
    // already: the last step ends unseen.
    blockSignals(true);
    StopAndWait();
    // The steps posted hold this object; the interface thread takes the
    // interpreter's lock back (mPython) only once they are over.
    if (!mUnanswered)
        cStepThread::Instance().WaitUntilIdle();
    if (mOutputTapped)
        if (cPythonScripts* const scripts = LoadedPythonScripts())
            scripts->SetOutputReceiver({});
}

void CSimulationController::HandOverOutput()
{
    QStringList lines;
    for (const std::string& line : mOutput.Take())
        lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    if (!lines.isEmpty())
        Q_EMIT ScriptOutput(lines);
}

// The script's error is fetched under the same lock as the work that raised
// it, on the same thread.
bool CSimulationController::RunGuarded(const std::function<void()>& work, std::string& errorText) const
{
    const cScriptLock lock;
    try
    {
        const cScriptLimit limit(mTimeLimitSeconds);
        work();
        return true;
    }
    catch (...)
    {
        if (!IsScriptError(std::current_exception()))
            throw;
        errorText = TakeScriptErrorMessage();
        return false;
    }
}

bool CSimulationController::RunsWhileStepping(int command)
{
    switch (command)
    {
    case cmd::ID_MACHINE_RUN:
    case cmd::ID_MACHINE_SPEED1:
    case cmd::ID_MACHINE_SPEED5:
    case cmd::ID_MACHINE_SPEED20:
    case cmd::ID_MACHINE_SPEED100:
    case cmd::ID_MACHINE_SPEEDFASTEST:
    case cmd::ID_MACHINE_TIMELIMIT:
    case cmd::ID_VIEW_TRACE:
    case cmd::ID_VIEW_SCRIPTOUTPUT:
    case cmd::ID_FILE_EXPORTTRACE:
    case cmd::ID_VIEW_TOOLBAR:
    case cmd::ID_VIEW_STATUS_BAR:
    case cmd::ID_NEXT_PANE:
    case cmd::ID_PREV_PANE:
    case cmd::ID_APP_ABOUT:
    // Closing the window stops the step first.
    case cmd::ID_APP_EXIT:
        return true;
    default:
        return false;
    }
}

bool CSimulationController::RunsWhileUnanswered(int command)
{
    switch (command)
    {
    case cmd::ID_FILE_SAVE:
    case cmd::ID_FILE_SAVE_AS:
    case cmd::ID_FILE_EXPORTPICTURE:
        return true;
    default:
        return RunsWhileStepping(command);
    }
}

bool CSimulationController::AScriptDoesNotAnswer()
{
    return gScriptDoesNotAnswer;
}

void CSimulationController::Reset()
{
    if (FinishStep([this] { Reset(); }))
        Dispatch(eStep::Reset, 0);
}

void CSimulationController::ResetAllValues()
{
    if (FinishStep([this] { ResetAllValues(); }))
        Dispatch(eStep::ResetAllValues, 0);
}

void CSimulationController::Advance()
{
    if (!FinishStep([this] { Advance(); }))
        return;
    // Advance does nothing without a current state: the step would only
    // count.
    if (mSimulator.GetMachine() && !mSimulator.GetMachine()->GetCurrentState())
    {
        Q_EMIT Message(tr("No current state: Reset first"));
        return;
    }
    Dispatch(eStep::Advance, 0);
}

void CSimulationController::StepBack()
{
    if (!FinishStep([this] { StepBack(); }))
        return;
    std::string errorText;
    if (!mSimulator.StepBack(errorText))
    {
        if (!errorText.empty())
            Q_EMIT ScriptFailed(Text(errorText));
        ShowState();
        return;
    }
    // A message about the step taken back no longer describes the machine.
    Q_EMIT Message(QString());
    AfterStep(true, std::string());
}

void CSimulationController::Dispatch(eStep step, int budgetMilliseconds)
{
    if (!mSimulator.GetMachine())
        return;
    // An interpreter started since the window opened hands its lock over now.
    mPython.Release();
    if (!mOutputTapped)
        if (cPythonScripts* const scripts = LoadedPythonScripts())
            // Called with the interpreter's lock on the stepping thread, which
            // owns the simulator meanwhile.
            mOutputTapped = scripts->SetOutputReceiver(
                [this](const std::string& text) { mOutput.Receive(mSimulator.GetStep(), text); });
    if (step != eStep::Advance)
        ClearOutput();
    mBusy = true;
    // A command given during a run's step, or during a step that a kept
    // command began, is kept for its end.
    mKeepsCommands = mRunning || mCarryingOut;
    mStopAsked = false;
    mStepClock.start();
    mSlowStep.start();
    Q_EMIT StatusChanged();
    // Every step of the trip is bounded by the time limit on its own; the
    // last one begins within the budget.
    mAnswerCheck.start(budgetMilliseconds + static_cast<int>(std::min(mTimeLimitSeconds, 1e6) * 1000) +
                       kGraceMilliseconds);
    const cBreakpoints breakpoints = mBreakpoints->Get();
    const bool followed = std::exchange(mShownFollowed, false);
    cStepThread::Instance().Post([this, step, budgetMilliseconds, breakpoints, followed] {
        // What the stepper's trace forgot before the shown one last followed
        // is held by it alone now, and freed here rather than in the next
        // follow on the interface thread.
        if (followed)
            mSimulator.TakeRetiredTrace();
        cOutcome outcome = Work(step, budgetMilliseconds, breakpoints);
        {
            const std::lock_guard lock(mDoneMutex);
            mDone = std::move(outcome);
        }
        mDoneChanged.notify_all();
        // Unless the interface thread waits for it and takes it first.
        QMetaObject::invokeMethod(this, &CSimulationController::TakeOutcome, Qt::QueuedConnection);
    });
}

// On the stepping thread, which owns the machine and the simulator until the
// outcome is back on the interface thread.
CSimulationController::cOutcome CSimulationController::Work(eStep step, int budgetMilliseconds,
                                                            const cBreakpoints& breakpoints)
{
    cOutcome outcome;
    if (step == eStep::Reset)
        outcome.ran = mSimulator.Reset(outcome.errorText);
    else if (step == eStep::ResetAllValues)
        outcome.ran = mSimulator.ResetAllValues(outcome.errorText);
    if (step != eStep::Advance)
        return outcome;

    QElapsedTimer budget;
    budget.start();
    const cTrace& trace = mSimulator.GetTrace();
    const bool watch = !breakpoints.IsEmpty();
    do
    {
        const cStepRecord before = watch && !trace.IsEmpty() ? trace.Back().Copy() : cStepRecord();
        outcome.ran = mSimulator.Advance(outcome.errorText);
        ++outcome.steps;
        if (!outcome.ran)
            break;
        if (watch)
        {
            outcome.hit = breakpoints.Hit(trace.GetNames(), before, trace.Back());
            if (!outcome.hit.empty())
                break;
        }
    } while (budget.elapsed() < budgetMilliseconds);
    return outcome;
}

void CSimulationController::FollowTrace()
{
    mShownTrace.Follow(mSimulator.GetTrace());
    mShownFollowed = true;
}

void CSimulationController::ClearOutput()
{
    mOutput.Clear();
    Q_EMIT ScriptOutputCleared();
}

// The outcome is handed over under mDoneMutex: whatever the stepping thread
// did to the machine and the simulator is then seen by this thread.
void CSimulationController::TakeOutcome()
{
    std::optional<cOutcome> outcome;
    {
        const std::lock_guard lock(mDoneMutex);
        outcome.swap(mDone);
    }
    if (outcome)
        OnStepsDone(*outcome);
}

bool CSimulationController::WaitForStep(qint64 milliseconds)
{
    {
        std::unique_lock lock(mDoneMutex);
        mDoneChanged.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(milliseconds, 0)),
                              [this] { return mDone.has_value(); });
    }
    TakeOutcome();
    return !mBusy;
}

void CSimulationController::OnStepsDone(const cOutcome& outcome)
{
    mBusy = false;
    mSlowStep.stop();
    mAnswerCheck.stop();
    // A script that came back after all: the machine steps again.
    if (mUnanswered)
    {
        mUnanswered = false;
        gScriptDoesNotAnswer = false;
        Q_EMIT Message(QString());
    }
    if (mSlowShown)
    {
        mSlowShown = false;
        Q_EMIT Message(QString());
    }
    mRateSteps += outcome.steps;
    if (mRunning && !outcome.ran)
        Pause();
    else if (mRunning && !outcome.hit.empty())
        Pause(tr("Stopped at step %1 by the breakpoint %2").arg(mSimulator.GetStep()).arg(Text(outcome.hit)));

    // While a run goes on as fast as possible the window shows the machine
    // at most every kRefreshMilliseconds.
    const bool show = !mRunning || mSpeed > 0 || mSinceRefresh.elapsed() >= kRefreshMilliseconds;
    mUnshown = !show;
    if (show)
    {
        mSinceRefresh.start();
        AfterStep(outcome.ran, outcome.errorText);
    }
    if (mRunning && mRateClock.elapsed() >= 500)
    {
        mRate = static_cast<double>(mRateSteps) * 1000.0 / static_cast<double>(mRateClock.elapsed());
        mRateSteps = 0;
        mRateClock.start();
    }
    Q_EMIT StatusChanged();

    Q_EMIT StepFinished();
    if (mRunning && mSpeed == 0 && !mBusy)
        Dispatch(eStep::Advance, kBatchMilliseconds);
    CarryOutPending();
}

// In the order given, until one of them begins a step: the rest wait for
// its end.
void CSimulationController::CarryOutPending()
{
    while (!mBusy && !mPending.empty())
    {
        const std::function<void()> command = std::move(mPending.front());
        mPending.pop_front();
        mCarryingOut = true;
        command();
        mCarryingOut = false;
    }
    // An edit carried out now still says that it stopped the run.
    if (mPending.empty())
        mRunStoppedForCommand = false;
}

void CSimulationController::AfterStep(bool ran, const std::string& errorText)
{
    HandOverOutput();
    if (mSimulator.GetStep() == 0)
        mDocument.NotifyReset();
    else
        mDocument.NotifyStepped();
    FollowTrace();
    Q_EMIT TraceChanged();
    ShowState();
    if (mSimulator.GetHistory().IsOff())
        Q_EMIT Message(Text(mSimulator.GetHistory().GetProblem()));
    if (!ran && mStopAsked)
        Q_EMIT Message(tr("Step stopped"));
    else if (!ran)
        Q_EMIT ScriptFailed(Text(errorText));
    mStopAsked = false;
}

void CSimulationController::StopStep()
{
    mStopAsked = mBusy;
    InterruptStep();
}

void CSimulationController::InterruptStep()
{
    if (!mBusy || mUnanswered)
        return;
    if (cPythonScripts* const scripts = LoadedPythonScripts())
        scripts->InterruptNow();
    // An interrupted script has the grace period to end.
    if (mAnswerCheck.remainingTime() > kGraceMilliseconds)
        mAnswerCheck.start(kGraceMilliseconds);
}

void CSimulationController::OnAnswerCheck()
{
    if (!mBusy || mUnanswered)
        return;
    // Nothing in the program can stop it now: it runs inside one call that
    // looks for no interruption, and holds the interpreter meanwhile. The
    // machine is the stepping thread's for as long as it runs, so that no
    // other step, and nothing that needs the interpreter, may start; what
    // only reads the machine goes on.
    mUnanswered = true;
    gScriptDoesNotAnswer = true;
    mPending.clear();
    Pause();
    mSlowStep.stop();
    Q_EMIT StatusChanged();
    cPythonScripts* const scripts = LoadedPythonScripts();
    const QString state = Text(EscapeForMessage(scripts ? scripts->RunningStateName() : std::string()));
    mUnansweredText =
        state.isEmpty() ? tr("A script does not answer") : tr("The script in %1 does not answer").arg(state);
    Q_EMIT Message(mUnansweredText);
    Q_EMIT ScriptDoesNotAnswer(
        mUnansweredText +
        tr(": it cannot be stopped. No machine can be stepped or opened until Mallowick is started again.\n\n"
           "Save, Save As, Export and Exit still work, and Exit does not wait for the script."));
}

// The one wait on the interface thread, as the window closes: it must not
// lose the end of the step, and it is bounded by the grace period.
void CSimulationController::StopAndWait()
{
    Pause();
    mPending.clear();
    if (!mBusy || mUnanswered)
        return;
    InterruptStep();
    // The interrupted script has until the answer check to end.
    if (!WaitForStep(mAnswerCheck.remainingTime()))
        OnAnswerCheck();
}

bool CSimulationController::FinishStep(std::function<void()> carryOutLater)
{
    // The command carried out after this may be an edit: it still says that
    // it stopped the run.
    if (mRunning)
    {
        mRunStoppedForCommand = true;
        if (!mBusy)
            QTimer::singleShot(0, this, [this] { mRunStoppedForCommand = false; });
    }
    Pause();
    if (!mBusy)
        return true;
    if (mUnanswered)
    {
        Q_EMIT Message(mUnansweredText);
        return false;
    }
    // A run's steps are short: the command is carried out as soon as the
    // step ends, unless the step turns out long (mSlowStep).
    if (mKeepsCommands && carryOutLater && !mSlowShown)
    {
        mPending.push_back(std::move(carryOutLater));
        return false;
    }
    mSlowShown = true;
    Q_EMIT Message(tr("Step running\u2026 Esc stops it"));
    return false;
}

void CSimulationController::ToggleRun()
{
    if (mRunning)
        Pause();
    else
        Run();
}

void CSimulationController::Run()
{
    if (mRunning || !mSimulator.GetMachine() || !FinishStep())
        return;
    // Advance does nothing without a current state: a run would only count.
    if (!mSimulator.GetMachine()->GetCurrentState())
    {
        Q_EMIT Message(tr("No current state: Reset first"));
        return;
    }
    mRunning = true;
    mRateSteps = 0;
    mRate = 0;
    mRateClock.start();
    mSinceRefresh.start();
    if (mSpeed > 0)
        mTimer.start(1000 / mSpeed);
    Q_EMIT StatusChanged();
    Q_EMIT RunningChanged(true);
    if (mSpeed == 0 && !mBusy)
        Dispatch(eStep::Advance, kBatchMilliseconds);
}

void CSimulationController::Pause(const QString& why)
{
    if (!mRunning)
        return;
    mRunning = false;
    mTimer.stop();
    if (mUnshown && !mBusy)
    {
        mUnshown = false;
        AfterStep(true, std::string());
    }
    Q_EMIT StatusChanged();
    if (!why.isEmpty())
        Q_EMIT Message(why);
    Q_EMIT RunningChanged(false);
}

void CSimulationController::OnTick()
{
    // A step slower than the speed makes the run as fast as the steps go.
    if (!mBusy)
        Dispatch(eStep::Advance, 0);
}

void CSimulationController::SetSpeed(int stepsPerSecond)
{
    if (std::find(std::begin(kSpeeds), std::end(kSpeeds), stepsPerSecond) == std::end(kSpeeds))
        return;
    mSpeed = stepsPerSecond;
    QSettings().setValue(kSpeedKey, mSpeed);
    if (mRunning)
    {
        mTimer.stop();
        if (mSpeed > 0)
            mTimer.start(1000 / mSpeed);
        else if (!mBusy)
            Dispatch(eStep::Advance, kBatchMilliseconds);
    }
    Q_EMIT StatusChanged();
}

void CSimulationController::SetTimeLimit(double seconds)
{
    // Written as !(seconds > 0) so that NaN is refused too; infinity fails the second test.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return;
    mTimeLimitSeconds = seconds;
    QSettings().setValue(kTimeLimitKey, mTimeLimitSeconds);
}

const cBreakpoints& CSimulationController::GetBreakpoints() const
{
    return mBreakpoints->Get();
}

void CSimulationController::SetBreakpoints(const cBreakpoints& breakpoints)
{
    mBreakpoints->Set(breakpoints);
}

void CSimulationController::SetBreakOnEnter(const std::string& state, bool on)
{
    mBreakpoints->SetBreakOnEnter(state, on);
}

QString CSimulationController::GetStepText() const
{
    return tr("Step %1").arg(mShownStep);
}

QString CSimulationController::GetRateText() const
{
    if (!mRunning)
        return QString();
    return tr("%1 steps/s").arg(static_cast<long long>(std::lround(mRate)));
}

void CSimulationController::ShowState()
{
    if (!mBusy)
    {
        mShownStep = mSimulator.GetStep();
        mCanStepBack = mSimulator.CanStepBack();
    }
    Q_EMIT StatusChanged();
}

void CSimulationController::OnInitialUpdate()
{
    Pause();
    mSimulator.SetMachine(mDocument.GetStateMachine());
    // What the old machine's scripts printed goes with it, and what the
    // status bar said of it (not what the window said as it opened).
    ClearOutput();
    if (std::exchange(mShownMachine, true))
        Q_EMIT Message(QString());
    mBreakpoints->Load();
    FollowTrace();
    Q_EMIT TraceChanged();
    ShowState();
}

void CSimulationController::OnUpdate(CView*, eUpdateHint hint)
{
    // After an edit the steps so far no longer fit the machine.
    if (hint == eUpdateHint::Stepped || hint == eUpdateHint::Reset)
        return;
    const QString stopped = tr("Run stopped: the machine was edited");
    if (mRunning)
        Pause(stopped);
    else if (mRunStoppedForCommand)
        Q_EMIT Message(stopped);
    mRunStoppedForCommand = false;
    mSimulator.MachineEdited();
    mBreakpoints->FollowRenames();
    FollowTrace();
    Q_EMIT TraceChanged();
    ShowState();
}
