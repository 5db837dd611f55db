#include "editorfixture.h"

#include "app/commands.h"
#include "app/simulation/simulationcontroller.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

namespace
{
// Two states; Busy's Iterate action raises on its second run.
QString FailingMachine()
{
    const QString script = "from ZEPHRAN import *\n"
                           "class Flaky(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        self.state().value = self.state().value + 1.0\n"
                           "        if self.state().value > 1.5:\n"
                           "            raise ValueError('too much')\n";
    // Idle starts at 0 and its transition wants a value >= 0, so the first Advance already moves
    // to Busy. The number before the script is its length plus one. The script goes in with the
    // last arg call, so a percent sign in it would not be taken for a place marker.
    return QString("<states>\nIdle\nBusy\n</states>\n"
                   "<state>\nIdle\n0\n<trans>\n>=\nBusy\n0\n</state>\n"
                   "<state>\nBusy\n0\n<iterate_action>\nPython\nFlaky\n%1\n%2</state>\n")
        .arg(script.size() + 1)
        .arg(script);
}

const cStateMachine& Machine(const CMainFrame& frame)
{
    return *frame.GetTreeView()->GetDocument()->GetStateMachine();
}

// Where the graph pane shows clearly red pixels: the current state's outline.
QRect RedOutline(CStateMachineView& view)
{
    // The grab covers only the visible part of the pane, so an outline scrolled out of view counts
    // as absent.
    view.viewport()->repaint();
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            // Pure red (255, 0, 0) passes; the same red half blended with white (255, 128, 128)
            // does not. Each hit is united with the rectangle so far, which gives the bounding box
            // of the red pixels, or an empty rectangle when there are none.
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

int DarkPixelCount(const QImage& image)
{
    // qGray gives pure red only 87, so red lines count as dark along with black ones.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 100;
    return count;
}

QString CurrentName(const CMainFrame& frame)
{
    // Without a current state the name is empty, so a comparison fails normally instead of
    // dereferencing null.
    const auto& current = Machine(frame).GetCurrentState();
    return current ? QString::fromStdString(current->GetName()) : QString();
}
} // namespace

TEST_F(EditorTest, AdvanceAndResetStepTheMachineAndRefreshOnlyTheGraph)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateTreeView& tree = *frame.GetTreeView();
    tree.expandAll();
    QTreeWidgetItem* selected = gui::FindItem(tree, "Python Scripted Action");
    gui::ClickItem(tree, selected);
    const QStringList lines = gui::TreeLines(tree, true);
    // Taken after the expanding and clicking, so that later differences come from the commands
    // alone.
    const int refreshes = frame.GetMachineView()->GetRefreshCount();
    ASSERT_EQ(CurrentName(frame), "First");

    // First's Iterate actions make 13.5 of 1.5, so the scripted transition
    // to Third is the first that fires.
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    EXPECT_EQ(CurrentName(frame), "Third");
    EXPECT_EQ(frame.GetMachineView()->GetRefreshCount(), refreshes + 1);

    gui::ClickMenuItem(frame, "Machine", "Reset");
    EXPECT_EQ(CurrentName(frame), "First");
    EXPECT_EQ(frame.GetMachineView()->GetRefreshCount(), refreshes + 2);

    // The tree was not rebuilt: same items, same selection, same expansion.
    EXPECT_EQ(tree.GetSelectedItem(), selected);
    // Compares item pointers: a rebuilt tree could show the same text but would hold new items.
    EXPECT_EQ(gui::FindItem(tree, "Python Scripted Action"), selected);
    EXPECT_EQ(gui::TreeLines(tree, true), lines);
}

TEST_F(EditorTest, ResetAndAdvanceOnAnEmptyMachineDoNothingVisible)
{
    CMainFrame& frame = Start();
    gui::ModalWatcher watcher;
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_RESET));
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView(), true), QStringList{"Machine +"});
}

TEST_F(EditorTest, AScriptErrorOnAdvanceShowsExactlyOneBoxAndTheGraphStillRefreshes)
{
    CMainFrame& frame = Start({WriteMachineFile("flaky.stm", FailingMachine())});
    const QString advance = "Advance";
    gui::ClickMenuItem(frame, "Machine", advance);
    ASSERT_EQ(CurrentName(frame), "Busy");
    gui::ClickMenuItem(frame, "Machine", advance);
    ASSERT_EQ(Machine(frame).GetCurrentState()->GetValue(), 1.0f);

    const int refreshes = frame.GetMachineView()->GetRefreshCount();
    gui::ModalWatcher watcher;
    gui::ClickMenuItem(frame, "Machine", advance);
    gui::Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const gui::SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.className, "QMessageBox");
    EXPECT_EQ(box.title, "Script Error!");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_EQ(box.text, "Script Error!\n\nFlaky: line 6 (execute)\nValueError: too much");
    // What the script did before it raised stays done, and the graph shows it.
    EXPECT_EQ(Machine(frame).GetCurrentState()->GetValue(), 2.0f);
    EXPECT_EQ(frame.GetMachineView()->GetRefreshCount(), refreshes + 1);
}

