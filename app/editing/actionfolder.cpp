#include "app/editing/actionfolder.h"

#include "app/statetreeview.h"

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
