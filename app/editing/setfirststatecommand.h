#pragma once

#include "app/editing/commandsubject.h"
#include "model/modeltypes.h"

#include <QUndoCommand>

#include <cstddef>
#include <memory>

class CStateMachineDoc;

// Moves a state to the top of the machine's list, which makes it the state
// Reset starts in; the others keep their order. The current state stays as
// it is until the next Reset.
class CSetFirstStateCommand : public QUndoCommand, public CCommandSubject
{
public:
    // state must be in the machine.
    CSetFirstStateCommand(CStateMachineDoc& document, std::shared_ptr<cState> state);
    void redo() override;
    void undo() override;

    const cObject* Subject() const override;

private:
    CStateMachineDoc& mDocument;
    cStateMachine& mMachine;
    std::shared_ptr<cState> mState;
    std::size_t mPosition;
};
