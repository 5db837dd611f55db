#include "app/pipeline/dotsummary.h"
#include "app/pipeline/drawingroom.h"
#include "app/pipeline/drawntextmeasure.h"
#include "app/pipeline/layoutqueue.h"
#include "app/pipeline/layoutworker.h"
#include "app/pipeline/machinedrawing.h"

#include "machines.h"

#include "graph/dotlib/dotlib.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawinfo.h"
#include "graph/drawing/drawnode.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{

std::string Dot(const cStateMachine& machine)
{
    std::string dot;
    machine.WriteDot(dot);
    return dot;
}

std::unique_ptr<cStateMachine> Ring(int count)
{
    auto machine = std::make_unique<cStateMachine>();
    for (int i = 0; i < count; ++i)
    {
        // Built up rather than added, which g++ 12 warns about wrongly.
        std::string name = std::to_string(i);
        name.insert(0, 1, 'S');
        machine->AddState(std::make_shared<cState>(0.0f, name));
    }
    const StateList& states = machine->GetStates();
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i]->GetTransitions().push_back(std::make_shared<cComparitorTransition>(
            states[i], states[(i + 1) % states.size()], 0.0f, std::make_unique<cGreaterOrEqualComparitor>()));
    machine->Reset();
    return machine;
}

std::vector<std::string> LabelTexts(CMachineDrawing& drawing, const std::string& name)
{
    std::vector<std::string> texts;
    mfg::DrawNode* node = drawing.FindNode(name);
    if (node == nullptr)
        return texts;
    const mfg::DrawInfo& label = node->GetDrawInfo(1);
    for (int i = 0; i < label.GetCommandCount(); ++i)
        texts.push_back(static_cast<const mfg::DrawCmdText*>(label.GetCommand(i))->GetText());
    return texts;
}

// Layouts run in the program's worker while it lives.
class CWorkerLayouts
{
public:
    CWorkerLayouts() { CLayoutQueue::UseLayoutWorker(MALLOWICK_EXECUTABLE); }
    ~CWorkerLayouts()
    {
        CLayoutQueue::HoldLayoutsForTesting(false);
        CLayoutQueue::UseLayoutWorker(std::string());
    }
    CWorkerLayouts(const CWorkerLayouts&) = delete;
    CWorkerLayouts& operator=(const CWorkerLayouts&) = delete;
};

bool WaitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 60000);
}

} // namespace

