#pragma once

#include "app/editing/editingcontext.h"

#include <QCoreApplication>

#include <memory>

class QUndoCommand;
struct CItemSpot;

// Delete and Set as First State: each works on the selection and makes its
// change through the document's undo stack. Keeps nothing between two
// commands.
class CListEditing
{
    Q_DECLARE_TR_FUNCTIONS(CListEditing)

public:
    explicit CListEditing(const CEditingContext& context);

    // Takes the selected action, transition or state out of the machine. A
    // state goes with its own items and with every transition of another
    // state that leads to it, once the user agrees when there are any. The
    // selection then goes to the next sibling, else the parent.
    void OnDelete();
    // Moves the selected state to the top of the machine's list.
    void OnSetFirstState();

    // The question Delete asks before it takes a state and the transitions
    // that lead to it.
    static QString DeleteStateQuestion(const QString& stateName, int incoming);

private:
    void Push(std::unique_ptr<QUndoCommand> command, const CItemSpot& select);

    CEditingContext mContext;
    CStateMachineDoc& mDocument;
};
