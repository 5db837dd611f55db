#include "editorfixture.h"

#include "app/simulation/simulationcontroller.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "app/trust/scripttrust.h"
#include "model/statemachine.h"

#include <QElapsedTimer>
#include <QStatusBar>
#include <QTest>

#include <unistd.h>

namespace
{

const char* const kFolderVariable = "MALLOWICK_TEST_UNANSWERED_FOLDER";

// Waiting's first step runs what follows; another state counts up.
QString StuckMachine(const QString& body)
{
    const QString script = "import itertools, time\n"
                           "from ZEPHRAN import *\n"
                           "class Stuck(PythonScriptedAction):\n"
                           "    def execute(self):\n"
                           "        self.state().value = self.state().value + 1\n"
                           "        if self.state().value == 1:\n" +
                           body;
    return QString("<states>\nWaiting\nCounting\n</states>\n"
                   "<state>\nWaiting\n0\n<iterate_action>\nPython\nStuck\n%1\n%2</state>\n"
                   "<state>\nCounting\n0\n<iterate_action>\nAdd\n1\n</state>\n")
        .arg(script.size() + 1)
        .arg(script);
}

CSimulationController& Simulation(const CMainFrame& frame)
{
    return *frame.GetSimulation();
}

const cStateMachine& Machine(const CMainFrame& frame)
{
    return *frame.GetTreeView()->GetDocument()->GetStateMachine();
}

// Runs the event loop until done() holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        gui::Settle(10);
    return done();
}

} // namespace

// The time limit reaches a script asleep in a system call as a signal that
// wakes it: the step fails at once with the limit's message, long before
// the sleep would have ended.
TEST_F(EditorTest, TheTimeLimitWakesAScriptAsleepInASystemCall)
{
    CMainFrame& frame = Start({WriteMachineFile("sleep.stm", StuckMachine("            time.sleep(600)\n"))});
    Simulation(frame).SetTimeLimit(0.5);
    gui::ModalWatcher watcher;
    QTest::keyClick(&frame, Qt::Key_F10);
    EXPECT_TRUE(WaitFor([&] { return !Simulation(frame).IsBusy() && !watcher.Seen().empty(); }));
    Simulation(frame).SetTimeLimit(10);
    EXPECT_FALSE(Simulation(frame).DoesNotAnswer());
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(
        watcher.Seen()[0].text.startsWith("Script Error!\nTimeoutError: script interrupted after 0.5 seconds\n"))
        << watcher.Seen()[0].text.toStdString();
}

// A script looping inside one C function never meets its interruption. The
// window says so, refuses to step, still saves the user's edit, and quits
// without waiting for the script's thread; the program therefore runs in a
// process of its own here, which must end by itself.
TEST_F(EditorTest, AScriptThatDoesNotAnswerLeavesSaveAndExitWorking)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process is this program started again: it finds the file
    // in the parent's folder.
    if (!qEnvironmentVariableIsSet(kFolderVariable))
        qputenv(kFolderVariable, mFolder.path().toLocal8Bit());
    const QString path = qEnvironmentVariable(kFolderVariable) + "/stuck.stm";
    if (!QFile::exists(path))
        WriteMachineFile("stuck.stm", StuckMachine("            sum(itertools.repeat(1, 10**12))\n"));

    EXPECT_EXIT(
        {
            // Each failure ends the child with a status of its own.
            const auto check = [](bool ok, int status) {
                if (!ok)
                    _exit(status);
            };
            // Trusted in the child's settings too.
            TrustSavedFile(path, ReadAll(path).toStdString());
            CMainFrame& frame = Start({path});
            // An edit the user would not want to lose: Counting's action goes.
            CStateTreeView& tree = *frame.GetTreeView();
            tree.expandAll();
            gui::ClickItem(tree, gui::FindItem(tree, "Add 1.000 to Value"));
            QTest::keyClick(&tree, Qt::Key_Delete);
            check(gui::FindItem(tree, "Add 1.000 to Value") == nullptr, 10);

            Simulation(frame).SetTimeLimit(0.5);
            gui::ModalWatcher watcher;
            QTest::keyClick(&frame, Qt::Key_F10);
            check(WaitFor([&] { return !watcher.Seen().empty(); }), 11);
            check(Simulation(frame).DoesNotAnswer() && Simulation(frame).IsBusy(), 12);
            check(watcher.Seen()[0].text.startsWith("The script in Waiting does not answer: it cannot be stopped."),
                  13);
            // The box took the focus with it.
            frame.activateWindow();
            check(QTest::qWaitForWindowActive(&frame), 19);
            // No further step, and no other machine, while it holds this one.
            frame.statusBar()->clearMessage();
            QTest::keyClick(&frame, Qt::Key_F10);
            check(frame.statusBar()->currentMessage() == "The script in Waiting does not answer", 20);
            frame.statusBar()->clearMessage();
            QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
            check(frame.statusBar()->currentMessage() == "The script in Waiting does not answer", 14);
            check(Machine(frame).GetStates().size() == 2, 15);

            QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
            check(!frame.GetTreeView()->GetDocument()->IsModified(), 16);
            QTest::keyClick(&frame, Qt::Key_Q, Qt::ControlModifier);
            check(!frame.isVisible(), 17);
            App().Exit(0);
            _exit(18);
        },
        ::testing::ExitedWithCode(0), "");

    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.contains("class Stuck(PythonScriptedAction)")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("Add")) << saved.toStdString();
}
