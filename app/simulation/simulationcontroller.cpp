#include "app/simulation/simulationcontroller.h"

#include "app/commands.h"
#include "app/simulation/stepthread.h"
#include "app/statemachinedoc.h"
#include "app/updatehints.h"
#include "model/safesave.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "scripting/pythonscriptengine.h"
#include "scripting/scriptoutputtap.h"
#include "scripting/scripttimelimit.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>

#include <boost/python/errors.hpp>

#include <cmath>

namespace
{

const char* const kSpeedKey = "Machine/Speed";
const char* const kTimeLimitKey = "Machine/ScriptTimeLimit";

// A run as fast as possible steps this long on the stepping thread before
// the window shows the machine; the window meanwhile answers keys, clicks
// and paints.
constexpr int kBatchMilliseconds = CSimulationController::kRefreshMilliseconds;
// A step that runs longer than this says so in the status bar.
constexpr int kSlowStepMilliseconds = 500;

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
        mSlowShown = true;
        Q_EMIT Message(tr("Step running\u2026 Esc stops it"));
    });
    // A machine saved under a new name takes its breakpoints along.
    connect(&mDocument, &CDocument::TitleChanged, this, [this] {
        if (!mDocument.GetPathName().isEmpty() && !mBreakpoints.IsEmpty() && !QFile::exists(BreakpointsPath()))
            WriteBreakpointsFile();
    });
    SetDocument(&mDocument);
    mSimulator.SetTraceLimit(kTraceValues);
    mSimulator.SetMachine(mDocument.GetStateMachine());
    mShownTrace.Follow(mSimulator.GetTrace());
    mThread = std::make_unique<cStepThread>();
    mPython.Release();
}

CSimulationController::~CSimulationController()
{
    mTimer.stop();
    StopAndWait();
    mThread.reset();
    if (mOutputTapped)
        cScriptOutputTap::SetReceiver({});
}

void CSimulationController::ReceiveOutput(const std::string& text)
{
    const std::lock_guard lock(mOutputMutex);
    mPartialLine += text;
    std::size_t start = 0;
    for (auto end = mPartialLine.find('\n'); end != std::string::npos; end = mPartialLine.find('\n', start))
    {
        mOutputLines << QString("[%1] %2")
                            .arg(mSimulator.GetStep())
                            .arg(QString::fromUtf8(mPartialLine.data() + start, static_cast<qsizetype>(end - start)));
        start = end + 1;
    }
    mPartialLine.erase(0, start);
}

void CSimulationController::HandOverOutput()
{
    QStringList lines;
    {
        const std::lock_guard lock(mOutputMutex);
        lines.swap(mOutputLines);
    }
    if (!lines.isEmpty())
        Q_EMIT ScriptOutput(lines);
}

// The script's error is fetched under the same lock as the work that raised
// it, on the same thread.
bool CSimulationController::RunGuarded(const std::function<void()>& work, std::string& errorText) const
{
    const cPythonLock lock;
    try
    {
        const cScriptTimeLimit limit(mTimeLimitSeconds);
        work();
        return true;
    }
    catch (const boost::python::error_already_set&)
    {
        errorText = cPythonScriptEngine::GetInstance().GetErrorMessage();
        return false;
    }
}

void CSimulationController::AttachStatusBar(QStatusBar* bar)
{
    const auto pane = [bar](const QString& name, const QString& widest) {
        auto* label = new QLabel(bar);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 12);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(label);
        return label;
    };
    mStepPane = pane("steppane", tr("Step 0000000"));
    mRatePane = pane("ratepane", tr("000000 steps/s"));
    connect(this, &CSimulationController::Message, bar, [bar](const QString& text) { bar->showMessage(text); });
    UpdateStatus();
}

void CSimulationController::BindActions(QAction* run, QAction* stepBack, const std::map<int, QAction*>& speeds)
{
    mRunAction = run;
    mStepBackAction = stepBack;
    mSpeedActions = speeds;
    for (const auto& [speed, action] : mSpeedActions)
        action->setCheckable(true);
    UpdateActions();
}

void CSimulationController::AddPaneKeys(QWidget* pane)
{
    const auto key = [this, pane](Qt::Key key, void (CSimulationController::*command)()) {
        auto* action = new QAction(pane);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, command);
        pane->addAction(action);
    };
    key(Qt::Key_Space, &CSimulationController::ToggleRun);
    key(Qt::Key_Right, &CSimulationController::Advance);
    key(Qt::Key_Left, &CSimulationController::StepBack);
    key(Qt::Key_Home, &CSimulationController::Reset);
}

