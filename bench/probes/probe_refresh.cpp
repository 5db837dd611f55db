// The graph pane's whole refresh of a machine, timed: DOT description,
// layout, reading the laid-out text, measuring and painting into an
// off-screen image. usage: probe_refresh MACHINE.stm [--refreshes N] [--repeat R]
#include "probeoptions.h"

#include "app/pipeline/graphpipeline.h"
#include "app/pipeline/headlesspainting.h"
#include "graph/drawing/drawgraph.h"
#include "model/statemachine.h"

#include <QImage>

#include <sstream>

namespace
{

// The graph view's road: the shared refresh, then the off-screen picture.
void Refresh(const cStateMachine& machine, mfg::DrawGraph& graph)
{
    RefreshGraph(machine, graph);
    const QImage picture = RenderGraph(graph);
    if (picture.isNull())
        std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MACHINE.stm [--refreshes N] [--repeat R]\n", argv[0]);
        return 2;
    }
    const long refreshes = probe::Option(argc, argv, "--refreshes", 5);
    const long repeat = probe::Option(argc, argv, "--repeat", 5);
    // As the command line paints: offscreen unless a display was asked for.
    const CHeadlessPainting painting;

    std::istringstream in(probe::ReadFile(argv[1]));
    cStateMachine machine;
    if (!machine.Load(in))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], machine.GetLoadError().reason.c_str());
        return 2;
    }
    machine.Reset();
    mfg::DrawGraph graph;
    Refresh(machine, graph);
    for (long r = 0; r < repeat; ++r)
    {
        const auto start = probe::Clock::now();
        for (long i = 0; i < refreshes; ++i)
            Refresh(machine, graph);
        std::printf("%.0f\n", probe::NanosecondsSince(start, refreshes));
    }
}
