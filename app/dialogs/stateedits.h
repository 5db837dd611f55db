#pragma once

#include "model/actionlistkind.h"

#include <cstddef>
#include <memory>
#include <string>

class cAction;
class cTransition;

// The changes the state properties dialog makes to its state, each made at
// once by whoever opened the dialog (who keeps them, to undo them later).
class CStateEdits
{
public:
    virtual ~CStateEdits() = default;

    // Swaps the entry at position with the one after it.
    virtual void SwapActions(ActionListKind list, std::size_t position) = 0;
    virtual void SwapTransitions(std::size_t position) = 0;
    // Appends to the end of the list.
    virtual void AddAction(ActionListKind list, std::shared_ptr<cAction> action) = 0;
    virtual void AddTransition(std::shared_ptr<cTransition> transition) = 0;
    // Puts replacement in the place of old, which must be in the list.
    virtual void ReplaceAction(ActionListKind list, std::shared_ptr<cAction> old,
                               std::shared_ptr<cAction> replacement) = 0;
    virtual void ReplaceTransition(std::shared_ptr<cTransition> old, std::shared_ptr<cTransition> replacement) = 0;
    virtual void SetNameAndValue(std::string name, float initialValue) = 0;
};
