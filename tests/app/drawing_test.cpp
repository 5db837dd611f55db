#include "editorfixture.h"

#include "app/breakmarker.h"
#include "app/commands.h"
#include "app/drawingcommands.h"
#include "app/findstatedialog.h"
#include "app/pipeline/layoutqueue.h"
#include "app/pipeline/machinedrawing.h"
#include "app/recentfilelist.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "graph/drawing/drawinfo.h"
#include "graph/drawing/drawnode.h"
#include "graph/model/attriblist.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <chrono>

namespace
{
std::string StateName(int i)
{
    std::string name = std::to_string(i);
    name.insert(0, 1, 'S');
    return name;
}

// Large enough that its layout runs in the background.
constexpr int kLargeRing = 250;

CStateMachineDoc& Document(CMainFrame& frame)
{
    return *frame.GetTreeView()->GetDocument();
}

cStateMachine& Machine(CMainFrame& frame)
{
    return *Document(frame).GetStateMachine();
}

// Lets the layout on its way arrive.
bool WaitForLayout(CStateMachineView& view)
{
    // qWait runs the event loop, which is how a finished layout reaches the view; a plain sleep
    // would hold it back. After two minutes the loop gives up and false is returned, so a stuck
    // worker fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (view.IsLayingOut() && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(10);
    gui::Settle();
    return !view.IsLayingOut();
}

// Reads the lines of text in a state's node, such as "S2", "Init: 0.000" and "Value: 1.000", from
// the graph itself, without painting. The result is empty when no node carries that name.
std::vector<std::string> LabelTexts(CStateMachineView& view, const std::string& name)
{
    std::vector<std::string> texts;
    for (mfg::Node* node : view.GetGraph().GetNodes())
    {
        if (node->GetAttribs().Get("_mfg_id") != name)
            continue;
        // Slot 1 of the node holds its label. The cast in the loop below is unchecked and relies
        // on that label consisting of text commands alone.
        const mfg::DrawInfo& label = dynamic_cast<mfg::DrawNode&>(*node).GetDrawInfo(1);
        for (int i = 0; i < label.GetCommandCount(); ++i)
            texts.push_back(static_cast<const mfg::DrawCmdText*>(label.GetCommand(i))->GetText());
    }
    return texts;
}

// Counts the pixels of an area that satisfy a test. The area is first cut to the image, so a state
// partly or wholly out of view is counted only as far as it shows. QRect's bottom() and right()
// belong to the rectangle, hence the <= in both loops.
int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& wanted)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += wanted(image.pixelColor(x, y));
    return count;
}

bool IsRed(QColor c)
{
    return c.red() > 180 && c.green() < 80 && c.blue() < 80;
}

QImage Shown(CStateMachineView& view)
{
    // repaint() paints before it returns, so a change made just before is in the picture that is
    // grabbed.
    view.viewport()->repaint();
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void Advance(CMainFrame& frame, int steps = 1)
{
    for (int i = 0; i < steps; ++i)
        gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
}

QString RecentEntry(CMainFrame& frame, int index)
{
    // Relies on the recent file commands being numbered in a row from ID_FILE_MRU_FILE1. A hidden
    // entry gives a null QString, which equals the QString() the tests compare with.
    QAction* action = frame.GetCommandAction(cmd::ID_FILE_MRU_FILE1 + index);
    return action->isVisible() ? action->text() : QString();
}

// Plays the two events of a drop from a file manager. The drop is sent only if the enter event was
// accepted, as Qt does for a real drag. The accepted result speaks for the enter event alone, and
// data must outlive both events, which hold only a pointer to it.
void SendDrop(CMainFrame& frame, const QString& path, bool& accepted)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = frame.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    accepted = enter.isAccepted();
    if (!accepted)
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
}
} // namespace

