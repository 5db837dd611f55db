#include "tests/cli/runprogram.h"

#include "app/pipeline/firededge.h"
#include "app/pipeline/graphpipeline.h"

#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawedge.h"
#include "graph/drawing/drawgraph.h"

#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QImage>

#include <gtest/gtest.h>

#include <map>

namespace
{

// Red, or red blended with the white ground at the edge of a smoothed line.
bool IsReddish(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 150 && qBlue(p) < 150 && qGreen(p) + 30 > qBlue(p) && qBlue(p) + 30 > qGreen(p);
}

// A, B and C in a ring, each moving on at every step; C also has a
// transition to itself after the one to A, which never fires.
std::unique_ptr<cStateMachine> SteppingRing()
{
    auto machine = std::make_unique<cStateMachine>();
    for (const char* name : {"A", "B", "C"})
        machine->AddState(std::make_shared<cState>(0.0f, name));
    const StateList& states = machine->GetStates();
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i]->GetTransitions().push_back(std::make_shared<cComparitorTransition>(
            states[i], states[(i + 1) % states.size()], 0.0f, std::make_unique<cGreaterOrEqualComparitor>()));
    states[2]->GetTransitions().push_back(std::make_shared<cComparitorTransition>(
        states[2], states[2], 5.0f, std::make_unique<cGreaterThanComparitor>()));
    machine->Reset();
    return machine;
}

std::string EdgeName(const mfg::Edge& edge)
{
    return edge.GetTail()->GetAttribs().Get("_mfg_id") + ">" + edge.GetHead()->GetAttribs().Get("_mfg_id");
}

// For each edge of the drawing: of the points along its line that lie away
// from every node, how many have red ink within a pixel.
std::map<std::string, std::pair<int, int>> RedAlongEdges(mfg::DrawGraph& graph, const QImage& image)
{
    mfg::GraphDrawer drawer;
    drawer.Measure(graph);
    std::vector<QRect> nodes;
    for (mfg::Node* node : graph.GetNodes())
    {
        const int* b = dynamic_cast<mfg::DrawObject&>(*node).GetDrawInfo(0).GetBounds();
        nodes.push_back(
            QRect(drawer.Transform({b[0], b[1]}), drawer.Transform({b[2], b[3]})).normalized().adjusted(-4, -4, 4, 4));
    }
    std::map<std::string, std::pair<int, int>> red;
    for (mfg::Edge* edge : graph.GetEdges())
    {
        const mfg::DrawInfo& line = dynamic_cast<mfg::DrawEdge&>(*edge).GetDrawInfo(mfg::DRAW_SLOT_DRAW);
        std::pair<int, int>& counts = red[EdgeName(*edge)];
        for (int i = 0; i < line.GetCommandCount(); ++i)
        {
            const auto* bezier = dynamic_cast<const mfg::DrawCmdBezier*>(line.GetCommand(i));
            if (bezier == nullptr)
                continue;
            const std::vector<mfg::Point>& p = bezier->GetPoints();
            for (std::size_t s = 0; s + 3 < p.size(); s += 3)
                for (int k = 0; k <= 20; ++k)
                {
                    const double t = k / 20.0;
                    const double u = 1 - t;
                    const auto at = [&](int mfg::Point::*axis) {
                        return u * u * u * (p[s].*axis) + 3 * u * u * t * (p[s + 1].*axis) +
                               3 * u * t * t * (p[s + 2].*axis) + t * t * t * (p[s + 3].*axis);
                    };
                    const QPoint point = drawer.Transform(
                        {static_cast<int>(at(&mfg::Point::x) + 0.5), static_cast<int>(at(&mfg::Point::y) + 0.5)});
                    if (std::any_of(nodes.begin(), nodes.end(), [&](const QRect& r) { return r.contains(point); }))
                        continue;
                    ++counts.second;
                    bool found = false;
                    for (int dy = -1; dy <= 1 && !found; ++dy)
                        for (int dx = -1; dx <= 1 && !found; ++dx)
                        {
                            const QPoint near = point + QPoint(dx, dy);
                            found = image.rect().contains(near) && IsReddish(image.pixel(near));
                        }
                    counts.first += found ? 1 : 0;
                }
        }
    }
    return red;
}

// Only the edge named lit (all its points red), every other without red.
void ExpectLitOnly(mfg::DrawGraph& graph, const QImage& image, const std::string& lit)
{
    for (const auto& [edge, counts] : RedAlongEdges(graph, image))
    {
        EXPECT_GT(counts.second, 5) << edge;
        if (edge == lit)
            EXPECT_EQ(counts.first, counts.second) << edge;
        else
            EXPECT_EQ(counts.first, 0) << edge << " while " << (lit.empty() ? "none" : lit) << " is lit";
    }
}

const mfg::DrawEdge& EdgeNamed(mfg::DrawGraph& graph, const std::string& name)
{
    for (mfg::Edge* edge : graph.GetEdges())
        if (EdgeName(*edge) == name)
            return dynamic_cast<mfg::DrawEdge&>(*edge);
    throw std::out_of_range(name);
}

} // namespace

