#include "app/insightcommands.h"

#include "app/commands.h"
#include "app/dialogs/checkmachinedialog.h"
#include "app/mainframe.h"
#include "app/simulation/simulationcontroller.h"
#include "app/simulation/simulator.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"

#include "model/coverage.h"
#include "model/machinecheck.h"
#include "model/state.h"
#include "model/transition.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

#include <memory>

CInsightCommands::CInsightCommands(CMainFrame& frame, CStateMachineDoc& document)
    : QObject(&frame), mFrame(frame), mDocument(document)
{
    QAction* coverage = mFrame.GetCommandAction(cmd::ID_VIEW_COVERAGE);
    coverage->setCheckable(true);
    coverage->setChecked(false);
    mCoveragePane = new QLabel(mFrame.statusBar());
    mCoveragePane->setObjectName("coveragepane");
    mCoveragePane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    mFrame.statusBar()->addPermanentWidget(mCoveragePane);
    mCoveragePane->hide();
    connect(mFrame.GetSimulation(), &CSimulationController::TraceChanged, this, [this] {
        if (mCoverageShown)
            UpdateCoverage();
    });
}

bool CInsightCommands::OnCommand(int id)
{
    switch (id)
    {
    case cmd::ID_VIEW_COVERAGE:
        SetCoverageShown(!mCoverageShown);
        return true;
    case cmd::ID_MACHINE_CHECK:
        OnCheckMachine();
        return true;
    default:
        return false;
    }
}

void CInsightCommands::SetCoverageShown(bool shown)
{
    mCoverageShown = shown;
    mFrame.GetCommandAction(cmd::ID_VIEW_COVERAGE)->setChecked(shown);
    mCoveragePane->setVisible(shown);
    if (shown)
        UpdateCoverage();
    else
        mFrame.GetMachineView()->SetCoverage(nullptr);
}

void CInsightCommands::UpdateCoverage()
{
    auto coverage = std::make_shared<const cCoverage>(mFrame.GetSimulation()->GetSimulator().GetCoverage());
    mCoveragePane->setText(tr("Coverage: %1 of %2 states, %3 of %4 transitions")
                               .arg(coverage->StatesEntered())
                               .arg(coverage->StateCount())
                               .arg(coverage->TransitionsFired())
                               .arg(coverage->TransitionCount()));
    mFrame.GetMachineView()->SetCoverage(std::move(coverage));
}

void CInsightCommands::OnCheckMachine()
{
    CCheckMachineDialog dialog(
        CheckMachine(*mDocument.GetStateMachine()), [this](const cMachineFinding& finding) { ShowFinding(finding); },
        &mFrame);
    dialog.exec();
}

void CInsightCommands::ShowFinding(const cMachineFinding& finding)
{
    const cObject* item = finding.transition != nullptr ? static_cast<const cObject*>(finding.transition)
                                                        : static_cast<const cObject*>(finding.state);
    mFrame.GetTreeView()->SelectReferent(item);
    // The graph selects states only: a transition shows as its source.
    if (finding.state != nullptr)
        mFrame.GetMachineView()->SelectState(finding.state->GetName());
}
