#include "app/editing/machineediting.h"

#include "app/dialogs/actiondialogs.h"
#include "app/dialogs/addstatedialog.h"
#include "app/dialogs/itemkinds.h"
#include "app/dialogs/itemproperties.h"
#include "app/dialogs/scripteditems.h"
#include "app/dialogs/scriptitemdialogs.h"
#include "app/dialogs/statepropertiesdialog.h"
#include "app/dialogs/transitiondialogs.h"
#include "app/editing/editcommands.h"
#include "app/editing/selection.h"
#include "app/editing/statechanges.h"
#include "app/statemachinedoc.h"
#include "model/action.h"
#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QUndoStack>

#include <optional>

namespace
{
// The action folder selected, if one is: its state and which list it shows.
// ok is false when nothing at all is selected.
std::optional<CItemSpot> FolderOfSelection(const CMachineSelection& selection, bool& ok)
{
    const CItemSpot selected = selection.Selected();
    ok = !selected.IsEmpty();
    if (!selected.IsFolder())
        return std::nullopt;
    return selected;
}
} // namespace

CMachineEditing::CMachineEditing(const CEditingContext& context) : mContext(context), mDocument(context.document) {}

cStateMachine& CMachineEditing::Machine() const
{
    return *mDocument.GetStateMachine();
}

std::shared_ptr<cState> CMachineEditing::StateOfSelection() const
{
    const CItemSpot selected = mContext.selection.Selected();
    const cObject* referent = selected.IsFolder() ? selected.folderState : selected.referent;
    return Machine().FindState(dynamic_cast<const cState*>(referent));
}

void CMachineEditing::Push(std::unique_ptr<QUndoCommand> command, const cObject* select)
{
    mDocument.GetUndoStack().push(command.release());
    if (select)
        mContext.selection.Select(CItemSpot{select});
}

void CMachineEditing::ShowScriptError()
{
    if (mContext.showScriptError)
        mContext.showScriptError();
}

void CMachineEditing::OnAddState()
{
    CAddStateDialog dialog(Machine(), mContext.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto state = std::make_shared<cState>(dialog.GetInitialValue(), dialog.GetName());
    Push(std::make_unique<CAddStateCommand>(mDocument, state), state.get());
}

void CMachineEditing::OnAddAction()
{
    CAddActionDialog dialog(mContext.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool ok = true;
    const std::optional<CItemSpot> folder = FolderOfSelection(mContext.selection, ok);
    if (!ok || !folder)
        return;
    const std::shared_ptr<cState> state = Machine().FindState(folder->folderState);
    if (!state)
        return;
    std::shared_ptr<cAction> action = CreateValueAction(dialog.GetTypeText(), state, dialog.GetParameter());
    mDocument.GetUndoStack().push(
        std::make_unique<CAddActionCommand>(mDocument, state, folder->folderList, action).release());
    // The folder stays selected, so that the next Add Action goes there too.
    mContext.selection.Select(*folder, action.get());
}

void CMachineEditing::OnAddTransition()
{
    const std::shared_ptr<cState> source = StateOfSelection();
    if (!source)
        return;
    CAddTransitionDialog dialog(Machine(), source, mContext.window);
    if (dialog.exec() != QDialog::Accepted || !dialog.GetTargetState())
        return;
    auto transition = std::make_shared<cComparitorTransition>(source, dialog.GetTargetState(), dialog.GetThreshold(),
                                                              CreateComparitor(dialog.GetOperatorText()));
    Push(std::make_unique<CAddTransitionCommand>(mDocument, source, transition), transition.get());
}

void CMachineEditing::OnProperties()
{
    const CItemSpot selected = mContext.selection.Selected();
    const cObject* referent = selected.IsFolder() ? selected.folderState : selected.referent;

    if (const auto* state = dynamic_cast<const cState*>(referent))
    {
        const std::shared_ptr<cState> owned = Machine().FindState(state);
        if (!owned)
            return;
        auto changes = std::make_unique<CAppliedGroupCommand>(mDocument, tr("State Properties"));
        {
            CStateChanges applied(mDocument, owned, *changes);
            CStatePropertiesDialog dialog(
                Machine(), owned, applied, [this] { ShowScriptError(); }, mContext.window);
            dialog.exec();
        }
        // The lists changed while the dialog was open, and stay changed
        // whether it ended with OK or Cancel.
        if (!changes->IsEmpty())
            mDocument.GetUndoStack().push(changes.release());
        mContext.selection.Select(CItemSpot{owned.get()});
        return;
    }

    if (const auto* transition = dynamic_cast<const cTransition*>(referent))
    {
        const std::shared_ptr<cState> source = transition->LockSourceState();
        const std::shared_ptr<cTransition> owned = source ? source->FindTransition(transition) : nullptr;
        if (!owned)
            return;
        const std::shared_ptr<cTransition> replacement =
            EditTransitionProperties(mContext.window, Machine(), source, owned, [this] { ShowScriptError(); });
        if (replacement)
            Push(std::make_unique<CReplaceTransitionCommand>(mDocument, source, owned, replacement), replacement.get());
        return;
    }

    if (const auto* action = dynamic_cast<const cAction*>(referent))
    {
        const std::optional<CActionPlace> place = PlaceOfAction(*action);
        if (!place)
            return;
        const std::shared_ptr<cAction> owned = ActionListOf(*place->state, place->list).at(place->position);
        const std::shared_ptr<cAction> replacement =
            EditActionProperties(mContext.window, place->state, owned, [this] { ShowScriptError(); });
        if (replacement)
            Push(std::make_unique<CReplaceActionCommand>(mDocument, place->state, place->list, owned, replacement),
                 replacement.get());
    }
}

void CMachineEditing::OnAddScriptedAction()
{
    bool ok = true;
    const std::optional<CItemSpot> folder = FolderOfSelection(mContext.selection, ok);
    if (!ok)
        return;
    const std::shared_ptr<cState> state = folder ? Machine().FindState(folder->folderState) : nullptr;
    const std::optional<CScriptedActionValues> values = EditScriptedAction(mContext.window, nullptr);
    if (!values || !state)
        return;
    std::shared_ptr<cAction> action = CreateScriptedAction(state, *values, [this] { ShowScriptError(); });
    if (action)
    {
        auto command = std::make_unique<CAddActionCommand>(mDocument, state, folder->folderList, action);
        command->setText(tr("Add Scripted Action"));
        mDocument.GetUndoStack().push(command.release());
    }
    mContext.selection.Select(*folder, action.get());
}

void CMachineEditing::OnAddScriptedTransition()
{
    const std::shared_ptr<cState> source = StateOfSelection();
    if (!source)
        return;
    const std::optional<CScriptedTransitionValues> values =
        EditScriptedTransition(mContext.window, Machine(), source, nullptr);
    if (!values)
        return;
    std::shared_ptr<cTransition> transition;
    if (values->target)
        transition = CreateScriptedTransition(source, *values, [this] { ShowScriptError(); });
    if (transition)
    {
        auto command = std::make_unique<CAddTransitionCommand>(mDocument, source, transition);
        command->setText(tr("Add Scripted Transition"));
        Push(std::move(command), transition.get());
    }
    else
        mContext.selection.Select(CItemSpot{source.get()});
}
