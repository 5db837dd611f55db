/*
 * Two dialogs over one simulation controller: a box that edits the list of value breakpoints, and
 * a prompt for the script time limit. The box keeps no conditions of its own: each change copies
 * the controller's breakpoints, alters the copy, sets it back and refills the list from the
 * controller. Row order therefore matches condition order, which removal depends on. The prompt
 * writes its value back only when accepted.
 */
#include "app/simulation/simulationdialogs.h"

#include "app/simulation/simulationcontroller.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

CBreakpointsDialog::CBreakpointsDialog(CSimulationController& simulation, QWidget* parent)
    : QDialog(parent), mSimulation(simulation)
{
    setObjectName("breakpointsdialog");
    setWindowTitle(tr("Breakpoints"));

    auto* listLabel = new QLabel(tr("&Conditions:"), this);
    mList = new QListWidget(this);
    mList->setObjectName("conditions");
    listLabel->setBuddy(mList);

    auto* conditionLabel = new QLabel(tr("&New condition (NAME OP NUMBER):"), this);
    mCondition = new QLineEdit(this);
    mCondition->setObjectName("condition");
    conditionLabel->setBuddy(mCondition);
    auto* add = new QPushButton(tr("&Add"), this);
    add->setObjectName("add");
    mRemove = new QPushButton(tr("&Remove"), this);
    mRemove->setObjectName("remove");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);

    // Created without a parent; addLayout below hands it to the dialog's layout, which then owns
    // it.
    auto* row = new QHBoxLayout;
    row->addWidget(mCondition, 1);
    row->addWidget(add);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addWidget(mList);
    layout->addWidget(mRemove, 0, Qt::AlignRight);
    layout->addWidget(conditionLabel);
    layout->addLayout(row);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &CBreakpointsDialog::OnAdd);
    connect(mCondition, &QLineEdit::returnPressed, this, &CBreakpointsDialog::OnAdd);
    connect(mRemove, &QPushButton::clicked, this, &CBreakpointsDialog::OnRemove);
    // Close has the reject role, so this is the signal it raises. Nothing is undone by it, as each
    // add or remove has already reached the controller.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mList, &QListWidget::currentRowChanged, this, [this](int row) { mRemove->setEnabled(row >= 0); });
    // Return in the field adds the condition rather than closing the box.
    add->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    Fill();
}

void CBreakpointsDialog::Fill()
{
    mList->clear();
    for (const cValueBreakpoint& condition : mSimulation.GetBreakpoints().GetConditions())
        mList->addItem(QString::fromStdString(condition.GetText()));
    // The refilled list has no current row, so Remove stays off until one is picked and
    // currentRowChanged turns it on.
    mRemove->setEnabled(false);
}

void CBreakpointsDialog::OnAdd()
{
    cValueBreakpoint condition;
    std::string problem;
    // Names are checked against the trace's columns, the state names taken when the trace last
    // began.
    if (!ParseValueBreakpoint(mCondition->text().toStdString(), mSimulation.GetSimulator().GetTrace().GetNames(),
                              condition, problem))
    {
        QMessageBox::warning(this, tr("Breakpoints"), QString::fromStdString(problem));
        mCondition->setFocus();
        mCondition->selectAll();
        return;
    }
    cBreakpoints breakpoints = mSimulation.GetBreakpoints();
    breakpoints.AddCondition(condition);
    mSimulation.SetBreakpoints(breakpoints);
    mCondition->clear();
    Fill();
}

void CBreakpointsDialog::OnRemove()
{
    // The row is -1 when none is current; cast to size_t, that would become a huge index.
    const int row = mList->currentRow();
    if (row < 0)
        return;
    cBreakpoints breakpoints = mSimulation.GetBreakpoints();
    breakpoints.RemoveCondition(static_cast<std::size_t>(row));
    mSimulation.SetBreakpoints(breakpoints);
    Fill();
}

bool AskScriptTimeLimit(CSimulationController& simulation, QWidget* parent)
{
    QInputDialog dialog(parent);
    dialog.setObjectName("timelimitdialog");
    dialog.setWindowTitle(QObject::tr("Script Time Limit"));
    dialog.setLabelText(QObject::tr("&Seconds a script may run in one step:"));
    dialog.setInputMode(QInputDialog::DoubleInput);
    dialog.setDoubleDecimals(1);
    // Set before the value, because the spin box clamps a value to the range in force: a limit of
    // 5000 shows as 3600. The single decimal also rounds, so 2.34 shows, and is accepted, as 2.3.
    dialog.setDoubleRange(0.1, 3600);
    dialog.setDoubleValue(simulation.GetTimeLimit());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    simulation.SetTimeLimit(dialog.doubleValue());
    return true;
}
