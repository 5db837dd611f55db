#pragma once

#include <QObject>

class CMachineSelection;
class CStateMachineDoc;
class QAction;

// Edit > Undo and Edit > Redo: keeps the two commands' names ("Undo Add
// State") and enabling in step with the document's undo stack, and takes a
// step back or forward, after which the selection shows what the step
// changed.
class CUndoHistory : public QObject
{
    Q_OBJECT

public:
    // undo and redo are the two commands' actions; they and the document
    // must outlive the history, which lives as long as parent.
    CUndoHistory(CStateMachineDoc& document, QAction& undo, QAction& redo, QObject* parent);

    // The selection that undo and redo move; until it is set they move none.
    void SetSelection(CMachineSelection* selection) { mSelection = selection; }

    void OnUndo();
    void OnRedo();

private:
    void UpdateCommands();

    CStateMachineDoc& mDocument;
    QAction& mUndo;
    QAction& mRedo;
    CMachineSelection* mSelection = nullptr;
};