TEST_F(EditorTest, AStepKeepsEveryStateWhereItWasAndMovesOnlyTheRedOutline)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(4))});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_EQ(view.GetLayoutCount(), 1);
    std::vector<QRect> places;
    for (int i = 0; i < 4; ++i)
        places.push_back(view.StateRect(StateName(i)));
    const QSize size = view.GetDrawingSize();
    EXPECT_GT(CountPixels(Shown(view), places[0], IsRed), 20);

    // Two steps lead from S0 over S1 to S2. The layout count stays at 1 while refreshes go to 3,
    // one for the opening and one for each step.
    Advance(frame, 2);
    EXPECT_EQ(view.GetLayoutCount(), 1);
    EXPECT_EQ(view.GetRefreshCount(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.StateRect(StateName(i)), places[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(view.GetDrawingSize(), size);
    const QImage shown = Shown(view);
    EXPECT_EQ(CountPixels(shown, places[0], IsRed), 0);
    EXPECT_GT(CountPixels(shown, places[2], IsRed), 20);
    EXPECT_EQ(LabelTexts(view, "S2"), (std::vector<std::string>{"S2", "Init: 0.000", "Value: 1.000"}));
}

TEST_F(EditorTest, RenamingAStateLaysTheMachineOutAgain)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(3))});
    CStateMachineView& view = *frame.GetMachineView();
    const int layouts = view.GetLayoutCount();
    // What an edit does once it has changed the machine.
    Machine(frame).GetStates()[1]->SetName("Renamed");
    // Changing the model by itself does not redraw anything; this call makes the tree and the
    // graph read the machine again.
    Document(frame).UpdateAllViews(nullptr);
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_EQ(view.GetLayoutCount(), layouts + 1);
    EXPECT_FALSE(view.StateRect("Renamed").isEmpty());
    EXPECT_TRUE(view.StateRect("S1").isEmpty());
}

TEST_F(EditorTest, ALargeMachineShowsItsTreeAtOnceAndIsLaidOutInTheBackground)
{
    CMainFrame& frame = Start({WriteMachineFile("large.stm", RingMachine(kLargeRing))});
    CStateMachineView& view = *frame.GetMachineView();
    EXPECT_EQ(frame.GetTreeView()->topLevelItem(0)->childCount(), kLargeRing);
    // Without this check the test could pass with a layout that had already finished, proving
    // nothing about the background.
    ASSERT_TRUE(view.IsLayingOut());
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString("Laying out\u2026"));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BusyCursor);

    // Steps taken meanwhile need no layout of their own: the one on its way
    // shows their values.
    Advance(frame);
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_EQ(view.GetLayoutCount(), 1);
    EXPECT_FALSE(view.GetDrawingSize().isEmpty());
    EXPECT_EQ(LabelTexts(view, "S1"), (std::vector<std::string>{"S1", "Init: 0.000", "Value: 1.000"}));
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
    EXPECT_NE(view.viewport()->cursor().shape(), Qt::BusyCursor);
}

TEST_F(EditorTest, TheLayingOutNoteGivesTheStatusBarBackAsItWas)
{
    CMainFrame& frame = Start({WriteMachineFile("large.stm", RingMachine(kLargeRing))});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_TRUE(WaitForLayout(view));
    frame.statusBar()->showMessage("Run stopped: the machine was edited");
    Machine(frame).AddState(std::make_shared<cState>(0.0f, "Extra"));
    Document(frame).UpdateAllViews(nullptr);
    ASSERT_TRUE(view.IsLayingOut());
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString("Laying out\u2026"));
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Run stopped: the machine was edited");
}

TEST_F(EditorTest, ALayoutFinishingAfterANewerOneWasAskedForIsThrownAway)
{
    CMainFrame& frame = Start({WriteMachineFile("large.stm", RingMachine(kLargeRing))});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_TRUE(view.IsLayingOut());
    // The worker has started on the first layout.
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.GetStartedLayoutCount() >= 1; }, 60000));
    Machine(frame).AddState(std::make_shared<cState>(0.0f, "Extra"));
    Document(frame).UpdateAllViews(nullptr);
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_EQ(view.GetDiscardedLayoutCount(), 1);
    EXPECT_EQ(view.GetLayoutCount(), 1);
    EXPECT_FALSE(view.StateRect("Extra").isEmpty());
}

