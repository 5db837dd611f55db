#include "app/dialogs/statepropertiesdialog.h"

#include "app/dialogs/actiondialogs.h"
#include "app/dialogs/itemkinds.h"
#include "app/dialogs/itemproperties.h"
#include "app/dialogs/numberfield.h"
#include "app/dialogs/statenames.h"
#include "app/dialogs/transitiondialogs.h"
#include "model/action.h"
#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace
{
QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString TransitionEntry(const cTransition& transition)
{
    // The target can be gone, and the entry then ends after "to". With a description of "< 5" and
    // a target called Idle it reads "< 5 to Idle". The two-argument form of arg fills both places
    // in one pass, so a "%2" inside a description is left as text.
    const std::shared_ptr<cState> target = transition.LockTargetState();
    return QStringLiteral("%1 to %2").arg(Text(transition.GetDescription()), target ? Text(target->GetName()) : "");
}

// The parameter type matters: an action or transition pointer is converted to cObject* before it
// becomes a number, and SelectedItem turns the number back into the same type. The number owns
// nothing, so a row has to be rewritten when its item is replaced.
QVariant Address(const cObject* item)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(item));
}

// Properties wants a selected entry; up and down an entry above or below it.
void EnableListButtons(const QListWidget& list, QPushButton& properties, QPushButton& up, QPushButton& down)
{
    // The selection is asked first because a list can have a current row with nothing selected. No
    // selection gives -1, which disables all three buttons. With three entries and row 0 selected,
    // up is off and down is on, as 0 < 2.
    const int selected = list.selectedItems().isEmpty() ? -1 : list.currentRow();
    properties.setEnabled(selected >= 0);
    up.setEnabled(selected > 0);
    down.setEnabled(selected >= 0 && selected < list.count() - 1);
}

// Compares addresses, not contents, so two entries with the same description stay distinct. Gives
// -1 when the item is not in the list, which callers must check before using the result as an
// index.
template <typename List, typename Item>
int PositionOf(const List& list, const Item* item)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [item](const auto& entry) { return entry.get() == item; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}
} // namespace

