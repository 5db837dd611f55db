#pragma once

#include <memory>
#include <vector>

class cStateMachine;
class cState;
class cAction;
class cTransition;

// Order is meaning in every list: the first state is the initial state,
// actions run in list order, and the earliest transition that fires wins.
using StateList = std::vector<std::shared_ptr<cState>>;
using ActionList = std::vector<std::shared_ptr<cAction>>;
using TransitionList = std::vector<std::shared_ptr<cTransition>>;
