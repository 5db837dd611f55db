// The graph pane's whole refresh of a machine, timed: DOT description,
// layout, reading the laid-out text, measuring and painting into an
// off-screen image. With --versus-layout, each round also times Graphviz
// alone (graphvizlayout.h) on the very graph the layout component hands it:
// the machine's DOT text with the component's default font names, measured
// by the refresh's own text measure, in the same process and Graphviz
// context. The bounding boxes of both layouts go to standard error, to show
// that both sides laid out the same.
// usage: probe_refresh MACHINE.stm [--refreshes N] [--repeat R] [--versus-layout [--layouts N]]
#include "probemachine.h"

#include "app/pipeline/graphpipeline.h"
#include "app/pipeline/headlesspainting.h"
#include "app/pipeline/drawntextmeasure.h"
#include "graph/dotlib/defaultfontnames.h"
#include "graph/dotlib/graphviz.h"
#include "graph/dotlib/textlayout.h"
#include "graph/drawing/drawgraph.h"
#include "graphvizlayout.h"

#include <QImage>

#include <memory>

namespace
{

// The graph as the layout component hands it to Graphviz (see
// CDotLib::Execute), for as long as it lives.
struct AsTheComponentHandsIt
{
    explicit AsTheComponentHandsIt(Agraph_t* graph) : fontNames(graph), measure(&CDrawnTextMeasure::Instance()) {}
    dotlib::DefaultFontNames fontNames;
    dotlib::TextMeasureInUse measure;
};

// The graph view's road: the shared refresh, then the off-screen picture.
void Refresh(const cStateMachine& machine, mfg::DrawGraph& graph)
{
    RefreshGraph(machine, graph);
    const QImage picture = RenderGraph(graph);
    if (picture.isNull())
        std::exit(2);
}

bool PeerLayOut(const std::string& dot, std::string* boundingBox = nullptr)
{
    return graphvizlayout::LayOut(
        dotlib::GraphvizContext(), dot, [](Agraph_t* graph) { return std::make_unique<AsTheComponentHandsIt>(graph); },
        nullptr, boundingBox);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MACHINE.stm [--refreshes N] [--repeat R] [--versus-layout [--layouts N]]\n",
                     argv[0]);
        return 2;
    }
    const long refreshes = probe::Option(argc, argv, "--refreshes", 5);
    const long repeat = probe::Option(argc, argv, "--repeat", 5);
    const bool versus = probe::Flag(argc, argv, "--versus-layout");
    const long layouts = probe::Option(argc, argv, "--layouts", refreshes);
    // As the command line paints: offscreen unless a display was asked for.
    const CHeadlessPainting painting;

    cStateMachine machine;
    probe::LoadAndReset(argv[1], machine);
    mfg::DrawGraph graph;
    Refresh(machine, graph);
    std::string dot;
    machine.WriteDot(dot);
    if (versus)
    {
        std::string boundingBox;
        if (!PeerLayOut(dot, &boundingBox))
        {
            std::fprintf(stderr, "%s: Graphviz cannot lay out the machine\n", argv[1]);
            return 2;
        }
        std::fprintf(stderr, "bb %s %s\n", graph.GetRoot()->GetAttribs().Get("bb").c_str(), boundingBox.c_str());
    }
    for (long r = 0; r < repeat; ++r)
    {
        const auto start = probe::Clock::now();
        for (long i = 0; i < refreshes; ++i)
            Refresh(machine, graph);
        const double ours = probe::NanosecondsSince(start, refreshes);
        if (!versus)
        {
            std::printf("%.0f\n", ours);
            continue;
        }
        const auto peerStart = probe::Clock::now();
        for (long i = 0; i < layouts; ++i)
            PeerLayOut(dot);
        std::printf("%.0f %.0f\n", ours, probe::NanosecondsSince(peerStart, layouts));
    }
}
