#include "app/editing/undohistory.h"

#include "app/editing/commandsubject.h"
#include "app/editing/selection.h"
#include "app/statemachinedoc.h"

#include <QAction>
#include <QUndoStack>

CUndoHistory::CUndoHistory(CStateMachineDoc& document, QAction& undo, QAction& redo, QObject* parent)
    : QObject(parent), mDocument(document), mUndo(undo), mRedo(redo)
{
    QUndoStack& stack = mDocument.GetUndoStack();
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
    const auto show = [](QAction& action, const QString& verb, bool can, const QString& step) {
        action.setEnabled(can);
        action.setText(can && !step.isEmpty() ? tr("%1 %2").arg(verb, step) : verb);
    };
    show(mUndo, tr("Undo"), stack.canUndo(), stack.undoText());
    show(mRedo, tr("Redo"), stack.canRedo(), stack.redoText());
}

void CUndoHistory::OnUndo()
{
    QUndoStack& stack = mDocument.GetUndoStack();
    if (!stack.canUndo())
        return;
    const auto* subject = dynamic_cast<const CCommandSubject*>(stack.command(stack.index() - 1));
    // What the step took out comes back selected; otherwise the selection
    // stays where it was, if the step leaves it in the machine.
    const CItemSpot select = subject && subject->Subject() ? CItemSpot{subject->Subject()}
                             : mSelection                  ? mSelection->Selected()
                                                           : CItemSpot{};
    stack.undo();
    if (mSelection)
        mSelection->Select(select);
}

void CUndoHistory::OnRedo()
{
    QUndoStack& stack = mDocument.GetUndoStack();
    if (!stack.canRedo())
        return;
    const auto* subject = dynamic_cast<const CCommandSubject*>(stack.command(stack.index()));
    CItemSpot select = mSelection ? mSelection->Selected() : CItemSpot{};
    if (subject && subject->RedoRemovesSubject() && mSelection)
    {
        const CItemSpot after = mSelection->AfterRemoving(CItemSpot{subject->Subject()});
        if (!after.IsEmpty())
            select = after;
    }
    else if (subject && subject->Subject())
    {
        select = CItemSpot{subject->Subject()};
    }
    stack.redo();
    if (mSelection)
        mSelection->Select(select);
}
