// The drawing while layouts take long: held back by the layout worker's
// test seam, so that what the window does meanwhile can be seen.
#include "editorfixture.h"

#include "app/commands.h"
#include "app/mainframe.h"
#include "app/pipeline/layoutqueue.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "graph/drawing/drawinfo.h"
#include "graph/drawing/drawnode.h"
#include "graph/model/attriblist.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QStatusBar>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace
{

// One state whose value doubles at every step, from 1.
const char* const kDoubling = "<states>\nGrow\n</states>\n<state>\nGrow\n1\n<iterate_action>\nMultiply\n2\n</state>\n";

// Layouts asked for while it lives wait until they are stopped.
class CHeldLayouts
{
public:
    CHeldLayouts() { CLayoutQueue::HoldLayoutsForTesting(true); }
    ~CHeldLayouts() { Release(); }
    CHeldLayouts(const CHeldLayouts&) = delete;
    CHeldLayouts& operator=(const CHeldLayouts&) = delete;
    void Release() { CLayoutQueue::HoldLayoutsForTesting(false); }
};

CStateMachineDoc& Document(CMainFrame& frame)
{
    return *frame.GetMachineView()->GetDocument();
}

cStateMachine& Machine(CMainFrame& frame)
{
    return *Document(frame).GetStateMachine();
}

// What an edit does once it has changed the machine.
void AddState(CMainFrame& frame, const std::string& name)
{
    Machine(frame).AddState(std::make_shared<cState>(0.0f, name));
    Document(frame).UpdateAllViews(nullptr);
}

bool WaitForLayout(CStateMachineView& view)
{
    const bool done = QTest::qWaitFor([&view] { return !view.IsLayingOut(); }, 120000);
    gui::Settle();
    return done;
}

// The worker has the layout's text: it is being laid out.
bool WaitForWorker(CStateMachineView& view, int started)
{
    return QTest::qWaitFor([&view, started] { return view.GetStartedLayoutCount() >= started; }, 60000);
}

std::vector<std::string> LabelTexts(CStateMachineView& view, const std::string& name)
{
    std::vector<std::string> texts;
    for (mfg::Node* node : view.GetGraph().GetNodes())
    {
        if (node->GetAttribs().Get("_mfg_id") != name)
            continue;
        const mfg::DrawInfo& label = dynamic_cast<mfg::DrawNode&>(*node).GetDrawInfo(1);
        for (int i = 0; i < label.GetCommandCount(); ++i)
            texts.push_back(static_cast<const mfg::DrawCmdText*>(label.GetCommand(i))->GetText());
    }
    return texts;
}

int RedPixels(CStateMachineView& view, const std::string& name)
{
    view.viewport()->repaint();
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = view.StateRect(name) & shown.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
        {
            const QColor c = shown.pixelColor(x, y);
            count += c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    return count;
}

void Advance(CMainFrame& frame)
{
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
}

QPushButton* StopButton(CMainFrame& frame)
{
    return frame.statusBar()->findChild<QPushButton*>("stoplayout");
}

bool WaitForMessage(CMainFrame& frame, const QString& message)
{
    return QTest::qWaitFor([&frame, &message] { return frame.statusBar()->currentMessage() == message; }, 60000);
}

} // namespace

TEST_F(EditorTest, AStepWhileALayoutIsOnItsWayIsShownAtOnceOnTheDrawingThere)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(4))});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_FALSE(view.IsLayingOut());
    const QRect s1 = view.StateRect("S1");
    CHeldLayouts held;
    AddState(frame, "Extra");
    ASSERT_TRUE(view.IsLayingOut());

    Advance(frame);
    // At once: the values and the red outline on the drawing as it is.
    EXPECT_EQ(LabelTexts(view, "S1"), (std::vector<std::string>{"S1", "Init: 0.000", "Value: 1.000"}));
    EXPECT_EQ(view.StateRect("S1"), s1);
    EXPECT_GT(RedPixels(view, "S1"), 20);
    EXPECT_EQ(RedPixels(view, "S0"), 0);
    Advance(frame);
    EXPECT_EQ(LabelTexts(view, "S2"), (std::vector<std::string>{"S2", "Init: 0.000", "Value: 1.000"}));
    EXPECT_GT(RedPixels(view, "S2"), 20);
    EXPECT_TRUE(view.IsLayingOut());

    // The layout, once it comes, shows the newest step.
    held.Release();
    view.LayOutAgain();
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_FALSE(view.StateRect("Extra").isEmpty());
    EXPECT_EQ(LabelTexts(view, "S2"), (std::vector<std::string>{"S2", "Init: 0.000", "Value: 1.000"}));
    EXPECT_GT(RedPixels(view, "S2"), 20);
}