TEST(FiredEdge, TheEdgeTakenIsPaintedRedAfterAdvanceMovesWithTheNextStepAndGoesAfterReset)
{
    const auto machine = SteppingRing();
    mfg::DrawGraph graph;
    const GraphRefresh refresh = RefreshGraph(*machine, graph);
    ASSERT_EQ(refresh.layoutError, "");
    ASSERT_EQ(graph.GetEdges().size(), 4u);
    ASSERT_TRUE(LightEdge(graph, FiredEdgeOf(*machine)));
    ExpectLitOnly(graph, RenderGraph(graph), "");

    machine->Advance();
    ASSERT_TRUE(LightEdge(graph, FiredEdgeOf(*machine)));
    ExpectLitOnly(graph, RenderGraph(graph), "A>B");
    const mfg::DrawEdge& lit = EdgeNamed(graph, "A>B");
    EXPECT_EQ(lit.GetDrawInfo(mfg::DRAW_SLOT_DRAW).GetStyle().penWidth, 2);
    EXPECT_EQ(lit.GetDrawInfo(mfg::DRAW_SLOT_LABEL).GetStyle().fontColor, mfg::MakeColor(255, 0, 0));
    EXPECT_EQ(lit.GetDrawInfo(mfg::DRAW_SLOT_HEAD).GetStyle().penColor, mfg::MakeColor(255, 0, 0));

    machine->Advance();
    ASSERT_TRUE(LightEdge(graph, FiredEdgeOf(*machine)));
    ExpectLitOnly(graph, RenderGraph(graph), "B>C");
    // Back to exactly the look it was laid out with.
    const mfg::DrawEdge& unlit = EdgeNamed(graph, "A>B");
    EXPECT_EQ(unlit.GetDrawInfo(mfg::DRAW_SLOT_DRAW).GetStyle().penWidth, 1);
    EXPECT_FALSE(unlit.GetAttribs().Has("color"));
    EXPECT_FALSE(unlit.GetAttribs().Has("_mfg_penwidth"));

    machine->Reset();
    ASSERT_TRUE(LightEdge(graph, FiredEdgeOf(*machine)));
    ExpectLitOnly(graph, RenderGraph(graph), "");
}

TEST(FiredEdge, IsFoundAmongEdgesBetweenTheSameStatesByItsPlace)
{
    const auto machine = SteppingRing();
    const StateList& states = machine->GetStates();
    // A second A>B after the first, and C's transition to itself.
    states[0]->GetTransitions().push_back(std::make_shared<cComparitorTransition>(
        states[0], states[1], 9.0f, std::make_unique<cGreaterThanComparitor>()));
    EXPECT_EQ(FiredEdgeOf(*machine, {0, 1, 1}), (FiredEdge{"A", "B", 1}));
    EXPECT_EQ(FiredEdgeOf(*machine, {0, 0, 1}), (FiredEdge{"A", "B", 0}));
    EXPECT_EQ(FiredEdgeOf(*machine, {2, 1, 2}), (FiredEdge{"C", "C", 0}));
    EXPECT_EQ(FiredEdgeOf(*machine, {2, 2, 2}), std::nullopt);
    EXPECT_EQ(FiredEdgeOf(*machine, {}), std::nullopt);

    mfg::DrawGraph graph;
    RefreshGraph(*machine, graph);
    ASSERT_TRUE(LightEdge(graph, FiredEdge{"A", "B", 1}));
    int lit = 0;
    for (mfg::Edge* edge : graph.GetEdges())
        lit += edge->GetAttribs().Get("color") == "red" ? 1 : 0;
    EXPECT_EQ(lit, 1);
    EXPECT_FALSE(LightEdge(graph, FiredEdge{"A", "B", 2}));
}

TEST(FiredEdge, RenderDrawsTheEdgeTakenInTheLastStep)
{
    const cScratchFolder scratch;
    const std::string file = (scratch / "ring.stm").string();
    WriteFile(file, "<states> A B C </states>\n"
                    "<state> A 0 <trans> >= B 0 </state>\n"
                    "<state> B 0 <trans> >= C 0 </state>\n"
                    "<state> C 0 <trans> >= A 0 <trans> > C 5 </state>\n");
    const auto machine = SteppingRing();
    for (const auto& [steps, lit] : {std::pair{"0", ""}, std::pair{"2", "B>C"}, std::pair{"3", "C>A"}})
    {
        const std::string picture = (scratch / "ring.png").string();
        const ProgramResult result = RunMallowick({"--render", picture, file, "--steps", steps}, scratch);
        ASSERT_EQ(result.status, 0) << result.err;
        const QImage image(QString::fromStdString(picture));
        ASSERT_FALSE(image.isNull());
        // The same machine laid out here says where its edges are drawn.
        mfg::DrawGraph graph;
        RefreshGraph(*machine, graph);
        ExpectLitOnly(graph, image.convertToFormat(QImage::Format_RGB32), lit);
    }
}
