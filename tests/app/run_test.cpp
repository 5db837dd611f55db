#include "editorfixture.h"

#include "app/commands.h"
#include "app/panes/scriptoutputpane.h"
#include "app/panes/tracepane.h"
#include "app/simulation/simulationcontroller.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace
{

// One state counting up by one each step.
const char* const kCounter = "<states>\nCount\n</states>\n<state>\nCount\n0\n<iterate_action>\nAdd\n1\n</state>\n";

// A counts up and moves to B once it is past 3 (at step 4); B counts down.
const char* const kTwoStates = "<states>\nA\nB\n</states>\n"
                               "<state>\nA\n0\n<iterate_action>\nAdd\n1\n<trans>\n>\nB\n3\n</state>\n"
                               "<state>\nB\n10\n<iterate_action>\nSubtract\n1\n</state>\n";

// The number written before the script is its length plus one; for a script of 50 characters the
// file says 51. Nothing is put between the script and what follows it, so the script must end with
// its own newline. It goes in with the last arg call, together with the transitions, so a percent
// sign and digit in it would not be taken for a place marker.
QString ScriptedState(const QString& name, const QString& initial, const QString& className, const QString& script,
                      const QString& transitions = QString())
{
    return QString("<state>\n%1\n%2\n<iterate_action>\nPython\n%3\n%4\n%5%6</state>\n")
        .arg(name, initial, className)
        .arg(script.size() + 1)
        .arg(script, transitions);
}

// Python actions that keep attributes of their own: a counter, a list and a
// dictionary, which decide what the action does next.
QString KeepingMachine()
{
    // The value depends on all three attributes: the first four steps give 0, 3, 1 and 6. Step 20
    // gives 33 - 30 + 20 = 23, the first value past 20, and the machine moves to Rest. Lose or
    // repeat one update and the later values differ.
    const QString walker = "from ZEPHRAN import *\n"
                           "class Walker(PythonScriptedAction):\n"
                           "    def __init__(self, state):\n"
                           "        PythonScriptedAction.__init__(self, state)\n"
                           "        self.n = 0\n"
                           "        self.seen = []\n"
                           "        self.by_parity = {'even': 0, 'odd': 0}\n"
                           "    def execute(self):\n"
                           "        self.n += 1\n"
                           "        self.seen.append(self.state().value)\n"
                           "        key = 'even' if self.n % 2 == 0 else 'odd'\n"
                           "        self.by_parity[key] += len(self.seen) % 7\n"
                           "        self.state().value = self.by_parity['even'] - self.by_parity['odd'] + self.n\n";
    // The first step here gives 0.5 * 1.5 = 0.75, which is below 4, so the machine goes straight
    // back to Walk. The total grows from visit to visit as long as the object is kept.
    const QString back = "from ZEPHRAN import *\n"
                         "class Back(PythonScriptedAction):\n"
                         "    def __init__(self, state):\n"
                         "        PythonScriptedAction.__init__(self, state)\n"
                         "        self.total = 0.5\n"
                         "    def execute(self):\n"
                         "        self.total = self.total * 1.5 % 17\n"
                         "        self.state().value = self.total\n";
    return "<states>\nWalk\nRest\n</states>\n" +
           ScriptedState("Walk", "0", "Walker", walker, "<trans>\n>\nRest\n20\n") +
           ScriptedState("Rest", "0", "Back", back, "<trans>\n<\nWalk\n4\n");
}

// Busy's Iterate action raises once its value passes 1.5 (at step 3).
QString FailingMachine()
{
    // Idle moves on at step 1 because 0 >= 0 holds. Busy then reaches 1.0 at step 2, which passes
    // the check, and 2.0 at step 3, which raises on the script's sixth line.
    const QString script = "from ZEPHRAN import *\n"
                           "class Flaky(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        self.state().value = self.state().value + 1.0\n"
                           "        if self.state().value > 1.5:\n"
                           "            raise ValueError('too much')\n";
    return "<states>\nIdle\nBusy\n</states>\n<state>\nIdle\n0\n<trans>\n>=\nBusy\n0\n</state>\n" +
           ScriptedState("Busy", "0", "Flaky", script);
}

// Busy's action spins until it is interrupted; a timer of the window's own
// counts meanwhile.
QString SpinningMachine()
{
    // The loop has no exit of its own, so a step of this machine ends only by an interrupt from
    // outside. The growing value lets a test see that the script really ran before that.
    const QString script = "from ZEPHRAN import *\n"
                           "class Spin(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        while True:\n"
                           "            self.state().value = self.state().value + 1\n";
    return "<states>\nBusy\n</states>\n" + ScriptedState("Busy", "0", "Spin", script);
}

// Nap's first step sleeps for a second and a half; its others take no time.
QString NappingMachine()
{
    const QString script = "import time\n"
                           "from ZEPHRAN import *\n"
                           "class Nap(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        self.state().value = self.state().value + 1\n"
                           "        if self.state().value == 1:\n"
                           "            time.sleep(1.5)\n";
    return "<states>\nNap\n</states>\n" + ScriptedState("Nap", "0", "Nap", script);
}

// An action that keeps a generator, which Python cannot copy.
QString UncopyableMachine()
{
    // The generator hands out 0, 1, 2 and so on, so the value after step n is n - 1. A step that
    // was skipped or run twice would show in the value.
    const QString script = "from ZEPHRAN import *\n"
                           "class Lazy(PythonScriptedAction):\n"
                           "    def __init__(self, state):\n"
                           "        PythonScriptedAction.__init__(self, state)\n"
                           "        self.numbers = (i for i in range(1000))\n"
                           "    def execute(self):\n"
                           "        self.state().value = next(self.numbers)\n";
    return "<states>\nGen\n</states>\n" + ScriptedState("Gen", "0", "Lazy", script);
}

// Gives a changeable controller even from a const frame, which the tests use to set the time limit
// as well as to read the run's state.
CSimulationController& Simulation(const CMainFrame& frame)
{
    return *frame.GetSimulation();
}

const cStateMachine& Machine(const CMainFrame& frame)
{
    return *frame.GetTreeView()->GetDocument()->GetStateMachine();
}

// A missing label gives a text naming it instead of a null pointer, so a comparison fails with a
// readable message and the test goes on.
QString Pane(const CMainFrame& frame, const char* name)
{
    const auto* label = frame.statusBar()->findChild<QLabel*>(name);
    return label ? label->text() : QString("(no pane %1)").arg(name);
}

// Waits, with the event loop running, until the run has stopped.
bool WaitForPause(const CMainFrame& frame, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    // The time limit keeps a run that never stops from hanging the test. Each turn handles events
    // for a few milliseconds, so the window can react while the test waits.
    while (Simulation(frame).IsRunning() && clock.elapsed() < milliseconds)
        gui::Settle(5);
    // The state is asked for again rather than derived from the clock, so a run that stops just as
    // the time runs out still counts as paused.
    return !Simulation(frame).IsRunning();
}

// Waits, with the event loop running, until no step runs: a long step goes
// on after the command that began it has returned.
bool WaitForStep(const CMainFrame& frame, int milliseconds = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (Simulation(frame).IsBusy() && clock.elapsed() < milliseconds)
        gui::Settle(5);
    return !Simulation(frame).IsBusy();
}

QStringList RunLines(const CMainFrame& frame)
{
    QStringList lines;
    const cTrace& trace = Simulation(frame).GetSimulator().GetTrace();
    for (std::size_t i = 0; i < trace.Size(); ++i)
        lines << QString::fromStdString(trace.RunLine(trace.At(i)));
    return lines;
}

// Adds the conditions through Machine > Breakpoints..., typed as a user
// types them; a refused condition's message is answered with OK.
std::vector<gui::SeenBox> AddConditions(CMainFrame& frame, const QStringList& conditions)
{
    // The dialog is seen again each time a box it opened has gone; it is
    // filled in once.
    bool filledIn = false;
    gui::ModalWatcher watcher([&conditions, &filledIn](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
        {
            gui::PressButton(box, "OK");
            return;
        }
        if (std::exchange(filledIn, true))
            return;
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>("condition");
        auto* add = dialog->findChild<QPushButton*>("add");
        ASSERT_TRUE(field && add);
        for (const QString& condition : conditions)
        {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, condition);
            QTest::mouseClick(add, Qt::LeftButton);
        }
        dialog->reject();
    });
    gui::ClickMenuItem(frame, "&Machine", "Break&points...");
    gui::Settle();
    // The keys go to the main window again once the dialog has gone.
    frame.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    return watcher.Seen();
}

} // namespace

