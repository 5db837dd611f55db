#pragma once

#include "app/dialogs/scriptitemdialogs.h"

#include <functional>
#include <memory>

class cAction;
class cState;
class cTransition;

// Scripted items made from what the script dialog confirmed. Making one
// creates an instance of the script's class, which runs its constructor: a
// script error there (the class is missing, or its constructor raised) is
// shown with showScriptError, and the result is null, leaving nothing
// behind. A constructor that runs too long is interrupted like any script.

std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state, const CScriptedActionValues& values,
                                              const std::function<void()>& showScriptError);
// values.target must not be empty.
std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                      const CScriptedTransitionValues& values,
                                                      const std::function<void()>& showScriptError);
