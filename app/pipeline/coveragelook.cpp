#include "app/pipeline/coveragelook.h"

#include "model/coverage.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include "graph/drawing/drawedge.h"
#include "graph/drawing/drawgraph.h"
#include "graph/drawing/drawnode.h"
#include "graph/model/attriblist.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace
{

constexpr std::string_view kSavedPrefix = "_mfg_uncovered_";

std::string SavedName(std::string_view name)
{
    std::string saved(kSavedPrefix);
    saved.append(name);
    return saved;
}

// Sets an attribute for the uncovered look, keeping what it was ("=" and
// the value, or "-" for none) to give back.
bool Mark(mfg::AttribList& attribs, std::string_view name, const std::string& value)
{
    const std::string saved = SavedName(name);
    if (attribs.Has(saved) && attribs.Get(name) == value)
        return false;
    if (!attribs.Has(saved))
        attribs[saved] = attribs.Has(name) ? std::string(1, '=').append(attribs.Get(name)) : std::string(1, '-');
    attribs[name] = value;
    return true;
}

// Gives the attribute back, unless something else (the current state's
// outline) has set it since.
bool Unmark(mfg::AttribList& attribs, std::string_view name, const std::string& value)
{
    const std::string savedName = SavedName(name);
    if (!attribs.Has(savedName))
        return false;
    const std::string saved = attribs.Get(savedName);
    attribs.Erase(savedName);
    if (attribs.Get(name) != value)
        return false;
    if (saved.size() > 1 && saved.front() == '=')
        attribs[name] = saved.substr(1);
    else
        attribs.Erase(name);
    return true;
}

void Restyle(mfg::DrawObject& object, const mfg::AttribList& attribs)
{
    for (int slot = 0; slot < mfg::kDrawSlotCount; ++slot)
        if (object.HasSlot(slot))
            object.GetDrawInfo(slot).SetStyleFromAttribs(attribs, mfg::kDrawSlotAttributes[slot]);
}

const std::string kGrey = "grey";
const std::string kDashed = "PEN_STYLE_DASH";

using EdgeKey = std::tuple<std::string, std::string, int>;

} // namespace

void ShowCoverage(mfg::DrawGraph& graph, const cStateMachine& machine, const cCoverage* coverage)
{
    // Names of states entered, and edges never fired by their ends' names
    // and their place among the edges between the same names.
    std::set<std::string> entered;
    std::set<EdgeKey> neverFired;
    const StateList& states = machine.GetStates();
    if (coverage != nullptr && coverage->StateCount() == states.size())
    {
        std::map<std::pair<std::string, std::string>, int> seen;
        for (std::size_t s = 0; s < states.size(); ++s)
        {
            if (coverage->TimesEntered(s) > 0)
                entered.insert(states[s]->GetName());
            const TransitionList& transitions = states[s]->GetTransitions();
            for (std::size_t t = 0; t < transitions.size(); ++t)
            {
                const std::shared_ptr<cState> target = transitions[t]->LockTargetState();
                if (!target)
                    continue;
                const int occurrence = seen[{states[s]->GetName(), target->GetName()}]++;
                if (t < coverage->TransitionCountOf(s) && coverage->TimesFired(s, t) == 0)
                    neverFired.insert({states[s]->GetName(), target->GetName(), occurrence});
            }
        }
    }
    else
    {
        coverage = nullptr;
    }

    for (mfg::Node* node : graph.GetNodes())
    {
        auto* drawn = dynamic_cast<mfg::DrawNode*>(node);
        if (drawn == nullptr)
            continue;
        mfg::AttribList& attribs = node->GetAttribs();
        const bool grey = coverage != nullptr && entered.count(attribs.Get("_mfg_id")) == 0;
        const bool outline = grey ? Mark(attribs, "color", kGrey) : Unmark(attribs, "color", kGrey);
        const bool text = grey ? Mark(attribs, "fontcolor", kGrey) : Unmark(attribs, "fontcolor", kGrey);
        if (outline || text)
            Restyle(*drawn, attribs);
    }

    std::map<std::pair<std::string, std::string>, int> seen;
    for (mfg::Edge* edge : graph.GetEdges())
    {
        auto* drawn = dynamic_cast<mfg::DrawEdge*>(edge);
        if (drawn == nullptr)
            continue;
        const std::string tail = edge->GetTail() ? edge->GetTail()->GetAttribs().Get("_mfg_id") : std::string();
        const std::string head = edge->GetHead() ? edge->GetHead()->GetAttribs().Get("_mfg_id") : std::string();
        const int occurrence = seen[{tail, head}]++;
        mfg::AttribList& attribs = edge->GetAttribs();
        const bool changed = neverFired.count({tail, head, occurrence}) > 0 ? Mark(attribs, "_mfg_penstyle", kDashed)
                                                                            : Unmark(attribs, "_mfg_penstyle", kDashed);
        if (changed)
            Restyle(*drawn, attribs);
    }
}
