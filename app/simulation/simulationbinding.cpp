#include "app/simulation/simulationbinding.h"

#include "app/simulation/simulationcontroller.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

CSimulationBinding::CSimulationBinding(CSimulationController& simulation, QObject* parent)
    : QObject(parent), mSimulation(simulation)
{
    connect(&mSimulation, &CSimulationController::StatusChanged, this, &CSimulationBinding::Update);
}

void CSimulationBinding::AttachStatusBar(QStatusBar* bar)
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
    connect(&mSimulation, &CSimulationController::Message, bar, [bar](const QString& text) { bar->showMessage(text); });
    Update();
}

void CSimulationBinding::BindActions(QAction* run, QAction* stepBack, const std::map<int, QAction*>& speeds)
{
    mRunAction = run;
    mRunShown = -1;
    mStepBackAction = stepBack;
    mSpeedActions = speeds;
    for (const auto& [speed, action] : mSpeedActions)
        action->setCheckable(true);
    Update();
}

void CSimulationBinding::AddPaneKeys(QWidget* pane)
{
    const auto key = [this, pane](Qt::Key key, void (CSimulationController::*command)()) {
        auto* action = new QAction(pane);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, &mSimulation, command);
        pane->addAction(action);
    };
    key(Qt::Key_Space, &CSimulationController::ToggleRun);
    key(Qt::Key_Right, &CSimulationController::Advance);
    key(Qt::Key_Left, &CSimulationController::StepBack);
    key(Qt::Key_Home, &CSimulationController::Reset);
}

void CSimulationBinding::AddStopKey(QWidget* window)
{
    mStopKey = new QAction(window);
    mStopKey->setObjectName("stopstep");
    mStopKey->setShortcut(QKeySequence(Qt::Key_Escape));
    // Enabled only while a step runs that Esc can still stop, so that Esc
    // means what it always means the rest of the time.
    mStopKey->setEnabled(false);
    connect(mStopKey, &QAction::triggered, &mSimulation, &CSimulationController::StopStep);
    window->addAction(mStopKey);
    Update();
}

void CSimulationBinding::Update()
{
    const bool running = mSimulation.IsRunning();
    if (mStepPane)
    {
        mStepPane->setText(mSimulation.GetStepText());
        // The transition the last step took; no tip after a step that took none.
        const cTrace& shown = mSimulation.GetShownTrace();
        mStepPane->setToolTip(shown.IsEmpty() ? QString() : QString::fromStdString(shown.FiredCaption(shown.Back())));
    }
    if (mRatePane)
        mRatePane->setText(mSimulation.GetRateText());
    if (mRunAction && mRunShown != static_cast<int>(running))
    {
        mRunShown = static_cast<int>(running);
        mRunAction->setText(running ? tr("&Pause") : tr("R&un"));
        mRunAction->setToolTip(running ? tr("Pause") : tr("Run"));
        mRunAction->setIcon(running ? mPauseIcon : mRunIcon);
        mRunAction->setShortcut(QKeySequence(Qt::Key_F5));
    }
    if (mStepBackAction)
        mStepBackAction->setEnabled(mSimulation.CanStepBack());
    for (const auto& [speed, action] : mSpeedActions)
        action->setChecked(speed == mSimulation.GetSpeed());
    if (mStopKey)
        mStopKey->setEnabled(mSimulation.IsBusy() && !mSimulation.DoesNotAnswer());
}
