#include "model/scriptcount.h"

#include "model/action.h"
#include "model/scriptengine.h"
#include "model/scripteditemfactory.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"
#include "model/unrunitems.h"

#include <algorithm>
#include <istream>

namespace
{

// Counts each script where the reader would run it, and makes the stand-in
// the reader appends; the first entry is remembered by its item, whose list
// tells its kind once the read is done.
class cCountingSupport : public cScriptEngine, public cScriptedItemFactory
{
public:
    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    bool RunScript(const std::string& /*scriptName*/, const std::string& /*scriptText*/) override
    {
        // The count is taken here, not in the factory calls, because the reader runs a script
        // before it asks for the item. Returning true lets it go on to that request.
        ++mScripts;
        return true;
    }

    std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state, const std::string& scriptName,
                                                  const std::string& /*scriptText*/) override
    {
        auto action = std::make_shared<cUnrunAction>(state);
        Remember(action.get(), scriptName, *state);
        return action;
    }

    std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                          const std::shared_ptr<cState>& target,
                                                          const std::string& scriptName,
                                                          const std::string& /*scriptText*/) override
    {
        auto transition = std::make_shared<cUnrunTransition>(source, target);
        // The source is the state to remember, since its list receives the transition; the target
        // plays no part in the description.
        Remember(transition.get(), scriptName, *source);
        return transition;
    }

    std::size_t Scripts() const { return mScripts; }
    const cObject* FirstItem() const { return mFirstItem; }
    const cState* FirstState() const { return mFirstState; }
    const std::string& FirstName() const { return mFirstName; }

private:
    void Remember(const cObject* item, const std::string& scriptName, const cState& state)
    {
        // Later entries leave the first one alone. Both pointers are borrowed: the state must
        // still be alive when CountScripts reads its name, whereas the item is only compared by
        // address.
        if (mFirstItem)
            return;
        mFirstItem = item;
        mFirstState = &state;
        mFirstName = scriptName;
    }

    std::size_t mScripts = 0;
    const cObject* mFirstItem = nullptr;
    const cState* mFirstState = nullptr;
    std::string mFirstName;
};

template <class List>
bool Holds(const List& list, const cObject* item)
{
    // Compares addresses and never looks into the item, so one template serves action lists of any
    // kind.
    return std::any_of(list.begin(), list.end(), [item](const auto& entry) { return entry.get() == item; });
}

cScriptedEntry::eKind KindOf(const cState& state, const cObject* item)
{
    using eKind = cScriptedEntry::eKind;
    if (Holds(state.GetEnterActions(), item))
        return eKind::EnterAction;
    if (Holds(state.GetIterateActions(), item))
        return eKind::IterateAction;
    if (Holds(state.GetExitActions(), item))
        return eKind::ExitAction;
    // Reached by elimination: the transition list is not searched, so an item found in none of the
    // three action lists is reported as a transition.
    return eKind::Transition;
}

} // namespace

cScriptCount CountScripts(std::istream& in)
{
    // Declared before the machine and the override, so it outlives both; the support holds plain
    // pointers to it.
    cCountingSupport counting;
    const cScriptSupport support{&counting, &counting};
    cStateMachine machine;
    {
        // The inner block ends the override right after the load, and its destructor does so as
        // well when the stream throws.
        const cScriptSupportOverride useCounting(support);
        machine.Load(in);
    }

    cScriptCount count;
    count.scripts = counting.Scripts();
    count.error = machine.GetLoadError();
    // Null when the reader created no scripted item; first then keeps its defaults, an enter
    // action with empty names, which mean nothing. The names are copied because the state and the
    // counter end with this function.
    if (const cState* state = counting.FirstState())
    {
        count.first.kind = KindOf(*state, counting.FirstItem());
        count.first.scriptName = counting.FirstName();
        count.first.stateName = state->GetName();
    }
    return count;
}

std::string DescribeScriptedEntry(const cScriptedEntry& entry)
{
    using eKind = cScriptedEntry::eKind;
    // The starting values are the wording for a transition, so that case changes nothing; the
    // three action cases replace both parts.
    const char* what = "the transition";
    const char* state = "from state";
    switch (entry.kind)
    {
    case eKind::EnterAction:
        what = "the On Enter action";
        state = "of state";
        break;
    case eKind::IterateAction:
        what = "the Iterate action";
        state = "of state";
        break;
    case eKind::ExitAction:
        what = "the On Exit action";
        state = "of state";
        break;
    case eKind::Transition:
        break;
    }
    return std::string(what) + " \"" + entry.scriptName + "\" " + state + " \"" + entry.stateName + "\"";
}
