#pragma once

#include "app/editing/commandsubject.h"
#include "app/editing/editcommands.h"
#include "model/modeltypes.h"

#include <QUndoCommand>

#include <cstddef>
#include <memory>
#include <vector>

class CStateMachineDoc;

// Taking items out of a machine, as commands that put back the very objects
// at the positions they had. A command keeps what it took out alive while it
// is on the undo stack: a scripted item keeps its Python instance, and the
// instance goes only when the command leaves the stack.

// Removes one action from one of its state's lists.
class CDeleteActionCommand : public QUndoCommand, public CCommandSubject
{
public:
    // position must be in the list.
    CDeleteActionCommand(CStateMachineDoc& document, std::shared_ptr<cState> state, ActionListKind list,
                         std::size_t position);
    void redo() override;
    void undo() override;

    const cObject* Subject() const override;
    bool RedoRemovesSubject() const override { return true; }

private:
    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mState;
    ActionListKind mList;
    std::size_t mPosition;
    std::shared_ptr<cAction> mAction;
};

// Removes one transition from its source's list.
class CDeleteTransitionCommand : public QUndoCommand, public CCommandSubject
{
public:
    // position must be in the source's list.
    CDeleteTransitionCommand(CStateMachineDoc& document, std::shared_ptr<cState> source, std::size_t position);
    void redo() override;
    void undo() override;

    const cObject* Subject() const override;
    bool RedoRemovesSubject() const override { return true; }

private:
    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mSource;
    std::size_t mPosition;
    std::shared_ptr<cTransition> mTransition;
};

// Removes a state with its own actions and transitions, and every transition
// of another state that leads to it. A current state removed leaves the
// machine with no current state; undo makes it current again only when the
// machine still has none.
class CDeleteStateCommand : public QUndoCommand, public CCommandSubject
{
public:
    // state must be in the machine.
    CDeleteStateCommand(CStateMachineDoc& document, std::shared_ptr<cState> state);
    void redo() override;
    void undo() override;

    const cObject* Subject() const override;
    bool RedoRemovesSubject() const override { return true; }
    // The other states' transitions that lead to the state, in list order.
    static std::vector<std::shared_ptr<cTransition>> IncomingTransitions(const cStateMachine& machine,
                                                                         const cState& state);

private:
    struct Removed
    {
        std::shared_ptr<cState> source;
        std::size_t position;
        std::shared_ptr<cTransition> transition;
    };

    CStateMachineDoc& mDocument;
    cStateMachine& mMachine;
    std::shared_ptr<cState> mState;
    std::size_t mPosition;
    bool mWasCurrent = false;
    // In the order of removal; each position is the one the transition had
    // when it was taken out, so putting them back in reverse order restores
    // every list.
    std::vector<Removed> mIncoming;
};
