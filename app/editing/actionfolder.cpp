/*
 * Finds the state and the action list behind an action item of the tree: the state comes from the
 * action, the list from the label of the item's parent folder.
 */
#include "app/editing/actionfolder.h"

#include "app/statetreeview.h"
#include "model/action.h"

#include <QTreeWidgetItem>

std::optional<ActionListKind> FolderKind(const QString& label)
{
    if (label == CStateTreeView::kOnEnter)
        return ActionListKind::Enter;
    if (label == CStateTreeView::kIterate)
        return ActionListKind::Iterate;
    if (label == CStateTreeView::kOnExit)
        return ActionListKind::Exit;
    return std::nullopt;
}

std::optional<CActionPlace> PlaceOfAction(const cAction& action, const QTreeWidgetItem& item)
{
    const std::optional<ActionListKind> kind = item.parent() ? FolderKind(item.parent()->text(0)) : std::nullopt;
    // Locked once and moved into the result, which then keeps the state alive.
    std::shared_ptr<cState> state = action.LockState();
    if (!kind || !state)
        return std::nullopt;
    return CActionPlace{std::move(state), *kind};
}
