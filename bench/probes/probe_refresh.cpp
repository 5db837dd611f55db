// The graph pane's whole refresh of a machine, timed: DOT description,
// layout, reading the laid-out text, measuring and painting what the graph
// view paints then. The view paints only the part of the drawing in its
// viewport: that part, on white, into a buffer of its size, through
// PaintGraph (which leaves out what lies outside the buffer), then the
// buffer into the window; the few marks the view draws over it (the
// selected state's outline, break markers, the focus frame) are left out.
// The viewport is the graph pane's at the window's default size on a
// 1920 x 1080 screen, 960 x 632 pixels, scrolled to the top left
// (--viewport WxH for another); the window's own picture lives as long as
// the window, here as long as the probe. --whole paints the whole drawing
// into an off-screen image instead, as --render does. With --versus-layout,
// each round also times Graphviz alone (graphvizlayout.h) on the very graph
// the layout component hands it: the machine's DOT text with the
// component's default font names, measured by the refresh's own text
// measure, in the same process and Graphviz context. The bounding boxes of
// both layouts go to standard error, to show that both sides laid out the
// same.
// usage: probe_refresh MACHINE.stm [--refreshes N] [--repeat R] [--viewport WxH | --whole]
//                      [--versus-layout [--layouts N]]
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
#include <QPainter>
#include <QPixmap>

#include <cstdio>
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

// The graph pane's default viewport (see above).
constexpr QSize kDefaultViewport(960, 632);

// What a refresh paints: the whole drawing off screen, or the view's part
// of it into the window.
struct Painting
{
    bool whole = false;
    QSize viewport = kDefaultViewport;
    // The window's picture, which the view's buffer is copied into.
    QImage window;
};

// The graph view's road on a refresh (CStateMachineView::paintEvent at zoom
// 1, scrolled to the top left): the exposed part of the drawing painted on
// white into a buffer of its size, then copied into the window.
void PaintAsTheView(mfg::DrawGraph& graph, const QSize& drawing, QImage& window)
{
    const QRect part = QRect(QPoint(0, 0), window.size()) & QRect(QPoint(0, 0), drawing);
    if (part.isEmpty())
        return;
    QPixmap buffer(part.size());
    buffer.fill(Qt::white);
    {
        QPainter painter(&buffer);
        painter.translate(-part.topLeft());
        PaintGraph(painter, graph);
    }
    QPainter painter(&window);
    painter.drawPixmap(part.topLeft(), buffer);
}

void Refresh(const cStateMachine& machine, mfg::DrawGraph& graph, Painting& painting)
{
    const GraphRefresh refresh = RefreshGraph(machine, graph);
    if (!painting.whole)
    {
        PaintAsTheView(graph, refresh.size, painting.window);
        return;
    }
    const QImage picture = RenderGraph(graph);
    if (picture.isNull())
        std::exit(2);
}

QSize ViewportOption(int argc, char** argv)
{
    const char* text = probe::TextOption(argc, argv, "--viewport");
    if (text == nullptr)
        return kDefaultViewport;
    int width = 0;
    int height = 0;
    if (std::sscanf(text, "%dx%d", &width, &height) != 2 || width < 1 || height < 1)
    {
        std::fprintf(stderr, "--viewport wants WIDTHxHEIGHT, not %s\n", text);
        std::exit(2);
    }
    return QSize(width, height);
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
        std::fprintf(stderr,
                     "usage: %s MACHINE.stm [--refreshes N] [--repeat R] [--viewport WxH | --whole]"
                     " [--versus-layout [--layouts N]]\n",
                     argv[0]);
        return 2;
    }
    const long refreshes = probe::Option(argc, argv, "--refreshes", 5);
    const long repeat = probe::Option(argc, argv, "--repeat", 5);
    const bool versus = probe::Flag(argc, argv, "--versus-layout");
    const long layouts = probe::Option(argc, argv, "--layouts", refreshes);
    // As the command line paints: offscreen unless a display was asked for.
    const CHeadlessPainting headless;
    Painting painting;
    painting.whole = probe::Flag(argc, argv, "--whole");
    painting.viewport = ViewportOption(argc, argv);
    if (!painting.whole)
    {
        painting.window = QImage(painting.viewport, QImage::Format_RGB32);
        painting.window.fill(Qt::white);
    }

    cStateMachine machine;
    probe::LoadAndReset(argv[1], machine);
    mfg::DrawGraph graph;
    Refresh(machine, graph, painting);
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
            Refresh(machine, graph, painting);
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
