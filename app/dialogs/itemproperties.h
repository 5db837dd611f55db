#pragma once

#include <functional>
#include <memory>

class QWidget;
class cAction;
class cState;
class cStateMachine;
class cTransition;

// Properties of an action or a transition, wherever the user opens them (the
// tree or the state properties dialog): a scripted item opens the script
// editor preset with its script, any other item its properties dialog. The
// result is the item to put into the edited one's place; null when the user
// cancelled, confirmed a scripted item unchanged, or its script failed (shown
// with showScriptError).

std::shared_ptr<cAction> EditActionProperties(QWidget* parent, const std::shared_ptr<cState>& state,
                                              const std::shared_ptr<cAction>& action,
                                              const std::function<void()>& showScriptError);

// source holds transition in its list.
std::shared_ptr<cTransition> EditTransitionProperties(QWidget* parent, cStateMachine& machine,
                                                      const std::shared_ptr<cState>& source,
                                                      const std::shared_ptr<cTransition>& transition,
                                                      const std::function<void()>& showScriptError);
