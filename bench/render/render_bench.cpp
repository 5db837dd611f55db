// The graph view's whole refresh (WriteDot, layout, reduction, reading,
// measuring, painting into an off-screen picture) beside Graphviz's own
// in-process layout and xdot render of the same text, for rings of 10, 100
// and 1,000 states. Ends with one line per size: the refresh's time over the
// layout's (medians when run with --benchmark_repetitions). The parts of the
// refresh are timed on their own too, to show where the rest goes.
#include "app/pipeline/graphpipeline.h"
#include "bench/model/machines.h"
#include "graph/dotlib/dotlib.h"
#include "graph/dotlib/graphviz.h"
#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawgraph.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <gvc.h>

#include <clocale>
#include <cstdio>
#include <map>
#include <sstream>

namespace
{

std::string MachineDot(int states)
{
    std::string dot;
    MakeRing(states)->WriteDot(dot);
    return dot;
}

// What a program that only wants Graphviz's drawing does: read, lay out,
// render xdot into memory, free. The read forgets the ";" after the graph,
// which would otherwise fail every second read.
void GraphvizAlone(benchmark::State& state)
{
    const std::string dot = MachineDot(static_cast<int>(state.range(0)));
    GVC_t* context = dotlib::GraphvizContext();
    for (auto _ : state)
    {
        Agraph_t* graph = dotlib::ReadDot(dot.c_str());
        gvLayout(context, graph, "dot");
        char* data = nullptr;
        unsigned int length = 0;
        gvRenderData(context, graph, "xdot", &data, &length);
        benchmark::DoNotOptimize(data);
        gvFreeRenderData(data);
        gvFreeLayout(context, graph);
        agclose(graph);
    }
}

void WholeRefresh(benchmark::State& state)
{
    const auto machine = MakeRing(static_cast<int>(state.range(0)));
    mfg::DrawGraph graph;
    for (auto _ : state)
    {
        RefreshGraph(*machine, graph);
        const QImage picture = RenderGraph(graph);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void LayoutComponent(benchmark::State& state)
{
    std::string dot = MachineDot(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CDotLib layout;
        layout.Execute(dot);
        benchmark::DoNotOptimize(layout.GetText());
    }
}

std::string LaidOut(int states)
{
    std::string dot = MachineDot(states);
    CDotLib layout;
    layout.Execute(dot);
    return std::string(layout.GetText(), layout.GetLength());
}

void ReadAndMeasure(benchmark::State& state)
{
    const std::string text = LaidOut(static_cast<int>(state.range(0)));
    mfg::DrawGraph graph;
    for (auto _ : state)
    {
        std::istringstream in(text);
        graph.Read(in);
        benchmark::DoNotOptimize(mfg::GraphDrawer().Measure(graph));
    }
}

// Painting a graph read afresh each time, so that every text is measured as
// on a refresh; the read is not timed.
void Paint(benchmark::State& state)
{
    const std::string text = LaidOut(static_cast<int>(state.range(0)));
    mfg::DrawGraph graph;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::istringstream in(text);
        graph.Read(in);
        state.ResumeTiming();
        const QImage picture = RenderGraph(graph);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(GraphvizAlone)->Apply(Sizes);
BENCHMARK(WholeRefresh)->Apply(Sizes);
BENCHMARK(LayoutComponent)->Apply(Sizes);
BENCHMARK(ReadAndMeasure)->Apply(Sizes);
BENCHMARK(Paint)->Apply(Sizes);

// Prints as usual, and at the end each refresh over the layout alone.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* size : {"10", "100", "1000"})
        {
            const double refresh = Time(std::string("WholeRefresh/") + size);
            const double layout = Time(std::string("GraphvizAlone/") + size);
            if (refresh > 0 && layout > 0)
                std::printf("refresh_vs_layout_%s %.3f\n", size, refresh / layout);
        }
    }

private:
    double Time(const std::string& name) const
    {
        if (const auto median = m_medians.find(name); median != m_medians.end())
            return median->second;
        const auto time = m_times.find(name);
        return time != m_times.end() ? time->second : 0;
    }

    std::map<std::string, double> m_times;
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
