#pragma once

#include "app/dialogs/stateedits.h"

class CAppliedGroupCommand;
class CStateMachineDoc;
class cState;

// The state properties dialog's changes of one state, each made as an edit
// command kept in one group, so that one Undo takes them all back.
class CStateChanges : public CStateEdits
{
public:
    CStateChanges(CStateMachineDoc& document, std::shared_ptr<cState> state, CAppliedGroupCommand& group);

    void SwapActions(ActionListKind list, std::size_t position) override;
    void SwapTransitions(std::size_t position) override;
    void AddAction(ActionListKind list, std::shared_ptr<cAction> action) override;
    void AddTransition(std::shared_ptr<cTransition> transition) override;
    void ReplaceAction(ActionListKind list, std::shared_ptr<cAction> old,
                       std::shared_ptr<cAction> replacement) override;
    void ReplaceTransition(std::shared_ptr<cTransition> old, std::shared_ptr<cTransition> replacement) override;
    void SetNameAndValue(std::string name, float initialValue) override;

private:
    CStateMachineDoc& mDocument;
    std::shared_ptr<cState> mState;
    CAppliedGroupCommand& mGroup;
};