TEST_F(EditorTest, OpeningAnotherFileOrClosingWhileALayoutRunsIsSafe)
{
    const QString small = WriteMachineFile("worked.stm", kWorkedExample);
    CMainFrame& frame = Start({WriteMachineFile("large.stm", RingMachine(kLargeRing))});
    ASSERT_TRUE(frame.GetMachineView()->IsLayingOut());
    ASSERT_TRUE(QTest::qWaitFor([&frame] { return frame.GetMachineView()->GetStartedLayoutCount() >= 1; }, 60000));
    ASSERT_TRUE(frame.GetDrawingCommands()->OpenFile(small));
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_FALSE(view.StateRect("Idle").isEmpty());
    EXPECT_TRUE(view.StateRect("S0").isEmpty());

    // Closed while the worker is busy: its result goes nowhere.
    ASSERT_TRUE(frame.GetDrawingCommands()->OpenFile(PathOf("large.stm")));
    App().CloseEditor();
    {
        // Layouts run one after another: once this one is done, so is the
        // one of the closed window.
        QObject receiver;
        CLayoutQueue queue(&receiver, [](std::unique_ptr<CMachineDrawing>, std::uint64_t) {});
        std::string dot = "digraph StateMachine {\n};\n";
        ASSERT_NE(queue.WaitFor(queue.Request(dot), std::chrono::minutes(2)), nullptr);
    }
    gui::Settle();
    CMainFrame& again = Start({small});
    EXPECT_FALSE(again.GetMachineView()->StateRect("Idle").isEmpty());
}

TEST_F(EditorTest, TheViewMenuAndItsKeysZoomTheDrawing)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateMachineView& view = *frame.GetMachineView();
    const QSize drawing = view.GetDrawingSize();
    // Makes the page smaller than the drawing, so that scroll ranges and Fit to Window have
    // something to show.
    frame.resize(500, 300);
    gui::Settle();
    const QSize page = view.viewport()->size();

    gui::ClickMenuItem(frame, "&View", "Zoom &In");
    // One zoom step is a factor of 1.25. From 1.25 the two steps out below give 1.0 and then 0.8,
    // which is 1 / 1.25.
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.25);
    // The scroll range is what does not fit: the drawing's width times the zoom, rounded up, less
    // the page width.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(),
              static_cast<int>(std::ceil(drawing.width() * 1.25)) - page.width());
    gui::ClickMenuItem(frame, "&View", "Zoom O&ut");
    gui::ClickMenuItem(frame, "&View", "Zoom O&ut");
    EXPECT_DOUBLE_EQ(view.GetZoom(), 0.8);
    gui::ClickMenuItem(frame, "&View", "&100 %");
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.0);
    gui::ClickMenuItem(frame, "&View", "&Fit to Window");
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_LT(view.GetZoom(), 1.0);

    // An entry starts from the zoom the one before left: 1.0, times 1.25, times 1.25 again is
    // 1.5625, divided by 1.25 is 1.25, then 1.0. Plus and Equal both zoom in, since on many
    // keyboards the plus sign shares a key with the equals sign.
    const std::vector<std::pair<int, double>> keys{
        {Qt::Key_1, 1.0}, {Qt::Key_Plus, 1.25}, {Qt::Key_Equal, 1.5625}, {Qt::Key_Minus, 1.25}, {Qt::Key_1, 1.0}};
    for (const auto& [key, zoom] : keys)
    {
        // Sent to the tree, not to the graph, so the keys have to work without the graph having
        // the focus.
        QTest::keyClick(frame.GetTreeView(), static_cast<Qt::Key>(key), Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(view.GetZoom(), zoom) << key;
    }
    QTest::keyClick(frame.GetTreeView(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
}

TEST_F(EditorTest, CtrlAndTheWheelZoomAboutThePointer)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(12))});
    frame.resize(800, 320);
    gui::Settle();
    CStateMachineView& view = *frame.GetMachineView();
    // Narrower than the zoomed drawing, so it can scroll both ways.
    frame.resize(480, 320);
    gui::Settle();
    view.CenterOnState("S5");
    const QPoint pointer = view.StateRect("S5").center();
    ASSERT_FALSE(pointer.isNull());
    const QPoint global = view.viewport()->mapToGlobal(pointer);
    for (int turn = 0; turn < 2; ++turn)
    {
        // An angle delta of 120 is one notch of a common wheel. Two notches are two zoom steps,
        // 1.25 * 1.25 = 1.5625.
        QWheelEvent wheel(QPointF(pointer), QPointF(global), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    }
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.5625);
    // The state under the pointer stays under it.
    EXPECT_LE((view.StateRect("S5").center() - pointer).manhattanLength(), 3);
}

