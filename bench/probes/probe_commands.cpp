// What a user feels of the editor's commands on a machine: each command is
// given as a user gives it (its key, or its menu item clicked, its dialog
// filled in and accepted), in the real window on the offscreen platform
// unless another is asked for, with the drawings laid out by the program's
// own layout worker, and is followed until its result is on screen. A timer
// due every millisecond on the interface thread measures the longest gap
// between its ticks while each command runs.
//
// usage: probe_commands MACHINE.stm --worker MALLOWICK [--run-ms N]
//        [--commands open,add,delete,undo,advance,run,new,close]
//        [--write-dot PREFIX] [--layout-wait-ms N] [--edits-unlaid]
//
// The machine is a ring of states S0 … Sn (as bench/compare writes them).
// Prints one line per command, "stall_COMMAND NANOSECONDS", and with the
// edits "edit_to_drawing NANOSECONDS" (Add State's OK pressed to the first
// paint showing the new state) and with Advance "step NANOSECONDS" (the
// median of the ten steps, F10 pressed to the paint showing the step).
// With --write-dot, PREFIX.open.dot and PREFIX.added.dot receive the DOT
// text of the machine as opened and after the added state, for timing
// Graphviz on the same graphs.
//
// With --edits-unlaid, for machines whose layouts take minutes, Add State,
// Delete and Undo are shown once the tree holds their result and the drawing
// has been updated (relabelled, or painted with its layout on its way):
// their layouts are not waited for, and edit_to_drawing is not printed.
#include "probeoptions.h"

#include "app/commands.h"
#include "app/mainframe.h"
#include "app/mallowickapp.h"
#include "app/pipeline/layoutqueue.h"
#include "app/simulation/simulationcontroller.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "graph/drawing/drawgraph.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

QElapsedTimer gClock;

qint64 Now()
{
    return gClock.nsecsElapsed();
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "probe_commands: %s\n", what.c_str());
    std::fflush(stdout);
    std::_Exit(2);
}

// The longest gap between two ticks of a precise 1 ms timer.
class CGapMeter
{
public:
    CGapMeter()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            const qint64 now = Now();
            mWorst = std::max(mWorst, now - mLast);
            mLast = now;
        });
    }

    void Start()
    {
        mWorst = 0;
        mLast = Now();
        mTimer.start();
    }

    qint64 Stop()
    {
        mTimer.stop();
        // The gap still open counts too.
        return std::max(mWorst, Now() - mLast);
    }

private:
    QTimer mTimer;
    qint64 mLast = 0;
    qint64 mWorst = 0;
};

// Stamps the end of every paint of the drawing: the stamp is taken by the
// first event after the paint, which runs once the paint has returned.
class CPaintStamps : public QObject
{
public:
    explicit CPaintStamps(CStateMachineView& view) : QObject(&view) { view.viewport()->installEventFilter(this); }

    // The end of the first paint that began when shows() held, after since.
    void Expect(std::function<bool()> shows, qint64 since)
    {
        mShows = std::move(shows);
        mSince = since;
        mShown = 0;
    }
    qint64 Shown() const { return mShown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && mShows && mShown == 0 && Now() > mSince && mShows())
            QTimer::singleShot(0, this, [this] {
                if (mShown == 0)
                    mShown = Now();
            });
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> mShows;
    qint64 mSince = 0;
    qint64 mShown = 0;
};

// Waits in an event loop (never a sleep: the meter must see the window as
// it is) until done() holds, checking every millisecond.
void WaitFor(const std::function<bool()>& done, int timeoutMs, const char* what)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&limit, &QTimer::timeout, [&] {
        timedOut = true;
        loop.quit();
    });
    poll.start();
    limit.start(timeoutMs);
    loop.exec();
    if (timedOut && !done())
        Fail(std::string("timed out waiting for ") + what);
}

void Pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Answers each modal window that appears with the answer given, from the
// event loop.
class CModalAnswers
{
public:
    using Answer = std::function<void(QWidget*)>;

    CModalAnswers()
    {
        mPoll.setInterval(1);
        QObject::connect(&mPoll, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A dialog the program keeps comes back as the same window.
            if (!modal)
                mLast = nullptr;
            if (!modal || modal == mLast)
                return;
            mLast = modal;
            if (!mAnswer)
                Fail("an unexpected window: " + modal->windowTitle().toStdString());
            QTimer::singleShot(0, modal, [answer = mAnswer, modal] { answer(modal); });
        });
        mPoll.start();
    }

    void Set(Answer answer) { mAnswer = std::move(answer); }

