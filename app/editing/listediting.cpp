#include "app/editing/listediting.h"

#include "app/editing/deletecommands.h"
#include "app/editing/selection.h"
#include "app/editing/setfirststatecommand.h"
#include "app/statemachinedoc.h"
#include "model/action.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>

#include <algorithm>
#include <optional>

namespace
{
// Compares addresses, because the tree hands out raw pointers while the lists hold shared ones. An
// item that is not in the list gives an empty result, not an exception, so callers can simply do
// nothing. The third entry of a list gives 2.
template <typename List, typename Item>
std::optional<std::size_t> PositionOf(const List& list, const Item* item)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [item](const auto& entry) { return entry.get() == item; });
    if (found == list.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - list.begin());
}
} // namespace

CListEditing::CListEditing(const CEditingContext& context) : mContext(context), mDocument(context.document) {}

void CListEditing::Push(std::unique_ptr<QUndoCommand> command, const CItemSpot& select)
{
    mDocument.GetUndoStack().push(command.release());
    mContext.selection.Select(select);
}

QString CListEditing::DeleteStateQuestion(const QString& stateName, int incoming)
{
    if (incoming == 1)
        return tr("Delete state %1 and the transition that leads to it?").arg(stateName);
    return tr("Delete state %1 and the %2 transitions that lead to it?").arg(stateName).arg(incoming);
}

void CListEditing::OnDelete()
{
    const CItemSpot selected = mContext.selection.Selected();
    const cObject* referent = selected.referent;
    if (!referent)
        return;
    cStateMachine& machine = *mDocument.GetStateMachine();
    const CItemSpot after = mContext.selection.AfterRemoving(selected);

    if (const auto* state = dynamic_cast<const cState*>(referent))
    {
        const std::shared_ptr<cState> owned = machine.FindState(state);
        if (!owned)
            return;
        const auto incoming = static_cast<int>(CDeleteStateCommand::IncomingTransitions(machine, *owned).size());
        if (incoming > 0)
        {
            QMessageBox box(QMessageBox::Question, mDocument.GetDocTemplate().windowTitle,
                            DeleteStateQuestion(QString::fromStdString(owned->GetName()), incoming),
                            QMessageBox::Cancel, mContext.window);
            // The button says what it does; Cancel stays the default.
            const QPushButton* remove = box.addButton(tr("&Delete"), QMessageBox::DestructiveRole);
            box.setDefaultButton(QMessageBox::Cancel);
            box.exec();
            if (box.clickedButton() != remove)
                return;
        }
        Push(std::make_unique<CDeleteStateCommand>(mDocument, owned), after);
        return;
    }

    if (const auto* transition = dynamic_cast<const cTransition*>(referent))
    {
        const std::shared_ptr<cState> source = transition->LockSourceState();
        const std::optional<std::size_t> position =
            source ? PositionOf(source->GetTransitions(), transition) : std::nullopt;
        if (position)
            Push(std::make_unique<CDeleteTransitionCommand>(mDocument, source, *position), after);
        return;
    }

    if (const auto* action = dynamic_cast<const cAction*>(referent))
    {
        const std::optional<CActionPlace> place = PlaceOfAction(*action);
        if (place)
            Push(std::make_unique<CDeleteActionCommand>(mDocument, place->state, place->list, place->position), after);
    }
}

void CListEditing::OnSetFirstState()
{
    const auto* state = dynamic_cast<const cState*>(mContext.selection.Selected().referent);
    cStateMachine& machine = *mDocument.GetStateMachine();
    const std::shared_ptr<cState> owned = machine.FindState(state);
    // The first state stays where it is, without an empty undo step.
    if (!owned || machine.GetStates().front() == owned)
        return;
    Push(std::make_unique<CSetFirstStateCommand>(mDocument, owned), CItemSpot{owned.get()});
}