// Count goes 0, 1, 2, so the condition first holds after step 2, and the step that made it true is
// kept. The result must be the same at the five speeds, which may change only how long the run
// takes.
TEST_F(EditorTest, RunAtEachSpeedStopsAfterTheStepThatMadeABreakpointTrue)
{
    CMainFrame& frame = Start({WriteMachineFile("count.stm", kCounter)});
    AddConditions(frame, {"Count >= 2"});
    ASSERT_EQ(Simulation(frame).GetBreakpoints().GetConditions().size(), 1u);

    for (const int speed : {cmd::ID_MACHINE_SPEED1, cmd::ID_MACHINE_SPEED5, cmd::ID_MACHINE_SPEED20,
                            cmd::ID_MACHINE_SPEED100, cmd::ID_MACHINE_SPEEDFASTEST})
    {
        frame.GetCommandAction(speed)->trigger();
        // Shift+F5 resets to step 0, so each speed starts from the same place. The condition was
        // added once before the loop and has to outlive these resets.
        QTest::keyClick(&frame, Qt::Key_F5, Qt::ShiftModifier);
        ASSERT_EQ(Simulation(frame).GetSimulator().GetStep(), 0);
        QTest::keyClick(&frame, Qt::Key_F5);
        // F5 only starts the run; even at the fastest speed it has not finished when the key click
        // returns.
        ASSERT_TRUE(Simulation(frame).IsRunning()) << speed;
        EXPECT_EQ(frame.GetCommandAction(cmd::ID_MACHINE_RUN)->toolTip(), "Pause");
        ASSERT_TRUE(WaitForPause(frame)) << speed;
        EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 2) << speed;
        EXPECT_EQ(Machine(frame).GetCurrentState()->GetValue(), 2.0f);
        EXPECT_EQ(Pane(frame, "steppane"), "Step 2");
        EXPECT_EQ(frame.statusBar()->currentMessage(), "Stopped at step 2 by the breakpoint Count >= 2");
        EXPECT_EQ(frame.GetCommandAction(cmd::ID_MACHINE_RUN)->toolTip(), "Run");
    }
}

TEST_F(EditorTest, AStopMessageGoesWithTheStateItDescribes)
{
    CMainFrame& frame = Start({WriteMachineFile("count.stm", kCounter)});
    AddConditions(frame, {"Count >= 2"});
    frame.GetCommandAction(cmd::ID_MACHINE_SPEEDFASTEST)->trigger();
    const QString stopped = "Stopped at step 2 by the breakpoint Count >= 2";
    QTest::keyClick(&frame, Qt::Key_F5);
    ASSERT_TRUE(WaitForPause(frame));
    ASSERT_EQ(frame.statusBar()->currentMessage(), stopped);
    // Step Back leaves step 2.
    QTest::keyClick(&frame, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 1);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "");

    // Another file leaves the machine.
    QTest::keyClick(&frame, Qt::Key_F5);
    ASSERT_TRUE(WaitForPause(frame));
    ASSERT_EQ(frame.statusBar()->currentMessage(), stopped);
    const QString other = WriteMachineFile("other.stm", kTwoStates);
    {
        gui::ModalWatcher watcher([&other](QWidget* modal) { gui::ChooseFile(modal, other); });
        gui::ClickMenuItem(frame, "&File", "&Open...");
        gui::Settle();
    }
    EXPECT_EQ(Machine(frame).GetStates().size(), 2u);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "");
    frame.GetCommandAction(cmd::ID_MACHINE_SPEED5)->trigger();
}