private:
    QTimer mPoll;
    QPointer<QWidget> mLast;
    Answer mAnswer;
};

void ClickMenuItem(QMainWindow& window, const QString& menuTitle, const QString& itemText)
{
    QMenu* menu = nullptr;
    for (QAction* action : window.menuBar()->actions())
        if (action->menu() && action->text() == menuTitle)
            menu = action->menu();
    if (!menu)
        Fail("no menu " + menuTitle.toStdString());
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    WaitFor([menu] { return menu->isVisible(); }, 10000, "the menu");
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().section('\t', 0, 0) == itemText)
            item = action;
    if (!item)
        Fail("no menu item " + itemText.toStdString());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    if (menu->isVisible())
        menu->close();
}

void ClickItem(QTreeWidget& tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        Fail("no tree item " + text.toStdString());
    for (QTreeWidgetItem* parent = found.constFirst()->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree.scrollToItem(found.constFirst());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.constFirst()).center());
    // The click gives the tree the keyboard, as on a desktop (the offscreen
    // platform has no window manager to do it).
    tree.setFocus(Qt::MouseFocusReason);
}

// A key pressed in the window, given back the keyboard once a dialog has
// gone (a desktop's window manager does that; the offscreen platform not).
void Key(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* window = widget.window();
    if (!window->isActiveWindow())
    {
        window->activateWindow();
        WaitFor([window] { return window->isActiveWindow(); }, 10000, "the window's keyboard");
    }
    QTest::keyClick(&widget, key, modifiers);
}

// Notes that a widget has been painted.
class CPaintSeen : public QObject
{
public:
    explicit CPaintSeen(QWidget& widget) : QObject(&widget) { widget.installEventFilter(this); }
    bool Seen() const { return mSeen; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            mSeen = true;
        return false;
    }

private:
    bool mSeen = false;
};

// As a user answers the Open dialog: it is seen, the name is typed, and a
// moment later Open is clicked; each in a turn of the event loop of its own.
void ChooseFile(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog)
        Fail("the Open dialog did not come");
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    if (!name || !buttons)
        Fail("the Open dialog has no name field");
    const QPointer<CPaintSeen> painted = new CPaintSeen(*dialog);
    WaitFor([&painted] { return !painted || painted->Seen(); }, 10000, "the Open dialog painted");
    delete painted.data();
    name->setFocus();
    name->setText(path);
    Pause(50);
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
        {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    Fail("the Open dialog has no Open button");
}

void WriteDot(const CStateMachineDoc& document, const std::string& path)
{
    std::string text;
    document.GetStateMachine()->WriteDot(text);
    // As the command line's --dot prints it: without the closing "};",
    // which Graphviz's dot takes for a syntax error.
    if (text.ends_with("};\n"))
        text.replace(text.size() - 3, 3, "}\n");
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + ",")
        if (c == ',')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    return words;
}

} // namespace

