/*
 * Lays out a name and a value field above a centred row of OK and Cancel, and checks the input
 * when OK is pressed. The number is read first, then the name is tested for being empty, reserved
 * or already taken; the first failure is reported and ends the attempt with the dialog still open.
 * The results are stored just before accept, so the opener should read them only after an accepted
 * dialog.
 */
#include "app/dialogs/addstatedialog.h"

#include "app/dialogs/numberfield.h"
#include "app/dialogs/statenames.h"
#include "model/statemachine.h"

#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

CAddStateDialog::CAddStateDialog(const cStateMachine& machine, QWidget* parent)
    : CDialogFrame(parent), mMachine(machine), mNameEdit(new QLineEdit(this)), mValueEdit(new CNumberField(this))
{
    setWindowTitle(tr("Add State"));
    Size(mNameEdit, 1002, 124, 14);
    Size(mValueEdit, 1003, 60, 14);
    mValueEdit->SetValue(mInitialValue);

    auto* fields = new QGridLayout;
    fields->addWidget(Label(tr("&Name:"), mNameEdit), 0, 0);
    fields->addWidget(mNameEdit, 0, 1);
    fields->addWidget(Label(tr("&Initial Value:"), mValueEdit), 1, 0);
    fields->addWidget(mValueEdit, 1, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeOkButton());
    buttons->addSpacing(DluX(16));
    buttons->addWidget(MakeCancelButton());
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(DluY(8));
    layout->addLayout(buttons);
    setMinimumWidth(DluX(186));
    mNameEdit->setFocus();
}

void CAddStateDialog::OnOK()
{
    float value = mInitialValue;
    if (!mValueEdit->ReadValue(value))
        return;
    // Blanks are removed before the tests, so a name of nothing but blanks counts as empty, and
    // the duplicate search uses the same form that is stored.
    const QString name = RemoveNameBlanks(mNameEdit->text());
    if (name.isEmpty())
    {
        Warn(tr("Invalid State Name"), tr("The state must have a name."), mNameEdit);
        return;
    }
    if (IsReservedStateName(name))
    {
        Warn(tr("Invalid State Name"), tr("A state can't be named <states>, </states>, <state> or </state>."),
             mNameEdit);
        return;
    }
    // The machine is held by reference and searched at each OK, so it must outlive the dialog.
    if (mMachine.FindStateByName(name.toStdString()))
    {
        Warn(tr("State Already Exists"), tr("There already exists a state by that name."), mNameEdit);
        return;
    }
    mName = name.toStdString();
    mInitialValue = value;
    accept();
}
