#pragma once

#include "model/firedtransition.h"

#include <optional>
#include <string>

class cStateMachine;

namespace mfg
{
class DrawGraph;
}

// The drawn edge of one transition: the names of its ends and how many edges
// between the same two names come before it in the machine's DOT text, as
// the layout keeps edges between the same nodes in the order they were
// written.
struct FiredEdge
{
    std::string tail;
    std::string head;
    int occurrence = 0;

    friend bool operator==(const FiredEdge&, const FiredEdge&) = default;
};

// The edge of the transition at place, if the machine lists one there.
std::optional<FiredEdge> FiredEdgeOf(const cStateMachine& machine, const cTransitionPlace& place);
// The edge of the transition that fired in the machine's last step.
std::optional<FiredEdge> FiredEdgeOf(const cStateMachine& machine);

// Paints edge lit in graph, in place (no layout): its line, arrowheads and
// labels in the red that outlines the current state, its line 2 pixels
// wide at 100 %. The edge lit before, if another, gets its own look back;
// with no edge, nothing is lit. False when the graph has no such edge.
bool LightEdge(mfg::DrawGraph& graph, const std::optional<FiredEdge>& edge);
