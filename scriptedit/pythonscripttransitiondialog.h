#pragma once

#include "scriptedit/pythonscriptdialog.h"

#include <memory>

class cState;
class cStateMachine;
class QComboBox;

// The editor of a scripted transition's script ("Python Scripted Transition
// Editor"), with the list of states it may lead to: every state of the
// machine but the source, sorted by name ignoring case. Opened empty, it
// shows the transition template and the name "YourNewTransitionName".
//
// OK gives the chosen target. When no entry is chosen (the target of an
// existing self-transition is never listed) the target set before DoModal
// stays; with no target at all, OK is refused with a warning.
class cPythonScriptTransitionDialog : public cPythonScriptDialog
{
    Q_OBJECT

public:
    // The machine is borrowed for the dialog's life.
    cPythonScriptTransitionDialog(cStateMachine* machine, std::shared_ptr<cState> source, QWidget* parent = nullptr);
    ~cPythonScriptTransitionDialog() override;

    const std::shared_ptr<cState>& GetTargetState() const { return mTarget; }
    void SetTargetState(std::shared_ptr<cState> target) { mTarget = std::move(target); }

protected:
    void OnInitTargets() override;
    QWidget* ControlAfterName() const override;
    void ReadTarget() override;
    bool CheckTarget() override;

private:
    cStateMachine* mMachine;
    std::shared_ptr<cState> mSource;
    std::shared_ptr<cState> mTarget;
    QComboBox* mTargetList = nullptr;
};
