#include "model/machinecheck.h"

#include "model/action.h"
#include "model/comparitortransition.h"
#include "model/firedtransition.h"
#include "model/scriptengine.h"
#include "model/scripteditemfactory.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"
#include "model/unrunitems.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_set>

namespace
{

// Every float but NaN in its order as a whole number, -0 and +0 alike, so
// that a comparison's values are runs of consecutive numbers.
using Key = std::int64_t;

Key KeyOf(float value)
{
    if (value == 0.0f)
        return 0;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const Key magnitude = static_cast<Key>(bits & 0x7fffffffu);
    return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

const Key kLowest = KeyOf(-INFINITY);
const Key kHighest = KeyOf(INFINITY);

// The values for which a comparison holds: NaN or not, and at most two runs
// of ordered floats, each from..to inclusive.
struct cValueSet
{
    struct Run
    {
        Key from;
        Key to;
    };

    bool nan = false;
    std::array<Run, 2> runs{};
    std::size_t count = 0;

    void Add(Key from, Key to)
    {
        if (from <= to)
            runs[count++] = {from, to};
    }
    bool IsEmpty() const { return !nan && count == 0; }

    // Whether every value of this set is one of other's. The runs of a set
    // never touch, so a run inside other's lies inside one of other's runs.
    bool IsWithin(const cValueSet& other) const
    {
        if (nan && !other.nan)
            return false;
        for (std::size_t i = 0; i < count; ++i)
        {
            bool inside = false;
            for (std::size_t j = 0; j < other.count; ++j)
                inside = inside || (other.runs[j].from <= runs[i].from && runs[i].to <= other.runs[j].to);
            if (!inside)
                return false;
        }
        return true;
    }
};

cValueSet ValuesMeeting(const std::string& symbol, float threshold)
{
    cValueSet values;
    if (std::isnan(threshold))
    {
        // A NaN threshold compares unequal to every value, NaN included.
        if (symbol == "!=")
        {
            values.nan = true;
            values.Add(kLowest, kHighest);
        }
        return values;
    }
    const Key t = KeyOf(threshold);
    if (symbol == "<")
        values.Add(kLowest, t - 1);
    else if (symbol == "<=")
        values.Add(kLowest, t);
    else if (symbol == "==")
        values.Add(t, t);
    else if (symbol == "!=")
    {
        values.nan = true;
        values.Add(kLowest, t - 1);
        values.Add(t + 1, kHighest);
    }
    else if (symbol == ">=")
        values.Add(t, kHighest);
    else if (symbol == ">")
        values.Add(t + 1, kHighest);
    return values;
}

// A comparator transition with the values it fires for; the others are
// scripted (or of a kind whose condition is not known from the machine).
struct cComparison
{
    std::string symbol;
    float threshold;
    cValueSet values;
};

bool ComparisonOf(const cTransition& transition, cComparison& comparison)
{
    const auto* comparitor = dynamic_cast<const cComparitorTransition*>(&transition);
    if (comparitor == nullptr)
        return false;
    comparison.symbol = comparitor->GetComparitor().GetSymbol();
    // A comparator of another kind is not known from its symbol: taken as a
    // scripted transition is.
    static const std::array<std::string, 6> known = {"<", "<=", "==", "!=", ">=", ">"};
    if (std::find(known.begin(), known.end(), comparison.symbol) == known.end())
        return false;
    comparison.threshold = comparitor->GetThreshold();
    comparison.values = ValuesMeeting(comparison.symbol, comparison.threshold);
    return true;
}

// Why a comparator transition can never fire, given the comparator
// transitions before it in its list; empty when it can.
std::string WhyNeverFires(const cComparison& comparison, const std::vector<cComparison>& earlier)
{
    if (std::isnan(comparison.threshold) && comparison.symbol != "!=")
        return "never fires: its threshold is nan";
    if (comparison.values.IsEmpty())
        return "never fires: no value is beyond infinity";
    for (const cComparison& before : earlier)
        if (comparison.values.IsWithin(before.values))
            return "never fires: an earlier transition always fires first";
    return std::string();
}

std::unordered_set<const cState*> ReachableStates(const cStateMachine& machine)
{
    std::unordered_set<const cState*> reached;
    const StateList& states = machine.GetStates();
    if (states.empty())
        return reached;
    std::deque<const cState*> waiting{states.front().get()};
    reached.insert(states.front().get());
    while (!waiting.empty())
    {
        const cState* state = waiting.front();
        waiting.pop_front();
        for (const std::shared_ptr<cTransition>& transition : state->GetTransitions())
        {
            const std::shared_ptr<cState> target = transition->LockTargetState();
            if (target && reached.insert(target.get()).second)
                waiting.push_back(target.get());
        }
    }
    return reached;
}

bool HasNoItem(const cState& state)
{
    return state.GetTransitions().empty() && state.GetEnterActions().empty() && state.GetIterateActions().empty() &&
           state.GetExitActions().empty();
}

class cUnrunSupport : public cScriptEngine, public cScriptedItemFactory
{
public:
    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    bool RunScript(const std::string& /*scriptName*/, const std::string& /*scriptText*/) override { return true; }

    std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state,
                                                  const std::string& /*scriptName*/,
                                                  const std::string& /*scriptText*/) override
    {
        return std::make_shared<cUnrunAction>(state);
    }

    std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                          const std::shared_ptr<cState>& target,
                                                          const std::string& /*scriptName*/,
                                                          const std::string& /*scriptText*/) override
    {
        return std::make_shared<cUnrunTransition>(source, target);
    }
};

} // namespace

std::string cMachineFinding::Line() const
{
    return (note ? "note: " : "") + where + ": " + what;
}

std::vector<cMachineFinding> CheckMachine(const cStateMachine& machine)
{
    std::vector<cMachineFinding> findings;
    std::vector<cMachineFinding> notes;
    const std::unordered_set<const cState*> reached = ReachableStates(machine);
    std::unordered_set<std::string> names;
    for (const std::shared_ptr<cState>& entry : machine.GetStates())
    {
        const cState& state = *entry;
        if (reached.count(&state) == 0)
            findings.push_back({false, &state, nullptr, state.GetName(), "unreachable from the first state"});

        std::vector<cComparison> earlier;
        const TransitionList& transitions = state.GetTransitions();
        for (std::size_t i = 0; i < transitions.size(); ++i)
        {
            cComparison comparison;
            if (!ComparisonOf(*transitions[i], comparison))
                continue;
            const std::string why = WhyNeverFires(comparison, earlier);
            if (!why.empty())
            {
                const std::shared_ptr<cState> target = transitions[i]->LockTargetState();
                findings.push_back(
                    {false, &state, transitions[i].get(),
                     TransitionName(state.GetName(), target ? target->GetName() : std::string(), static_cast<int>(i)),
                     why});
            }
            earlier.push_back(std::move(comparison));
        }

        if (!names.insert(state.GetName()).second)
            notes.push_back({true, &state, nullptr, state.GetName(), "a name used twice"});
        if (HasNoItem(state))
            notes.push_back({true, &state, nullptr, state.GetName(), "no transition, no action"});
    }
    findings.insert(findings.end(), notes.begin(), notes.end());
    return findings;
}

eFileRead ReadMachineFileUnrun(cStateMachine& machine, const std::filesystem::path& path, std::string& problem)
{
    cUnrunSupport unrun;
    const cScriptSupport support{&unrun, &unrun};
    const cScriptSupportOverride useUnrun(support);
    return ReadMachineFile(machine, path, problem);
}
