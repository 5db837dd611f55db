#include "app/pipeline/dotsummary.h"
#include "app/pipeline/layoutqueue.h"
#include "app/pipeline/machinedrawing.h"

#include "machines.h"

#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawedge.h"
#include "graph/drawing/drawnode.h"
#include "graph/model/attriblist.h"

#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

namespace
{

using eRelabel = CMachineDrawing::eRelabel;

// A ring of states, each adding 1 to its value on entering and moving on
// once its value is at least 0: every Advance moves to the next state.
std::unique_ptr<cStateMachine> SteppingRing(int count)
{
    auto machine = std::make_unique<cStateMachine>();
    for (int i = 0; i < count; ++i)
    {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'S');
        machine->AddState(std::make_shared<cState>(0.0f, name));
    }
    const StateList& states = machine->GetStates();
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        states[i]->GetEnterActions().push_back(std::make_shared<cAddAction>(states[i], 1.0f));
        states[i]->GetTransitions().push_back(std::make_shared<cComparitorTransition>(
            states[i], states[(i + 1) % states.size()], 0.0f, std::make_unique<cGreaterOrEqualComparitor>()));
    }
    machine->Reset();
    return machine;
}

std::string Dot(const cStateMachine& machine)
{
    std::string dot;
    machine.WriteDot(dot);
    return dot;
}

// Every drawing command of the graph but the texts, with its bounds and
// points: where everything is drawn.
std::string Geometry(mfg::DrawGraph& graph)
{
    std::ostringstream out;
    const auto slot = [&out](const mfg::DrawInfo& info) {
        for (int i = 0; i < info.GetCommandCount(); ++i)
        {
            const mfg::DrawCmd* command = info.GetCommand(i);
            if (info.GetCommandType(i) == mfg::DRAW_CMD_TEXT)
            {
                const auto* text = static_cast<const mfg::DrawCmdText*>(command);
                out << " T@" << text->GetX() << ',' << text->GetY();
                continue;
            }
            const int* b = command->GetBounds();
            out << ' ' << info.GetCommandType(i) << '[' << b[0] << ',' << b[1] << ',' << b[2] << ',' << b[3] << ']';
            if (const auto* bezier = dynamic_cast<const mfg::DrawCmdBezier*>(command))
                for (const mfg::Point& p : bezier->GetPoints())
                    out << ' ' << p.x << ',' << p.y;
        }
    };
    for (mfg::Node* node : graph.GetNodes())
    {
        out << node->GetAttribs().Get("_mfg_id") << ':';
        auto& drawable = dynamic_cast<mfg::DrawNode&>(*node);
        slot(drawable.GetDrawInfo(0));
        slot(drawable.GetDrawInfo(1));
        out << '\n';
    }
    for (mfg::Edge* edge : graph.GetEdges())
    {
        auto& drawable = dynamic_cast<mfg::DrawEdge&>(*edge);
        for (int s = 0; s < 6; ++s)
            slot(drawable.GetDrawInfo(s));
        out << '\n';
    }
    return out.str();
}

std::vector<std::string> LabelTexts(CMachineDrawing& drawing, const std::string& name)
{
    std::vector<std::string> texts;
    const mfg::DrawInfo& label = drawing.FindNode(name)->GetDrawInfo(1);
    for (int i = 0; i < label.GetCommandCount(); ++i)
        texts.push_back(static_cast<const mfg::DrawCmdText*>(label.GetCommand(i))->GetText());
    return texts;
}

mfg::ColorValue OutlineOf(CMachineDrawing& drawing, const std::string& name)
{
    return drawing.FindNode(name)->GetDrawInfo(0).GetStyle().penColor;
}

// One state, current, so its outline is red and the only grey ink in the
// picture is its label's.
std::unique_ptr<cStateMachine> LoneState()
{
    auto machine = std::make_unique<cStateMachine>();
    machine->AddState(std::make_shared<cState>(0.0f, "Idle"));
    machine->Reset();
    return machine;
}