CStatePropertiesDialog::CStatePropertiesDialog(cStateMachine& machine, const std::shared_ptr<cState>& state,
                                               CStateEdits& changes, std::function<void()> showScriptError,
                                               QWidget* parent)
    : CDialogFrame(parent), mMachine(machine), mState(state), mChanges(changes),
      mShowScriptError(std::move(showScriptError)), mNameEdit(new QLineEdit(this)), mValueEdit(new CNumberField(this)),
      mEnterRadio(new QRadioButton(tr("&Enter"), this)), mIterateRadio(new QRadioButton(tr("I&terate"), this)),
      mExitRadio(new QRadioButton(tr("E&xit"), this)), mActionList(new QListWidget(this)),
      mTransitionList(new QListWidget(this))
{
    setWindowTitle(tr("State Properties"));
    Size(mNameEdit, 1002, 136, 14);
    Size(mValueEdit, 1007, 67, 14);
    Size(mEnterRadio, 1026, 33, 10);
    Size(mIterateRadio, 1028, 39, 10);
    Size(mExitRadio, 1027, 28, 10);
    Size(mActionList, 1004, 102, 94);
    mActionUp = MakeArrow(true, 1019, tr("Move Action Up"));
    mActionDown = MakeArrow(false, 1020, tr("Move Action Down"));
    QPushButton* addAction = MakeButton(tr("Add &Action"), 1008, 71, 14);
    mActionProperties = MakeButton(tr("Action &Properties"), 1010, 71, 14);
    Size(mTransitionList, 1005, 102, 94);
    mTransitionUp = MakeArrow(true, 1021, tr("Move Transition Up"));
    mTransitionDown = MakeArrow(false, 1022, tr("Move Transition Down"));
    QPushButton* addTransition = MakeButton(tr("Add T&ransition"), 1009, 71, 14);
    mTransitionProperties = MakeButton(tr("Transition Pr&operties"), 1011, 71, 14);
    QPushButton* ok = MakeOkButton();
    QPushButton* cancel = MakeCancelButton();

    auto* fields = new QGridLayout;
    fields->addWidget(Label(tr("State &Name:"), mNameEdit), 0, 0);
    fields->addWidget(mNameEdit, 0, 1);
    fields->addWidget(Label(tr("&Initial Value:"), mValueEdit), 1, 0);
    fields->addWidget(mValueEdit, 1, 1, Qt::AlignLeft);
    fields->setColumnStretch(2, 1);
    fields->addWidget(ok, 0, 3);
    fields->addWidget(cancel, 1, 3);

    auto* radios = new QHBoxLayout;
    radios->addWidget(mEnterRadio);
    radios->addWidget(mIterateRadio);
    radios->addWidget(mExitRadio);
    radios->addStretch();

    auto* actionArrows = new QVBoxLayout;
    actionArrows->addWidget(mActionUp);
    actionArrows->addWidget(mActionDown);
    auto* transitionArrows = new QVBoxLayout;
    transitionArrows->addWidget(mTransitionUp);
    transitionArrows->addWidget(mTransitionDown);

    auto* actionButtons = new QVBoxLayout;
    actionButtons->addWidget(addAction, 0, Qt::AlignHCenter);
    actionButtons->addWidget(mActionProperties, 0, Qt::AlignHCenter);
    auto* transitionButtons = new QVBoxLayout;
    transitionButtons->addWidget(addTransition, 0, Qt::AlignHCenter);
    transitionButtons->addWidget(mTransitionProperties, 0, Qt::AlignHCenter);

    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(0);
    lists->addWidget(Label(tr("A&ctions:"), mActionList), 0, 0);
    lists->addLayout(radios, 1, 0);
    lists->addWidget(Label(tr("Tran&sitions:"), mTransitionList), 1, 5);
    lists->addWidget(mActionList, 2, 0);
    lists->addLayout(actionArrows, 2, 1);
    lists->setColumnMinimumWidth(2, DluX(23));
    lists->setColumnStretch(2, 1);
    lists->addLayout(transitionArrows, 2, 4);
    lists->addWidget(mTransitionList, 2, 5);
    lists->addLayout(actionButtons, 3, 0, 1, 2);
    lists->addLayout(transitionButtons, 3, 4, 1, 2);
    lists->setRowStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(lists, 1);
    setMinimumWidth(DluX(272));

    // The keyboard follows the controls in the order the user reads them.
    const std::vector<QWidget*> order{mNameEdit,
                                      mValueEdit,
                                      mEnterRadio,
                                      mIterateRadio,
                                      mExitRadio,
                                      mActionList,
                                      mActionUp,
                                      mActionDown,
                                      addAction,
                                      mActionProperties,
                                      mTransitionList,
                                      mTransitionUp,
                                      mTransitionDown,
                                      addTransition,
                                      mTransitionProperties,
                                      ok,
                                      cancel};
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(mEnterRadio, &QRadioButton::clicked, this, [this] { SetActionViewMode(ActionListKind::Enter); });
    connect(mIterateRadio, &QRadioButton::clicked, this, [this] { SetActionViewMode(ActionListKind::Iterate); });
    connect(mExitRadio, &QRadioButton::clicked, this, [this] { SetActionViewMode(ActionListKind::Exit); });
    connect(mActionList, &QListWidget::itemSelectionChanged, this, &CStatePropertiesDialog::UpdateActionButtons);
    connect(mTransitionList, &QListWidget::itemSelectionChanged, this,
            &CStatePropertiesDialog::UpdateTransitionButtons);
    connect(mActionUp, &QPushButton::clicked, this, [this] { MoveAction(true); });
    connect(mActionDown, &QPushButton::clicked, this, [this] { MoveAction(false); });
    connect(mTransitionUp, &QPushButton::clicked, this, [this] { MoveTransition(true); });
    connect(mTransitionDown, &QPushButton::clicked, this, [this] { MoveTransition(false); });
    connect(addAction, &QPushButton::clicked, this, &CStatePropertiesDialog::OnAddAction);
    connect(addTransition, &QPushButton::clicked, this, &CStatePropertiesDialog::OnAddTransition);
    connect(mActionProperties, &QPushButton::clicked, this, &CStatePropertiesDialog::OnActionProperties);
    connect(mTransitionProperties, &QPushButton::clicked, this, &CStatePropertiesDialog::OnTransitionProperties);

    mNameEdit->setText(Text(state->GetName()));
    mValueEdit->SetValue(state->GetInitialValue());
    RefillActions();
    for (const std::shared_ptr<cTransition>& transition : state->GetTransitions())
    {
        mTransitionList->addItem(QString());
        SetTransitionEntry(mTransitionList->count() - 1, *transition);
    }
    mEnterRadio->setChecked(true);
    UpdateActionButtons();
    UpdateTransitionButtons();
    mNameEdit->setFocus();
}

