/*
 * Steps a machine through the editor's own toolbar and menu, then compares the model, the tree and
 * the graph view's refresh counter with what they were before the click. The machine comes from a
 * file written for the test, or is left empty. The helpers reach the model through the tree view's
 * document, so they see the state the commands work on. Counts and tree lines have to be recorded
 * before the command, and a ModalWatcher has to exist before it.
 */
#include "editorfixture.h"

#include "app/commands.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QMessageBox>
#include <QTest>

namespace
{
// Two states; Busy's Iterate action raises on its second run.
QString FailingMachine()
{
    // The sum is assigned before it is tested, so the run that raises still leaves its result: 0
    // becomes 1, then 1 becomes 2, which exceeds 1.5.
    const QString script = "from ZEPHRAN import *\n"
                           "class Flaky(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        self.state().value = self.state().value + 1.0\n"
                           "        if self.state().value > 1.5:\n"
                           "            raise ValueError('too much')\n";
    // The transition compares Idle's 0 with a threshold of 0 using >=, so one Advance is enough to
    // reach Busy, and the script first runs on the second.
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

QString CurrentName(const CMainFrame& frame)
{
    // A machine without a current state yields an empty name.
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
    // Read after the selection is made, so the later sums count the two commands only.
    const int refreshes = frame.GetMachineView()->GetRefreshCount();
    ASSERT_EQ(CurrentName(frame), "First");

    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_MACHINE_ADVANCE));
    EXPECT_EQ(CurrentName(frame), "Second");
    EXPECT_EQ(frame.GetMachineView()->GetRefreshCount(), refreshes + 1);

    gui::ClickMenuItem(frame, "Machine", "Reset");
    EXPECT_EQ(CurrentName(frame), "First");
    EXPECT_EQ(frame.GetMachineView()->GetRefreshCount(), refreshes + 2);

    // The tree was not rebuilt: same items, same selection, same expansion.
    EXPECT_EQ(tree.GetSelectedItem(), selected);
    // The same pointer means the item itself survived, not just its text.
    EXPECT_EQ(gui::FindItem(tree, "Python Scripted Action"), selected);
    EXPECT_EQ(gui::TreeLines(tree, true), lines);
}

TEST_F(EditorTest, ResetAndAdvanceOnAnEmptyMachineDoNothingVisible)
{
    CMainFrame& frame = Start();
    // Has to be in place before the clicks to notice a box that either command opens.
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
    // An assertion rather than an expectation, because the next lines read the first entry.
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const gui::SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.className, "QMessageBox");
    EXPECT_EQ(box.title, "Script Error!");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_EQ(box.text, "Script Error!\n\nFlaky: line 6 (execute)");
    // What the script did before it raised stays done, and the graph shows it.
    EXPECT_EQ(Machine(frame).GetCurrentState()->GetValue(), 2.0f);
    // One more refresh, although the action failed.
    EXPECT_EQ(frame.GetMachineView()->GetRefreshCount(), refreshes + 1);
}
