/*
 * Turns confirmed dialogs into undo commands on the state machine. Except when adding a state, a
 * handler starts from the selected tree item and exchanges its raw model pointer for the shared
 * owner, which the commands keep for undo and redo. Pushing the command is what makes the change;
 * the views are updated next, and the selection is set last. A handler that gives up early pushes
 * nothing, so no empty undo step appears.
 */
#include "app/editing/machineediting.h"

#include "app/dialogs/actiondialogs.h"
#include "app/dialogs/addstatedialog.h"
#include "app/dialogs/itemkinds.h"
#include "app/dialogs/itemproperties.h"
#include "app/dialogs/scriptitemdialogs.h"
#include "app/dialogs/statepropertiesdialog.h"
#include "app/dialogs/transitiondialogs.h"
#include "app/editing/actionfolder.h"
#include "app/editing/editcommands.h"
#include "app/editing/scripteditems.h"
#include "app/mainframe.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "model/action.h"
#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QUndoStack>

#include <optional>

namespace
{
// An action folder selected in the tree: its state and which list it shows.
struct SelectedFolder
{
    // Borrowed from the tree; the handlers look up the shared owner with FindState before building
    // a command.
    cState* state = nullptr;
    ActionListKind list = ActionListKind::Enter;
    // The folder's text in the tree, kept because a folder has no model object to be selected by.
    QString label;
};

// The action folder of the tree's selection, if one is selected. ok is false
// when the selection is an item without referent that is not a folder, or
// nothing at all.
std::optional<SelectedFolder> FolderOfSelection(const CStateTreeView& tree, bool& ok)
{
    // An empty result has two meanings, told apart by ok. It stays true when the selected item
    // shows a model object, and becomes false when there is no usable selection.
    ok = true;
    const QTreeWidgetItem* item = tree.GetSelectedItem();
    if (item && CStateTreeView::GetReferent(item))
        return std::nullopt;
    // A folder is recognized by its text alone, so the parent must also turn out to be a state
    // before the item is accepted.
    const std::optional<ActionListKind> kind = item ? FolderKind(item->text(0)) : std::nullopt;
    if (!kind || !item->parent())
    {
        ok = false;
        return std::nullopt;
    }
    auto* state = dynamic_cast<cState*>(CStateTreeView::GetReferent(item->parent()));
    if (!state)
    {
        ok = false;
        return std::nullopt;
    }
    return SelectedFolder{state, *kind, item->text(0)};
}
} // namespace

CMachineEditing::CMachineEditing(CMainFrame& frame, CStateMachineDoc& document) : mFrame(frame), mDocument(document) {}

CStateTreeView& CMachineEditing::Tree() const
{
    return *mFrame.GetTreeView();
}

cStateMachine& CMachineEditing::Machine() const
{
    return *mDocument.GetStateMachine();
}

// The parent is consulted only when the item has no referent of its own. An action folder under
// state A therefore gives A, while a transition under A gives no state.
std::shared_ptr<cState> CMachineEditing::StateOfSelection() const
{
    const QTreeWidgetItem* item = Tree().GetSelectedItem();
    if (!item)
        return nullptr;
    cObject* referent = CStateTreeView::GetReferent(item);
    if (!referent && item->parent())
        referent = CStateTreeView::GetReferent(item->parent());
    return Machine().FindState(dynamic_cast<cState*>(referent));
}

// The stack runs the command's redo inside push. The object behind select must still be alive
// afterwards, which holds for added and replacing items because the command shares ownership of
// them.
void CMachineEditing::Push(std::unique_ptr<QUndoCommand> command, const cObject* select)
{
    mDocument.GetUndoStack().push(command.release());
    UpdateViews(select);
}

// The views go first, since a newly added object has no tree item to select until the tree has
// been updated.
void CMachineEditing::UpdateViews(const cObject* select)
{
    mDocument.UpdateAllViews(nullptr);
    if (select)
        Tree().SelectReferent(select);
}

void CMachineEditing::ShowScriptError()
{
    mFrame.ShowScriptError();
}