// Text ink: grey, as black text smoothed into white is.
bool IsTextInk(QRgb p)
{
    return qGray(p) < 235 && std::abs(qRed(p) - qGreen(p)) < 24 && std::abs(qBlue(p) - qRed(p)) < 24;
}

// The lone state's ellipse, in layout units, shrunk by what a text must keep
// clear of the outline.
struct Ellipse
{
    double cx, cy, a, b;

    bool Contains(double x, double y) const
    {
        const double dx = (x - cx) / a;
        const double dy = (y - cy) / b;
        return dx * dx + dy * dy <= 1.0;
    }
};

Ellipse InnerEllipse(CMachineDrawing& drawing, double margin)
{
    const mfg::DrawInfo& shape = drawing.FindNode("Idle")->GetDrawInfo(0);
    EXPECT_EQ(shape.GetCommandType(0), mfg::DRAW_CMD_ELLIPSE);
    const int* b = shape.GetCommand(0)->GetBounds();
    return {(b[0] + b[2]) / 2.0, (b[1] + b[3]) / 2.0, std::abs(b[2] - b[0]) / 2.0 - margin,
            std::abs(b[3] - b[1]) / 2.0 - margin};
}

// How many pixels of text ink the picture has outside the ellipse, two
// pixels to spare inside the outline's inner edge.
int InkOutsideTheEllipse(CMachineDrawing& drawing)
{
    const QImage image = RenderGraph(drawing.GetGraph());
    mfg::GraphDrawer drawer;
    drawer.Measure(drawing.GetGraph());
    const int* b = drawing.FindNode("Idle")->GetDrawInfo(0).GetCommand(0)->GetBounds();
    const QRectF shape =
        QRectF(QPointF(drawer.Transform({b[0], b[1]})), QPointF(drawer.Transform({b[2], b[3]}))).normalized();
    const QPointF centre = shape.center() + QPointF(0.5, 0.5);
    const double a = shape.width() / 2.0 - 3;
    const double h = shape.height() / 2.0 - 3;
    int outside = 0;
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsTextInk(image.pixel(x, y)))
            {
                ++ink;
                const double dx = (x + 0.5 - centre.x()) / a;
                const double dy = (y + 0.5 - centre.y()) / h;
                outside += dx * dx + dy * dy > 1.0;
            }
    EXPECT_GT(ink, 0);
    return outside;
}

} // namespace

TEST(DotSummary, SplitsLabelsAndColoursFromTheStructure)
{
    const auto machine = WorkedExample();
    const DotSummary summary = SummariseDot(Dot(*machine));
    ASSERT_EQ(summary.nodes.size(), 2u);
    EXPECT_EQ(summary.nodes[0].name, "Idle");
    EXPECT_EQ(summary.nodes[0].lines, (std::vector<std::string>{"Idle", "Init: 0.000", "Value: 1.000"}));
    EXPECT_EQ(summary.nodes[0].color, "red");
    EXPECT_TRUE(summary.nodes[0].plainLabel);
    EXPECT_EQ(summary.nodes[1].color, "");
    EXPECT_EQ(summary.structure, "digraph StateMachine {\n"
                                 "Idle[fontsize=8][fontname=Courier];\n"
                                 "Busy[fontsize=8][fontname=Courier];\n"
                                 "\tIdle->Busy[label = \"> 3.000\"][minlen=2][fontsize=8][fontname=Courier];\n"
                                 "\tBusy->Idle[label = \"<= 0.250\"][minlen=2][fontsize=8][fontname=Courier];\n"
                                 "};\n");
}

TEST(DotSummary, TellsWhatAStepChangesFromWhatAnEditChanges)
{
    const auto machine = SteppingRing(3);
    const DotSummary before = SummariseDot(Dot(*machine));
    machine->Advance();
    const DotSummary stepped = SummariseDot(Dot(*machine));
    EXPECT_EQ(stepped.structure, before.structure);
    EXPECT_NE(stepped.nodes[1].lines, before.nodes[1].lines);
    EXPECT_EQ(stepped.nodes[1].color, "red");

    machine->GetStates()[1]->SetName("Renamed");
    EXPECT_NE(SummariseDot(Dot(*machine)).structure, before.structure);
}