TEST_F(EditorTest, DraggingTheBackgroundOrWithTheMiddleButtonPansTheDrawing)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(12))});
    frame.resize(420, 260);
    gui::Settle();
    CStateMachineView& view = *frame.GetMachineView();
    QWidget* viewport = view.viewport();
    // Starts at the right end and half way down, which leaves room to scroll left and up by the
    // drag that follows.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    QPoint background;
    for (int x = 2; x < viewport->width() && background.isNull(); x += 4)
        if (view.StateAt(QPoint(x, 10)).empty())
            background = QPoint(x, 10);
    ASSERT_FALSE(background.isNull());

    const QPoint before(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    QTest::mousePress(viewport, Qt::LeftButton, {}, background + QPoint(0, 40));
    QTest::mouseMove(viewport, background + QPoint(20, 70));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, background + QPoint(20, 70));
    // The pointer went 20 right and 30 down, and the drawing goes with it, so both scroll values
    // fall by those amounts. The middle drag below goes 10 left and 20 up, and its values rise.
    EXPECT_EQ(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()), before - QPoint(20, 30));

    const QPoint middleBefore(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    QTest::mousePress(viewport, Qt::MiddleButton, {}, QPoint(100, 100));
    QTest::mouseMove(viewport, QPoint(90, 80));
    QTest::mouseRelease(viewport, Qt::MiddleButton, {}, QPoint(90, 80));
    EXPECT_EQ(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()),
              middleBefore + QPoint(10, 20));
}

TEST_F(EditorTest, TheTreeAndTheGraphShareTheSelectedState)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateMachineView& view = *frame.GetMachineView();
    CStateTreeView& tree = *frame.GetTreeView();

    gui::ClickItem(tree, gui::FindItem(tree, "Second"));
    EXPECT_EQ(view.GetSelectedState(), "Second");
    const QRect second = view.StateRect("Second");
    const auto highlight = [&view](QColor c) { return c == view.palette().color(QPalette::Highlight); };
    // The area reaches 6 pixels beyond the node to take in an outline drawn around it.
    EXPECT_GT(CountPixels(Shown(view), second.adjusted(-6, -6, 6, 6), highlight), 20);

    // An edit rebuilds the tree, which then has nothing selected.
    Document(frame).UpdateAllViews(nullptr);
    EXPECT_EQ(view.GetSelectedState(), "");
    gui::ClickItem(tree, gui::FindItem(tree, "Second"));
    EXPECT_EQ(view.GetSelectedState(), "Second");

    // A folder is no state: nothing is outlined.
    gui::ClickItem(tree, gui::FindItem(tree, "Iterate"));
    EXPECT_EQ(view.GetSelectedState(), "");

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.StateRect("Third").center());
    ASSERT_NE(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetSelectedItem()->text(0), "Third");
    EXPECT_EQ(view.GetSelectedState(), "Third");

    // Double-clicking opens the state's properties.
    {
        QStringList opened;
        QString selected;
        gui::ModalWatcher watcher([&](QWidget* modal) {
            opened << modal->windowTitle();
            // Read while the dialog is open: the double click must have selected the state in the
            // tree before its properties appear.
            selected = tree.GetSelectedItem() ? tree.GetSelectedItem()->text(0) : QString();
            qobject_cast<QDialog*>(modal)->reject();
        });
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.StateRect("First").center());
        gui::Settle();
        EXPECT_EQ(opened, QStringList{"State Properties"});
        EXPECT_EQ(selected, "First");
    }
    // Clicking the background leaves the selection alone.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(tree.GetSelectedItem()->text(0), "First");
}