int main(int argc, char** argv)
{
    const char* worker = probe::TextOption(argc, argv, "--worker");
    if (argc < 2 || !worker)
    {
        std::fprintf(stderr, "usage: %s MACHINE.stm --worker MALLOWICK [--run-ms N] [--commands LIST]\n", argv[0]);
        return 2;
    }
    const QString machinePath = QString::fromLocal8Bit(argv[1]);
    const long runMs = probe::Option(argc, argv, "--run-ms", 5000);
    const int layoutWaitMs = static_cast<int>(probe::Option(argc, argv, "--layout-wait-ms", 600000));
    const char* dotPrefix = probe::TextOption(argc, argv, "--write-dot");
    const char* commandList = probe::TextOption(argc, argv, "--commands");
    const bool editsUnlaid = probe::Flag(argc, argv, "--edits-unlaid");
    const std::vector<std::string> commands =
        Split(commandList ? commandList : "open,add,delete,undo,advance,run,new,close");
    const auto wanted = [&](const char* name) {
        return std::find(commands.begin(), commands.end(), name) != commands.end();
    };

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Layouts run in a child process of the program, as in the window.
    CLayoutQueue::UseLayoutWorker(worker);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    CMallowickApp app(qtArgc, qtArgv);
    app.setQuitOnLastWindowClosed(false);
    app.StartScriptEngine();
    gClock.start();
    CModalAnswers answers;
    CGapMeter meter;

    const auto openWindow = [&] {
        if (!app.OpenEditor({}))
            Fail("the window did not open");
        CMainFrame& frame = *app.GetMainFrame();
        frame.resize(1000, 700);
        frame.show();
        frame.activateWindow();
        WaitFor([&frame] { return frame.isVisible() && frame.isActiveWindow(); }, 60000, "the window");
        Pause(50);
        return new CPaintStamps(*frame.GetMachineView());
    };
    CPaintStamps* paints = openWindow();
    const auto frame = [&app]() -> CMainFrame& { return *app.GetMainFrame(); };
    const auto view = [&]() -> CStateMachineView& { return *frame().GetMachineView(); };
    const auto states = [&] { return app.GetDocument()->GetStateMachine()->GetStates().size(); };
    const auto drawn = [&](const char* name) { return !view().StateRect(name).isEmpty(); };

    // Each command from a fresh turn of the event loop, as a key or a click
    // comes; the meter runs from just before it until its result is shown.
    const auto measure = [&](const char* name, const std::function<void()>& give, const std::function<bool()>& shown,
                             int timeoutMs) {
        Pause(100);
        meter.Start();
        QTimer::singleShot(0, give);
        WaitFor(shown, timeoutMs, name);
        // A few frames more: what the result's arrival costs shows too.
        Pause(50);
        std::printf("stall_%s %lld\n", name, static_cast<long long>(meter.Stop()));
        std::fflush(stdout);
    };

    // Open: Ctrl+O, the file typed into the dialog and accepted; shown when
    // the tree holds the machine and its drawing (or, with a layout too long
    // to wait for, the window painted with the layout still on its way).
    std::size_t opened = 0;
    const auto open = [&](bool measured) {
        answers.Set([&](QWidget* modal) { ChooseFile(modal, machinePath); });
        const qint64 since = Now();
        paints->Expect([&] { return states() > 1; }, since);
        const auto give = [&] { Key(frame(), Qt::Key_O, Qt::ControlModifier); };
        const auto shown = [&] {
            return states() > 1 && paints->Shown() != 0 &&
                   (!view().IsLayingOut() || Now() - since > qint64(layoutWaitMs) * 1'000'000);
        };
        if (measured)
            measure("open", give, shown, layoutWaitMs + 5000);
        else
        {
            give();
            WaitFor(shown, layoutWaitMs + 60000, "the machine opened");
        }
        answers.Set({});
        opened = states();
    };
    open(wanted("open"));
    if (dotPrefix)
        WriteDot(*app.GetDocument(), std::string(dotPrefix) + ".open.dot");

    // An edit's result on screen: the document and the tree changed, and
    // the drawing updated, with its new layout painted (or, with
    // --edits-unlaid, the layout still on its way: the drawing there
    // relabelled and painted, when there is one).
    const auto inTree = [&](const char* name) {
        return !frame().GetTreeView()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    };
    int refreshes = 0;
    const auto expectEdit = [&](std::function<bool()> laidOutShows, qint64 since) {
        refreshes = view().GetRefreshCount();
        if (editsUnlaid)
            paints->Expect([&] { return view().GetRefreshCount() > refreshes; }, since);
        else
            paints->Expect(std::move(laidOutShows), since);
    };
    // The tree is searched last, once the rest holds: the search runs on the
    // interface thread the meter watches.
    const auto editShown = [&](std::size_t count, bool added) {
        if (states() != count)
            return false;
        if (editsUnlaid ? view().GetRefreshCount() <= refreshes ||
                              (paints->Shown() == 0 && !view().GetGraph().GetNodes().empty())
                        : view().IsLayingOut() || paints->Shown() == 0)
            return false;
        return inTree("Added") == added;
    };
    if (wanted("add"))
    {
        // Edit > Add State with the machine chosen in the tree, a name typed
        // and OK pressed.
        ClickItem(*frame().GetTreeView(), "Machine");
        qint64 accepted = 0;
        answers.Set([&](QWidget* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QString::number(1002));
            auto* ok = dialog->findChild<QAbstractButton*>(QString::number(1));
            if (!name || !ok)
                Fail("the Add State dialog has no name field or no OK");
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, "Added");
            accepted = Now();
            expectEdit([&] { return drawn("Added"); }, accepted);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        measure(
            "add", [&] { ClickMenuItem(frame(), "&Edit", "Add &State"); }, [&] { return editShown(opened + 1, true); },
            layoutWaitMs + 5000);
        answers.Set({});
        if (!editsUnlaid)
        {
            std::printf("edit_to_drawing %lld\n", static_cast<long long>(paints->Shown() - accepted));
            std::fflush(stdout);
        }
        if (dotPrefix)
            WriteDot(*app.GetDocument(), std::string(dotPrefix) + ".added.dot");
    }
    if (wanted("delete") && inTree("Added") && (editsUnlaid || drawn("Added")))
    {
        // The added state chosen in the tree and Del pressed there.
        CStateTreeView& tree = *frame().GetTreeView();
        ClickItem(tree, "Added");
        if (tree.currentItem() == nullptr || tree.currentItem()->text(0) != "Added")
            Fail("the added state was not chosen in the tree");
        expectEdit([&] { return !drawn("Added"); }, Now());
        measure(
            "delete", [&] { Key(*frame().GetTreeView(), Qt::Key_Delete); }, [&] { return editShown(opened, false); },
            layoutWaitMs + 5000);
    }
    if (wanted("undo") && states() == opened && app.GetDocument()->IsModified())
    {
        expectEdit([&] { return drawn("Added"); }, Now());
        measure(
            "undo", [&] { Key(frame(), Qt::Key_Z, Qt::ControlModifier); }, [&] { return editShown(opened + 1, true); },
            layoutWaitMs + 5000);
    }
    if (wanted("advance"))
    {
        // F10 ten times, each once the step before is shown.
        std::vector<qint64> steps;
        CSimulationController& simulation = *frame().GetSimulation();
        const auto stepOnce = [&] {
            const auto before = app.GetDocument()->GetStateMachine()->GetCurrentState();
            const qint64 since = Now();
            paints->Expect(
                [&, before] {
                    return app.GetDocument()->GetStateMachine()->GetCurrentState() != before && !simulation.IsBusy();
                },
                since);
            Key(frame(), Qt::Key_F10);
            WaitFor([&] { return paints->Shown() != 0; }, 60000, "a step shown");
            steps.push_back(paints->Shown() - since);
        };
        measure(
            "advance",
            [&] {
                QTimer::singleShot(0, [&] {
                    for (int i = 0; i < 10; ++i)
                        stepOnce();
                });
            },
            [&] { return steps.size() == 10; }, 600000);
        std::sort(steps.begin(), steps.end());
        std::printf("step %lld\n", static_cast<long long>(steps[steps.size() / 2]));
        std::fflush(stdout);
    }
    if (wanted("run"))
    {
        // Machine > Speed > As fast as possible, F5, and F5 again after the
        // run's time; shown when the Run button is back.
        QAction* run = frame().GetCommandAction(cmd::ID_MACHINE_RUN);
        frame().GetCommandAction(cmd::ID_MACHINE_SPEEDFASTEST)->trigger();
        bool stopped = false;
        measure(
            "run",
            [&] {
                Key(frame(), Qt::Key_F5);
                QTimer::singleShot(static_cast<int>(runMs), [&] {
                    Key(frame(), Qt::Key_F5);
                    stopped = true;
                });
            },
            [&] { return stopped && run->toolTip() == "Run" && !frame().GetSimulation()->IsBusy(); }, runMs + 60000);
    }
    if (wanted("new"))
    {
        // Ctrl+N, the changes discarded; shown when the empty machine is.
        answers.Set([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || !box->button(QMessageBox::Discard))
                Fail("an unexpected window: " + modal->windowTitle().toStdString());
            QTest::mouseClick(box->button(QMessageBox::Discard), Qt::LeftButton);
        });
        paints->Expect([&] { return states() <= 1 && !drawn("S0"); }, Now());
        measure(
            "new", [&] { Key(frame(), Qt::Key_N, Qt::ControlModifier); },
            [&] { return states() <= 1 && paints->Shown() != 0; }, 60000);
        answers.Set({});
    }
    if (wanted("close"))
    {
        // The machine opened again, then the window closed as its title
        // bar's button closes it; done when the window is gone.
        if (states() != opened)
            open(false);
        measure(
            "close",
            [&] {
                if (frame().close())
                    app.CloseEditor();
            },
            [&] { return app.GetMainFrame() == nullptr; }, 60000);
    }
    std::fflush(stdout);
    // Whatever layout may still run in its worker ends with the process.
    std::_Exit(0);
}