void CSimulationController::AddStopKey(QWidget* window)
{
    mStopKey = new QAction(window);
    mStopKey->setObjectName("stopstep");
    mStopKey->setShortcut(QKeySequence(Qt::Key_Escape));
    // Enabled only while a step runs, so that Esc means what it always means
    // the rest of the time.
    mStopKey->setEnabled(false);
    connect(mStopKey, &QAction::triggered, this, [this] {
        // A stop the user asked for is said in the status bar, not as a
        // script error.
        mStopAsked = mBusy;
        InterruptStep();
    });
    window->addAction(mStopKey);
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

void CSimulationController::Reset()
{
    StepAndWait(eStep::Reset);
}

void CSimulationController::ResetAllValues()
{
    StepAndWait(eStep::ResetAllValues);
}

void CSimulationController::Advance()
{
    if (!FinishStep())
        return;
    // Advance does nothing without a current state: the step would only
    // count.
    if (mSimulator.GetMachine() && !mSimulator.GetMachine()->GetCurrentState())
    {
        Q_EMIT Message(tr("No current state: Reset first"));
        return;
    }
    StepAndWait(eStep::Advance);
}

void CSimulationController::StepAndWait(eStep step)
{
    if (!FinishStep())
        return;
    Dispatch(step, 0);
    if (!mBusy)
        return;
    QEventLoop loop;
    connect(this, &CSimulationController::StepFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

void CSimulationController::StepBack()
{
    if (!FinishStep())
        return;
    std::string errorText;
    if (!mSimulator.StepBack(errorText))
    {
        if (!errorText.empty())
            Q_EMIT ScriptFailed(Text(errorText));
        UpdateActions();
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
        mOutputTapped = cScriptOutputTap::SetReceiver([this](const std::string& text) { ReceiveOutput(text); });
    if (step != eStep::Advance)
        ClearOutput();
    mBusy = true;
    mStopAsked = false;
    mStepClock.start();
    mSlowStep.start();
    if (mStopKey)
        mStopKey->setEnabled(true);
    const cBreakpoints breakpoints = mBreakpoints;
    mThread->Post([this, step, budgetMilliseconds, breakpoints] {
        const cOutcome outcome = Work(step, budgetMilliseconds, breakpoints);
        QMetaObject::invokeMethod(
            this, [this, outcome] { OnStepsDone(outcome); }, Qt::QueuedConnection);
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
        const cStepRecord before = watch && !trace.IsEmpty() ? trace.GetRecords().back() : cStepRecord();
        outcome.ran = mSimulator.Advance(outcome.errorText);
        ++outcome.steps;
        if (!outcome.ran)
            break;
        if (watch)
        {
            outcome.hit = breakpoints.Hit(trace.GetNames(), before, trace.GetRecords().back());
            if (!outcome.hit.empty())
                break;
        }
    } while (budget.elapsed() < budgetMilliseconds);
    return outcome;
}

void CSimulationController::ClearOutput()
{
    {
        const std::lock_guard lock(mOutputMutex);
        mOutputLines.clear();
        mPartialLine.clear();
    }
    Q_EMIT ScriptOutputCleared();
}

void CSimulationController::OnStepsDone(const cOutcome& outcome)
{
    mBusy = false;
    mSlowStep.stop();
    if (mSlowShown)
    {
        mSlowShown = false;
        Q_EMIT Message(QString());
    }
    if (mStopKey)
        mStopKey->setEnabled(false);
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
        UpdateStatus();
    }

    Q_EMIT StepFinished();
    if (mRunning && mSpeed == 0 && !mBusy)
        Dispatch(eStep::Advance, kBatchMilliseconds);
}

void CSimulationController::AfterStep(bool ran, const std::string& errorText)
{
    HandOverOutput();
    Q_EMIT Refresh(mSimulator.GetStep() == 0 ? hint::kReset : hint::kStep);
    mShownTrace.Follow(mSimulator.GetTrace());
    Q_EMIT TraceChanged();
    UpdateStatus();
    UpdateActions();
    if (mSimulator.GetHistory().IsOff())
        Q_EMIT Message(Text(mSimulator.GetHistory().GetProblem()));
    if (!ran && mStopAsked)
        Q_EMIT Message(tr("Step stopped"));
    else if (!ran)
        Q_EMIT ScriptFailed(Text(errorText));
    mStopAsked = false;
}

void CSimulationController::InterruptStep()
{
    if (mBusy)
        cPythonScriptEngine::GetInstance().InterruptNow();
}

void CSimulationController::StopAndWait()
{
    Pause();
    if (!mBusy)
        return;
    InterruptStep();
    QEventLoop loop;
    connect(this, &CSimulationController::StepFinished, &loop, &QEventLoop::quit);
    if (mBusy)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool CSimulationController::FinishStep()
{
    Pause();
    return !mBusy || WaitForShortStep();
}

// A run's steps are short: a command given during one is carried out as soon
// as it ends. Waiting takes no input, so that no key or click is left to act
// later; a long step is therefore never waited for.
bool CSimulationController::WaitForShortStep()
{
    const qint64 left = kSlowStepMilliseconds - mStepClock.elapsed();
    if (left > 0)
    {
        QEventLoop loop;
        connect(this, &CSimulationController::StepFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(std::chrono::milliseconds(left), &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!mBusy)
        return true;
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
    UpdateActions();
    UpdateStatus();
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
    UpdateActions();
    UpdateStatus();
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
    UpdateActions();
}

void CSimulationController::SetTimeLimit(double seconds)
{
    if (!(seconds > 0) || !std::isfinite(seconds))
        return;
    mTimeLimitSeconds = seconds;
    QSettings().setValue(kTimeLimitKey, mTimeLimitSeconds);
}

void CSimulationController::SetBreakpoints(const cBreakpoints& breakpoints)
{
    mBreakpoints = breakpoints;
    WriteBreakpointsFile();
    Q_EMIT BreakpointsChanged();
}

void CSimulationController::SetBreakOnEnter(const std::string& state, bool on)
{
    cBreakpoints changed = mBreakpoints;
    changed.SetBreakOnEnter(state, on);
    SetBreakpoints(changed);
}

QString CSimulationController::GetStepText() const
{
    return tr("Step %1").arg(mSimulator.GetStep());
}

QString CSimulationController::GetRateText() const
{
    if (!mRunning)
        return QString();
    return tr("%1 steps/s").arg(static_cast<long long>(std::lround(mRate)));
}

void CSimulationController::UpdateStatus()
{
    if (mStepPane)
        mStepPane->setText(GetStepText());
    if (mRatePane)
        mRatePane->setText(GetRateText());
}

void CSimulationController::UpdateActions()
{
    if (mRunAction)
    {
        mRunAction->setText(mRunning ? tr("&Pause") : tr("R&un"));
        mRunAction->setToolTip(mRunning ? tr("Pause") : tr("Run"));
        mRunAction->setIcon(QIcon(mRunning ? ":/mallowick/pause.svg" : ":/mallowick/run.svg"));
        mRunAction->setShortcut(QKeySequence(Qt::Key_F5));
    }
    if (mStepBackAction)
        mStepBackAction->setEnabled(mSimulator.CanStepBack());
    for (const auto& [speed, action] : mSpeedActions)
        action->setChecked(speed == mSpeed);
}

void CSimulationController::OnInitialUpdate()
{
    Pause();
    mSimulator.SetMachine(mDocument.GetStateMachine());
    // What the old machine's scripts printed goes with it, and what the
    // status bar said of it.
    ClearOutput();
    Q_EMIT Message(QString());
    RememberStateNames();
    ReadBreakpointsFile();
    mShownTrace.Follow(mSimulator.GetTrace());
    Q_EMIT TraceChanged();
    UpdateStatus();
    UpdateActions();
}

void CSimulationController::OnUpdate(CView* sender, int)
{
    // Steps update the views with the tree as sender; an update from no view
    // is an edit, after which the steps so far no longer fit the machine.
    if (sender)
        return;
    Pause(mRunning ? tr("Run stopped: the machine was edited") : QString());
    mSimulator.MachineEdited();
    FollowRenames();
    mShownTrace.Follow(mSimulator.GetTrace());
    Q_EMIT TraceChanged();
    UpdateStatus();
    UpdateActions();
}

void CSimulationController::RememberStateNames()
{
    mStateNames.clear();
    for (const std::shared_ptr<cState>& state : mDocument.GetStateMachine()->GetStates())
        mStateNames.emplace_back(state, state->GetName());
}

void CSimulationController::FollowRenames()
{
    std::map<std::string, std::string> renames;
    for (const auto& [state, name] : mStateNames)
        if (const std::shared_ptr<const cState> alive = state.lock(); alive && alive->GetName() != name)
            renames[name] = alive->GetName();
    RememberStateNames();
    if (renames.empty())
        return;
    cBreakpoints renamed = mBreakpoints;
    renamed.RenameStates(renames);
    SetBreakpoints(renamed);
}

QString CSimulationController::BreakpointsPath() const
{
    return mDocument.GetPathName() + ".breakpoints";
}

void CSimulationController::ReadBreakpointsFile()
{
    mBreakpoints.Clear();
    if (!mDocument.GetPathName().isEmpty())
    {
        QFile file(BreakpointsPath());
        if (file.exists())
        {
            std::string problem;
            if (!file.open(QIODevice::ReadOnly))
                Q_EMIT Message(tr("Cannot read the breakpoints %1: %2").arg(BreakpointsPath(), file.errorString()));
            else if (!mBreakpoints.Read(file.readAll().toStdString(), problem))
                Q_EMIT Message(tr("Cannot read the breakpoints %1: %2").arg(BreakpointsPath(), Text(problem)));
        }
    }
    Q_EMIT BreakpointsChanged();
}

void CSimulationController::WriteBreakpointsFile()
{
    if (mDocument.GetPathName().isEmpty())
        return;
    if (mBreakpoints.IsEmpty())
    {
        QFile::remove(BreakpointsPath());
        return;
    }
    std::string error;
    if (!SaveTextToFile(mBreakpoints.Write(), BreakpointsPath().toStdString(), error))
        Q_EMIT Message(Text(error));
}