TEST(DrawingRoom, ValueLinesAreLaidOutWithRoomForTwelveCharacters)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases{
        {"\tA[label = \"A\\n\\nInit: 0.000\\nValue: 1.000\"][fontsize=8][fontname=Courier][color=red];\n",
         "\tA[label = \"A\\n\\nInit: -1234567.891\\nValue: "
         "-1234567.891\"][fontsize=8][fontname=Courier][color=red];\n"},
        // Wider already: as it is.
        {"\tB[label = \"B\\n\\nInit: 123456789.000\\nValue: -12345678.000\"][fontsize=8];\n",
         "\tB[label = \"B\\n\\nInit: 123456789.000\\nValue: -12345678.000\"][fontsize=8];\n"},
        {"\tC[label = \"C\\n\\nInit: 12345678.000\\nValue: nan\"];\n",
         "\tC[label = \"C\\n\\nInit: 12345678.000\\nValue: -1234567.891\"];\n"},
        // An edge's description, the header and the closer keep their text.
        {"\tA->B[label = \"Value: 3.000\"][minlen=2];\n", "\tA->B[label = \"Value: 3.000\"][minlen=2];\n"},
        {"digraph StateMachine {\n", "digraph StateMachine {\n"},
        {"};\n", "};\n"},
        // A name that reads like a value line is a name.
        {"\tX[label = \"X\\n\\nInit: 1.000\"];\n", "\tX[label = \"X\\n\\nInit: -1234567.891\"];\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithValueRoom(c.in), c.out) << c.in;

    // The structure of the text is the machine's own.
    const std::string dot = Dot(*WorkedExample());
    EXPECT_EQ(SummariseDot(WithValueRoom(dot)).structure, SummariseDot(dot).structure);
}

TEST(DrawingRoom, AValueUpToTwelveCharactersIsShownWithoutALayoutAndAWiderOneAsksForOne)
{
    const auto machine = WorkedExample();
    const std::string dot = Dot(*machine);
    const auto drawing = CMachineDrawing::LayOut(WithValueRoom(dot));
    ASSERT_EQ(drawing->Relabel(SummariseDot(dot)), CMachineDrawing::eRelabel::Patched);
    EXPECT_EQ(LabelTexts(*drawing, "Idle"), (std::vector<std::string>{"Idle", "Init: 0.000", "Value: 1.000"}));

    const std::shared_ptr<cState> idle = machine->GetStates()[0];
    idle->SetValue(-1234567.0f);
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), CMachineDrawing::eRelabel::Patched);
    idle->SetValue(1e20f);
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine))), CMachineDrawing::eRelabel::NeedsLayout);
    EXPECT_EQ(LabelTexts(*drawing, "Idle")[2], "Value: -1234567.000");

    // Shown anyway, it still needs its layout, until the value is back
    // within the box.
    const CMachineDrawing::eMisfit anyway = CMachineDrawing::eMisfit::ShowAnyway;
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine)), 96, anyway), CMachineDrawing::eRelabel::NeedsLayout);
    EXPECT_EQ(LabelTexts(*drawing, "Idle")[2], "Value: 100000002004087734272.000");
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine)), 96, anyway), CMachineDrawing::eRelabel::NeedsLayout);
    idle->SetValue(2.0f);
    EXPECT_EQ(drawing->Relabel(SummariseDot(Dot(*machine)), 96, anyway), CMachineDrawing::eRelabel::Patched);
    EXPECT_EQ(LabelTexts(*drawing, "Idle")[2], "Value: 2.000");
}

TEST(DrawingRoom, AnEditedMachineIsShownAnywayOnTheStatesStillDrawn)
{
    auto machine = WorkedExample();
    const auto drawing = CMachineDrawing::LayOut(WithValueRoom(Dot(*machine)));
    machine->AddState(std::make_shared<cState>(0.0f, "Extra"));
    machine->GetStates()[1]->SetValue(7.0f);
    machine->Advance();
    const DotSummary now = SummariseDot(Dot(*machine));
    EXPECT_EQ(drawing->Relabel(now), CMachineDrawing::eRelabel::NeedsLayout);
    EXPECT_EQ(LabelTexts(*drawing, "Busy")[2], "Value: -1234567.891");
    EXPECT_EQ(drawing->Relabel(now, 96, CMachineDrawing::eMisfit::ShowAnyway), CMachineDrawing::eRelabel::NeedsLayout);
    EXPECT_FALSE(drawing->HasStructure(now.structure));
    EXPECT_EQ(LabelTexts(*drawing, "Busy")[2], "Value: 7.000");
    EXPECT_EQ(drawing->FindNode("Extra"), nullptr);
}

TEST(LayoutWorker, LaysOutAsThisProcessDoesMeasuringTextsAsTheWindowPaints)
{
    for (const std::string& dot : {WithValueRoom(Dot(*WorkedExample())), Dot(*Ring(12))})
    {
        CLayoutProcess worker(MALLOWICK_EXECUTABLE, false);
        LaidOutText laidOut;
        std::string why;
        ASSERT_EQ(worker.Run(dot, laidOut, why), CLayoutProcess::eOutcome::LaidOut) << why;
        std::string text = dot;
        CDotLib here(CDrawnTextMeasure::Instance());
        here.Execute(text);
        EXPECT_EQ(laidOut.error, "");
        EXPECT_EQ(laidOut.text, std::string(here.GetText(), here.GetLength()));
    }
}