TEST_F(EditorTest, ARunOfGrowingValuesLaysOutAtMostOnceASecondAndResetNotAtAll)
{
    CMainFrame& frame = Start({WriteMachineFile("grow.stm", kDoubling)});
    CStateMachineView& view = *frame.GetMachineView();
    // The box has room for values up to twelve characters: steps up to
    // 1024 need no layout.
    for (int step = 0; step < 10; ++step)
        Advance(frame);
    EXPECT_EQ(LabelTexts(view, "Grow")[2], "Value: 1024.000");
    EXPECT_EQ(view.GetLayoutCount(), 1);
    EXPECT_FALSE(view.IsLayingOut());

    frame.GetCommandAction(cmd::ID_MACHINE_SPEED20)->trigger();
    QTest::keyClick(&frame, Qt::Key_F5);
    QAction* run = frame.GetCommandAction(cmd::ID_MACHINE_RUN);
    ASSERT_EQ(run->toolTip(), "Pause");
    // Five seconds of run, by which the values have outgrown their room.
    QElapsedTimer running;
    running.start();
    const std::size_t room = std::string("Value: -1234567.891").size();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return running.elapsed() >= 5000 && LabelTexts(view, "Grow")[2].size() > room; }, 60000));
    QTest::keyClick(&frame, Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([run] { return run->toolTip() == "Run"; }, 60000));
    // Wider than the room by now: it was laid out again, but not at every
    // step.
    EXPECT_LE(view.GetLayoutCount() - 1, 5);
    ASSERT_TRUE(WaitForLayout(view));
    const std::string value = LabelTexts(view, "Grow")[2];
    EXPECT_GT(value.size(), std::string("Value: -1234567.891").size()) << value;
    EXPECT_GE(view.GetLayoutCount() - 1, 1);

    const int before = view.GetLayoutCount();
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_RESET));
    EXPECT_EQ(LabelTexts(view, "Grow")[2], "Value: 1.000");
    EXPECT_FALSE(view.IsLayingOut());
    // Nor once a widening asked for during the run has come due.
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.IsWideningDue(); }, 10000));
    EXPECT_FALSE(view.IsLayingOut());
    EXPECT_EQ(view.GetLayoutCount(), before);
}

TEST_F(EditorTest, NewWhileALargeMachineIsLaidOutShowsTheEmptyMachineAtOnce)
{
    CHeldLayouts held;
    CMainFrame& frame = Start({WriteMachineFile("large.stm", RingMachine(3000))});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_TRUE(view.IsLayingOut());
    // The wait is explained from the start.
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString("Laying out 3,000 states\u2026"));
    ASSERT_TRUE(WaitForWorker(view, 1));

    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_FILE_NEW));
    EXPECT_TRUE(Machine(frame).GetStates().empty());
    EXPECT_FALSE(view.IsLayingOut());
    EXPECT_TRUE(view.GetDrawingSize().isEmpty());
    EXPECT_TRUE(view.StateRect("S0").isEmpty());
    EXPECT_NE(frame.statusBar()->currentMessage(), QString("Laying out 3,000 states\u2026"));

    // The next layout does not wait for the one abandoned.
    held.Release();
    AddState(frame, "First");
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_FALSE(view.StateRect("First").isEmpty());
}

