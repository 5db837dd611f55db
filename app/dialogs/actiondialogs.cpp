/*
 * Builds the type box and parameter field shared by two dialogs, and turns what the user enters
 * into either a type text and a number or a finished replacement action. Both constructors fill
 * the controls through ShowFields, and both OnOK overrides read them back through ReadFields,
 * which reports a bad entry itself. The result members change only after every check has passed,
 * so a refused OK leaves the dialog open with its earlier result intact.
 */
#include "app/dialogs/actiondialogs.h"

#include "app/dialogs/itemkinds.h"
#include "app/dialogs/numberfield.h"
#include "model/action.h"
#include "model/valuebasedaction.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

CActionDialogBase::CActionDialogBase(const QString& caption, QWidget* parent)
    : CDialogFrame(parent), mTypeBox(new QComboBox(this)), mParameterEdit(new CNumberField(this))
{
    setWindowTitle(caption);
    FillChoiceBox(*mTypeBox, ActionTypeTexts());
    Size(mTypeBox, 1017, 76, 0);
    Size(mParameterEdit, 1018, 77, 14);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(DluY(2));
    fields->addWidget(Label(tr("Action &Type:"), mTypeBox));
    fields->addWidget(mTypeBox);
    fields->addSpacing(DluY(3));
    fields->addWidget(Label(tr("&Parameter:"), mParameterEdit));
    fields->addWidget(mParameterEdit);
    fields->addStretch();
    LayOutBesideButtons(fields, 40);
}

void CActionDialogBase::ShowFields(const QString& typeText, float parameter)
{
    ShowChoice(*mTypeBox, typeText);
    mParameterEdit->SetValue(parameter);
    mTypeBox->setFocus();
}

bool CActionDialogBase::ReadFields(QString& typeText, float& parameter)
{
    // The number goes into a local first, so the caller's parameter stays untouched when the type
    // text is refused afterwards.
    float value = parameter;
    if (!mParameterEdit->ReadValue(value))
        return false;
    const QString text = mTypeBox->currentText();
    // The box is editable, so its text can be anything typed. The match is exact: "add" is refused
    // where "Add" passes.
    if (!ActionTypeTexts().contains(text))
    {
        Warn(tr("Invalid Action Type"), tr("Choose an action type from the list."), mTypeBox);
        return false;
    }
    typeText = text;
    parameter = value;
    return true;
}

CAddActionDialog::CAddActionDialog(QWidget* parent) : CActionDialogBase(tr("Add Action"), parent)
{
    ShowFields(mTypeText, mParameter);
}

void CAddActionDialog::OnOK()
{
    QString typeText;
    float parameter = mParameter;
    if (!ReadFields(typeText, parameter))
        return;
    // Minus zero compares equal to 0, so a typed -0 is refused for Divide as well.
    if (typeText == "Divide" && parameter == 0)
    {
        Warn(tr("Invalid parameter."), tr("Dividing by Zero isn't allowed."), mParameterEdit);
        return;
    }
    mTypeText = typeText;
    mParameter = parameter;
    accept();
}

CActionPropertiesDialog::CActionPropertiesDialog(const std::shared_ptr<cState>& state,
                                                 const std::shared_ptr<cAction>& action, QWidget* parent)
    : CActionDialogBase(tr("Action Properties"), parent), mState(state), mAction(action)
{
    const auto* valueAction = dynamic_cast<const cValueBasedAction*>(action.get());
    // An action without a parameter of its own is shown with 0.
    ShowFields(ActionTypeText(*action), valueAction ? valueAction->GetParameter() : 0.0f);
}

void CActionPropertiesDialog::OnOK()
{
    QString typeText;
    float parameter = 0;
    const auto* valueAction = dynamic_cast<const cValueBasedAction*>(mAction.get());
    if (valueAction)
        parameter = valueAction->GetParameter();
    if (!ReadFields(typeText, parameter))
        return;
    // Editing may change the action's kind; a zero divisor is accepted here.
    mAction = CreateValueAction(typeText, mState, parameter);
    accept();
}
