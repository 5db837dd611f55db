#include "editorfixture.h"

#include "app/mainframe.h"
#include "app/simulation/simulationcontroller.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "model/statemachine.h"
#include "app/trust/scripttrust.h"

#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTest>

const char* const kWorkedExample = R"(<states>
Idle
Busy
</states>
<state>
Idle
0
<enter_action>
Add
1
<trans>
>
Busy
3
</state>
<state>
Busy
1.5
<iterate_action>
Python
Decay
94
from ZEPHRAN import *
class Decay(PythonScriptedAction):
    def execute(self):
        pass
<trans>
<=
Idle
0.25
</state>
)";

const char* const kEveryItemKind = R"(<states>
First
Second
Third
</states>
<state>
First
2
<enter_action>
Add
1.5
<enter_action>
Subtract
2
<iterate_action>
Multiply
3
<iterate_action>
Python
Bump
93
from ZEPHRAN import *
class Bump(PythonScriptedAction):
    def execute(self):
        pass
<iterate_action>
Multiply
3
<exit_action>
Divide
4
<exit_action>
InverseSubtract
5
<exit_action>
InverseDivide
10
<trans>
<
Second
5
<trans>
Python
Third
Always
116
from ZEPHRAN import *
class Always(PythonScriptedTransition):
    def should_transition(self):
        return True
<trans>
!=
Second
-1
</state>
<state>
Second
0
</state>
<state>
Third
-0.25
<trans>
>=
First
1
</state>
)";

namespace
{
struct StepperState
{
    bool busy = false;
    bool running = false;
    bool pending = false;
};

StepperState Stepper()
{
    const CMainFrame* frame = static_cast<CMallowickApp*>(qApp)->GetMainFrame();
    const CSimulationController* simulation = frame ? frame->GetSimulation() : nullptr;
    if (!simulation)
        return {};
    return {simulation->IsBusy(), simulation->IsRunning(), simulation->HasPendingCommands()};
}

// Takes the stepper's state as each key or click begins, and waits after it
// when the key or click began a step, stopped a run or left a command for a
// step's end. A key pressed while a step runs that it did not begin (from a
// test's timer) waits for nothing.
class StepSettler : public QObject
{
public:
    StepSettler()
    {
        qApp->installEventFilter(this);
        gui::SetAfterClick([this] { Settle(); });
    }
    ~StepSettler() override
    {
        gui::SetAfterClick({});
        qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type())
        {
        // A key's shortcut is carried out before the press would be sent.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            mBefore = Stepper();
            break;
        case QEvent::KeyRelease:
            Settle();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Settle() const
    {
        const StepperState before = mBefore;
        const StepperState now = Stepper();
        if ((!before.busy && now.busy) || (before.running && !now.running) || (!before.pending && now.pending))
            EditorTest::WaitForSteps();
    }

    StepperState mBefore;
};
} // namespace

void EditorTest::WaitForSteps()
{
    const auto waiting = [] {
        const CMainFrame* frame = static_cast<CMallowickApp*>(qApp)->GetMainFrame();
        const CSimulationController* simulation = frame ? frame->GetSimulation() : nullptr;
        return simulation && ((simulation->IsBusy() && !simulation->IsRunning() && !simulation->DoesNotAnswer()) ||
                              simulation->HasPendingCommands());
    };
    if (!QTest::qWaitFor([&waiting] { return !waiting(); }, 60000))
        ADD_FAILURE() << "the step begun did not end within a minute";
}

void EditorTest::SetUp()
{
    mStepSettler = std::make_unique<StepSettler>();
    mUnexpected = std::make_unique<gui::ModalWatcher>();
    // Each test starts with no recent files, and as on a first start.
    QSettings().remove("Recent File List");
    QSettings().remove("Window");
}

void EditorTest::TearDown()
{
    App().CloseEditor();
    for (const gui::SeenBox& box : mUnexpected->Seen())
        ADD_FAILURE() << "unexpected " << box.className.toStdString() << " \"" << box.title.toStdString()
                      << "\": " << box.text.toStdString();
    mUnexpected.reset();
    mStepSettler.reset();
}

CMallowickApp& EditorTest::App()
{
    return *static_cast<CMallowickApp*>(qApp);
}

CMainFrame& EditorTest::Start(const QStringList& files)
{
    EXPECT_TRUE(App().OpenEditor(files));
    CMainFrame* frame = App().GetMainFrame();
    EXPECT_NE(frame, nullptr);
    // The window opens once its first drawing is there, or soon after.
    EXPECT_TRUE(QTest::qWaitFor([frame] { return frame->isVisible(); }, 60000));
    // The size the tests are written for, whatever the screen.
    if (frame != nullptr)
        frame->resize(1000, 700);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    // The first drawing comes from the layout worker; tests of a machine
    // too large to wait for see it still on its way.
    if (frame->GetMachineView()->GetDocument()->GetStateMachine()->GetStates().size() <= kWaitForLayoutUpTo)
    {
        EXPECT_TRUE(QTest::qWaitFor([frame] { return !frame->GetMachineView()->IsLayingOut(); }, 60000));
    }
    gui::Settle();
    return *frame;
}

CMainFrame& EditorTest::Frame() const
{
    return *App().GetMainFrame();
}

QString EditorTest::PathOf(const QString& name) const
{
    return mFolder.filePath(name);
}

QString RingMachine(int count)
{
    QStringList lines{"<states>"};
    for (int i = 0; i < count; ++i)
        lines << QString("S%1").arg(i);
    lines << "</states>";
    for (int i = 0; i < count; ++i)
        lines << "<state>" << QString("S%1").arg(i) << "0"
              << "<enter_action>"
              << "Add"
              << "1"
              << "<trans>"
              << ">=" << QString("S%1").arg((i + 1) % count) << "0"
              << "</state>";
    return lines.join('\n') + '\n';
}

QString EditorTest::WriteMachineFile(const QString& name, const QString& text) const
{
    const QString path = WriteUntrustedFile(name, text);
    TrustSavedFile(path, ReadAll(path).toStdString());
    return path;
}

QString EditorTest::WriteUntrustedFile(const QString& name, const QString& text) const
{
    const QString path = PathOf(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes = text.toUtf8();
    // The text must come with plain LF; a CR already in it would be doubled.
    bytes.replace("\n", "\r\n");
    file.write(bytes);
    return path;
}

QByteArray EditorTest::ReadAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives the same empty result as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