QPushButton* CStatePropertiesDialog::MakeButton(const QString& text, int id, int width, int height)
{
    auto* button = new QPushButton(text, this);
    Size(button, id, width, height);
    // Enter in a field presses OK, not the last button that had the focus.
    button->setAutoDefault(false);
    return button;
}

QPushButton* CStatePropertiesDialog::MakeArrow(bool up, int id, const QString& name)
{
    auto* button = MakeButton(QString(), id, 15, 45);
    button->setIcon(style()->standardIcon(up ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    button->setMaximumWidth(DluX(15));
    // The width stays fixed while the height grows, so the two arrows share the space beside their
    // list box.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The button has an icon but no text, so the name is what a screen reader and the tool tip can
    // tell the user.
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

void CStatePropertiesDialog::SetActionViewMode(ActionListKind mode)
{
    // Has to be set before RefillActions, which reads it to choose the list. From here on, moving,
    // adding and editing work on that list too.
    mMode = mode;
    mEnterRadio->setChecked(mode == ActionListKind::Enter);
    mIterateRadio->setChecked(mode == ActionListKind::Iterate);
    mExitRadio->setChecked(mode == ActionListKind::Exit);
    RefillActions();
}

void CStatePropertiesDialog::RefillActions()
{
    // Drops the old rows with their stored addresses, so that no row of the list shown before can
    // be looked up in the new one.
    mActionList->clear();
    for (const std::shared_ptr<cAction>& action : ActionListOf(*mState, mMode))
    {
        mActionList->addItem(QString());
        SetActionEntry(mActionList->count() - 1, *action);
    }
}

// Writes text and address together, so that a row cannot show one action and lead to another. The
// row must exist already, which is why callers that append first add an empty entry.
void CStatePropertiesDialog::SetActionEntry(int row, const cAction& action)
{
    QListWidgetItem* entry = mActionList->item(row);
    entry->setText(Text(action.GetDescription()));
    entry->setData(Qt::UserRole, Address(&action));
}

void CStatePropertiesDialog::SetTransitionEntry(int row, const cTransition& transition)
{
    QListWidgetItem* entry = mTransitionList->item(row);
    entry->setText(TransitionEntry(transition));
    entry->setData(Qt::UserRole, Address(&transition));
}

// The result is a bare pointer that keeps nothing alive. Callers narrow it with dynamic_cast,
// which passes null through, and then look it up in the state's list before they use it.
cObject* CStatePropertiesDialog::SelectedItem(const QListWidget& list) const
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return reinterpret_cast<cObject*>(selected.constFirst()->data(Qt::UserRole).value<quintptr>());
}

void CStatePropertiesDialog::UpdateActionButtons()
{
    EnableListButtons(*mActionList, *mActionProperties, *mActionUp, *mActionDown);
}

void CStatePropertiesDialog::UpdateTransitionButtons()
{
    EnableListButtons(*mTransitionList, *mTransitionProperties, *mTransitionUp, *mTransitionDown);
}

void CStatePropertiesDialog::MoveAction(bool up)
{
    auto* action = dynamic_cast<cAction*>(SelectedItem(*mActionList));
    if (!action)
        return;
    ActionList& list = ActionListOf(*mState, mMode);
    const int position = PositionOf(list, action);
    const int other = up ? position - 1 : position + 1;
    if (position < 0 || other < 0 || other >= static_cast<int>(list.size()))
        return;
    mChanges.SwapActions(mMode, static_cast<std::size_t>(std::min(position, other)));
    SetActionEntry(position, *list[static_cast<std::size_t>(position)]);
    SetActionEntry(other, *list[static_cast<std::size_t>(other)]);
    mActionList->clearSelection();
    mActionList->setCurrentRow(-1);
}

void CStatePropertiesDialog::MoveTransition(bool up)
{
    auto* transition = dynamic_cast<cTransition*>(SelectedItem(*mTransitionList));
    if (!transition)
        return;
    TransitionList& list = mState->GetTransitions();
    const int position = PositionOf(list, transition);
    const int other = up ? position - 1 : position + 1;
    if (position < 0 || other < 0 || other >= static_cast<int>(list.size()))
        return;
    mChanges.SwapTransitions(static_cast<std::size_t>(std::min(position, other)));
    SetTransitionEntry(position, *list[static_cast<std::size_t>(position)]);
    SetTransitionEntry(other, *list[static_cast<std::size_t>(other)]);
    mTransitionList->clearSelection();
    mTransitionList->setCurrentRow(-1);
}

void CStatePropertiesDialog::OnAddAction()
{
    CAddActionDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::shared_ptr<cAction> action = CreateValueAction(dialog.GetTypeText(), mState, dialog.GetParameter());
    mChanges.AddAction(mMode, action);
    mActionList->addItem(QString());
    SetActionEntry(mActionList->count() - 1, *action);
}

void CStatePropertiesDialog::OnAddTransition()
{
    CAddTransitionDialog dialog(mMachine, mState, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto transition = std::make_shared<cComparitorTransition>(mState, dialog.GetTargetState(), dialog.GetThreshold(),
                                                              CreateComparitor(dialog.GetOperatorText()));
    mChanges.AddTransition(transition);
    mTransitionList->addItem(QString());
    SetTransitionEntry(mTransitionList->count() - 1, *transition);
}

void CStatePropertiesDialog::OnActionProperties()
{
    auto* selected = dynamic_cast<cAction*>(SelectedItem(*mActionList));
    if (!selected)
        return;
    ActionList& list = ActionListOf(*mState, mMode);
    const std::shared_ptr<cAction> action = mState->FindAction(selected, list);
    const int row = PositionOf(list, selected);
    if (!action || row < 0)
        return;

    const std::shared_ptr<cAction> replacement = EditActionProperties(this, mState, action, mShowScriptError);
    if (!replacement)
        return;
    mChanges.ReplaceAction(mMode, action, replacement);
    SetActionEntry(row, *replacement);
}

void CStatePropertiesDialog::OnTransitionProperties()
{
    auto* selected = dynamic_cast<cTransition*>(SelectedItem(*mTransitionList));
    if (!selected)
        return;
    const std::shared_ptr<cTransition> transition = mState->FindTransition(selected);
    const int row = PositionOf(mState->GetTransitions(), selected);
    if (!transition || row < 0)
        return;

    const std::shared_ptr<cTransition> replacement =
        EditTransitionProperties(this, mMachine, mState, transition, mShowScriptError);
    if (!replacement)
        return;
    mChanges.ReplaceTransition(transition, replacement);
    SetTransitionEntry(row, *replacement);
}

void CStatePropertiesDialog::OnOK()
{
    float value = mState->GetInitialValue();
    if (!mValueEdit->ReadValue(value))
        return;
    const QString name = RemoveNameBlanks(mNameEdit->text());
    if (name.isEmpty())
    {
        Warn(tr("Invalid State Name"),
             tr("The state must have a name, and it can't contain any whitespace characters."), mNameEdit);
        return;
    }
    if (IsReservedStateName(name))
    {
        Warn(tr("Invalid State Name"), tr("A state can't be named <states>, </states>, <state> or </state>."),
             mNameEdit);
        return;
    }
    const std::string newName = name.toStdString();
    for (const std::shared_ptr<cState>& other : mMachine.GetStates())
        if (other != mState && other->GetName() == newName)
        {
            Warn(tr("State Already Exists"), tr("There already exists a state by that name."), mNameEdit);
            return;
        }
    // Bit for bit, so that an untouched NaN or -0 counts as unchanged.
    if (newName != mState->GetName() ||
        std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(mState->GetInitialValue()))
        mChanges.SetNameAndValue(newName, value);
    accept();
}
