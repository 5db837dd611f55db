#pragma once

#include "app/editing/editingcontext.h"

#include <QCoreApplication>

#include <memory>

class QUndoCommand;
class cObject;
class cState;
class cStateMachine;

// The six editing commands of the main frame: each reads the selection,
// opens its dialog, and makes the confirmed change through the document's
// undo stack, which marks the document modified; the document tells the
// views what changed. Afterwards the selection shows what the command added
// or edited. Keeps nothing between two commands.
class CMachineEditing
{
    Q_DECLARE_TR_FUNCTIONS(CMachineEditing)

public:
    explicit CMachineEditing(const CEditingContext& context);

    void OnAddState();
    void OnAddAction();
    void OnAddTransition();
    void OnProperties();
    void OnAddScriptedAction();
    void OnAddScriptedTransition();

private:
    cStateMachine& Machine() const;
    // The state the selection stands for: the selected state, or an action
    // folder's state; null for anything else.
    std::shared_ptr<cState> StateOfSelection() const;
    // Pushes the change (which makes it), then selects the item that shows
    // select.
    void Push(std::unique_ptr<QUndoCommand> command, const cObject* select);
    void ShowScriptError();

    CEditingContext mContext;
    CStateMachineDoc& mDocument;
};