bool IsBreakMarker(QColor c)
{
    const QColor marker = BreakMarkerColor();
    return std::abs(c.red() - marker.red()) <= 2 && std::abs(c.green() - marker.green()) <= 2 &&
           std::abs(c.blue() - marker.blue()) <= 2;
}

// The dots of the marker colour painted round a state's node.
int MarkerPixels(CStateMachineView& view, const std::string& name)
{
    // A state that is not laid out counts as 0, so a check for 0 alone does not show that the
    // state exists. The 4 extra pixels take in a marker painted round the node.
    const QRect node = view.StateRect(name);
    return node.isEmpty() ? 0 : CountPixels(Shown(view), node.adjusted(-4, -4, 4, 4), IsBreakMarker);
}

void ToggleBreakOnEnter(CMainFrame& frame, const QString& state)
{
    CStateTreeView& tree = *frame.GetTreeView();
    QTreeWidgetItem* item = gui::FindItem(tree, state);
    // Selects the state first, then picks the entry from its context menu. The entry is a toggle,
    // so a second call takes the breakpoint away.
    gui::ClickItem(tree, item);
    gui::RightClick(tree, tree.visualItemRect(item).center(), "Break on Enter");
}

TEST_F(EditorTest, BreakOnEnterIsMarkedAtItsStateInTheGraph)
{
    const QString path = WriteMachineFile("ring.stm", RingMachine(3));
    CMainFrame& frame = Start({path});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_EQ(MarkerPixels(view, "S1"), 0);

    ToggleBreakOnEnter(frame, "S1");
    EXPECT_GT(MarkerPixels(view, "S1"), 20);
    EXPECT_EQ(MarkerPixels(view, "S0"), 0);
    EXPECT_EQ(MarkerPixels(view, "S2"), 0);

    // Steps move the red outline, not the marker; zoom and scrolling carry it
    // with the node.
    Advance(frame);
    // S1 is now the current state, so it carries the red outline and the marker together.
    EXPECT_GT(MarkerPixels(view, "S1"), 20);
    view.ZoomIn();
    view.ZoomIn();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    ASSERT_FALSE(view.StateRect("S1").isEmpty());
    EXPECT_GT(MarkerPixels(view, "S1"), 20);
    view.ZoomToActualSize();

    // A renamed state keeps its breakpoint, marked where the new layout puts
    // it, in the tree as in the graph, and in the breakpoints file.
    Machine(frame).GetStates()[1]->SetName("Renamed");
    Document(frame).UpdateAllViews(nullptr);
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_GT(MarkerPixels(view, "Renamed"), 20);
    EXPECT_FALSE(gui::FindItem(*frame.GetTreeView(), "Renamed")->icon(0).isNull());
    // The breakpoints file sits beside the machine file and is rewritten without a Save; it holds
    // one line for this one breakpoint, naming the state.
    EXPECT_EQ(ReadAll(path + ".breakpoints"), "enter Renamed\n");
    // The machine file was not saved and still says S1, so the name goes back before the file is
    // opened again; otherwise the breakpoint would name a state that the file does not have.
    Machine(frame).GetStates()[1]->SetName("S1");
    Document(frame).UpdateAllViews(nullptr);
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_GT(MarkerPixels(view, "S1"), 20);
    EXPECT_EQ(ReadAll(path + ".breakpoints"), "enter S1\n");

    // Read back with the machine.
    App().CloseEditor();
    CMainFrame& again = Start({path});
    EXPECT_GT(MarkerPixels(*again.GetMachineView(), "S1"), 20);

    ToggleBreakOnEnter(again, "S1");
    EXPECT_EQ(MarkerPixels(*again.GetMachineView(), "S1"), 0);
    EXPECT_EQ(CountPixels(Shown(*again.GetMachineView()), again.GetMachineView()->viewport()->rect(), IsBreakMarker),
              0);
}

