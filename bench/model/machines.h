#pragma once

#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/valuebasedaction.h"

#include <memory>
#include <string>

// A ring of states, each adding 1 on every step and moving on to the next
// state once its value has passed a threshold, with an On Enter action that
// brings the value back down: every step runs an arithmetic action and asks a
// comparator transition, and a few of them switch states.
inline std::unique_ptr<cStateMachine> MakeRing(int states)
{
    auto machine = std::make_unique<cStateMachine>();
    for (int i = 0; i < states; ++i)
    {
        std::string name("S");
        name += std::to_string(i);
        machine->AddState(std::make_shared<cState>(static_cast<float>(i % 7), std::move(name)));
    }
    const StateList& list = machine->GetStates();
    for (int i = 0; i < states; ++i)
    {
        const std::shared_ptr<cState>& state = list[static_cast<std::size_t>(i)];
        const std::shared_ptr<cState>& next = list[static_cast<std::size_t>((i + 1) % states)];
        state->GetIterateActions().push_back(std::make_shared<cAddAction>(state, 1.0f));
        state->GetEnterActions().push_back(std::make_shared<cMultiplyAction>(state, 0.5f));
        state->GetExitActions().push_back(std::make_shared<cSubtractAction>(state, 0.25f));
        state->GetTransitions().push_back(
            std::make_shared<cComparitorTransition>(state, next, 4.0f, std::make_unique<cGreaterThanComparitor>()));
    }
    return machine;
}
