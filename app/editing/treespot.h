#pragma once

#include <QString>

class CStateTreeView;
class QTreeWidgetItem;
class cObject;
class cState;

// A place in the state tree that outlives a rebuild: the model object an
// item shows, or an action folder by its state and label. Holds borrowed
// pointers, used only as addresses to find the new items by.
struct CTreeSpot
{
    const cObject* referent = nullptr;
    const cState* folderState = nullptr;
    QString folderLabel;

    // The place of an item; an empty spot for none.
    static CTreeSpot Of(const QTreeWidgetItem* item);
    // Where the selection goes once the item is gone: its next sibling,
    // else its parent.
    static CTreeSpot AfterRemoving(const QTreeWidgetItem* item);

    // Selects the spot's item; selects nothing when the tree does not show
    // it.
    void Select(CStateTreeView& tree) const;
};