TEST_F(EditorTest, TheBreakpointsDialogRefusesWhatItCannotReadAndRemoves)
{
    CMainFrame& frame = Start({WriteMachineFile("count.stm", kCounter)});
    // Three of the five conditions are refused, each for a different fault: an unknown state, no
    // known operator, and a value that is not a number. The last two are accepted although one has
    // no spaces and the other uses an exponent.
    const std::vector<gui::SeenBox> seen =
        AddConditions(frame, {"Nobody > 1", "Count ~ 1", "Count > lots", "Count<=4", "Count == 1e3"});
    QStringList messages;
    // The watcher also records the breakpoints dialog itself, so only the message boxes are picked
    // out here.
    for (const gui::SeenBox& box : seen)
        if (box.className == "QMessageBox")
            messages << box.text;
    EXPECT_EQ(messages, (QStringList{"\"Nobody\" is not a state of this machine.",
                                     "The condition needs one of the operators <, <=, ==, !=, >= and >.",
                                     "\"lots\" is not a number."}));
    std::vector<std::string> texts;
    for (const cValueBreakpoint& condition : Simulation(frame).GetBreakpoints().GetConditions())
        texts.push_back(condition.GetText());
    // Conditions are kept in a uniform form, not as typed: spaces are put around the operator and
    // 1e3 becomes 1000.
    EXPECT_EQ(texts, (std::vector<std::string>{"Count <= 4", "Count == 1000"}));

    gui::ModalWatcher remover([](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>("conditions");
        ASSERT_NE(list, nullptr);
        // Row 0 is the condition added first, Count <= 4, so the check after the dialog expects
        // Count == 1000 to be the one left.
        list->setCurrentRow(0);
        QTest::mouseClick(modal->findChild<QPushButton*>("remove"), Qt::LeftButton);
        qobject_cast<QDialog*>(modal)->reject();
    });
    gui::ClickMenuItem(frame, "&Machine", "Break&points...");
    gui::Settle();
    ASSERT_EQ(Simulation(frame).GetBreakpoints().GetConditions().size(), 1u);
    EXPECT_EQ(Simulation(frame).GetBreakpoints().GetConditions()[0].GetText(), "Count == 1000");
}

TEST_F(EditorTest, BreakOnEnterStopsTheRunIsMarkedAndKeptBesideTheMachine)
{
    const QString path = WriteMachineFile("two.stm", kTwoStates);
    const QByteArray machineBytes = ReadAll(path);
    CMainFrame& frame = Start({path});
    CStateTreeView& tree = *frame.GetTreeView();
    QTreeWidgetItem* b = gui::FindItem(tree, "B");
    gui::ClickItem(tree, b);
    const gui::SeenPopup popup = gui::RightClick(tree, tree.visualItemRect(b).center(), "Break on Enter");
    ASSERT_EQ(popup.name, "statepopup");
    EXPECT_FALSE(gui::FindItem(tree, "B")->icon(0).isNull());
    EXPECT_TRUE(gui::FindItem(tree, "A")->icon(0).isNull());
    EXPECT_EQ(ReadAll(path + ".breakpoints"), "enter B\n");

    frame.GetCommandAction(cmd::ID_MACHINE_SPEEDFASTEST)->trigger();
    // Space in the graph pane runs, once the Reset that opening began is
    // over (a run asked for during it is refused) and the window has the
    // keyboard back from the popup menu.
    ASSERT_TRUE(WaitForStep(frame));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.GetMachineView()->setFocus();
    QTest::keyClick(frame.GetMachineView(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor(
        [&frame] { return Simulation(frame).IsRunning() || Simulation(frame).GetSimulator().GetStep() > 0; }, 20000));
    ASSERT_TRUE(WaitForPause(frame));
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 4);
    EXPECT_EQ(Machine(frame).GetCurrentState()->GetName(), "B");
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Stopped at step 4 by the breakpoint Break on Enter: B");

    // Read back on Open; the machine file itself is never touched.
    App().CloseEditor();
    CMainFrame& again = Start({path});
    EXPECT_TRUE(Simulation(again).GetBreakpoints().IsBreakOnEnter("B"));
    EXPECT_FALSE(gui::FindItem(*again.GetTreeView(), "B")->icon(0).isNull());
    EXPECT_EQ(ReadAll(path), machineBytes);
}

