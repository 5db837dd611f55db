#pragma once

#include <QCoreApplication>

#include <memory>

class CMainFrame;
class CStateMachineDoc;
class CStateTreeView;
class QUndoCommand;
class cObject;
class cState;
class cStateMachine;

// The six editing commands of the main frame: each reads the tree's
// selection, opens its dialog, and makes the confirmed change through the
// document's undo stack, which marks the document modified. Afterwards the
// views are updated (the tree keeps its open folders) and the tree selects
// what the command added or edited. Keeps nothing between two commands.
class CMachineEditing
{
    Q_DECLARE_TR_FUNCTIONS(CMachineEditing)

public:
    CMachineEditing(CMainFrame& frame, CStateMachineDoc& document);

    void OnAddState();
    void OnAddAction();
    void OnAddTransition();
    void OnProperties();
    void OnAddScriptedAction();
    void OnAddScriptedTransition();

private:
    CStateTreeView& Tree() const;
    cStateMachine& Machine() const;
    // The state the selected item stands for: the item's referent, or its
    // parent's for an action folder; null for anything but a state.
    std::shared_ptr<cState> StateOfSelection() const;
    // Pushes the change (which makes it), then updates the views and
    // selects the item that shows select.
    void Push(std::unique_ptr<QUndoCommand> command, const cObject* select);
    // Updates the views and selects the item that shows select (nothing
    // when null).
    void UpdateViews(const cObject* select);
    void ShowScriptError();

    CMainFrame& mFrame;
    CStateMachineDoc& mDocument;
};
