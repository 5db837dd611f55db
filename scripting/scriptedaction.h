#pragma once

#include "model/action.h"

// The base of actions whose behaviour is a user's script. Adds nothing to
// cAction: it is the model side of ZEPHRAN's PythonScriptedAction.
class cScriptedAction : public cAction
{
public:
    using cAction::cAction;
};
