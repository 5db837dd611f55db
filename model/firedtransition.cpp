#include "model/firedtransition.h"

#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

namespace
{

int PositionOf(const cStateMachine& machine, const cState* state, int guess)
{
    const StateList& states = machine.GetStates();
    if (guess >= 0 && static_cast<std::size_t>(guess) < states.size() &&
        states[static_cast<std::size_t>(guess)].get() == state)
        return guess;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].get() == state)
            return static_cast<int>(i);
    return -1;
}

const cTransition* TransitionAt(const cStateMachine& machine, const cTransitionPlace& place)
{
    if (!place.IsListed() || static_cast<std::size_t>(place.state) >= machine.GetStates().size())
        return nullptr;
    const TransitionList& transitions = machine.GetStates()[static_cast<std::size_t>(place.state)]->GetTransitions();
    if (static_cast<std::size_t>(place.index) >= transitions.size())
        return nullptr;
    return transitions[static_cast<std::size_t>(place.index)].get();
}

std::string NameAt(const cStateMachine& machine, int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= machine.GetStates().size())
        return std::string();
    return machine.GetStates()[static_cast<std::size_t>(position)]->GetName();
}

} // namespace

cTransitionPlace FindTransitionPlace(const cStateMachine& machine, const cTransition* transition, int sourceGuess,
                                     int targetGuess)
{
    cTransitionPlace place;
    if (transition == nullptr)
        return place;
    // The source is the state whose list holds the transition; its own weak
    // pointer says which one to look in first.
    const std::shared_ptr<cState> source = transition->LockSourceState();
    const int sourcePosition = PositionOf(machine, source.get(), sourceGuess);
    if (sourcePosition < 0)
        return place;
    const TransitionList& transitions = source->GetTransitions();
    for (std::size_t i = 0; i < transitions.size(); ++i)
    {
        if (transitions[i].get() != transition)
            continue;
        place.state = sourcePosition;
        place.index = static_cast<int>(i);
        place.target = PositionOf(machine, transition->LockTargetState().get(), targetGuess);
        return place;
    }
    return place;
}

cTransitionPlace FiredTransitionPlace(const cStateMachine& machine, int sourceGuess, int targetGuess)
{
    const std::shared_ptr<cTransition> fired = machine.GetFiredTransition();
    return FindTransitionPlace(machine, fired.get(), sourceGuess, targetGuess);
}

std::string TransitionName(const std::string& source, const std::string& target, int index)
{
    return source + '>' + target + '#' + std::to_string(index);
}

std::string TransitionName(const cStateMachine& machine, const cTransitionPlace& place)
{
    if (TransitionAt(machine, place) == nullptr)
        return std::string();
    return TransitionName(NameAt(machine, place.state), NameAt(machine, place.target), place.index);
}

std::string TransitionCaption(const cStateMachine& machine, const cTransitionPlace& place)
{
    const cTransition* transition = TransitionAt(machine, place);
    if (transition == nullptr)
        return std::string();
    return NameAt(machine, place.state) + " \u2192 " + NameAt(machine, place.target) + " (" +
           transition->GetDescription() + ')';
}
