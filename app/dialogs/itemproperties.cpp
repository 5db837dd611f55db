#include "app/dialogs/itemproperties.h"

#include "app/dialogs/actiondialogs.h"
#include "app/dialogs/scriptitemdialogs.h"
#include "app/dialogs/transitiondialogs.h"
#include "app/dialogs/scripteditems.h"
#include "model/state.h"
#include "model/action.h"
#include "model/scriptholder.h"
#include "model/transition.h"

#include <optional>

std::shared_ptr<cAction> EditActionProperties(QWidget* parent, const std::shared_ptr<cState>& state,
                                              const std::shared_ptr<cAction>& action,
                                              const std::function<void()>& showScriptError)
{
    if (const auto* scripted = dynamic_cast<const cScriptHolder*>(action.get()))
    {
        const CScriptedActionValues preset{scripted->GetScriptName(), scripted->GetScript()};
        const std::optional<CScriptedActionValues> edited = EditScriptedAction(parent, &preset);
        if (!edited || (edited->scriptName == preset.scriptName && edited->scriptText == preset.scriptText))
            return nullptr;
        return CreateScriptedAction(state, *edited, showScriptError);
    }
    CActionPropertiesDialog dialog(state, action, parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return dialog.GetAction();
}

std::shared_ptr<cTransition> EditTransitionProperties(QWidget* parent, cStateMachine& machine,
                                                      const std::shared_ptr<cState>& source,
                                                      const std::shared_ptr<cTransition>& transition,
                                                      const std::function<void()>& showScriptError)
{
    if (const auto* scripted = dynamic_cast<const cScriptHolder*>(transition.get()))
    {
        const CScriptedTransitionValues preset{scripted->GetScriptName(), scripted->GetScript(),
                                               transition->LockTargetState()};
        const std::optional<CScriptedTransitionValues> edited =
            EditScriptedTransition(parent, machine, source, &preset);
        // Any confirmed change is applied: the text, the name or the target.
        if (!edited || !edited->target ||
            (edited->scriptName == preset.scriptName && edited->scriptText == preset.scriptText &&
             edited->target == preset.target))
            return nullptr;
        return CreateScriptedTransition(source, *edited, showScriptError);
    }
    CTransitionPropertiesDialog dialog(machine, source, transition, parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return dialog.GetTransition();
}
