#pragma once

#include "app/pipeline/graphpipeline.h"

#include <string>

class cLayoutCache;

// RefreshGraph with the layout kept in cache: a machine whose DOT text was
// laid out before, with the same text measure and Graphviz, is read from its
// kept laid-out text without calling Graphviz; any other is laid out and its
// text kept. What is drawn is the same either way.
GraphRefresh RefreshGraphCached(const cStateMachine& machine, mfg::DrawGraph& graph, const cLayoutCache& cache);
// The same for DOT text the layout is given as it stands.
GraphRefresh RefreshGraphCachedFromDot(const std::string& dot, mfg::DrawGraph& graph, const cLayoutCache& cache);

// The text measure's part of the cache key: a version of the way texts are
// measured and the sizes the fonts found on this system give, so that a
// change of either lays the graph out again.
std::string DrawnTextMeasureVersion();
// The Graphviz library in use, as it names its version.
std::string GraphvizVersion();
