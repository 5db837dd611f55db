// The graph pane's whole refresh of a machine, timed: DOT description,
// layout, reading the laid-out text, measuring and painting into an
// off-screen image. usage: probe_refresh MACHINE.stm [--refreshes N] [--repeat R]
#include "probeoptions.h"

#include "graph/dotlib/dotlib.h"
#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawgraph.h"
#include "model/statemachine.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <sstream>

namespace {

void Refresh(const cStateMachine& machine, mfg::DrawGraph& graph)
{
    std::string dot;
    machine.WriteDot(dot);
    CDotLib layout;
    layout.Execute(dot);
    std::istringstream laidOut(std::string(layout.GetText(), layout.GetLength()));
    graph.Read(laidOut);
    mfg::GraphDrawer drawer;
    const QSize size = drawer.Measure(graph);
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawer.Draw(painter, graph);
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MACHINE.stm [--refreshes N] [--repeat R]\n", argv[0]);
        return 2;
    }
    const long refreshes = probe::Option(argc, argv, "--refreshes", 5);
    const long repeat = probe::Option(argc, argv, "--repeat", 5);
    QGuiApplication application(argc, argv);

    std::istringstream in(probe::ReadFile(argv[1]));
    cStateMachine machine;
    if (!machine.Load(in)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], machine.GetLoadError().reason.c_str());
        return 2;
    }
    machine.Reset();
    mfg::DrawGraph graph;
    Refresh(machine, graph);
    for (long r = 0; r < repeat; ++r) {
        const auto start = probe::Clock::now();
        for (long i = 0; i < refreshes; ++i)
            Refresh(machine, graph);
        std::printf("%.0f\n", probe::NanosecondsSince(start, refreshes));
    }
}