TEST(DotSummary, ALabelWithAnEscapeOtherThanALineBreakIsNotPlain)
{
    const DotSummary summary = SummariseDot("digraph StateMachine {\n"
                                            "\tA[label = \"A\\l\\nInit: 0.000\"][fontsize=8];\n"
                                            "};\n");
    ASSERT_EQ(summary.nodes.size(), 1u);
    EXPECT_FALSE(summary.nodes[0].plainLabel);
}

TEST(MachineDrawing, AnAdvanceLeavesEveryNodePositionAndEdgeRouteUnchanged)
{
    const auto machine = SteppingRing(6);
    const auto drawing = CMachineDrawing::LayOut(Dot(*machine));
    ASSERT_TRUE(drawing->GetRefresh().readComplete);
    const std::string geometry = Geometry(drawing->GetGraph());
    const QSize size = drawing->GetRefresh().size;
    ASSERT_EQ(OutlineOf(*drawing, "S0"), mfg::MakeColor(255, 0, 0));

    for (int step = 0; step < 8; ++step)
    {
        machine->Advance();
        ASSERT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), eRelabel::Patched) << "step " << step;
    }
    // Eight steps round six states: S2 is current, with a value of 2.
    EXPECT_EQ(Geometry(drawing->GetGraph()), geometry);
    EXPECT_EQ(drawing->GetRefresh().size, size);
    EXPECT_EQ(LabelTexts(*drawing, "S2"), (std::vector<std::string>{"S2", "Init: 0.000", "Value: 2.000"}));
    EXPECT_EQ(OutlineOf(*drawing, "S2"), mfg::MakeColor(255, 0, 0));
    EXPECT_EQ(OutlineOf(*drawing, "S0"), mfg::MakeColor(0, 0, 0));
    EXPECT_EQ(drawing->GetGraph().GetRoot()->GetAttribs().Get("bb"),
              CMachineDrawing::LayOut(Dot(*machine))->GetGraph().GetRoot()->GetAttribs().Get("bb"));

    // The same text again changes nothing.
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), eRelabel::Unchanged);
}

TEST(MachineDrawing, ThePatchedDrawingPaintsAsAFreshLayoutOfTheSameMachine)
{
    const auto machine = SteppingRing(3);
    const auto patched = CMachineDrawing::LayOut(Dot(*machine));
    machine->Advance();
    ASSERT_EQ(patched->Relabel(SummariseDot(Dot(*machine))), eRelabel::Patched);
    const auto fresh = CMachineDrawing::LayOut(Dot(*machine));
    // Values of the same width: the layout of the stepped machine is the
    // layout of the first, so both pictures are the same.
    EXPECT_EQ(RenderGraph(patched->GetGraph()), RenderGraph(fresh->GetGraph()));
}

TEST(MachineDrawing, RenamingAStateOrAddingOneLaysOutAgain)
{
    const auto machine = SteppingRing(3);
    const auto drawing = CMachineDrawing::LayOut(Dot(*machine));
    const std::string geometry = Geometry(drawing->GetGraph());

    machine->GetStates()[1]->SetName("Renamed");
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), eRelabel::NeedsLayout);
    // Left as it was.
    EXPECT_EQ(Geometry(drawing->GetGraph()), geometry);
    EXPECT_NE(drawing->FindNode("S1"), nullptr);

    machine->GetStates()[1]->SetName("S1");
    machine->AddState(std::make_shared<cState>(0.0f, "S3"));
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), eRelabel::NeedsLayout);
}

