#include "app/dialogs/scriptitemdialogs.h"

#include <utility>

namespace
{
CScriptItemDialogs& Installed()
{
    static CScriptItemDialogs dialogs;
    return dialogs;
}
} // namespace

std::optional<CScriptedActionValues> EditScriptedAction(QWidget* parent, const CScriptedActionValues* preset)
{
    // A copy: a dialog that puts in other dialogs while it runs cannot pull
    // the running function from under itself.
    const auto editAction = Installed().editAction;
    if (!editAction)
        return std::nullopt;
    return editAction(parent, preset);
}

std::optional<CScriptedTransitionValues> EditScriptedTransition(QWidget* parent, cStateMachine& machine,
                                                                const std::shared_ptr<cState>& source,
                                                                const CScriptedTransitionValues* preset)
{
    const auto editTransition = Installed().editTransition;
    if (!editTransition)
        return std::nullopt;
    return editTransition(parent, machine, source, preset);
}

CScriptItemDialogs SetScriptItemDialogs(CScriptItemDialogs dialogs)
{
    return std::exchange(Installed(), std::move(dialogs));
}