// An edit given while one of the run's steps is on the stepping thread stops
// the run, is carried out as that step ends, and says why.
TEST_F(EditorTest, AnEditDuringARunsStepStopsTheRunWithItsWord)
{
    const QString script = "import time\n"
                           "from ZEPHRAN import *\n"
                           "class Slow(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        time.sleep(0.1)\n";
    const QString machine = "<states>\nSlow\nCounting\n</states>\n" + ScriptedState("Slow", "0", "Slow", script) +
                            "<state>\nCounting\n0\n<iterate_action>\nAdd\n1\n</state>\n";
    CMainFrame& frame = Start({WriteMachineFile("slow.stm", machine)});
    CStateTreeView& tree = *frame.GetTreeView();
    tree.expandAll();
    gui::ClickItem(tree, gui::FindItem(tree, "Add 1.000 to Value"));
    frame.GetCommandAction(cmd::ID_MACHINE_SPEEDFASTEST)->trigger();
    QTest::keyClick(&frame, Qt::Key_F5);
    ASSERT_TRUE(Simulation(frame).IsRunning());
    QElapsedTimer clock;
    clock.start();
    while (!Simulation(frame).IsBusy() && clock.elapsed() < 10000)
        gui::Settle(1);
    ASSERT_TRUE(Simulation(frame).IsBusy());
    frame.OnCommand(cmd::ID_EDIT_CLEAR);
    EXPECT_FALSE(Simulation(frame).IsRunning());
    EXPECT_TRUE(Simulation(frame).HasPendingCommands());
    EXPECT_NE(gui::FindItem(tree, "Add 1.000 to Value"), nullptr);
    WaitForSteps();
    EXPECT_EQ(gui::FindItem(tree, "Add 1.000 to Value"), nullptr);
    EXPECT_FALSE(Simulation(frame).IsRunning());
    EXPECT_FALSE(Simulation(frame).IsBusy());
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Run stopped: the machine was edited");
    frame.GetCommandAction(cmd::ID_MACHINE_SPEED5)->trigger();
}

TEST_F(EditorTest, ARunStopsOnAScriptErrorWithTheBox)
{
    CMainFrame& frame = Start({WriteMachineFile("flaky.stm", FailingMachine())});
    gui::ModalWatcher watcher;
    frame.GetCommandAction(cmd::ID_MACHINE_SPEED100)->trigger();
    QTest::keyClick(&frame, Qt::Key_F5);
    ASSERT_TRUE(WaitForPause(frame));
    gui::Settle();
    // Exactly one box means that the run ended with the error; a run that went on would raise
    // again at the next step and show another.
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].title, "Script Error!");
    EXPECT_EQ(watcher.Seen()[0].text, "Script Error!\n\nFlaky: line 6 (execute)\nValueError: too much");
    // The step that failed is counted: step 1 enters Busy, step 2 gives 1.0 and step 3 raises at
    // 2.0.
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 3);
    EXPECT_EQ(Pane(frame, "steppane"), "Step 3");
}

TEST_F(EditorTest, ARunStopsOnAnEditAndOnNew)
{
    CMainFrame& frame = Start({WriteMachineFile("count.stm", kCounter)});
    frame.GetCommandAction(cmd::ID_MACHINE_SPEED20)->trigger();
    QTest::keyClick(&frame, Qt::Key_F5);
    // Gives the run some time before the edit, so that the edit falls in the middle of it and not
    // before its first step.
    gui::Settle(120);
    ASSERT_TRUE(Simulation(frame).IsRunning());
    // Deleting the action is an edit.
    CStateTreeView& tree = *frame.GetTreeView();
    // The action sits below its state in the tree, and its item has to be visible to be clicked.
    tree.expandAll();
    gui::ClickItem(tree, gui::FindItem(tree, "Add 1.000 to Value"));
    QTest::keyClick(&tree, Qt::Key_Delete);
    gui::Settle();
    EXPECT_EQ(gui::FindItem(tree, "Add 1.000 to Value"), nullptr);
    EXPECT_FALSE(Simulation(frame).IsRunning());
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Run stopped: the machine was edited");
    // Deleting the action also gives up the steps taken so far, so there is nothing to go back to.
    EXPECT_FALSE(frame.GetCommandAction(cmd::ID_MACHINE_STEPBACK)->isEnabled());
    // Comparing the step number again after 150 ms shows that no step still pending is taken once
    // the run has been reported as stopped.
    const long long stopped = Simulation(frame).GetSimulator().GetStep();
    gui::Settle(150);
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), stopped);

    // So is its undoing.
    QTest::keyClick(&frame, Qt::Key_F5);
    gui::Settle(120);
    ASSERT_TRUE(Simulation(frame).IsRunning());
    QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
    gui::Settle();
    EXPECT_FALSE(Simulation(frame).IsRunning());
    EXPECT_NE(gui::FindItem(tree, "Add 1.000 to Value"), nullptr);

    QTest::keyClick(&frame, Qt::Key_F5);
    ASSERT_TRUE(Simulation(frame).IsRunning());
    // New may ask about unsaved changes; No lets it go ahead without writing the file.
    gui::ModalWatcher discard([](QWidget* modal) { gui::PressButton(modal, "No"); });
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    gui::Settle();
    EXPECT_FALSE(Simulation(frame).IsRunning());
    EXPECT_TRUE(Machine(frame).GetStates().empty());
}

TEST_F(EditorTest, AfterARunOverManyChunksTheShownTraceIsTheSteppersRecordForRecord)
{
    CMainFrame& frame = Start({WriteMachineFile("count.stm", kCounter)});
    frame.GetCommandAction(cmd::ID_MACHINE_SPEEDFASTEST)->trigger();
    QTest::keyClick(&frame, Qt::Key_F5);
    ASSERT_TRUE(Simulation(frame).IsRunning());
    const cTrace& shown = Simulation(frame).GetShownTrace();
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.Size() > 3 * shown.GetChunkRecords() + 1; }, 60000));
    QTest::keyClick(&frame, Qt::Key_F5);
    ASSERT_TRUE(WaitForPause(frame));
    ASSERT_TRUE(WaitForStep(frame));
    ASSERT_GT(shown.Size(), 3 * shown.GetChunkRecords() + 1);

    const cTrace& stepper = Simulation(frame).GetSimulator().GetTrace();
    ASSERT_EQ(shown.Size(), stepper.Size());
    EXPECT_EQ(shown.Csv(), stepper.Csv());
    EXPECT_EQ(shown.Back().step, Simulation(frame).GetSimulator().GetStep());
    const QTableView* table = frame.GetTracePane()->GetTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(table->model()->rowCount()), shown.Size());
    EXPECT_EQ(table->model()->index(table->model()->rowCount() - 1, 0).data().toString(),
              QString::number(shown.Back().step));
}

