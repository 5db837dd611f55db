#include "app/simulation/simulationcontroller.h"

#include "app/statemachinedoc.h"
#include "model/safesave.h"
#include "model/statemachine.h"
#include "scripting/pythonscriptengine.h"
#include "scripting/scripttimelimit.h"

#include <QAction>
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

// A run as fast as possible steps for this long between looks at the event
// queue, so that keys, clicks and paints are never kept waiting.
constexpr int kBatchMilliseconds = 15;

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
    // A machine saved under a new name takes its breakpoints along.
    connect(&mDocument, &CDocument::TitleChanged, this, [this] {
        if (!mDocument.GetPathName().isEmpty() && !mBreakpoints.IsEmpty() && !QFile::exists(BreakpointsPath()))
            WriteBreakpointsFile();
    });
    SetDocument(&mDocument);
    mSimulator.SetMachine(mDocument.GetStateMachine());
}

CSimulationController::~CSimulationController()
{
    mTimer.stop();
}

bool CSimulationController::RunGuarded(const std::function<void()>& work, std::string& errorText) const
{
    try
    {
        const cScriptTimeLimit limit(mTimeLimitSeconds);
        work();
        return true;
    }
    catch (const boost::python::error_already_set&)
    {
        errorText = cPythonScriptEngine::GetInstance().GetErrorText();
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

void CSimulationController::Reset()
{
    Pause();
    std::string errorText;
    AfterStep(mSimulator.Reset(errorText), errorText);
}

void CSimulationController::ResetAllValues()
{
    Pause();
    std::string errorText;
    AfterStep(mSimulator.ResetAllValues(errorText), errorText);
}

void CSimulationController::Advance()
{
    Pause();
    std::string errorText;
    AfterStep(mSimulator.Advance(errorText), errorText);
}

void CSimulationController::StepBack()
{
    Pause();
    std::string errorText;
    if (!mSimulator.StepBack(errorText))
    {
        if (!errorText.empty())
            Q_EMIT ScriptFailed(Text(errorText));
        UpdateActions();
        return;
    }
    AfterStep(true, std::string());
}

void CSimulationController::AfterStep(bool ran, const std::string& errorText)
{
    Q_EMIT Refresh();
    Q_EMIT TraceChanged();
    UpdateStatus();
    UpdateActions();
    if (mSimulator.GetHistory().IsOff())
        Q_EMIT Message(Text(mSimulator.GetHistory().GetProblem()));
    if (!ran)
        Q_EMIT ScriptFailed(Text(errorText));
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
    if (mRunning || !mSimulator.GetMachine())
        return;
    mRunning = true;
    mRateSteps = 0;
    mRate = 0;
    mRateClock.start();
    mSinceRefresh.start();
    mTimer.start(mSpeed > 0 ? 1000 / mSpeed : 0);
    UpdateActions();
    UpdateStatus();
    Q_EMIT RunningChanged(true);
}

void CSimulationController::Pause(const QString& why)
{
    if (!mRunning)
        return;
    mRunning = false;
    mTimer.stop();
    UpdateActions();
    UpdateStatus();
    if (!why.isEmpty())
        Q_EMIT Message(why);
    Q_EMIT RunningChanged(false);
}

bool CSimulationController::RunStep()
{
    const cTrace& trace = mSimulator.GetTrace();
    const bool watch = !mBreakpoints.IsEmpty() && !trace.IsEmpty();
    const cStepRecord before = watch ? trace.GetRecords().back() : cStepRecord();
    std::string errorText;
    const bool ran = mSimulator.Advance(errorText);
    ++mRateSteps;
    if (!ran)
    {
        Pause();
        AfterStep(false, errorText);
        return false;
    }
    if (watch)
    {
        const std::string hit = mBreakpoints.Hit(trace.GetNames(), before, trace.GetRecords().back());
        if (!hit.empty())
        {
            Pause(tr("Stopped at step %1 by the breakpoint %2").arg(mSimulator.GetStep()).arg(Text(hit)));
            AfterStep(true, std::string());
            return false;
        }
    }
    return true;
}

void CSimulationController::OnTick()
{
    if (mSpeed > 0)
    {
        if (RunStep())
            AfterStep(true, std::string());
    }
    else
    {
        QElapsedTimer batch;
        batch.start();
        do
        {
            if (!RunStep())
                return;
        } while (batch.elapsed() < kBatchMilliseconds);
        if (mSinceRefresh.elapsed() >= kRefreshMilliseconds)
        {
            mSinceRefresh.start();
            AfterStep(true, std::string());
        }
    }
    if (mRateClock.elapsed() >= 500)
    {
        mRate = static_cast<double>(mRateSteps) * 1000.0 / static_cast<double>(mRateClock.elapsed());
        mRateSteps = 0;
        mRateClock.start();
        UpdateStatus();
    }
}

void CSimulationController::SetSpeed(int stepsPerSecond)
{
    if (std::find(std::begin(kSpeeds), std::end(kSpeeds), stepsPerSecond) == std::end(kSpeeds))
        return;
    mSpeed = stepsPerSecond;
    QSettings().setValue(kSpeedKey, mSpeed);
    if (mRunning)
        mTimer.start(mSpeed > 0 ? 1000 / mSpeed : 0);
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
    ReadBreakpointsFile();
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
    Q_EMIT TraceChanged();
    UpdateStatus();
    UpdateActions();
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
