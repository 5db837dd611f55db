// Reading the laid-out text of a 1,000-state machine: DrawGraph::Read (scan,
// parse, number, build every drawing command) beside Graphviz's own reader
// (agmemread and agclose) on the same text, in the same run. The text is laid
// out once, in-process, by Graphviz's dot layout with xdot output.
#include "graph/drawing/drawgraph.h"

#include <benchmark/benchmark.h>

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace
{

// The DOT text a machine of `count` states writes for itself: states in a
// ring, every fifth with a self loop.
std::string MachineDot(int count)
{
    std::string dot = "digraph StateMachine {\n";
    char line[256];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(line, sizeof line,
                      "\tS%d[label = \"S%d\\n\\nInit: %0.3f\\nValue: %0.3f\"][fontsize=8][fontname=Courier]%s;\n", i, i,
                      i * 0.5, i * 0.5, i == 0 ? "[color=red]" : "");
        dot += line;
    }
    static const char* const comparisons[] = {"<", "<=", "==", "!=", ">=", ">"};
    int transition = 0;
    auto add = [&](int from, int to) {
        std::snprintf(line, sizeof line, "\tS%d->S%d[label = \"%s %0.3f\"][minlen=2][fontsize=8][fontname=Courier];\n",
                      from, to, comparisons[transition % 6], transition * 0.25);
        dot += line;
        ++transition;
    };
    for (int i = 0; i < count; ++i)
    {
        add(i, (i + 1) % count);
        if (i % 5 == 2)
            add(i, i);
    }
    dot += "};\n";
    return dot;
}

std::string LayOut(std::string dot)
{
    // Graphviz's reader keeps whatever follows the first graph for its next
    // read, which the ";" the machine writes after its closing brace would
    // then fail; the layout does not depend on it.
    if (const auto end = dot.rfind("};"); end != std::string::npos)
        dot.erase(end + 1, 1);
    const std::unique_ptr<GVC_t, int (*)(GVC_t*)> context(gvContext(), gvFreeContext);
    const std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> graph(agmemread(dot.c_str()), agclose);
    if (!graph || gvLayout(context.get(), graph.get(), "dot") != 0)
    {
        std::fputs("Graphviz could not lay out the machine\n", stderr);
        std::exit(1);
    }
    char* data = nullptr;
    unsigned int length = 0;
    gvRenderData(context.get(), graph.get(), "xdot", &data, &length);
    std::string text(data ? data : "", length);
    gvFreeRenderData(data);
    gvFreeLayout(context.get(), graph.get());
    return text;
}

const std::string& LaidOutMachine()
{
    static const std::string text = LayOut(MachineDot(1000));
    return text;
}

void DrawGraphRead(benchmark::State& state)
{
    const std::string& text = LaidOutMachine();
    mfg::DrawGraph graph;
    for (auto _ : state)
    {
        std::istringstream in(text);
        if (!graph.Read(in))
            state.SkipWithError("the laid-out text did not read");
        benchmark::DoNotOptimize(graph.GetNodes().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["nodes"] = static_cast<double>(graph.GetNodes().size());
    state.counters["edges"] = static_cast<double>(graph.GetEdges().size());
}

void GraphvizRead(benchmark::State& state)
{
    const std::string& text = LaidOutMachine();
    for (auto _ : state)
    {
        Agraph_t* graph = agmemread(text.c_str());
        if (graph == nullptr)
            state.SkipWithError("Graphviz could not read the laid-out text");
        benchmark::DoNotOptimize(graph);
        agclose(graph);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(DrawGraphRead)->Unit(benchmark::kMillisecond);
BENCHMARK(GraphvizRead)->Unit(benchmark::kMillisecond);