// The trace is recorded once, taken back to the start and produced again. The two can only agree
// if a step back restores the Python objects' attributes as well as the state values: with n left
// at 100, the first step forward would count to 101 instead of 1.
TEST_F(EditorTest, StepBackOverAHundredScriptedStepsThenForwardGivesTheSameTrace)
{
    CMainFrame& frame = Start({WriteMachineFile("keeping.stm", KeepingMachine())});
    frame.GetMachineView()->setFocus();
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(&frame, Qt::Key_F10);
    const QStringList first = RunLines(frame);
    // One line for the start and one for each of the 100 steps.
    ASSERT_EQ(first.size(), 101);
    ASSERT_TRUE(frame.GetCommandAction(cmd::ID_MACHINE_STEPBACK)->isEnabled());

    // The history has to reach back over all 100 steps; a shorter one would leave the step number
    // above 0 here.
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(&frame, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 0);
    EXPECT_EQ(RunLines(frame), first.mid(0, 1));
    EXPECT_FALSE(frame.GetCommandAction(cmd::ID_MACHINE_STEPBACK)->isEnabled());

    // Forward again from the start, half by F10 and half by Right in the
    // graph pane: the scripts' own attributes were put back too.
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(&frame, Qt::Key_F10);
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(frame.GetMachineView(), Qt::Key_Right);
    EXPECT_EQ(RunLines(frame), first);

    // Left in the graph pane takes a step back, Home resets.
    QTest::keyClick(frame.GetMachineView(), Qt::Key_Left);
    // One step back drops only the last of the 101 lines and leaves the others as they were.
    EXPECT_EQ(RunLines(frame), first.mid(0, 100));
    QTest::keyClick(frame.GetMachineView(), Qt::Key_Home);
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 0);
}

TEST_F(EditorTest, AnItemWhoseAttributesCannotBeCopiedTurnsStepBackOff)
{
    CMainFrame& frame = Start({WriteMachineFile("lazy.stm", UncopyableMachine())});
    QTest::keyClick(&frame, Qt::Key_F10);
    // The step itself succeeds with the generator's first number, 0; only the ability to go back
    // is lost.
    EXPECT_EQ(Machine(frame).GetCurrentState()->GetValue(), 0.0f);
    EXPECT_FALSE(frame.GetCommandAction(cmd::ID_MACHINE_STEPBACK)->isEnabled());
    EXPECT_EQ(frame.statusBar()->currentMessage(),
              "Step Back is off: the attributes of Lazy in state Gen cannot be copied");
    // Stepping goes on; Reset switches the history back on to try again.
    QTest::keyClick(&frame, Qt::Key_F10);
    EXPECT_EQ(Machine(frame).GetCurrentState()->GetValue(), 1.0f);
}

TEST_F(EditorTest, ResetAllValuesResetsEveryStateWhereResetOnlyTheFirst)
{
    CMainFrame& frame = Start({WriteMachineFile("two.stm", kTwoStates)});
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(&frame, Qt::Key_F10);
    const StateList& states = Machine(frame).GetStates();
    // A moves to B at step 4, so B subtracts in steps 5 and 6. Ending at -2 means that it counted
    // from 0 after being entered, not from the 10 in the file; that 10 comes back only with Reset
    // All Values.
    ASSERT_EQ(states[1]->GetValue(), -2.0f);
    gui::ClickMenuItem(frame, "&Machine", "&Reset");
    EXPECT_EQ(states[0]->GetValue(), 0.0f);
    EXPECT_EQ(states[1]->GetValue(), -2.0f);
    gui::ClickMenuItem(frame, "&Machine", "Reset A&ll Values");
    EXPECT_EQ(states[1]->GetValue(), 10.0f);
    EXPECT_EQ(Machine(frame).GetCurrentState(), states[0]);
    // The trace starts afresh as well, with a single line for step 0 that holds the restored
    // values.
    EXPECT_EQ(RunLines(frame), QStringList{"0\tA\tA=0\tB=10"});
}

TEST_F(EditorTest, TheScriptTimeLimitIsAskedForAndKept)
{
    CMainFrame& frame = Start();
    gui::ModalWatcher watcher([](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        // Typed as the user's locale writes the number.
        QTest::keyClicks(field, QLocale().toString(2.5));
        // Return accepts the dialog, so that the limit is taken over and the menu click can
        // return.
        QTest::keyClick(field, Qt::Key_Return);
    });
    gui::ClickMenuItem(frame, "&Machine", "Script &Time Limit...");
    gui::Settle();
    EXPECT_EQ(Simulation(frame).GetTimeLimit(), 2.5);
    App().CloseEditor();
    // A second editor reads the limit back, which shows that it is stored outside the window that
    // set it.
    EXPECT_EQ(Simulation(Start()).GetTimeLimit(), 2.5);
    // Since the limit outlives an editor, it is set to 10 again so that 2.5 is not left behind in
    // the settings.
    Simulation(Frame()).SetTimeLimit(10);
}

