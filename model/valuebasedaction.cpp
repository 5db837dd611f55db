#include "model/valuebasedaction.h"

#include "model/numbertext.h"
#include "model/state.h"

cValueBasedAction::cValueBasedAction(const std::shared_ptr<cState>& state, float parameter)
    : cAction(state), mParameter(parameter)
{
}

void cValueBasedAction::Execute() {}

std::string cValueBasedAction::GetDescription() const
{
    return "Value based Action";
}

bool cValueBasedAction::RunsOnlyItself() const
{
    return true;
}

template <typename Operation>
void cValueBasedAction::Apply(Operation operation)
{
    if (cState* const state = StateIfAlive())
        state->SetValue(operation(state->GetValue(), mParameter));
}

void cAddAction::Execute()
{
    Apply([](float v, float p) { return v + p; });
}

std::string cAddAction::GetDescription() const
{
    return "Add " + FormatFixed3(GetParameter()) + " to Value";
}

void cSubtractAction::Execute()
{
    Apply([](float v, float p) { return v - p; });
}

std::string cSubtractAction::GetDescription() const
{
    return "Subtract " + FormatFixed3(GetParameter()) + " from Value";
}

void cInverseSubtractAction::Execute()
{
    Apply([](float v, float p) { return p - v; });
}

std::string cInverseSubtractAction::GetDescription() const
{
    return "Subtract Value from " + FormatFixed3(GetParameter());
}

void cMultiplyAction::Execute()
{
    Apply([](float v, float p) { return v * p; });
}

std::string cMultiplyAction::GetDescription() const
{
    return "Multiply Value by " + FormatFixed3(GetParameter());
}

void cDivideAction::Execute()
{
    Apply([](float v, float p) { return v / p; });
}

std::string cDivideAction::GetDescription() const
{
    return "Divide Value by " + FormatFixed3(GetParameter());
}

void cInverseDivideAction::Execute()
{
    // Operand order is the whole difference from cDivideAction: v = 4 and p = 10 store 2.5 here,
    // 0.4 there.
    Apply([](float v, float p) { return p / v; });
}

std::string cInverseDivideAction::GetDescription() const
{
    return "Divide " + FormatFixed3(GetParameter()) + " by Value";
}