TEST(MachineDrawing, AValueWiderThanItsShapeWasLaidOutForLaysOutAgain)
{
    const auto machine = SteppingRing(2);
    const auto drawing = CMachineDrawing::LayOut(Dot(*machine));
    // "Value: 5.000" is no wider than the lines laid out; a value six digits
    // longer would run out of the ellipse.
    machine->GetStates()[0]->SetValue(5.0f);
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), eRelabel::Patched);
    machine->GetStates()[0]->SetValue(-123456.0f);
    const std::string before = LabelTexts(*drawing, "S0").back();
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), eRelabel::NeedsLayout);
    EXPECT_EQ(LabelTexts(*drawing, "S0").back(), before);

    // Laid out afresh, the wide value fits.
    const auto wider = CMachineDrawing::LayOut(Dot(*machine));
    EXPECT_EQ(wider->Relabel(SummariseDot(Dot(*machine))), eRelabel::Unchanged);
    EXPECT_EQ(LabelTexts(*wider, "S0").back(), "Value: -123456.000");
}

TEST(MachineDrawing, AValueGrowingByADigitIsPatchedInWhileItFitsItsEllipse)
{
    const auto machine = LoneState();
    const std::shared_ptr<cState> state = machine->GetStates()[0];
    state->SetValue(9.0f);
    const auto drawing = CMachineDrawing::LayOut(Dot(*machine));
    const std::string geometry = Geometry(drawing->GetGraph());

    // "Value: 10.000" is wider than any line the ellipse was laid out round,
    // as a fresh layout shows by making the ellipse wider; yet the ellipse
    // has room beside its bottom line, so it goes in without a layout.
    state->SetValue(10.0f);
    EXPECT_GT(CMachineDrawing::LayOut(Dot(*machine))->GetRefresh().size.width(), drawing->GetRefresh().size.width());
    ASSERT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), eRelabel::Patched);
    EXPECT_EQ(LabelTexts(*drawing, "Idle").back(), "Value: 10.000");
    EXPECT_EQ(InkOutsideTheEllipse(*drawing), 0);

    // A digit more each time, patched in while the text stays inside, until
    // it would run past the outline: then the drawing is left as it was and
    // laid out afresh.
    float value = 10.0f;
    int patched = 1;
    eRelabel relabel = eRelabel::Patched;
    std::string lastPatched;
    while (relabel == eRelabel::Patched && patched < 12)
    {
        lastPatched = LabelTexts(*drawing, "Idle").back();
        value *= 10;
        state->SetValue(value);
        relabel = drawing->Relabel(SummariseDot(Dot(*machine)));
        if (relabel == eRelabel::Patched)
        {
            ++patched;
            EXPECT_EQ(InkOutsideTheEllipse(*drawing), 0) << LabelTexts(*drawing, "Idle").back();
        }
    }
    ASSERT_EQ(relabel, eRelabel::NeedsLayout);
    EXPECT_EQ(LabelTexts(*drawing, "Idle").back(), lastPatched);
    EXPECT_EQ(Geometry(drawing->GetGraph()), geometry);

    // The text refused, painted in place all the same, reaches past the
    // outline's margin at the bottom of the line, below the ellipse's
    // middle; laid out afresh, it fits.
    const std::string refused = SummariseDot(Dot(*machine)).nodes[0].lines.back();
    const mfg::DrawInfo& label = drawing->FindNode("Idle")->GetDrawInfo(1);
    auto* bottom = static_cast<mfg::DrawCmdText*>(label.GetCommand(label.GetCommandCount() - 1));
    bottom->SetText(refused);
    RenderGraph(drawing->GetGraph());
    const int* extent = bottom->GetBounds();
    const Ellipse inner = InnerEllipse(*drawing, 3);
    EXPECT_FALSE(inner.Contains(extent[0], extent[1]) && inner.Contains(extent[2], extent[1]));
    const auto fresh = CMachineDrawing::LayOut(Dot(*machine));
    EXPECT_EQ(fresh->Relabel(SummariseDot(Dot(*machine))), eRelabel::Unchanged);
    EXPECT_EQ(InkOutsideTheEllipse(*fresh), 0);
}

