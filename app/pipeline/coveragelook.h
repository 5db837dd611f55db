#pragma once

class cCoverage;
class cStateMachine;

namespace mfg
{
class DrawGraph;
}

// Shows coverage in graph, in place (no layout): the states never entered
// grey, outline and text, and the transitions never fired dashed. With no
// coverage every state and transition gets its own look back. The coverage
// must be counted for machine as it stands; the graph is its drawing.
void ShowCoverage(mfg::DrawGraph& graph, const cStateMachine& machine, const cCoverage* coverage);
