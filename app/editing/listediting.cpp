#include "app/editing/listediting.h"

#include "app/editing/actionfolder.h"
#include "app/editing/deletecommands.h"
#include "app/editing/setfirststatecommand.h"
#include "app/editing/treespot.h"
#include "app/mainframe.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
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

CListEditing::CListEditing(CMainFrame& frame, CStateMachineDoc& document) : mFrame(frame), mDocument(document) {}

CStateTreeView& CListEditing::Tree() const
{
    return *mFrame.GetTreeView();
}

void CListEditing::Push(std::unique_ptr<QUndoCommand> command, const CTreeSpot& select)
{
    mDocument.GetUndoStack().push(command.release());
    mDocument.UpdateAllViews(nullptr);
    select.Select(Tree());
}

QString CListEditing::DeleteStateQuestion(const QString& stateName, int incoming)
{
    if (incoming == 1)
        return tr("Delete state %1 and the transition that leads to it?").arg(stateName);
    return tr("Delete state %1 and the %2 transitions that lead to it?").arg(stateName).arg(incoming);
}

void CListEditing::OnDelete()
{
    const QTreeWidgetItem* item = Tree().GetSelectedItem();
    cObject* referent = CStateTreeView::GetReferent(item);
    if (!referent)
        return;
    cStateMachine& machine = *mDocument.GetStateMachine();
    const CTreeSpot after = CTreeSpot::AfterRemoving(item);

    if (auto* state = dynamic_cast<cState*>(referent))
    {
        const std::shared_ptr<cState> owned = machine.FindState(state);
        if (!owned)
            return;
        const auto incoming = static_cast<int>(CDeleteStateCommand::IncomingTransitions(machine, *owned).size());
        if (incoming > 0)
        {
            QMessageBox box(QMessageBox::Question, mDocument.GetDocTemplate().windowTitle,
                            DeleteStateQuestion(QString::fromStdString(owned->GetName()), incoming),
                            QMessageBox::Cancel, &mFrame);
            // The button says what it does; Cancel stays the default.
            const QPushButton* remove = box.addButton(tr("&Delete"), QMessageBox::DestructiveRole);
            box.setDefaultButton(QMessageBox::Cancel);
            box.exec();
            if (box.clickedButton() != remove)
                return;
        }
        Push(std::make_unique<CDeleteStateCommand>(machine, owned), after);
        return;
    }

    if (auto* transition = dynamic_cast<cTransition*>(referent))
    {
        const std::shared_ptr<cState> source = transition->LockSourceState();
        const std::optional<std::size_t> position =
            source ? PositionOf(source->GetTransitions(), transition) : std::nullopt;
        if (position)
            Push(std::make_unique<CDeleteTransitionCommand>(source, *position), after);
        return;
    }

    if (auto* action = dynamic_cast<cAction*>(referent))
    {
        const std::optional<CActionPlace> place = PlaceOfAction(*action, *item);
        if (!place)
            return;
        const std::optional<std::size_t> position = PositionOf(ActionListOf(*place->state, place->list), action);
        if (position)
            Push(std::make_unique<CDeleteActionCommand>(place->state, place->list, *position), after);
    }
}

void CListEditing::OnSetFirstState()
{
    auto* state = dynamic_cast<cState*>(CStateTreeView::GetReferent(Tree().GetSelectedItem()));
    cStateMachine& machine = *mDocument.GetStateMachine();
    const std::shared_ptr<cState> owned = machine.FindState(state);
    // The first state stays where it is, without an empty undo step.
    if (!owned || machine.GetStates().front() == owned)
        return;
    Push(std::make_unique<CSetFirstStateCommand>(machine, owned), CTreeSpot{owned.get(), nullptr, QString()});
}
