#include "model/codeexport/exportedmachine.h"

#include "model/action.h"
#include "model/comparitortransition.h"
#include "model/scriptholder.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"
#include "model/valuebasedaction.h"

#include <typeinfo>
#include <unordered_map>

namespace codeexport
{
namespace
{

using StateIndex = std::unordered_map<const cState*, std::size_t>;

std::size_t IndexOf(const StateIndex& index, const std::shared_ptr<cState>& state)
{
    if (!state)
        return kNoState;
    const auto found = index.find(state.get());
    return found == index.end() ? kNoState : found->second;
}

// The arithmetic kinds are told apart by their exact class: a kind derived
// from one of them may do something else.
bool KindOf(const cAction& action, eActionKind& kind)
{
    const std::type_info& type = typeid(action);
    if (dynamic_cast<const cScriptHolder*>(&action))
        kind = eActionKind::Script;
    else if (type == typeid(cAddAction))
        kind = eActionKind::Add;
    else if (type == typeid(cSubtractAction))
        kind = eActionKind::Subtract;
    else if (type == typeid(cInverseSubtractAction))
        kind = eActionKind::InverseSubtract;
    else if (type == typeid(cMultiplyAction))
        kind = eActionKind::Multiply;
    else if (type == typeid(cDivideAction))
        kind = eActionKind::Divide;
    else if (type == typeid(cInverseDivideAction))
        kind = eActionKind::InverseDivide;
    else if (type == typeid(cAction) || type == typeid(cValueBasedAction))
        kind = eActionKind::Nothing;
    else
        return false;
    return true;
}

bool IsComparatorSymbol(const std::string& symbol)
{
    return symbol == "<" || symbol == "<=" || symbol == "==" || symbol == "!=" || symbol == ">=" || symbol == ">";
}

std::string Unknown(const cState& state, const std::string& description)
{
    return "cannot export " + state.GetName() + "'s " + description + ": no code is made for items of its kind";
}

bool DescribeActions(const ActionList& list, const cState& owner, const StateIndex& index,
                     std::vector<cExportedAction>& out, std::string& error)
{
    for (const std::shared_ptr<cAction>& action : list)
    {
        cExportedAction exported;
        exported.description = action->GetDescription();
        if (!KindOf(*action, exported.kind))
        {
            error = Unknown(owner, exported.description);
            return false;
        }
        exported.state = IndexOf(index, action->LockState());
        if (const auto* value = dynamic_cast<const cValueBasedAction*>(action.get()))
            exported.parameter = value->GetParameter();
        if (const auto* script = dynamic_cast<const cScriptHolder*>(action.get()))
            exported.script = {script->GetScriptName(), script->GetScript()};
        out.push_back(std::move(exported));
    }
    return true;
}

bool DescribeTransitions(const cState& owner, const StateIndex& index, std::vector<cExportedTransition>& out,
                         std::string& error)
{
    for (const std::shared_ptr<cTransition>& transition : owner.GetTransitions())
    {
        cExportedTransition exported;
        exported.description = transition->GetDescription();
        exported.source = IndexOf(index, transition->LockSourceState());
        exported.target = IndexOf(index, transition->LockTargetState());
        const auto* comparator = dynamic_cast<const cComparitorTransition*>(transition.get());
        if (const auto* script = dynamic_cast<const cScriptHolder*>(transition.get()))
        {
            exported.kind = eTransitionKind::Script;
            exported.script = {script->GetScriptName(), script->GetScript()};
        }
        else if (comparator && typeid(*transition) == typeid(cComparitorTransition) &&
                 IsComparatorSymbol(comparator->GetComparitor().GetSymbol()))
        {
            exported.kind = eTransitionKind::Compare;
            exported.symbol = comparator->GetComparitor().GetSymbol();
            exported.threshold = comparator->GetThreshold();
        }
        else if (typeid(*transition) == typeid(cTransition))
        {
            exported.kind = eTransitionKind::Never;
        }
        else
        {
            error = Unknown(owner, exported.description);
            return false;
        }
        if (exported.kind != eTransitionKind::Never && exported.target == kNoState)
        {
            error = "cannot export " + owner.GetName() + "'s " + exported.description +
                    ": it leads to no state of the machine";
            return false;
        }
        out.push_back(std::move(exported));
    }
    return true;
}

} // namespace

bool DescribeMachine(const cStateMachine& machine, cExportedMachine& exported, std::string& error)
{
    exported = cExportedMachine{};
    StateIndex index;
    const StateList& states = machine.GetStates();
    for (std::size_t i = 0; i < states.size(); ++i)
        index.emplace(states[i].get(), i);
    for (const std::shared_ptr<cState>& state : states)
    {
        cExportedState out;
        out.name = state->GetName();
        out.initialValue = state->GetInitialValue();
        if (!DescribeActions(state->GetEnterActions(), *state, index, out.enter, error) ||
            !DescribeActions(state->GetIterateActions(), *state, index, out.iterate, error) ||
            !DescribeActions(state->GetExitActions(), *state, index, out.exit, error) ||
            !DescribeTransitions(*state, index, out.transitions, error))
            return false;
        exported.states.push_back(std::move(out));
    }
    return true;
}

std::string FirstScriptedItem(const cExportedMachine& machine)
{
    for (const cExportedState& state : machine.states)
    {
        for (const auto* list : {&state.enter, &state.iterate, &state.exit})
            for (const cExportedAction& action : *list)
                if (action.kind == eActionKind::Script)
                    return state.name + "'s " + action.description;
        for (const cExportedTransition& transition : state.transitions)
            if (transition.kind == eTransitionKind::Script)
                return state.name + "'s " + transition.description;
    }
    return {};
}

} // namespace codeexport