TEST(LayoutWorker, ATextTheLayoutRejectsComesBackWithItsReason)
{
    std::string dot = "digraph StateMachine {\n\t1-bad[label = \"x\"];\n};\n";
    CLayoutProcess worker(MALLOWICK_EXECUTABLE, false);
    LaidOutText laidOut;
    std::string why;
    ASSERT_EQ(worker.Run(dot, laidOut, why), CLayoutProcess::eOutcome::LaidOut) << why;
    CDotLib here;
    here.Execute(dot);
    EXPECT_FALSE(laidOut.error.empty());
    EXPECT_EQ(laidOut.error, here.GetError());
    EXPECT_EQ(laidOut.text, "");
}

TEST(LayoutWorker, AWorkerThatCannotStartFailsWithTheReason)
{
    CLayoutProcess worker("/nonexistent/mallowick", false);
    LaidOutText laidOut;
    std::string why;
    EXPECT_EQ(worker.Run("digraph StateMachine {\n};\n", laidOut, why), CLayoutProcess::eOutcome::Failed);
    EXPECT_EQ(why, "/nonexistent/mallowick: No such file or directory");
}

TEST(LayoutWorker, AKilledWorkerEndsItsRunAtOnce)
{
    CLayoutProcess worker(MALLOWICK_EXECUTABLE, true);
    std::atomic<bool> given = false;
    CLayoutProcess::eOutcome outcome = CLayoutProcess::eOutcome::LaidOut;
    std::thread run([&] {
        LaidOutText laidOut;
        std::string why;
        outcome = worker.Run(Dot(*Ring(3)), laidOut, why, [&given] { given = true; });
    });
    ASSERT_TRUE(WaitUntil([&given] { return given.load(); }));
    worker.Kill();
    run.join();
    EXPECT_EQ(outcome, CLayoutProcess::eOutcome::Killed);
}

TEST(LayoutQueue, ANewRequestDoesNotWaitBehindTheLayoutItAbandons)
{
    const CWorkerLayouts workers;
    QObject receiver;
    CLayoutQueue queue(&receiver, [](std::unique_ptr<CMachineDrawing>, std::uint64_t) {});
    CLayoutQueue::HoldLayoutsForTesting(true);
    queue.Request(Dot(*Ring(3)));
    // The held worker has its text and would never answer.
    ASSERT_TRUE(WaitUntil([&queue] { return queue.GetStartedCount() == 1; }));
    CLayoutQueue::HoldLayoutsForTesting(false);
    const std::uint64_t second = queue.Request(Dot(*Ring(4)));
    const std::unique_ptr<CMachineDrawing> drawing = queue.WaitFor(second, std::chrono::minutes(1));
    ASSERT_NE(drawing, nullptr);
    EXPECT_NE(drawing->FindNode("S3"), nullptr);
    EXPECT_EQ(queue.GetStartedCount(), 2);
}

TEST(LayoutQueue, AnAbandonedOrOrphanedLayoutDeliversNothingAndHoldsNothingUp)
{
    const CWorkerLayouts workers;
    QObject receiver;
    bool delivered = false;
    CLayoutQueue::HoldLayoutsForTesting(true);
    {
        CLayoutQueue gone(&receiver,
                          [&delivered](std::unique_ptr<CMachineDrawing>, std::uint64_t) { delivered = true; });
        gone.Request(Dot(*Ring(3)));
        ASSERT_TRUE(WaitUntil([&gone] { return gone.GetStartedCount() == 1; }));
    }
    CLayoutQueue queue(&receiver, [&delivered](std::unique_ptr<CMachineDrawing>, std::uint64_t) { delivered = true; });
    const std::uint64_t abandoned = queue.Request(Dot(*Ring(3)));
    ASSERT_TRUE(WaitUntil([&queue] { return queue.GetStartedCount() == 1; }));
    queue.Abandon();
    ASSERT_TRUE(WaitUntil([&queue] { return !queue.IsBusy(); }));
    EXPECT_EQ(queue.WaitFor(abandoned, std::chrono::milliseconds(0)), nullptr);

    // Layouts after them run at once.
    CLayoutQueue::HoldLayoutsForTesting(false);
    const std::uint64_t next = queue.Request(Dot(*Ring(2)));
    EXPECT_NE(queue.WaitFor(next, std::chrono::minutes(1)), nullptr);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_FALSE(delivered);
}
