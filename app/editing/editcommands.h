#pragma once

#include "model/actionlistkind.h"
#include "model/modeltypes.h"

#include <QUndoCommand>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CStateMachineDoc;

// Every change the editor makes to a machine, as a command that does it and
// undoes it exactly: undo puts back the very objects that were there, at the
// positions they had. A command holds the states and items it touches, so
// they outlive their removal from the machine while it can be redone.
//
// Each command changes the machine of the document it is given and reports
// every change it makes, done or undone, through that document, which tells
// the views. The document must outlive the command.

// Appends a state to the machine (the first one becomes current).
class CAddStateCommand : public QUndoCommand
{
public:
    CAddStateCommand(CStateMachineDoc& document, std::shared_ptr<cState> state);
    void redo() override;
    void undo() override;

private:
    CStateMachineDoc& mDocument;
    cStateMachine& mMachine;
    std::shared_ptr<cState> mState;
    std::size_t mPosition;
};

// Appends an action to one of a state's lists.
class CAddActionCommand : public QUndoCommand
{
public:
    CAddActionCommand(CStateMachineDoc& document, std::shared_ptr<cState> state, ActionListKind list,
                      std::shared_ptr<cAction> action);
    void redo() override;
    void undo() override;

private:
    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mState;
    ActionListKind mList;
    std::shared_ptr<cAction> mAction;
    std::size_t mPosition;
};

// Puts a new action into the place of one in a state's list.
class CReplaceActionCommand : public QUndoCommand
{
public:
    // old must be in that list.
    CReplaceActionCommand(CStateMachineDoc& document, std::shared_ptr<cState> state, ActionListKind list,
                          std::shared_ptr<cAction> old, std::shared_ptr<cAction> replacement);
    void redo() override;
    void undo() override;

private:
    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mState;
    ActionListKind mList;
    std::shared_ptr<cAction> mOld;
    std::shared_ptr<cAction> mNew;
    std::size_t mPosition;
};

// Swaps an action with the one after it in its list.
class CSwapActionsCommand : public QUndoCommand
{
public:
    // position + 1 must be in the list.
    CSwapActionsCommand(CStateMachineDoc& document, std::shared_ptr<cState> state, ActionListKind list,
                        std::size_t position);
    void redo() override;
    void undo() override;

private:
    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mState;
    ActionListKind mList;
    std::size_t mPosition;
};

// Appends a transition to its source state's list.
class CAddTransitionCommand : public QUndoCommand
{
public:
    CAddTransitionCommand(CStateMachineDoc& document, std::shared_ptr<cState> source,
                          std::shared_ptr<cTransition> transition);
    void redo() override;
    void undo() override;

private:
    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mSource;
    std::shared_ptr<cTransition> mTransition;
    std::size_t mPosition;
};

// Puts a new transition into the place of one in its source's list, so it
// keeps the old one's priority.
class CReplaceTransitionCommand : public QUndoCommand
{
public:
    // old must be in source's list.
    CReplaceTransitionCommand(CStateMachineDoc& document, std::shared_ptr<cState> source,
                              std::shared_ptr<cTransition> old, std::shared_ptr<cTransition> replacement);
    void redo() override;
    void undo() override;

private:
    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mSource;
    std::shared_ptr<cTransition> mOld;
    std::shared_ptr<cTransition> mNew;
    std::size_t mPosition;
};

// Swaps a transition with the one after it in its source's list.
class CSwapTransitionsCommand : public QUndoCommand
{
public:
    // position + 1 must be in the list.
    CSwapTransitionsCommand(CStateMachineDoc& document, std::shared_ptr<cState> source, std::size_t position);
    void redo() override;
    void undo() override;

private:
    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mSource;
    std::size_t mPosition;
};

// Gives a state a name and an initial value. Its current value stays: the
// next Reset takes the initial value.
class CSetStateCommand : public QUndoCommand
{
public:
    CSetStateCommand(CStateMachineDoc& document, std::shared_ptr<cState> state, std::string name, float initialValue);
    void redo() override;
    void undo() override;

private:
    void Apply(const std::string& name, float initialValue);

    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mState;
    std::string mOldName;
    float mOldValue;
    std::string mNewName;
    float mNewValue;
};

// Changes made one by one while the user watches them happen (the state
// properties dialog's), kept as one command: each is applied as it is
// added, so the first redo, when the group is pushed, does nothing.
class CAppliedGroupCommand : public QUndoCommand
{
public:
    CAppliedGroupCommand(CStateMachineDoc& document, const QString& text);
    // Does the change now and keeps it.
    void Apply(std::unique_ptr<QUndoCommand> command);
    bool IsEmpty() const { return mCommands.empty(); }

    void redo() override;
    void undo() override;

private:
    CStateMachineDoc& mDocument;
    std::vector<std::unique_ptr<QUndoCommand>> mCommands;
    bool mApplied = true;
};
