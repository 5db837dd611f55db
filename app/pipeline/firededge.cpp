#include "app/pipeline/firededge.h"

#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include "graph/drawing/drawedge.h"
#include "graph/drawing/drawgraph.h"
#include "graph/model/attriblist.h"

#include <array>

namespace
{

// The red of the current state's outline ("[color=red]" in the DOT text).
constexpr const char* kLitColor = "red";
constexpr const char* kLitPenWidth = "2";
// Marks the lit edge; the attributes it had before are kept beside it under
// the same names after kSavedPrefix ("" when it had none).
constexpr const char* kLitMark = "_mfg_lit";
constexpr std::string_view kSavedPrefix = "_mfg_unlit_";
constexpr std::array<std::string_view, 3> kLitAttributes = {"color", "fontcolor", "_mfg_penwidth"};

std::string NameOf(const mfg::Node* node)
{
    return node ? node->GetAttribs().Get("_mfg_id") : std::string();
}

std::string SavedName(std::string_view name)
{
    std::string saved(kSavedPrefix);
    saved.append(name);
    return saved;
}

void Restyle(mfg::DrawEdge& edge)
{
    const mfg::AttribList& attribs = edge.GetAttribs();
    for (int slot = 0; slot < mfg::kDrawSlotCount; ++slot)
        if (edge.HasSlot(slot))
            edge.GetDrawInfo(slot).SetStyleFromAttribs(attribs, mfg::kDrawSlotAttributes[slot]);
}

void Light(mfg::DrawEdge& edge)
{
    mfg::AttribList& attribs = edge.GetAttribs();
    for (const std::string_view name : kLitAttributes)
    {
        // "=" and the value, so that an empty value differs from none.
        std::string saved = attribs.Has(name) ? std::string(1, '=').append(attribs.Get(name)) : std::string();
        attribs[SavedName(name)] = std::move(saved);
    }
    attribs["color"] = std::string(kLitColor);
    attribs["fontcolor"] = std::string(kLitColor);
    attribs["_mfg_penwidth"] = std::string(kLitPenWidth);
    attribs[kLitMark] = std::string("1");
    Restyle(edge);
}

void Unlight(mfg::DrawEdge& edge)
{
    mfg::AttribList& attribs = edge.GetAttribs();
    for (const std::string_view name : kLitAttributes)
    {
        const std::string savedName = SavedName(name);
        const std::string saved = attribs.Get(savedName);
        if (saved.empty())
            attribs.Erase(name);
        else
            attribs[name] = saved.substr(1);
        attribs.Erase(savedName);
    }
    attribs.Erase(kLitMark);
    Restyle(edge);
}

} // namespace

std::optional<FiredEdge> FiredEdgeOf(const cStateMachine& machine, const cTransitionPlace& place)
{
    const StateList& states = machine.GetStates();
    if (!place.IsListed() || static_cast<std::size_t>(place.state) >= states.size())
        return std::nullopt;
    const cState& source = *states[static_cast<std::size_t>(place.state)];
    const TransitionList& transitions = source.GetTransitions();
    if (static_cast<std::size_t>(place.index) >= transitions.size())
        return std::nullopt;
    const std::shared_ptr<cState> target = transitions[static_cast<std::size_t>(place.index)]->LockTargetState();
    if (!target)
        return std::nullopt;
    FiredEdge edge{source.GetName(), target->GetName(), 0};
    // The DOT text writes every state's transitions in machine order; two
    // states of one name share a node, so their edges count together.
    for (std::size_t s = 0; s <= static_cast<std::size_t>(place.state); ++s)
    {
        const cState& state = *states[s];
        if (state.GetName() != edge.tail)
            continue;
        const TransitionList& list = state.GetTransitions();
        const std::size_t end =
            s == static_cast<std::size_t>(place.state) ? static_cast<std::size_t>(place.index) : list.size();
        for (std::size_t t = 0; t < end; ++t)
        {
            const std::shared_ptr<cState> other = list[t]->LockTargetState();
            if (other && other->GetName() == edge.head)
                ++edge.occurrence;
        }
    }
    return edge;
}

std::optional<FiredEdge> FiredEdgeOf(const cStateMachine& machine)
{
    return FiredEdgeOf(machine, FiredTransitionPlace(machine));
}

bool LightEdge(mfg::DrawGraph& graph, const std::optional<FiredEdge>& edge)
{
    mfg::DrawEdge* wanted = nullptr;
    int seen = 0;
    for (mfg::Edge* item : graph.GetEdges())
    {
        auto* drawn = dynamic_cast<mfg::DrawEdge*>(item);
        if (drawn == nullptr)
            continue;
        if (edge && wanted == nullptr && NameOf(item->GetTail()) == edge->tail &&
            NameOf(item->GetHead()) == edge->head && seen++ == edge->occurrence)
            wanted = drawn;
        if (drawn != wanted && drawn->GetAttribs().Has(kLitMark))
            Unlight(*drawn);
    }
    if (wanted != nullptr && !wanted->GetAttribs().Has(kLitMark))
        Light(*wanted);
    return wanted != nullptr || !edge;
}
