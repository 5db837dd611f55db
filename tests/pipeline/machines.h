#pragma once

#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/valuebasedaction.h"

#include <memory>
#include <string>
#include <vector>

// The machine of the file format's worked example as the editor shows it
// right after opening (Idle current at 1, Busy at 0). Busy's scripted action
// does not show in the graph and is left out.
inline std::unique_ptr<cStateMachine> WorkedExample()
{
    auto machine = std::make_unique<cStateMachine>();
    const auto idle = std::make_shared<cState>(0.0f, "Idle");
    const auto busy = std::make_shared<cState>(1.5f, "Busy");
    machine->AddState(idle);
    machine->AddState(busy);
    idle->GetEnterActions().push_back(std::make_shared<cAddAction>(idle, 1.0f));
    idle->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(idle, busy, 3.0f, std::make_unique<cGreaterThanComparitor>()));
    busy->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(busy, idle, 0.25f, std::make_unique<cLessOrEqualComparitor>()));
    machine->Reset();
    busy->SetValue(0.0f);
    return machine;
}

// States of the given names in a ring, each moving on when its value passes 0.
inline std::unique_ptr<cStateMachine> Ring(const std::vector<std::string>& names)
{
    auto machine = std::make_unique<cStateMachine>();
    for (const std::string& name : names)
        machine->AddState(std::make_shared<cState>(0.0f, name));
    const StateList& states = machine->GetStates();
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i]->GetTransitions().push_back(std::make_shared<cComparitorTransition>(
            states[i], states[(i + 1) % states.size()], 0.0f, std::make_unique<cGreaterThanComparitor>()));
    machine->Reset();
    return machine;
}