void CMachineEditing::OnAddState()
{
    CAddStateDialog dialog(Machine(), &mFrame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto state = std::make_shared<cState>(dialog.GetInitialValue(), dialog.GetName());
    Push(std::make_unique<CAddStateCommand>(Machine(), state), state.get());
}

// The dialog opens whatever is selected, and the folder is read only after it was accepted. If the
// selection is a model object and not a folder, the entered values are dropped and the views are
// merely refreshed.
void CMachineEditing::OnAddAction()
{
    CAddActionDialog dialog(&mFrame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool ok = true;
    const std::optional<SelectedFolder> folder = FolderOfSelection(Tree(), ok);
    if (!ok)
        return;
    if (!folder)
    {
        UpdateViews(nullptr);
        return;
    }
    const std::shared_ptr<cState> state = Machine().FindState(folder->state);
    std::shared_ptr<cAction> action = CreateValueAction(dialog.GetTypeText(), state, dialog.GetParameter());
    // This bypasses the Push method, which can select only by model object, and a folder has none.
    mDocument.GetUndoStack().push(std::make_unique<CAddActionCommand>(state, folder->list, action).release());
    // The folder stays selected, so that the next Add Action goes there too.
    mDocument.UpdateAllViews(nullptr);
    Tree().SelectFolder(state.get(), folder->label, action.get());
}

void CMachineEditing::OnAddTransition()
{
    // The source is settled before the dialog opens, because the dialog is built with it.
    const std::shared_ptr<cState> source = StateOfSelection();
    if (!source)
        return;
    CAddTransitionDialog dialog(Machine(), source, &mFrame);
    // Accepting the dialog without a target state adds nothing, like cancelling it.
    if (dialog.exec() != QDialog::Accepted || !dialog.GetTargetState())
        return;
    auto transition = std::make_shared<cComparitorTransition>(source, dialog.GetTargetState(), dialog.GetThreshold(),
                                                              CreateComparitor(dialog.GetOperatorText()));
    Push(std::make_unique<CAddTransitionCommand>(source, transition), transition.get());
}

// States are edited in place, through changes applied while the dialog is open. Transitions and
// actions are instead replaced by a new object at the old one's position, so undo can put the old
// object back. An action folder counts as its state here.
void CMachineEditing::OnProperties()
{
    QTreeWidgetItem* item = Tree().GetSelectedItem();
    if (!item)
        return;
    cObject* referent = CStateTreeView::GetReferent(item);
    if (!referent && item->parent())
        referent = CStateTreeView::GetReferent(item->parent());

    if (auto* state = dynamic_cast<cState*>(referent))
    {
        const std::shared_ptr<cState> owned = Machine().FindState(state);
        if (!owned)
            return;
        // The dialog adds its changes to this group, so the inner block destroys the dialog before
        // the group is handed to the undo stack. Pushing the group does not apply the changes a
        // second time, because its first redo does nothing.
        auto changes = std::make_unique<CAppliedGroupCommand>(tr("State Properties"));
        {
            CStatePropertiesDialog dialog(
                Machine(), owned, *changes, [this] { ShowScriptError(); }, &mFrame);
            dialog.exec();
        }
        // The lists changed while the dialog was open: the views follow
        // whether it ended with OK or Cancel.
        if (!changes->IsEmpty())
            mDocument.GetUndoStack().push(changes.release());
        UpdateViews(owned.get());
        return;
    }

    if (auto* transition = dynamic_cast<cTransition*>(referent))
    {
        // The transition must be found in its source's own list, as the replace command requires.
        const std::shared_ptr<cState> source = transition->LockSourceState();
        const std::shared_ptr<cTransition> owned = source ? source->FindTransition(transition) : nullptr;
        if (!owned)
            return;
        // An empty result means there is nothing to replace, so no undo step is made.
        const std::shared_ptr<cTransition> replacement =
            EditTransitionProperties(&mFrame, Machine(), source, owned, [this] { ShowScriptError(); });
        if (replacement)
            Push(std::make_unique<CReplaceTransitionCommand>(source, owned, replacement), replacement.get());
        return;
    }

    if (auto* action = dynamic_cast<cAction*>(referent))
    {
        const std::optional<CActionPlace> place = PlaceOfAction(*action, *item);
        if (!place)
            return;
        // The lookup supplies the shared owner that the command holds as the old action.
        const std::shared_ptr<cAction> owned =
            place->state->FindAction(action, Tree().GetSelectedActionList(*action, item));
        if (!owned)
            return;
        const std::shared_ptr<cAction> replacement =
            EditActionProperties(&mFrame, place->state, owned, [this] { ShowScriptError(); });
        if (replacement)
            Push(std::make_unique<CReplaceActionCommand>(place->state, place->list, owned, replacement),
                 replacement.get());
    }
}

// Unlike OnAddAction, this reads the selection before opening the dialog, so the dialog does not
// appear when nothing usable is selected.
void CMachineEditing::OnAddScriptedAction()
{
    bool ok = true;
    const std::optional<SelectedFolder> folder = FolderOfSelection(Tree(), ok);
    if (!ok)
        return;
    // A state can be found only through a folder, so the check of state below also covers the
    // later uses of folder.
    const std::shared_ptr<cState> state = folder ? Machine().FindState(folder->state) : nullptr;
    const std::optional<CScriptedActionValues> values = EditScriptedAction(&mFrame, nullptr);
    if (!values)
        return;
    if (!state)
    {
        UpdateViews(nullptr);
        return;
    }
    // Creating the action runs the script's constructor. After a script error the result is null
    // and no command is pushed, but the views are still updated and the folder is selected again.
    std::shared_ptr<cAction> action = CreateScriptedAction(state, *values, [this] { ShowScriptError(); });
    if (action)
    {
        auto command = std::make_unique<CAddActionCommand>(state, folder->list, action);
        // The specific text replaces the command's own before the push, because the stack
        // announces its undo text while pushing.
        command->setText(tr("Add Scripted Action"));
        mDocument.GetUndoStack().push(command.release());
    }
    mDocument.UpdateAllViews(nullptr);
    Tree().SelectFolder(state.get(), folder->label, action.get());
}

void CMachineEditing::OnAddScriptedTransition()
{
    const std::shared_ptr<cState> source = StateOfSelection();
    if (!source)
        return;
    const std::optional<CScriptedTransitionValues> values = EditScriptedTransition(&mFrame, Machine(), source, nullptr);
    if (!values)
        return;
    // Stays null both when no target was chosen and when the script failed. Either way the machine
    // is unchanged and the source state is selected.
    std::shared_ptr<cTransition> transition;
    if (values->target)
        transition = CreateScriptedTransition(source, *values, [this] { ShowScriptError(); });
    if (transition)
    {
        auto command = std::make_unique<CAddTransitionCommand>(source, transition);
        command->setText(tr("Add Scripted Transition"));
        Push(std::move(command), transition.get());
    }
    else
        UpdateViews(source.get());
}
