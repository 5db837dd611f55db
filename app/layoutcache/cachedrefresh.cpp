#include "app/layoutcache/cachedrefresh.h"

#include "app/layoutcache/layoutcache.h"
#include "app/pipeline/drawntextmeasure.h"

#include "graph/dotlib/dotlib.h"
#include "graph/dotlib/graphviz.h"
#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawgraph.h"
#include "model/statemachine.h"

#include <graphviz/gvc.h>

#include <istream>
#include <mutex>
#include <streambuf>

namespace
{

// Raised whenever the measure or what the layout is given changes its rules.
constexpr const char* kMeasureRules = "drawn-text-measure 1";

class cTextReader : public std::streambuf
{
public:
    explicit cTextReader(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
};

} // namespace

std::string DrawnTextMeasureVersion()
{
    std::string version = kMeasureRules;
    for (const char* face : {"Courier", "Times-Roman", ""})
    {
        const dotlib::TextBox box = CDrawnTextMeasure::Instance().Measure({face, 8.0, false, false}, "Mg0.5=|");
        version +=
            ' ' + std::to_string(box.width) + ',' + std::to_string(box.height) + ',' + std::to_string(box.ascent);
    }
    return version;
}

std::string GraphvizVersion()
{
    const char* version = gvcVersion(dotlib::GraphvizContext());
    return version ? version : "";
}

GraphRefresh RefreshGraphCached(const cStateMachine& machine, mfg::DrawGraph& graph, const cLayoutCache& cache)
{
    std::string dot;
    machine.WriteDot(dot);
    return RefreshGraphCachedFromDot(dot, graph, cache);
}

GraphRefresh RefreshGraphCachedFromDot(const std::string& dot, mfg::DrawGraph& graph, const cLayoutCache& cache)
{
    const std::string measure = DrawnTextMeasureVersion();
    const std::string graphviz = GraphvizVersion();
    const cLayoutCache::cKey key{dot, measure, graphviz};

    GraphRefresh refresh;
    std::string laidOut;
    bool kept = false;
    if (std::optional<std::string> found = cache.Find(key))
    {
        laidOut = std::move(*found);
        kept = true;
    }
    else
    {
        // The layout component may change the text it is given; the key is
        // the text as it was given.
        std::string input = dot;
        CDotLib layout(CDrawnTextMeasure::Instance());
        {
            // Graphviz keeps global state: one layout at a time.
            static std::mutex layoutMutex;
            const std::lock_guard lock(layoutMutex);
            layout.Execute(input);
        }
        refresh.layoutError = layout.GetError();
        laidOut.assign(layout.GetText(), layout.GetLength());
    }

    if (laidOut.empty())
    {
        graph.Clear();
    }
    else
    {
        cTextReader reader(laidOut);
        std::istream in(&reader);
        refresh.readComplete = graph.Read(in);
    }
    refresh.size = mfg::GraphDrawer().Measure(graph);
    // Only a layout that was accepted and reads to its end is worth keeping.
    if (!kept && refresh.layoutError.empty() && refresh.readComplete)
        cache.Store(key, laidOut);
    return refresh;
}