TEST_F(EditorTest, TheViewFollowsTheCurrentStateUntilItIsScrolledByHand)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(16))});
    // Too low to show the whole ring of 16, so following has to scroll.
    frame.resize(800, 320);
    gui::Settle();
    CStateMachineView& view = *frame.GetMachineView();
    QAction* follow = frame.GetCommandAction(cmd::ID_VIEW_FOLLOWCURRENT);
    ASSERT_TRUE(follow->isChecked());
    const auto visible = [&view](const char* name) { return view.viewport()->rect().contains(view.StateRect(name)); };

    Advance(frame, 8);
    EXPECT_TRUE(visible("S8"));
    EXPECT_FALSE(visible("S0"));

    // Back to the top by hand: following stops.
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    // triggerAction sends the signal of a user's scroll action, which setValue does not, so the
    // view can tell this from its own scrolling.
    EXPECT_FALSE(follow->isChecked());
    Advance(frame, 2);
    EXPECT_FALSE(visible("S10"));
    EXPECT_TRUE(visible("S0"));

    // Reset starts it again.
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    // Scrolled to the bottom first, so that Reset has to bring S0 back into view.
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_RESET));
    EXPECT_TRUE(follow->isChecked());
    EXPECT_TRUE(visible("S0"));

    // Switched off in the menu, it stays off through a Reset.
    gui::ClickMenuItem(frame, "&View", "Follow &Current State");
    EXPECT_FALSE(follow->isChecked());
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_RESET));
    Advance(frame, 10);
    EXPECT_FALSE(follow->isChecked());
    EXPECT_FALSE(visible("S10"));
}

TEST_F(EditorTest, FindStateSelectsAndCentresTheStateNamed)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(16))});
    frame.resize(500, 320);
    gui::Settle();
    CStateMachineView& view = *frame.GetMachineView();
    const auto type = [](QWidget* dialog, const QString& text) {
        auto* name = dialog->findChild<QLineEdit*>("statename");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, text);
        // One Return finds the name, whether or not the completion list is
        // open over the field.
        if (QWidget* popup = name->completer()->popup(); popup->isVisible())
            QTest::keyClick(popup, Qt::Key_Return);
        else
            QTest::keyClick(name, Qt::Key_Return);
    };

    std::vector<QString> seen;
    gui::ModalWatcher watcher([&](QWidget* modal) {
        seen.push_back(modal->windowTitle());
        if (auto* box = qobject_cast<QMessageBox*>(modal))
        {
            seen.push_back(box->text());
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (seen.size() == 1)
        {
            type(modal, "Nowhere");
            // The box said so and the dialog stayed open for another name.
            if (modal->isVisible())
            {
                modal->findChild<QLineEdit*>("statename")->clear();
                type(modal, "s11");
            }
        }
    });
    QTest::keyClick(frame.GetTreeView(), Qt::Key_F, Qt::ControlModifier);
    gui::Settle();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Find State");
    EXPECT_EQ(seen[2], "There is no state named \"Nowhere\".");

    ASSERT_NE(frame.GetTreeView()->GetSelectedItem(), nullptr);
    EXPECT_EQ(frame.GetTreeView()->GetSelectedItem()->text(0), "S11");
    EXPECT_EQ(view.GetSelectedState(), "S11");
    const QPoint offset = view.StateRect("S11").center() - view.viewport()->rect().center();
    EXPECT_LE(std::abs(offset.y()), 2);
}

TEST_F(EditorTest, FindStateTakesTheOneStateWhoseNameHoldsWhatWasTyped)
{
    struct Case
    {
        QString typed;
        QString chosen; // empty: refused, the box stays open
    };
    // Whole name or part, upper or lower case, all lead to Yellow when no other name matches. "e"
    // is in Green, Yellow and Red and so is refused as ambiguous; "Blue" fits none; an empty entry
    // is refused as well.
    const std::vector<Case> cases{{"Yel", "Yellow"}, {"yellow", "Yellow"}, {"LLO", "Yellow"},
                                  {"e", ""},         {"Blue", ""},         {"", ""}};
    for (const Case& c : cases)
    {
        CFindStateDialog dialog({"Green", "Yellow", "Red"}, nullptr);
        std::vector<QString> boxes;
        gui::ModalWatcher watcher([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
            {
                boxes.push_back(box->text());
                box->button(QMessageBox::Ok)->click();
                return;
            }
            auto* name = modal->findChild<QLineEdit*>("statename");
            ASSERT_NE(name, nullptr);
            name->setText(c.typed);
            static_cast<QDialog*>(modal)->accept();
            // A refused name leaves the dialog open, and exec() would not return unless it is
            // rejected here.
            if (modal->isVisible())
                static_cast<QDialog*>(modal)->reject();
        });
        const int result = dialog.exec();
        EXPECT_EQ(result, c.chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted) << c.typed.toStdString();
        EXPECT_EQ(dialog.GetStateName(), c.chosen) << c.typed.toStdString();
        EXPECT_EQ(boxes.size(), c.chosen.isEmpty() ? 1u : 0u) << c.typed.toStdString();
    }
}