TEST_F(EditorTest, ALongStepLeavesTheWindowWorkingAndEscStopsIt)
{
    CMainFrame& frame = Start({WriteMachineFile("spin.stm", SpinningMachine())});
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QString shown;
    QTimer::singleShot(800, &frame, [&] {
        shown = frame.statusBar()->currentMessage();
        // New is refused: the machine is the stepping thread's.
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(&frame, Qt::Key_Escape);
    });
    gui::ModalWatcher watcher;
    QTest::keyClick(&frame, Qt::Key_F10);
    ASSERT_TRUE(WaitForStep(frame));
    gui::Settle(50);
    EXPECT_EQ(shown, "Step running\u2026 Esc stops it");
    EXPECT_GT(ticks, 20);
    // A stop the user asked for is no script error: no box, a line in the
    // status bar in place of the running step's.
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Step stopped");
    // Nothing was kept to be carried out later.
    gui::Settle(100);
    EXPECT_TRUE(watcher.Seen().empty()) << watcher.Seen()[0].title.toStdString();
    EXPECT_FALSE(Machine(frame).GetStates().empty());
    EXPECT_FALSE(Simulation(frame).IsBusy());
    // The next step is a step like any other.
    QTimer::singleShot(300, &frame, [&] { QTest::keyClick(&frame, Qt::Key_Escape); });
    QTest::keyClick(&frame, Qt::Key_F10);
    ASSERT_TRUE(WaitForStep(frame));
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Step stopped");
    EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(EditorTest, CommandsGivenDuringALongStepAreRefusedNotCarriedOutLater)
{
    CMainFrame& frame = Start({WriteMachineFile("nap.stm", NappingMachine())});
    QString shown;
    QTimer::singleShot(800, &frame, [&] {
        QTest::keyClick(&frame, Qt::Key_F10);
        QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
        gui::ClickMenuItem(frame, "&File", "&Open...");
        QTest::keyClick(&frame, Qt::Key_F5, Qt::ShiftModifier);
        QTest::keyClick(&frame, Qt::Key_F5);
        QTest::keyClick(frame.GetMachineView(), Qt::Key_Right);
        shown = frame.statusBar()->currentMessage();
    });
    gui::ModalWatcher watcher;
    QTest::keyClick(&frame, Qt::Key_F10);
    ASSERT_TRUE(WaitForStep(frame));
    EXPECT_EQ(shown, "Step running\u2026 Esc stops it");
    gui::Settle(300);
    EXPECT_TRUE(watcher.Seen().empty()) << watcher.Seen()[0].title.toStdString();
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 1);
    EXPECT_FALSE(Simulation(frame).IsRunning());
    EXPECT_EQ(frame.statusBar()->currentMessage(), "");

    // Once the step is over the same keys work again.
    QTest::keyClick(&frame, Qt::Key_F10);
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 2);
}

// Advance hands its step to the stepping thread and returns: the window goes
// on answering while a script takes 300 ms. The bound is far above a frame,
// so that a loaded machine does not fail it; the old wait of 100 ms for a
// short step did.
TEST_F(EditorTest, TheWindowKeepsAnsweringWhileAdvanceRunsAStep)
{
    const QString script = "import time\n"
                           "from ZEPHRAN import *\n"
                           "class Slow(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        self.state().value = self.state().value + 1\n"
                           "        time.sleep(0.3)\n";
    CMainFrame& frame = Start(
        {WriteMachineFile("slow.stm", "<states>\nSlow\n</states>\n" + ScriptedState("Slow", "0", "Slow", script))});
    QElapsedTimer sinceTick;
    qint64 widestGap = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            widestGap = std::max(widestGap, sinceTick.elapsed());
        sinceTick.start();
        ++ticks;
    });
    ticker.start(1);
    // The ticks have begun before the step does.
    ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 5; }, 10000));
    // The window's own event loop, as between a user's keys: the test's
    // waits sleep between their rounds.
    QEventLoop loop;
    QObject::connect(&Simulation(frame), &CSimulationController::StepFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // Through the command the key gives, without the tests' wait after keys.
    frame.OnCommand(cmd::ID_MACHINE_ADVANCE);
    EXPECT_TRUE(Simulation(frame).IsBusy());
    loop.exec();
    ticker.stop();
    ASSERT_FALSE(Simulation(frame).IsBusy());
    EXPECT_EQ(Machine(frame).GetCurrentState()->GetValue(), 1.0f);
    EXPECT_EQ(Pane(frame, "steppane"), "Step 1");
    EXPECT_GT(ticks, 50);
    EXPECT_LE(widestGap, 50) << ticks << " ticks";
}

// A single step refuses what is given meanwhile, at once.
TEST_F(EditorTest, ACommandDuringASingleStepIsRefusedAtOnce)
{
    const QString script = "import time\n"
                           "from ZEPHRAN import *\n"
                           "class Slow(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        self.state().value = self.state().value + 1\n"
                           "        time.sleep(0.3)\n";
    CMainFrame& frame = Start(
        {WriteMachineFile("slow.stm", "<states>\nSlow\n</states>\n" + ScriptedState("Slow", "0", "Slow", script))});
    frame.OnCommand(cmd::ID_MACHINE_ADVANCE);
    ASSERT_TRUE(Simulation(frame).IsBusy());
    frame.OnCommand(cmd::ID_MACHINE_RESET);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Step running\u2026 Esc stops it");
    EXPECT_FALSE(Simulation(frame).HasPendingCommands());
    ASSERT_TRUE(WaitForStep(frame));
    gui::Settle(50);
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 1);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "");
}

// A command kept for the end of a run's step is dropped, with the word, once
// the step turns out long: it is not carried out seconds later.
TEST_F(EditorTest, ACommandKeptForARunsStepIsDroppedWhenTheStepTurnsOutLong)
{
    CMainFrame& frame = Start({WriteMachineFile("nap.stm", NappingMachine())});
    frame.GetCommandAction(cmd::ID_MACHINE_SPEEDFASTEST)->trigger();
    frame.OnCommand(cmd::ID_MACHINE_RUN);
    ASSERT_TRUE(Simulation(frame).IsBusy());
    frame.OnCommand(cmd::ID_FILE_NEW);
    EXPECT_FALSE(Simulation(frame).IsRunning());
    ASSERT_TRUE(Simulation(frame).HasPendingCommands());
    QElapsedTimer clock;
    clock.start();
    while (Simulation(frame).HasPendingCommands() && clock.elapsed() < 30000)
        gui::Settle(5);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Step running\u2026 Esc stops it");
    ASSERT_TRUE(WaitForStep(frame));
    gui::Settle(100);
    EXPECT_FALSE(Machine(frame).GetStates().empty());
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 1);
    frame.GetCommandAction(cmd::ID_MACHINE_SPEED5)->trigger();
}