TEST_F(EditorTest, TheRedOutlineFollowsTheCurrentStateOnAdvanceAndReset)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateMachineView& view = *frame.GetMachineView();
    ASSERT_FALSE(view.GetDrawingSize().isEmpty());
    const QRect onFirst = RedOutline(view);
    ASSERT_FALSE(onFirst.isEmpty());

    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    ASSERT_EQ(CurrentName(frame), "Third");
    // Third's outline and the lit edge that leads there from First.
    const QRect onThird = RedOutline(view);
    ASSERT_FALSE(onThird.isEmpty());
    EXPECT_FALSE(onFirst.contains(onThird));

    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_RESET));
    EXPECT_EQ(RedOutline(view), onFirst);
}

TEST_F(EditorTest, TheGraphSitsAtTheTopLeftAndScrollsOverItsFullSize)
{
    CMainFrame& frame = Start({WriteMachineFile("every.stm", kEveryItemKind)});
    CStateMachineView& view = *frame.GetMachineView();
    const QSize drawing = view.GetDrawingSize();
    ASSERT_FALSE(drawing.isEmpty());

    // Larger than the drawing: no scrolling, white drawing at the top left.
    frame.resize(drawing.width() + 600, drawing.height() + 300);
    gui::Settle();
    ASSERT_GT(view.viewport()->width(), drawing.width());
    ASSERT_GT(view.viewport()->height(), drawing.height());
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    const QImage whole = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(whole.pixelColor(0, 0), QColor(Qt::white));

    // Smaller: scrolls over the drawing's full size, showing what the large
    // window showed at the same place.
    frame.resize(500, 300);
    gui::Settle();
    const QSize page = view.viewport()->size();
    // Only the width must be smaller than the drawing; the height may still fit, hence the max
    // with 0 below.
    ASSERT_LT(page.width(), drawing.width());
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), drawing.width() - page.width());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), std::max(0, drawing.height() - page.height()));
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    gui::Settle();
    // The scroll values are the drawing coordinates of the viewport's top left pixel.
    const QPoint offset(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    const QImage scrolled = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Cuts off viewport area beyond the drawing. With a drawing of 800 x 200, a page of 480 x 260
    // and an offset of (320, 0), this is 480 x 200 at (320, 0).
    const QRect shown = QRect(offset, page) & QRect(QPoint(0, 0), drawing);
    // The same picture, but for the odd edge pixel that the rasteriser
    // smooths differently when a curve is drawn from another origin.
    const QImage part = scrolled.copy(QRect(QPoint(0, 0), shown.size()));
    // The large window showed the drawing unscrolled, so drawing coordinates index its image
    // directly.
    const QImage same = whole.copy(shown);
    // Counts pixels whose three channel differences add up to more than 24; the comparison applies
    // to the whole sum and adds 0 or 1.
    int differing = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
        {
            const QRgb a = part.pixel(x, y);
            const QRgb b = same.pixel(x, y);
            // Smoothed edges may differ by a shade or two.
            differing +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24;
        }
    // One pixel in a thousand may differ, so 96 for an area of 480 x 200.
    EXPECT_LE(differing, part.width() * part.height() / 1000);
    // Two blank pictures would also match, so the part must contain some drawing.
    EXPECT_GT(DarkPixelCount(part), 50);
}

TEST_F(EditorTest, AnEmptyMachineDrawsWithoutError)
{
    CMainFrame& frame = Start();
    EXPECT_GE(frame.GetMachineView()->GetRefreshCount(), 1);
    // RedOutline forces a paint, so this also runs the drawing code without a current state.
    EXPECT_TRUE(RedOutline(*frame.GetMachineView()).isEmpty());
}

// A script that never returns is interrupted after ten seconds: the window
// comes back with the script error box.
TEST_F(EditorTest, AnAdvanceThatNeverEndsIsInterruptedWithAScriptError)
{
    const QString script = "from ZEPHRAN import *\n"
                           "class Forever(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        while True:\n"
                           "            pass\n";
    const QString machine =
        QString("<states>\nLoop\n</states>\n<state>\nLoop\n0\n<iterate_action>\nPython\nForever\n%1\n%2"
                "</state>\n")
            .arg(script.size() + 1)
            .arg(script);
    CMainFrame& frame = Start({WriteMachineFile("forever.stm", machine)});
    gui::ModalWatcher watcher;
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    // The step goes on after the click has returned.
    QElapsedTimer clock;
    clock.start();
    while (frame.GetSimulation()->IsBusy() && clock.elapsed() < 30000)
        gui::Settle(5);
    gui::Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].title, "Script Error!");
    EXPECT_TRUE(watcher.Seen()[0].text.startsWith("Script Error!\nTimeoutError: script interrupted after 10 seconds"))
        << watcher.Seen()[0].text.toStdString();
    EXPECT_TRUE(watcher.Seen()[0].text.contains("Forever: line 4 (execute)")) << watcher.Seen()[0].text.toStdString();
}
