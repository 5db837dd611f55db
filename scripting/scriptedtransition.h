#pragma once

#include "model/transition.h"

// The base of transitions whose decision is a user's script. Adds nothing to
// cTransition: it is the model side of ZEPHRAN's PythonScriptedTransition.
class cScriptedTransition : public cTransition
{
public:
    using cTransition::cTransition;
};
