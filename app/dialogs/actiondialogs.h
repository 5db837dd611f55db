#pragma once

#include "app/dialogs/dialogframe.h"
#include "model/modeltypes.h"

#include <QString>

#include <memory>

class CNumberField;
class QComboBox;

// The action type box and the parameter field that the Add Action and
// Action Properties dialogs share.
class CActionDialogBase : public CDialogFrame
{
    Q_OBJECT

protected:
    CActionDialogBase(const QString& caption, QWidget* parent);

    void ShowFields(const QString& typeText, float parameter);
    // The type text and the parameter, once both are valid; otherwise the
    // user has been told why and the focus is on the field to mend.
    bool ReadFields(QString& typeText, float& parameter);

    QComboBox* mTypeBox;
    CNumberField* mParameterEdit;
};

// Asks for a new action's type and parameter; the opener makes the action.
class CAddActionDialog : public CActionDialogBase
{
    Q_OBJECT

public:
    explicit CAddActionDialog(QWidget* parent);

    // After OK: one of ActionTypeTexts(), and the parameter.
    const QString& GetTypeText() const { return mTypeText; }
    float GetParameter() const { return mParameter; }

private:
    void OnOK() override;

    QString mTypeText = QStringLiteral("Add");
    float mParameter = 0;
};

// Edits an arithmetic action: its type (which may change its kind) and its
// parameter. On OK it makes the replacement, for the opener to put into the
// edited action's place in its list.
class CActionPropertiesDialog : public CActionDialogBase
{
    Q_OBJECT

public:
    CActionPropertiesDialog(const std::shared_ptr<cState>& state, const std::shared_ptr<cAction>& action,
                            QWidget* parent);

    // Before OK the edited action, after OK its replacement.
    const std::shared_ptr<cAction>& GetAction() const { return mAction; }

private:
    void OnOK() override;

    std::shared_ptr<cState> mState;
    std::shared_ptr<cAction> mAction;
};
