#pragma once

#include "app/dialogs/dialogframe.h"
#include "app/dialogs/stateedits.h"

#include <functional>
#include <memory>

class CNumberField;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class cObject;
class cStateMachine;

// Edits one state in one place: its name and initial value, its three
// action lists (one shown at a time) and its transitions. Changes to the
// lists (adding, moving, editing entries) are made in the state at once,
// through changes, and stay whether the dialog ends with OK or
// Cancel; the name and the initial value wait for OK.
class CStatePropertiesDialog : public CDialogFrame
{
    Q_OBJECT

public:
    // changes receives every change as it is made; showScriptError shows
    // the pending script error when a scripted item cannot be re-created.
    CStatePropertiesDialog(cStateMachine& machine, const std::shared_ptr<cState>& state, CStateEdits& changes,
                           std::function<void()> showScriptError, QWidget* parent);

private:
    void OnOK() override;

    void SetActionViewMode(ActionListKind mode);
    void RefillActions();
    void UpdateActionButtons();
    void UpdateTransitionButtons();
    void MoveAction(bool up);
    void MoveTransition(bool up);
    void OnAddAction();
    void OnAddTransition();
    void OnActionProperties();
    void OnTransitionProperties();
    // The model item of the selected entry of a list box; null for none.
    cObject* SelectedItem(const QListWidget& list) const;
    void SetActionEntry(int row, const cAction& action);
    void SetTransitionEntry(int row, const cTransition& transition);
    QPushButton* MakeButton(const QString& text, int id, int width, int height);
    QPushButton* MakeArrow(bool up, int id, const QString& name);

    cStateMachine& mMachine;
    std::shared_ptr<cState> mState;
    CStateEdits& mChanges;
    std::function<void()> mShowScriptError;
    ActionListKind mMode = ActionListKind::Enter;

    QLineEdit* mNameEdit;
    CNumberField* mValueEdit;
    QRadioButton* mEnterRadio;
    QRadioButton* mIterateRadio;
    QRadioButton* mExitRadio;
    QListWidget* mActionList;
    QListWidget* mTransitionList;
    QPushButton* mActionUp;
    QPushButton* mActionDown;
    QPushButton* mTransitionUp;
    QPushButton* mTransitionDown;
    QPushButton* mActionProperties;
    QPushButton* mTransitionProperties;
};
