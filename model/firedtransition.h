#pragma once

#include <string>

class cStateMachine;
class cTransition;

// Where a transition is listed: its source state's position in the machine,
// its own position in that state's transition list, and its target state's
// position; -1 each when it is not listed (none fired, or it was removed).
struct cTransitionPlace
{
    int state = -1;
    int index = -1;
    int target = -1;

    bool IsListed() const { return state >= 0 && index >= 0; }
    friend bool operator==(const cTransitionPlace&, const cTransitionPlace&) = default;
};

// The place of transition among the machine's transitions. The positions
// its source and target are likely at (the states current before and after
// a step) are looked at first; -1 for no guess.
cTransitionPlace FindTransitionPlace(const cStateMachine& machine, const cTransition* transition, int sourceGuess = -1,
                                     int targetGuess = -1);
// The place of the transition that fired in the machine's last Advance.
cTransitionPlace FiredTransitionPlace(const cStateMachine& machine, int sourceGuess = -1, int targetGuess = -1);

// "SOURCE>TARGET#INDEX", INDEX the 0-based position in the source's list:
// how the command line names a transition. Empty for an unlisted place.
std::string TransitionName(const std::string& source, const std::string& target, int index);
std::string TransitionName(const cStateMachine& machine, const cTransitionPlace& place);

// "Idle → Busy (> 3.000)": how the window names a transition, with its
// description. Empty for an unlisted place.
std::string TransitionCaption(const cStateMachine& machine, const cTransitionPlace& place);