TEST_F(EditorTest, ALayoutTakingLongSaysSoAndStopKeepsTheLastDrawing)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(3))});
    CStateMachineView& view = *frame.GetMachineView();
    const QRect s0 = view.StateRect("S0");
    ASSERT_FALSE(s0.isEmpty());
    frame.statusBar()->showMessage("Ready");
    CHeldLayouts held;
    AddState(frame, "Extra");
    ASSERT_TRUE(view.IsLayingOut());
    ASSERT_TRUE(WaitForMessage(frame, QString("Laying out 4 states\u2026 1 s")));
    ASSERT_NE(StopButton(frame), nullptr);
    EXPECT_TRUE(StopButton(frame)->isVisible());
    ASSERT_TRUE(WaitForMessage(frame, QString("Laying out 4 states\u2026 2 s")));

    QTest::mouseClick(StopButton(frame), Qt::LeftButton);
    EXPECT_FALSE(view.IsLayingOut());
    EXPECT_FALSE(StopButton(frame)->isVisible());
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Ready");
    EXPECT_EQ(view.StateRect("S0"), s0);
    EXPECT_TRUE(view.StateRect("Extra").isEmpty());

    // Still steppable, on the drawing there, without a layout.
    Advance(frame);
    EXPECT_EQ(LabelTexts(view, "S1"), (std::vector<std::string>{"S1", "Init: 0.000", "Value: 1.000"}));
    EXPECT_GT(RedPixels(view, "S1"), 20);
    EXPECT_FALSE(view.IsLayingOut());

    // Esc stops it as well, when no step runs.
    gui::ClickMenuItem(frame, "&Machine", "Lay &Out Again");
    ASSERT_TRUE(view.IsLayingOut());
    ASSERT_TRUE(WaitForMessage(frame, QString("Laying out 4 states\u2026 1 s")));
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_FALSE(view.IsLayingOut());
    EXPECT_TRUE(view.StateRect("Extra").isEmpty());

    held.Release();
    gui::ClickMenuItem(frame, "&Machine", "Lay &Out Again");
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_FALSE(view.StateRect("Extra").isEmpty());
    EXPECT_GT(RedPixels(view, "S1"), 20);
}

TEST_F(EditorTest, AFirstLayoutStoppedLeavesANoteAndTheMachineSteppable)
{
    CHeldLayouts held;
    // Too large for Start to wait for its drawing.
    static_assert(150 > kWaitForLayoutUpTo);
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(150))});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_TRUE(view.IsLayingOut());
    ASSERT_TRUE(WaitForMessage(frame, QString("Laying out 150 states\u2026 1 s")));
    QTest::mouseClick(StopButton(frame), Qt::LeftButton);
    EXPECT_FALSE(view.IsLayingOut());
    EXPECT_EQ(view.GetNote(), "Not laid out: Machine > Lay Out Again");
    EXPECT_TRUE(view.GetDrawingSize().isEmpty());

    Advance(frame);
    EXPECT_EQ(Machine(frame).GetCurrentState()->GetName(), "S1");
    EXPECT_FALSE(view.IsLayingOut());

    held.Release();
    gui::ClickMenuItem(frame, "&Machine", "Lay &Out Again");
    EXPECT_EQ(view.GetNote(), "");
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_EQ(LabelTexts(view, "S1"), (std::vector<std::string>{"S1", "Init: 0.000", "Value: 1.000"}));

    // The first state added after New is a first layout too.
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_FILE_NEW));
    EXPECT_EQ(view.GetNote(), "");
    CHeldLayouts heldAgain;
    AddState(frame, "Lone");
    ASSERT_TRUE(WaitForMessage(frame, QString("Laying out 1 state\u2026 1 s")));
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_EQ(view.GetNote(), "Not laid out: Machine > Lay Out Again");
}

