#include "app/editing/statechanges.h"

#include "app/editing/editcommands.h"

#include <utility>

CStateChanges::CStateChanges(CStateMachineDoc& document, std::shared_ptr<cState> state, CAppliedGroupCommand& group)
    : mDocument(document), mState(std::move(state)), mGroup(group)
{
}

void CStateChanges::SwapActions(ActionListKind list, std::size_t position)
{
    mGroup.Apply(std::make_unique<CSwapActionsCommand>(mDocument, mState, list, position));
}

void CStateChanges::SwapTransitions(std::size_t position)
{
    mGroup.Apply(std::make_unique<CSwapTransitionsCommand>(mDocument, mState, position));
}

void CStateChanges::AddAction(ActionListKind list, std::shared_ptr<cAction> action)
{
    mGroup.Apply(std::make_unique<CAddActionCommand>(mDocument, mState, list, std::move(action)));
}

void CStateChanges::AddTransition(std::shared_ptr<cTransition> transition)
{
    mGroup.Apply(std::make_unique<CAddTransitionCommand>(mDocument, mState, std::move(transition)));
}

void CStateChanges::ReplaceAction(ActionListKind list, std::shared_ptr<cAction> old,
                                  std::shared_ptr<cAction> replacement)
{
    mGroup.Apply(
        std::make_unique<CReplaceActionCommand>(mDocument, mState, list, std::move(old), std::move(replacement)));
}

void CStateChanges::ReplaceTransition(std::shared_ptr<cTransition> old, std::shared_ptr<cTransition> replacement)
{
    mGroup.Apply(
        std::make_unique<CReplaceTransitionCommand>(mDocument, mState, std::move(old), std::move(replacement)));
}

void CStateChanges::SetNameAndValue(std::string name, float initialValue)
{
    mGroup.Apply(std::make_unique<CSetStateCommand>(mDocument, mState, std::move(name), initialValue));
}
