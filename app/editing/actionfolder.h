#pragma once

#include "app/editing/editcommands.h"

#include <QString>

#include <memory>
#include <optional>

class QTreeWidgetItem;
class cAction;
class cState;

// The action list an action folder of the state tree shows, by the folder's
// label; none for any other label.
std::optional<ActionListKind> FolderKind(const QString& label);

// Where an action the tree shows under an action folder stands: its state
// and the folder's list.
struct CActionPlace
{
    std::shared_ptr<cState> state;
    ActionListKind list;
};

// The place of action, shown by item; none when item's parent is no action
// folder or the action's state is gone.
std::optional<CActionPlace> PlaceOfAction(const cAction& action, const QTreeWidgetItem& item);