TEST(MachineDrawing, ARingsValuesReachingTenAreShownWithoutALayout)
{
    // Ten times round a ring of 40: every value goes from 9.000 to 10.000
    // on the way, one digit wider than any line laid out.
    const auto machine = SteppingRing(40);
    const auto drawing = CMachineDrawing::LayOut(Dot(*machine));
    const std::string geometry = Geometry(drawing->GetGraph());
    for (int step = 0; step < 400; ++step)
    {
        machine->Advance();
        ASSERT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), eRelabel::Patched) << "step " << step;
    }
    EXPECT_EQ(LabelTexts(*drawing, "S5").back(), "Value: 10.000");
    EXPECT_EQ(Geometry(drawing->GetGraph()), geometry);
}

TEST(MachineDrawing, ADrawingTheLayoutRejectedIsNeverPatched)
{
    std::string dot = "digraph StateMachine {\n\t1-bad[label = \"x\"];\n};\n";
    const auto drawing = CMachineDrawing::LayOut(dot);
    ASSERT_FALSE(drawing->GetRefresh().layoutError.empty());
    EXPECT_EQ(drawing->Relabel(SummariseDot(dot)), eRelabel::NeedsLayout);
}

TEST(LayoutQueue, OnlyTheNewestOfTheRequestsMadeMeanwhileIsLaidOut)
{
    QObject receiver;
    std::vector<std::uint64_t> delivered;
    CLayoutQueue queue(&receiver, [&delivered](std::unique_ptr<CMachineDrawing>, std::uint64_t ticket) {
        delivered.push_back(ticket);
    });
    // A ring large enough to keep the worker busy while three more requests
    // come in; only the last of those is laid out after it.
    const std::uint64_t first = queue.Request(Dot(*SteppingRing(120)));
    queue.Request(Dot(*SteppingRing(2)));
    queue.Request(Dot(*SteppingRing(3)));
    const std::uint64_t last = queue.Request(Dot(*SteppingRing(4)));
    EXPECT_LT(first, last);
    const std::unique_ptr<CMachineDrawing> drawing = queue.WaitFor(last, std::chrono::minutes(2));
    ASSERT_NE(drawing, nullptr);
    EXPECT_NE(drawing->FindNode("S3"), nullptr);
    EXPECT_EQ(drawing->FindNode("S4"), nullptr);
    EXPECT_FALSE(queue.IsBusy());
}

TEST(LayoutQueue, AResultFinishedBeforeTheQueueWentNeverReachesIt)
{
    // The receiver outlives the queue, so the result's delivery is still in
    // its event queue when the queue is gone.
    QObject receiver;
    bool delivered = false;
    {
        CLayoutQueue queue(&receiver,
                           [&delivered](std::unique_ptr<CMachineDrawing>, std::uint64_t) { delivered = true; });
        queue.Request(Dot(*SteppingRing(3)));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (queue.IsBusy() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(queue.IsBusy());
    }
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_FALSE(delivered);
}

TEST(MachineDrawing, ManyStatesGrowingByTheSameDigitAtOnceArePatchedIn)
{
    // Every state shows the same new line at once, each in its own place:
    // each must be found to fit where it is drawn.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
    {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'S');
        names.push_back(name);
    }
    const auto machine = Ring(names);
    for (const std::shared_ptr<cState>& state : machine->GetStates())
        state->SetValue(9.0f);
    const auto drawing = CMachineDrawing::LayOut(Dot(*machine));
    const std::string geometry = Geometry(drawing->GetGraph());
    for (const std::shared_ptr<cState>& state : machine->GetStates())
        state->SetValue(10.0f);
    ASSERT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), eRelabel::Patched);
    for (const std::string& name : names)
        EXPECT_EQ(LabelTexts(*drawing, name).back(), "Value: 10.000") << name;
    EXPECT_EQ(Geometry(drawing->GetGraph()), geometry);
}
