#pragma once

#include "model/firedtransition.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class cStateMachine;

// A percentage as the user wrote it, kept exact: numerator / scale percent,
// scale a power of ten (77.5 is 775 / 10).
struct cPercentage
{
    unsigned long long numerator = 0;
    unsigned long long scale = 1;
};

// Reads a percentage from 0 to 100: digits with an optional point and at
// most six decimals ("80", "77.5", "100.0"). False for anything else.
bool ParsePercentage(std::string_view word, cPercentage& percentage);

// How often, since a Reset, each state of a machine was entered and each of
// its transitions fired, by position. The state current after the Reset
// counts as entered once.
class cCoverage
{
public:
    // Starts again for the machine's states and transitions, nothing counted.
    void Begin(const cStateMachine& machine);
    // The Reset entered the state now current (-1 for none).
    void CountReset(int current);
    // A step left the machine in current with fired as the transition whose
    // condition held: that transition fired, and its target was entered when
    // it is now current (an On Exit action's error stops the step before the
    // switch). Positions the machine did not have at Begin are ignored.
    void CountStep(int current, const cTransitionPlace& fired);

    std::size_t StateCount() const { return mEntered.size(); }
    std::size_t TransitionCount() const { return mTransitionCount; }
    std::size_t StatesEntered() const;
    std::size_t TransitionsFired() const;
    unsigned long long TimesEntered(std::size_t state) const { return mEntered.at(state); }
    unsigned long long TimesFired(std::size_t state, std::size_t index) const { return mFired.at(state).at(index); }
    // The transitions of the state at that position when counting began.
    std::size_t TransitionCountOf(std::size_t state) const { return state < mFired.size() ? mFired[state].size() : 0; }

    // Whether the states entered and transitions fired together make less
    // than that share of all states and transitions. A machine with neither
    // is fully covered.
    bool IsBelow(const cPercentage& percentage) const;

    // The report the command line prints, each line ending in a line feed:
    //   states entered: 7 of 9
    //   transitions fired: 10 of 14
    //   never entered: Cooling Alarm
    //   never fired: Idle>Alarm#1 Heating>Idle#0
    // the never lines left out when empty; names from machine, which is the
    // one Begin was given.
    std::string Report(const cStateMachine& machine) const;

private:
    std::vector<unsigned long long> mEntered;
    std::vector<std::vector<unsigned long long>> mFired;
    std::size_t mTransitionCount = 0;
};