TEST_F(EditorTest, ACommandDuringARunsStepStopsTheRunAndIsCarriedOut)
{
    CMainFrame& frame = Start({WriteMachineFile("count.stm", kCounter)});
    frame.GetCommandAction(cmd::ID_MACHINE_SPEEDFASTEST)->trigger();
    QTest::keyClick(&frame, Qt::Key_F5);
    gui::Settle(120);
    ASSERT_TRUE(Simulation(frame).IsRunning());
    QTest::keyClick(&frame, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_FALSE(Simulation(frame).IsRunning());
    EXPECT_FALSE(Simulation(frame).IsBusy());
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 0);
    frame.GetCommandAction(cmd::ID_MACHINE_SPEED5)->trigger();
}

TEST_F(EditorTest, RunAndAdvanceDoNotStepWithoutACurrentState)
{
    CMainFrame& frame = Start();
    QTest::keyClick(&frame, Qt::Key_F5);
    EXPECT_FALSE(Simulation(frame).IsRunning());
    EXPECT_EQ(frame.statusBar()->currentMessage(), "No current state: Reset first");
    gui::Settle(100);
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 0);
    frame.statusBar()->clearMessage();
    QTest::keyClick(&frame, Qt::Key_F10);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "No current state: Reset first");
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 0);
}

TEST_F(EditorTest, AfterTheCurrentStateIsDeletedAdvanceAsksForAReset)
{
    CMainFrame& frame = Start({WriteMachineFile("two.stm", kTwoStates)});
    QTest::keyClick(&frame, Qt::Key_F10);
    ASSERT_EQ(Simulation(frame).GetSimulator().GetStep(), 1);
    CStateTreeView& tree = *frame.GetTreeView();
    gui::ClickItem(tree, gui::FindItem(tree, "A"));
    QTest::keyClick(&tree, Qt::Key_Delete);
    gui::Settle();
    ASSERT_EQ(gui::FindItem(tree, "A"), nullptr);
    ASSERT_EQ(Machine(frame).GetCurrentState(), nullptr);
    const long long before = Simulation(frame).GetSimulator().GetStep();
    for (const auto key : {Qt::Key_F10, Qt::Key_F5})
    {
        frame.statusBar()->clearMessage();
        QTest::keyClick(&frame, key);
        gui::Settle(50);
        EXPECT_EQ(frame.statusBar()->currentMessage(), "No current state: Reset first");
        EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), before);
        EXPECT_FALSE(Simulation(frame).IsRunning());
    }
    // Reset starts from the first state again.
    QTest::keyClick(&frame, Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_NE(Machine(frame).GetCurrentState(), nullptr);
    EXPECT_EQ(Machine(frame).GetCurrentState()->GetName(), "B");
    QTest::keyClick(&frame, Qt::Key_F10);
    EXPECT_EQ(Simulation(frame).GetSimulator().GetStep(), 1);
}

TEST_F(EditorTest, TheScriptTimeLimitOfTheSettingsBoundsAStep)
{
    CMainFrame& frame = Start({WriteMachineFile("spin.stm", SpinningMachine())});
    Simulation(frame).SetTimeLimit(0.5);
    gui::ModalWatcher watcher;
    QTest::keyClick(&frame, Qt::Key_F10);
    ASSERT_TRUE(WaitForStep(frame));
    gui::Settle(50);
    Simulation(frame).SetTimeLimit(10);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(
        watcher.Seen()[0].text.startsWith("Script Error!\nTimeoutError: script interrupted after 0.5 seconds\n"))
        << watcher.Seen()[0].text.toStdString();
    EXPECT_GT(Machine(frame).GetCurrentState()->GetValue(), 0.0f);
}

#ifdef MALLOWICK_EXECUTABLE
TEST_F(EditorTest, TheTracePaneShowsWhatRunPrintsAndExportsWhatTraceWrites)
{
    const QString path = WriteMachineFile("keeping.stm", KeepingMachine());
    CMainFrame& frame = Start({path});
    gui::ClickMenuItem(frame, "&View", "T&race");
    ASSERT_TRUE(frame.GetTracePane()->isVisible());
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&frame, Qt::Key_F10);

    QProcess run;
    run.start(MALLOWICK_EXECUTABLE, {"--run", path, "--steps", "30"});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QStringList expected = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), 31);

    const QAbstractItemModel& table = *frame.GetTracePane()->GetTable()->model();
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
    {
        QString line = table.index(row, 0).data().toString() + "\t" + table.index(row, 1).data().toString();
        // Column 2 is the transition that fired, which --run does not print.
        for (int column = 3; column < table.columnCount(); ++column)
            line += "\t" + table.headerData(column, Qt::Horizontal).toString() + "=" +
                    table.index(row, column).data().toString();
        rows << line;
    }
    EXPECT_EQ(rows, expected);

    // Export writes what --trace writes.
    const QString exported = PathOf("exported.csv");
    gui::ModalWatcher watcher([&exported](QWidget* modal) { gui::ChooseFile(modal, exported); });
    gui::ClickMenuItem(frame, "&File", "Export &Trace...");
    gui::Settle();
    QProcess trace;
    trace.start(MALLOWICK_EXECUTABLE, {"--trace", PathOf("cli.csv"), path, "--steps", "30"});
    ASSERT_TRUE(trace.waitForFinished(30000));
    ASSERT_FALSE(ReadAll(PathOf("cli.csv")).isEmpty());
    EXPECT_EQ(ReadAll(exported), ReadAll(PathOf("cli.csv")));

    // Step Back takes the rows back too; Reset starts the table again.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(table.rowCount(), 30);
    QTest::keyClick(&frame, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(table.rowCount(), 1);
}
#endif

