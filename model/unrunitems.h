#pragma once

#include "model/action.h"
#include "model/transition.h"

// Stand-ins for scripted items where a file is read without running its
// scripts: the reader needs an item to append, and these do nothing, hold
// no script and never fire.
class cUnrunAction : public cAction
{
public:
    using cAction::cAction;
};

class cUnrunTransition : public cTransition
{
public:
    using cTransition::cTransition;
};