TEST_F(EditorTest, ClosingWhileALayoutIsHeldEndsItAndTheNextWindowIsDrawn)
{
    {
        CHeldLayouts held;
        CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(150))});
        ASSERT_TRUE(frame.GetMachineView()->IsLayingOut());
        ASSERT_TRUE(WaitForWorker(*frame.GetMachineView(), 1));
        App().CloseEditor();
    }
    // The held worker is gone: it holds up no layout after it.
    CMainFrame& again = Start({WriteMachineFile("small.stm", RingMachine(3))});
    EXPECT_FALSE(again.GetMachineView()->IsLayingOut());
    EXPECT_FALSE(again.GetMachineView()->StateRect("S2").isEmpty());
}

TEST_F(EditorTest, TheWindowWaitsForItsFirstDrawingOnlyAMoment)
{
    const QString path = WriteMachineFile("ring.stm", RingMachine(3));
    CHeldLayouts held;
    ASSERT_TRUE(App().OpenEditor({path}));
    CMainFrame& frame = *App().GetMainFrame();
    // Not shown on an empty pane while the drawing may come at once...
    EXPECT_FALSE(frame.isVisible());
    // ...but shown all the same when it does not.
    ASSERT_TRUE(QTest::qWaitFor([&frame] { return frame.isVisible(); }, 60000));
    EXPECT_TRUE(frame.GetMachineView()->IsLayingOut());
    held.Release();
    frame.GetMachineView()->LayOutAgain();
    ASSERT_TRUE(WaitForLayout(*frame.GetMachineView()));
    EXPECT_FALSE(frame.GetMachineView()->StateRect("S2").isEmpty());
}

TEST_F(EditorTest, EscStopsARunningStepBeforeTheLayout)
{
    const QString script = "from ZEPHRAN import *\n"
                           "class Spin(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        while True:\n"
                           "            self.state().value = self.state().value + 1\n";
    const QString machine =
        QString("<states>\nBusy\n</states>\n<state>\nBusy\n0\n<iterate_action>\nPython\nSpin\n%1\n%2"
                "</state>\n")
            .arg(script.size() + 1)
            .arg(script);
    CMainFrame& frame = Start({WriteMachineFile("spin.stm", machine)});
    CStateMachineView& view = *frame.GetMachineView();
    CHeldLayouts held;
    AddState(frame, "Extra");
    ASSERT_TRUE(WaitForMessage(frame, QString("Laying out 2 states\u2026 1 s")));
    auto* layoutKey = frame.findChild<QAction*>("stoplayoutkey");
    ASSERT_NE(layoutKey, nullptr);
    EXPECT_TRUE(layoutKey->isEnabled());

    gui::ModalWatcher watcher;
    bool layoutKeyDuringStep = true;
    QString shownDuringStep;
    // Long enough for the layout's note to have come round again.
    QTimer::singleShot(2500, &frame, [&] {
        layoutKeyDuringStep = layoutKey->isEnabled();
        shownDuringStep = frame.statusBar()->currentMessage();
        QTest::keyClick(&frame, Qt::Key_Escape);
    });
    QTest::keyClick(&frame, Qt::Key_F10);
    // A stop the user asked for is said in the status bar, not in a box.
    ASSERT_TRUE(QTest::qWaitFor([&frame] { return frame.statusBar()->currentMessage() == "Step stopped"; }, 60000));
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_FALSE(layoutKeyDuringStep);
    EXPECT_EQ(shownDuringStep, "Step running\u2026 Esc stops it");
    EXPECT_TRUE(view.IsLayingOut());

    // The step is over: Esc is the layout's again.
    ASSERT_TRUE(QTest::qWaitFor([layoutKey] { return layoutKey->isEnabled(); }, 60000));
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_FALSE(view.IsLayingOut());
}
