/*
 * Runs undo and redo on the document's stack and keeps the two menu commands in step with it. Each
 * run chooses the next selection before the step, while the old tree items still exist, then
 * updates the views and applies it. Commands that name a subject steer that choice.
 */
#include "app/editing/undohistory.h"

#include "app/commands.h"
#include "app/editing/commandsubject.h"
#include "app/editing/treespot.h"
#include "app/mainframe.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"

#include <QAction>
#include <QUndoStack>

CUndoHistory::CUndoHistory(CMainFrame& frame, CStateMachineDoc& document)
    : QObject(&frame), mFrame(frame), mDocument(document)
{
    QUndoStack& stack = mDocument.GetUndoStack();
    // One change can emit several of these signals. The handler rereads everything from the stack,
    // so repeated calls and their order do not matter.
    connect(&stack, &QUndoStack::indexChanged, this, &CUndoHistory::UpdateCommands);
    connect(&stack, &QUndoStack::undoTextChanged, this, &CUndoHistory::UpdateCommands);
    connect(&stack, &QUndoStack::redoTextChanged, this, &CUndoHistory::UpdateCommands);
    connect(&stack, &QUndoStack::canUndoChanged, this, &CUndoHistory::UpdateCommands);
    connect(&stack, &QUndoStack::canRedoChanged, this, &CUndoHistory::UpdateCommands);
    UpdateCommands();
}

void CUndoHistory::UpdateCommands()
{
    const QUndoStack& stack = mDocument.GetUndoStack();
    // A step named Set as First State shows as "Undo Set as First State"; without a step the verb
    // stands alone.
    const auto show = [this](int id, const QString& verb, bool can, const QString& step) {
        QAction* action = mFrame.GetCommandAction(id);
        action->setEnabled(can);
        action->setText(can && !step.isEmpty() ? tr("%1 %2").arg(verb, step) : verb);
    };
    show(cmd::ID_EDIT_UNDO, tr("Undo"), stack.canUndo(), stack.undoText());
    show(cmd::ID_EDIT_REDO, tr("Redo"), stack.canRedo(), stack.redoText());
}

void CUndoHistory::OnUndo()
{
    QUndoStack& stack = mDocument.GetUndoStack();
    if (!stack.canUndo())
        return;
    CStateTreeView& tree = *mFrame.GetTreeView();
    // The index is the number of steps done. With three commands and index 2, undo reverts command
    // 1 and redo runs command 2.
    const auto* subject = dynamic_cast<const CCommandSubject*>(stack.command(stack.index() - 1));
    // What the step took out comes back selected; otherwise the selection
    // stays where it was, if the step leaves it in the machine.
    const CTreeSpot select = subject && subject->Subject() ? CTreeSpot{subject->Subject(), nullptr, QString()}
                                                           : CTreeSpot::Of(tree.GetSelectedItem());
    stack.undo();
    mDocument.UpdateAllViews(nullptr);
    select.Select(tree);
}

void CUndoHistory::OnRedo()
{
    QUndoStack& stack = mDocument.GetUndoStack();
    if (!stack.canRedo())
        return;
    CStateTreeView& tree = *mFrame.GetTreeView();
    const auto* subject = dynamic_cast<const CCommandSubject*>(stack.command(stack.index()));
    CTreeSpot select = CTreeSpot::Of(tree.GetSelectedItem());
    if (subject && subject->RedoRemovesSubject())
    {
        // The subject is about to vanish, so it is selected first to find its item and, from that,
        // the neighbour to select afterwards. If the tree does not show it, the earlier selection
        // is kept.
        tree.SelectReferent(subject->Subject());
        const QTreeWidgetItem* shown = tree.GetSelectedItem();
        if (shown && CStateTreeView::GetReferent(shown) == subject->Subject())
            select = CTreeSpot::AfterRemoving(shown);
    }
    else if (subject && subject->Subject())
    {
        select = CTreeSpot{subject->Subject(), nullptr, QString()};
    }
    stack.redo();
    mDocument.UpdateAllViews(nullptr);
    select.Select(tree);
}