TEST_F(EditorTest, ExportPictureWritesTheDrawingAsShownAsPngOrSvg)
{
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(3))});
    CStateMachineView& view = *frame.GetMachineView();
    Advance(frame);
    const auto exportTo = [&frame](const QString& path) {
        QString filters;
        std::vector<gui::SeenBox> boxes;
        // The file dialog comes first; a message box follows only if the export is refused. Icon
        // and buttons are left blank in the record because the checks use title and text alone.
        gui::ModalWatcher watcher([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            {
                filters = dialog->nameFilters().join(";;");
                gui::ChooseFile(dialog, path);
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            boxes.push_back(
                {.className = "", .title = box->windowTitle(), .text = box->text(), .icon = 0, .buttons = {}});
            box->button(QMessageBox::Ok)->click();
        });
        gui::ClickMenuItem(frame, "&File", "&Export Picture...");
        gui::Settle();
        EXPECT_EQ(filters, "PNG Pictures (*.png);;SVG Pictures (*.svg)");
        return boxes;
    };

    EXPECT_TRUE(exportTo(PathOf("picture.png")).empty());
    const QImage picture(PathOf("picture.png"));
    ASSERT_FALSE(picture.isNull());
    // The picture holds the whole drawing, not just the part in view.
    EXPECT_EQ(picture.size(), view.GetDrawingSize());
    // The current state as shown: S1, outlined in red.
    const QRect s1 =
        view.StateRect("S1").translated(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    // StateRect is relative to the viewport, so the scroll offsets were added to get its place in
    // the picture.
    EXPECT_GT(CountPixels(picture.convertToFormat(QImage::Format_RGB32), s1, IsRed), 20);

    EXPECT_TRUE(exportTo(PathOf("picture.svg")).empty());
    const QByteArray svg = ReadAll(PathOf("picture.svg"));
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("Value: 1.000"));

    const std::vector<gui::SeenBox> refused = exportTo(PathOf("picture.jpg"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].title, "Export Picture");
    EXPECT_EQ(refused[0].text, "Cannot write file " + QDir::toNativeSeparators(PathOf("picture.jpg")) +
                                   ":\nits name must end in .png or .svg.");
    EXPECT_FALSE(QFile::exists(PathOf("picture.jpg")));
}

