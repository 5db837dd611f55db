#pragma once

#include <QDialog>

class CSimulationController;
class QLineEdit;
class QListWidget;
class QPushButton;

// Machine > Breakpoints...: lists the value conditions, adds one typed as
// NAME OP NUMBER ("Idle > 10") and removes the selected one. A condition that
// names no state of the machine, or whose operator or number cannot be read,
// is refused with a message and stays in the field to be mended.
class CBreakpointsDialog : public QDialog
{
    Q_OBJECT

public:
    CBreakpointsDialog(CSimulationController& simulation, QWidget* parent);

private:
    void OnAdd();
    void OnRemove();
    void Fill();

    CSimulationController& mSimulation;
    QListWidget* mList = nullptr;
    QLineEdit* mCondition = nullptr;
    QPushButton* mRemove = nullptr;
};

// Machine > Script Time Limit...: asks for the seconds a script may run in
// one step; false when the user cancelled.
bool AskScriptTimeLimit(CSimulationController& simulation, QWidget* parent);
