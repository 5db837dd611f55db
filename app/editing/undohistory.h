#pragma once

#include <QObject>

class CMainFrame;
class CStateMachineDoc;
class QUndoCommand;

// Edit > Undo and Edit > Redo: keeps the two commands' names ("Undo Add
// State") and enabling in step with the document's undo stack, and takes a
// step back or forward with the views following and the tree selecting what
// the step changed.
class CUndoHistory : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the frame, its parent.
    CUndoHistory(CMainFrame& frame, CStateMachineDoc& document);

    void OnUndo();
    void OnRedo();

private:
    void UpdateCommands();

    CMainFrame& mFrame;
    CStateMachineDoc& mDocument;
};