TEST_F(EditorTest, RecentFilesListTheFilesOpenedAndOpenThemAgain)
{
    const QString first = WriteMachineFile("first.stm", kWorkedExample);
    const QString second = WriteMachineFile("second.stm", RingMachine(2));
    CMainFrame& frame = Start({first});
    EXPECT_EQ(RecentEntry(frame, 0), CRecentFileList::MenuText(0, first));
    {
        gui::ModalWatcher watcher([&](QWidget* modal) { gui::ChooseFile(modal, second); });
        gui::ClickMenuItem(frame, "&File", "&Open...");
    }
    EXPECT_EQ(RecentEntry(frame, 0), CRecentFileList::MenuText(0, second));
    EXPECT_EQ(RecentEntry(frame, 1), CRecentFileList::MenuText(1, first));
    EXPECT_EQ(RecentEntry(frame, 2), QString());

    gui::ClickMenuItem(frame, "&File", CRecentFileList::MenuText(1, first));
    EXPECT_EQ(Document(frame).GetPathName(), first);
    // Opening an entry again moves it to the top instead of adding it twice.
    EXPECT_EQ(RecentEntry(frame, 0), CRecentFileList::MenuText(0, first));

    // The list outlives the window.
    App().CloseEditor();
    // The settings count from 1 while RecentEntry counts from 0, so File1 is entry 0.
    EXPECT_EQ(QSettings().value("Recent File List/File1").toString(), first);
    EXPECT_EQ(QSettings().value("Recent File List/File2").toString(), second);
    CMainFrame& again = Start();
    EXPECT_EQ(RecentEntry(again, 0), CRecentFileList::MenuText(0, first));
    EXPECT_EQ(RecentEntry(again, 1), CRecentFileList::MenuText(1, second));

    // A file that is gone is taken off the list, with a note.
    ASSERT_TRUE(QFile::remove(second));
    std::vector<QString> notes;
    {
        gui::ModalWatcher watcher([&](QWidget* modal) {
            notes.push_back(qobject_cast<QMessageBox*>(modal)->text());
            gui::PressButton(modal, "OK");
        });
        gui::ClickMenuItem(again, "&File", CRecentFileList::MenuText(1, second));
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "The file " + QDir::toNativeSeparators(second) +
                            " no longer exists. It has been removed from the recent files.");
    // With second taken off, the one file left is entry 0 and entry 1 is hidden; the untitled
    // document stays as it was.
    EXPECT_EQ(RecentEntry(again, 1), QString());
    EXPECT_EQ(Document(again).GetPathName(), QString());
}

TEST(RecentFileList, KeepsTheNewestEightOnceEach)
{
    CRecentFileList list(8);
    for (int i = 0; i < 10; ++i)
        list.Add(QString("/machines/m%1.stm").arg(i));
    // After ten files the list holds m9 down to m2. The path is cleaned to /machines/m5.stm, found
    // in the list and moved to the front: m5, m9, m8, m7, m6, m4, m3, m2.
    list.Add("/machines/./m5.stm");
    ASSERT_EQ(list.GetFiles().size(), 8);
    EXPECT_EQ(list.GetFiles().first(), "/machines/m5.stm");
    EXPECT_EQ(list.GetFiles().at(1), "/machines/m9.stm");
    EXPECT_EQ(list.GetFiles().last(), "/machines/m2.stm");
    EXPECT_EQ(list.GetFiles().count("/machines/m5.stm"), 1);
    // Index 2 is shown as 3, with the & before it marking the key to press; an & in the path is
    // doubled so that the menu shows it as a plain character.
    EXPECT_EQ(CRecentFileList::MenuText(2, "/a&b/c.stm"), "&3 /a&&b/c.stm");
    // 3 characters for the number part and at most 60 for the path, which is shortened to fit.
    EXPECT_LE(CRecentFileList::MenuText(0, "/" + QString(100, 'x')).size(), 3 + 60);
}

TEST_F(EditorTest, AMachineFileDroppedOnTheWindowOpensAfterTheSavePrompt)
{
    const QString dropped = WriteMachineFile("dropped.stm", kWorkedExample);
    const QString other = WriteMachineFile("notes.txt", "not a machine");
    CMainFrame& frame = Start({WriteMachineFile("ring.stm", RingMachine(3))});
    bool accepted = true;
    SendDrop(frame, other, accepted);
    EXPECT_FALSE(accepted);

    Document(frame).SetModifiedFlag(true);
    std::vector<QString> prompts;
    gui::ModalWatcher watcher([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        prompts.push_back(box->text());
        box->button(QMessageBox::Discard)->click();
    });
    SendDrop(frame, dropped, accepted);
    EXPECT_TRUE(accepted);
    gui::Settle(100);
    EXPECT_EQ(prompts, std::vector<QString>{"Save changes to ring.stm?"});
    EXPECT_EQ(Document(frame).GetPathName(), dropped);
    ASSERT_TRUE(WaitForLayout(*frame.GetMachineView()));
    EXPECT_FALSE(frame.GetMachineView()->StateRect("Idle").isEmpty());
}
