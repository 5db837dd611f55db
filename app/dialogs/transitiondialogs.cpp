/*
 * Builds the fields the two transition dialogs share and reads them back as one checked set. A
 * derived constructor selects the target first and then calls ShowFields for the rest; its OnOK
 * calls ReadFields and accepts only on success. The add dialog keeps the three values for its
 * opener, while the properties dialog builds a new transition from them and leaves the edited one
 * untouched.
 */
#include "app/dialogs/transitiondialogs.h"

#include "app/dialogs/itemkinds.h"
#include "app/dialogs/numberfield.h"
#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

CTransitionDialogBase::CTransitionDialogBase(const QString& caption, cStateMachine& machine,
                                             const std::shared_ptr<cState>& source, QWidget* parent)
    : CDialogFrame(parent), mMachine(machine), mSource(source), mTargetBox(new QComboBox(this)),
      mOperatorBox(new QComboBox(this)), mThresholdEdit(new CNumberField(this))
{
    setWindowTitle(caption);
    // A plain list: a typed name would leave another entry current.
    FillTargetList(*mTargetBox, machine, source.get());
    Size(mTargetBox, 1014, 101, 0);
    FillChoiceBox(*mOperatorBox, OperatorTexts());
    Size(mOperatorBox, 1015, 48, 0);
    Size(mThresholdEdit, 1016, 71, 14);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(DluY(2));
    fields->addWidget(Label(tr("&Target State:"), mTargetBox));
    fields->addWidget(mTargetBox, 0, Qt::AlignLeft);
    fields->addSpacing(DluY(3));
    fields->addWidget(Label(tr("Transition T&ype:"), mOperatorBox));
    fields->addWidget(mOperatorBox, 0, Qt::AlignLeft);
    fields->addSpacing(DluY(3));
    fields->addWidget(Label(tr("T&hreshold:"), mThresholdEdit));
    fields->addWidget(mThresholdEdit, 0, Qt::AlignLeft);
    fields->addStretch();
    LayOutBesideButtons(fields, 20);
}

void CTransitionDialogBase::ShowFields(const QString& operatorText, float threshold)
{
    ShowChoice(*mOperatorBox, operatorText);
    mThresholdEdit->SetValue(threshold);
    mTargetBox->setFocus();
}

bool CTransitionDialogBase::ReadFields(std::shared_ptr<cState>& target, QString& operatorText, float& threshold)
{
    // Works on local copies and writes the three results only after the last check, so a failed
    // attempt leaves the caller's values as they were.
    float value = threshold;
    if (!mThresholdEdit->ReadValue(value))
        return false;
    const QString text = mOperatorBox->currentText();
    if (!OperatorTexts().contains(text))
    {
        Warn(tr("Invalid Transition Type"), tr("Choose a transition type from the list."), mOperatorBox);
        return false;
    }
    // The entry's stored target is looked up in the machine, which yields a shared pointer to the
    // state.
    std::shared_ptr<cState> chosen = mMachine.FindState(TargetOf(*mTargetBox));
    if (!chosen)
    {
        Warn(tr("Invalid Target State"), tr("Choose a target state from the list."), mTargetBox);
        return false;
    }
    target = std::move(chosen);
    operatorText = text;
    threshold = value;
    return true;
}

CAddTransitionDialog::CAddTransitionDialog(cStateMachine& machine, const std::shared_ptr<cState>& source,
                                           QWidget* parent)
    : CTransitionDialogBase(tr("Add Transition"), machine, source, parent)
{
    // The box is empty when there is no state to offer, and -1 then stands for no choice.
    mTargetBox->setCurrentIndex(mTargetBox->count() > 0 ? 0 : -1);
    ShowFields(mOperatorText, mThreshold);
}

void CAddTransitionDialog::OnOK()
{
    // The members serve as starting values and as results: ReadFields overwrites them once
    // everything is valid.
    if (ReadFields(mTarget, mOperatorText, mThreshold))
        accept();
}

CTransitionPropertiesDialog::CTransitionPropertiesDialog(cStateMachine& machine, const std::shared_ptr<cState>& source,
                                                         const std::shared_ptr<cTransition>& transition,
                                                         QWidget* parent)
    : CTransitionDialogBase(tr("Transition Properties"), machine, source, parent), mTransition(transition)
{
    const std::shared_ptr<cState> target = transition->LockTargetState();
    // Has to come before the search below, which could not find the source otherwise.
    if (target && target == source)
    {
        // The list never offers the source; the transition keeps leading
        // there unless the user picks another entry.
        mTargetBox->insertItem(0, tr("(unchanged: %1)").arg(QString::fromStdString(source->GetName())),
                               QVariant::fromValue(reinterpret_cast<quintptr>(source.get())));
    }
    // Matches by address, not by name. A target that no longer exists is not found, and the first
    // entry is chosen instead, or none if the box is empty.
    const int targetIndex = mTargetBox->findData(QVariant::fromValue(reinterpret_cast<quintptr>(target.get())));
    mTargetBox->setCurrentIndex(targetIndex >= 0 ? targetIndex : (mTargetBox->count() > 0 ? 0 : -1));

    const std::string description = transition->GetDescription();
    // The operator is taken from the description as the word before the first blank: "< 5" gives
    // "<". Without a blank the text stays empty.
    const auto blank = description.find(' ');
    const QString operatorText =
        blank == std::string::npos ? QString() : QString::fromStdString(description.substr(0, blank));
    // A transition of another kind has no threshold to read, so the field starts at 0.
    const auto* comparitorTransition = dynamic_cast<const cComparitorTransition*>(transition.get());
    ShowFields(operatorText, comparitorTransition ? comparitorTransition->GetThreshold() : 0.0f);
}

void CTransitionPropertiesDialog::OnOK()
{
    std::shared_ptr<cState> target;
    QString operatorText;
    float threshold = 0;
    if (const auto* comparitorTransition = dynamic_cast<const cComparitorTransition*>(mTransition.get()))
        threshold = comparitorTransition->GetThreshold();
    if (!ReadFields(target, operatorText, threshold))
        return;
    // From here GetTransition gives the replacement. It is a comparator transition whatever kind
    // the edited one was.
    mTransition = std::make_shared<cComparitorTransition>(mSource, target, threshold, CreateComparitor(operatorText));
    accept();
}