TEST_F(EditorTest, TheScriptOutputPaneShowsWhatScriptsPrintByStepAndResetClearsIt)
{
    const QString talker = "from ZEPHRAN import *\n"
                           "class Talker(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        self.state().value = self.state().value + 1\n"
                           "        print('value', self.state().value)\n"
                           "        print('two', end='')\n"
                           "        print(' parts')\n";
    const QString greeter = "from ZEPHRAN import *\n"
                            "class Greeter(PythonScriptedAction):\n"
                            "    def execute(self):\n"
                            "        print('entered')\n";
    const QString machine =
        QString("<states>\nTalk\n</states>\n<state>\nTalk\n0\n<enter_action>\nPython\nGreeter\n%1\n%2"
                "<iterate_action>\nPython\nTalker\n%3\n%4</state>\n")
            .arg(greeter.size() + 1)
            .arg(greeter)
            .arg(talker.size() + 1)
            .arg(talker);
    CMainFrame& frame = Start({WriteMachineFile("talk.stm", machine)});
    gui::ClickMenuItem(frame, "&View", "Script &Output");
    ASSERT_TRUE(frame.GetScriptOutputPane()->isVisible());
    const QPlainTextEdit& text = *frame.GetScriptOutputPane()->GetText();

    QTest::keyClick(&frame, Qt::Key_F10);
    QTest::keyClick(&frame, Qt::Key_F10);
    EXPECT_EQ(text.toPlainText(), "[1] value 1.0\n[1] two parts\n[2] value 2.0\n[2] two parts");

    QTest::keyClick(&frame, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(text.toPlainText(), "[0] entered");

    // Another machine starts with nothing printed, as its trace does.
    QTest::keyClick(&frame, Qt::Key_F10);
    const QString other = WriteMachineFile("count.stm", kCounter);
    gui::ModalWatcher choose([&other](QWidget* modal) { gui::ChooseFile(modal, other); });
    gui::ClickMenuItem(frame, "&File", "&Open...");
    gui::Settle();
    ASSERT_EQ(Machine(frame).GetStates().size(), 1u);
    EXPECT_EQ(Machine(frame).GetStates().front()->GetName(), "Count");
    EXPECT_EQ(text.toPlainText(), "");
}

// The panes are made when first shown, with what the steps before put in them.
TEST_F(EditorTest, ThePanesShownAfterStepsHoldWhatTheStepsPrintedAndRecorded)
{
    const QString talker = "from ZEPHRAN import *\n"
                           "class Talker(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        self.state().value = self.state().value + 1\n"
                           "        print('value', self.state().value)\n";
    const QString machine = QString("<states>\nTalk\n</states>\n<state>\nTalk\n0\n"
                                    "<iterate_action>\nPython\nTalker\n%1\n%2</state>\n")
                                .arg(talker.size() + 1)
                                .arg(talker);
    CMainFrame& frame = Start({WriteMachineFile("talk.stm", machine)});
    ASSERT_FALSE(frame.GetScriptOutputPane()->isVisible());
    ASSERT_FALSE(frame.GetTracePane()->isVisible());
    EXPECT_EQ(frame.findChild<QPlainTextEdit*>("scriptoutput"), nullptr);
    EXPECT_EQ(frame.findChild<QTableView*>("tracetable"), nullptr);

    QTest::keyClick(&frame, Qt::Key_F10);
    QTest::keyClick(&frame, Qt::Key_F10);
    gui::ClickMenuItem(frame, "&View", "Script &Output");
    gui::ClickMenuItem(frame, "&View", "T&race");
    ASSERT_TRUE(frame.GetScriptOutputPane()->isVisible());
    ASSERT_TRUE(frame.GetTracePane()->isVisible());
    const auto* text = frame.findChild<QPlainTextEdit*>("scriptoutput");
    const auto* table = frame.findChild<QTableView*>("tracetable");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(text->toPlainText(), "[1] value 1.0\n[2] value 2.0");
    EXPECT_EQ(table->model()->rowCount(), 3);

    // Printed while shown, it follows; a Reset clears it as before.
    QTest::keyClick(&frame, Qt::Key_F10);
    EXPECT_EQ(text->toPlainText(), "[1] value 1.0\n[2] value 2.0\n[3] value 3.0");
    QTest::keyClick(&frame, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(text->toPlainText(), "");
}

// A Reset before the pane is first shown leaves nothing of what came before.
TEST_F(EditorTest, AResetBeforeTheOutputPaneIsShownClearsWhatItWouldHaveShown)
{
    const QString talker = "from ZEPHRAN import *\n"
                           "class Talker(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        print('step')\n";
    const QString machine = QString("<states>\nTalk\n</states>\n<state>\nTalk\n0\n"
                                    "<iterate_action>\nPython\nTalker\n%1\n%2</state>\n")
                                .arg(talker.size() + 1)
                                .arg(talker);
    CMainFrame& frame = Start({WriteMachineFile("talk.stm", machine)});
    QTest::keyClick(&frame, Qt::Key_F10);
    QTest::keyClick(&frame, Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(&frame, Qt::Key_F10);
    gui::ClickMenuItem(frame, "&View", "Script &Output");
    EXPECT_EQ(frame.GetScriptOutputPane()->GetText()->toPlainText(), "[1] step");
}
