#include "app/editing/selection.h"

#include "model/action.h"
#include "model/state.h"

std::optional<CActionPlace> PlaceOfAction(const cAction& action)
{
    std::shared_ptr<cState> state = action.LockState();
    if (!state)
        return std::nullopt;
    for (const ActionListKind list : {ActionListKind::Enter, ActionListKind::Iterate, ActionListKind::Exit})
    {
        const ActionList& actions = ActionListOf(*state, list);
        for (std::size_t position = 0; position < actions.size(); ++position)
            if (actions[position].get() == &action)
                return CActionPlace{std::move(state), list, position};
    }
    return std::nullopt;
}
