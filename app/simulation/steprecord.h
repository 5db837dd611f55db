#pragma once

#include "model/firedtransition.h"

#include <vector>

// The machine as one step left it: which state was current (its position in
// the machine's list, or -1 when there is none) and every state's value, in
// the machine's order, and the transition that fired in the step.
struct cStepRecord
{
    long long step = 0;
    int current = -1;
    std::vector<float> values;
    cTransitionPlace fired;
};
