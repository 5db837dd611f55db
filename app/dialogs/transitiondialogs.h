#pragma once

#include "app/dialogs/dialogframe.h"

#include <QString>

#include <memory>

class CNumberField;
class QComboBox;
class cComparitorTransition;
class cState;
class cStateMachine;
class cTransition;

// The target box, the operator box and the threshold field that the Add
// Transition and Transition Properties dialogs share.
class CTransitionDialogBase : public CDialogFrame
{
    Q_OBJECT

protected:
    CTransitionDialogBase(const QString& caption, cStateMachine& machine, const std::shared_ptr<cState>& source,
                          QWidget* parent);

    void ShowFields(const QString& operatorText, float threshold);
    // The target, the operator text and the threshold, once all are valid;
    // otherwise the user has been told why and the focus is on the field to
    // mend.
    bool ReadFields(std::shared_ptr<cState>& target, QString& operatorText, float& threshold);

    cStateMachine& mMachine;
    std::shared_ptr<cState> mSource;
    QComboBox* mTargetBox;
    QComboBox* mOperatorBox;
    CNumberField* mThresholdEdit;
};

// Asks for a new comparator transition's target, operator and threshold;
// the opener makes the transition.
class CAddTransitionDialog : public CTransitionDialogBase
{
    Q_OBJECT

public:
    CAddTransitionDialog(cStateMachine& machine, const std::shared_ptr<cState>& source, QWidget* parent);

    // After OK: never empty.
    const std::shared_ptr<cState>& GetTargetState() const { return mTarget; }
    // After OK: one of OperatorTexts().
    const QString& GetOperatorText() const { return mOperatorText; }
    float GetThreshold() const { return mThreshold; }

private:
    void OnOK() override;

    std::shared_ptr<cState> mTarget;
    QString mOperatorText = QStringLiteral("<");
    float mThreshold = 0;
};

// Edits a comparator transition: its target, operator and threshold. On OK
// it makes the replacement, for the opener to put into the edited
// transition's place in the source's list. A transition that leads back to
// its source keeps that target unless the user picks another.
class CTransitionPropertiesDialog : public CTransitionDialogBase
{
    Q_OBJECT

public:
    CTransitionPropertiesDialog(cStateMachine& machine, const std::shared_ptr<cState>& source,
                                const std::shared_ptr<cTransition>& transition, QWidget* parent);

    // Before OK the edited transition, after OK its replacement.
    const std::shared_ptr<cTransition>& GetTransition() const { return mTransition; }

private:
    void OnOK() override;

    std::shared_ptr<cTransition> mTransition;
};
