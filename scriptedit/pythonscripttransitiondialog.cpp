#include "scriptedit/pythonscripttransitiondialog.h"

#include "scriptedit/scripttemplates.h"

#include "model/state.h"
#include "model/statemachine.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <vector>

namespace
{
cPythonScriptDialog::Layout TransitionLayout()
{
    return {
        .caption = QObject::tr("Python Scripted Transition Editor"),
        .size = QSize(320, 330),
        .nameLabel = QRect(7, 7, 42, 8),
        .nameEdit = QRect(7, 16, 143, 14),
        .editorFrame = QRect(7, 33, 306, 271),
        .scriptTemplate = kTransitionScriptTemplate,
        .defaultScriptName = kDefaultTransitionScriptName,
    };
}

constexpr int kTargetListId = 1014;
// Label and list share the left edge at 152, two units right of the name field's end; the list
// ends at 313, level with the editor frame.
const QRect kTargetLabel(152, 7, 44, 8);
// The drop-down list's closed height; the 160 units of its open list are the
// component's own business here.
const QRect kTargetList(152, 16, 161, 14);
} // namespace

cPythonScriptTransitionDialog::cPythonScriptTransitionDialog(cStateMachine* machine, std::shared_ptr<cState> source,
                                                             QWidget* parent)
    : cPythonScriptDialog(TransitionLayout(), parent), mMachine(machine), mSource(std::move(source))
{
    auto* label = new QLabel(tr("Target State:"), this);
    // A list to choose from: a typed name would select nothing and lose the
    // transition's target.
    mTargetList = new QComboBox(this);
    mTargetList->setObjectName(QString::number(kTargetListId));
    mTargetList->setEditable(false);
    mTargetList->setMaxVisibleItems(10);
    label->setBuddy(mTargetList);
    Place(label, kTargetLabel, Anchor::TopLeft);
    Place(mTargetList, kTargetList, Anchor::TopLeft);
}

cPythonScriptTransitionDialog::~cPythonScriptTransitionDialog() = default;

void cPythonScriptTransitionDialog::OnInitTargets()
{
    std::vector<cState*> candidates;
    // Without a machine the list stays empty. The source is excluded by identity, so another state
    // with the same name is still offered.
    if (mMachine)
        for (const std::shared_ptr<cState>& state : mMachine->GetStates())
            if (state && state != mSource)
                candidates.push_back(state.get());
    // The stable sort keeps states whose names differ only in case in the machine's order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const cState* a, const cState* b) {
        return QString::fromStdString(a->GetName()).compare(QString::fromStdString(b->GetName()), Qt::CaseInsensitive) <
               0;
    });
    // The address, not the name, identifies an entry, so states with equal names stay distinct.
    for (cState* state : candidates)
        mTargetList->addItem(QString::fromStdString(state->GetName()), QVariant::fromValue(static_cast<void*>(state)));

    // A new transition starts with the first listed state chosen, or with no selection if there is
    // none.
    if (!mTarget)
    {
        mTargetList->setCurrentIndex(mTargetList->count() > 0 ? 0 : -1);
        return;
    }
    const int index = mTargetList->findData(QVariant::fromValue(static_cast<void*>(mTarget.get())));
    // An index of -1 must be set too: the combo box selects its first item by itself when filled,
    // and OK would then replace the unlisted target.
    mTargetList->setCurrentIndex(index);
    // A target that is not listed (the source itself) is still shown, and
    // stays the target unless another is chosen.
    if (index < 0)
        mTargetList->setPlaceholderText(QString::fromStdString(mTarget->GetName()));
}

QWidget* cPythonScriptTransitionDialog::ControlAfterName() const
{
    return mTargetList;
}

void cPythonScriptTransitionDialog::ReadTarget()
{
    const int index = mTargetList->currentIndex();
    if (index < 0 || !mMachine)
        return;
    // The list holds the machine's states; the dialog keeps the one chosen.
    const auto* state = static_cast<const cState*>(mTargetList->itemData(index).value<void*>());
    const auto& states = mMachine->GetStates();
    const auto found = std::find_if(states.begin(), states.end(),
                                    [state](const std::shared_ptr<cState>& entry) { return entry.get() == state; });
    mTarget = found == states.end() ? nullptr : *found;
}

bool cPythonScriptTransitionDialog::CheckTarget()
{
    // ReadTarget has already run, so this accepts a newly chosen target as well as one kept from
    // before.
    if (mTarget)
        return true;
    QMessageBox box(QMessageBox::Warning, tr("No Target State"),
                    tr("The transition has no state to go to.\nAdd the state it should lead to first."),
                    QMessageBox::Ok, this);
    box.exec();
    return false;
}
