#include "app/viewupdateadapter.h"

#include "app/statemachinedoc.h"

CViewUpdateAdapter::CViewUpdateAdapter(CStateMachineDoc& document, CView& tree, QObject* parent) : QObject(parent)
{
    connect(&document, &CStateMachineDoc::EditFinished, this,
            [&document] { document.UpdateAllViews(nullptr, eUpdateHint::Edited); });
    connect(&document, &CStateMachineDoc::Stepped, this,
            [&document, &tree] { document.UpdateAllViews(&tree, eUpdateHint::Stepped); });
    connect(&document, &CStateMachineDoc::MachineReset, this,
            [&document, &tree] { document.UpdateAllViews(&tree, eUpdateHint::Reset); });
}
