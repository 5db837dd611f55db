#include "app/dialogs/dialogframe.h"

#include "model/state.h"
#include "model/statemachine.h"

#include <QComboBox>
#include <QCompleter>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

CDialogFrame::CDialogFrame(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

int CDialogFrame::DluX(int units) const
{
    // Adding 2 before dividing by 4 rounds to the nearest pixel: 50 units at an average width of 7
    // give 352 / 4 = 88, for an exact 87.5.
    return (units * fontMetrics().averageCharWidth() + 2) / 4;
}

int CDialogFrame::DluY(int units) const
{
    return (units * fontMetrics().height() + 4) / 8;
}

void CDialogFrame::Size(QWidget* control, int id, int width, int height) const
{
    control->setObjectName(QString::number(id));
    control->setMinimumWidth(DluX(width));
    // A height of 0 leaves the control at its natural height, as the action type box does.
    if (height > 0)
        control->setMinimumHeight(DluY(height));
}

QLabel* CDialogFrame::Label(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    return label;
}

QPushButton* CDialogFrame::MakeOkButton()
{
    auto* button = new QPushButton(tr("OK"), this);
    Size(button, 1, 50, 14);
    button->setDefault(true);
    // OnOK is virtual, so connecting the base member still runs the override of the actual dialog.
    connect(button, &QPushButton::clicked, this, &CDialogFrame::OnOK);
    return button;
}

QPushButton* CDialogFrame::MakeCancelButton()
{
    auto* button = new QPushButton(tr("Cancel"), this);
    Size(button, 2, 50, 14);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

void CDialogFrame::LayOutBesideButtons(QLayout* fields, int gapUnits)
{
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(MakeOkButton());
    buttons->addWidget(MakeCancelButton());
    buttons->addStretch();

    // This installs the layout on the dialog itself, so it must run only once per dialog.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addSpacing(DluX(gapUnits));
    layout->addLayout(buttons);
    setMinimumWidth(DluX(186));
}

void CDialogFrame::Warn(const QString& caption, const QString& text, QWidget* focusTo)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, this);
    box.exec();
    if (focusTo)
        focusTo->setFocus(Qt::OtherFocusReason);
}

void FillChoiceBox(QComboBox& box, const QStringList& choices)
{
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    box.addItems(choices);
    // Typing completes to the first choice the text begins: a choice that is
    // the beginning of a later one (">" of ">=") comes before it there, so
    // that the exact text typed is what is chosen.
    QStringList completions;
    for (const QString& choice : choices)
    {
        const auto longer = std::find_if(completions.begin(), completions.end(),
                                         [&choice](const QString& other) { return other.startsWith(choice); });
        completions.insert(longer, choice);
    }
    auto* completer = new QCompleter(completions, &box);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    box.setCompleter(completer);
}

void ShowChoice(QComboBox& box, const QString& text)
{
    const int index = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box.setCurrentIndex(index);
    else
        box.setEditText(text);
}

void FillTargetList(QComboBox& box, const cStateMachine& machine, const cState* source)
{
    std::vector<const cState*> targets;
    for (const std::shared_ptr<cState>& state : machine.GetStates())
        if (state.get() != source)
            targets.push_back(state.get());
    // The stable sort keeps names that differ only in letter case in the machine's order.
    std::stable_sort(targets.begin(), targets.end(), [](const cState* a, const cState* b) {
        return QString::fromStdString(a->GetName()).compare(QString::fromStdString(b->GetName()), Qt::CaseInsensitive) <
               0;
    });
    for (const cState* state : targets)
        box.addItem(QString::fromStdString(state->GetName()), QVariant::fromValue(reinterpret_cast<quintptr>(state)));
}

const cState* TargetOf(const QComboBox& box)
{
    if (box.currentIndex() < 0)
        return nullptr;
    return reinterpret_cast<const cState*>(box.currentData().value<quintptr>());
}
