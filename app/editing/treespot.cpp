/*
 * Records a tree place by model address or folder label, so that it can be found again after the
 * tree items are replaced.
 */
#include "app/editing/treespot.h"

#include "app/statetreeview.h"
#include "model/state.h"

#include <QTreeWidgetItem>

CTreeSpot CTreeSpot::Of(const QTreeWidgetItem* item)
{
    if (!item)
        return {};
    if (const cObject* referent = CStateTreeView::GetReferent(item))
        return {referent, nullptr, QString()};
    // An item without a referent counts as a folder only under a state; otherwise the spot stays
    // empty.
    const auto* state =
        item->parent() ? dynamic_cast<const cState*>(CStateTreeView::GetReferent(item->parent())) : nullptr;
    return {nullptr, state, state ? item->text(0) : QString()};
}

CTreeSpot CTreeSpot::AfterRemoving(const QTreeWidgetItem* item)
{
    const QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent)
        return {};
    // With three children, removing index 1 leads to index 2, and removing index 2 leads to the
    // parent.
    const int index = parent->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    if (index + 1 < parent->childCount())
        return Of(parent->child(index + 1));
    return Of(parent);
}

void CTreeSpot::Select(CStateTreeView& tree) const
{
    if (referent)
        tree.SelectReferent(referent);
    else if (folderState)
        tree.SelectFolder(folderState, folderLabel, nullptr);
}
