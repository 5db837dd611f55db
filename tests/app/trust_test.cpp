#include "editorfixture.h"

#include "app/commands.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace
{
const QString kTwoScriptsBox = "marker.stm contains 2 Python scripts. They run with your permissions as soon as the "
                               "machine is opened. Open it only if you trust where it came from.";

QString Title(const CMainFrame& frame)
{
    QString title = frame.windowTitle();
    return title.replace("[*]", frame.isWindowModified() ? "*" : "");
}

const cStateMachine& Machine(const CMainFrame& frame)
{
    return *frame.GetTreeView()->GetDocument()->GetStateMachine();
}

// A script whose top level appends a line to the marker file: the marker
// shows whether, and how often, opening the file ran it.
QString MarkerScript(const QString& marker, const QString& className, const QString& base, const QString& method)
{
    return QString("open(r'%1', 'a').write('ran\\n')\nfrom ZEPHRAN import *\nclass %2(%3):\n    def %4(self):\n"
                   "        return False\n")
        .arg(marker, className, base, method);
}

// Two states; A's On Enter action and A's transition to B are scripts, and
// both write the marker.
QString MarkerMachine(const QString& marker)
{
    const QString action = MarkerScript(marker, "Mark", "PythonScriptedAction", "execute");
    const QString transition = MarkerScript(marker, "Never", "PythonScriptedTransition", "should_transition");
    return QString("<states>\nA\nB\n</states>\n<state>\nA\n0\n<enter_action>\nPython\nMark\n%1\n%2<trans>\nPython\nB\n"
                   "Never\n%3\n%4</state>\n<state>\nB\n0\n</state>\n")
        .arg(action.size() + 1)
        .arg(action)
        .arg(transition.size() + 1)
        .arg(transition);
}

const char* const kPlainMachine = "<states>\nPlain\n</states>\n<state>\nPlain\n4\n</state>\n";

// What the trust box showed, and which button was its default.
struct SeenTrustBox
{
    QString title;
    QString text;
    int icon = 0;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
};

QString ButtonText(const QAbstractButton* button)
{
    return button ? QString(button->text()).remove('&') : QString();
}

class TrustTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        mMarker = PathOf("marker.txt");
    }

    QString WriteMarkerMachine() const { return WriteUntrustedFile("marker.stm", MarkerMachine(mMarker)); }

    // How many times a script of the marker machine has run.
    int Runs() const { return static_cast<int>(ReadAll(mMarker).count("ran\n")); }

    // Answers every box that appears until the watcher goes: a file dialog
    // with path, a trust box with the button named answer.
    gui::ModalWatcher::Answer Answering(const QString& path, const QString& answer)
    {
        return [this, path, answer](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            {
                gui::ChooseFile(dialog, path);
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            SeenTrustBox seen{box->windowTitle(),
                              box->text(),
                              box->icon(),
                              {},
                              ButtonText(box->defaultButton()),
                              ButtonText(box->escapeButton())};
            for (const QAbstractButton* button : box->buttons())
                seen.buttons << ButtonText(button);
            mBoxes.push_back(seen);
            gui::PressButton(box, seen.text.contains("Python script") ? answer : "OK");
        };
    }

    // A shortcut key pressed in the tree. A box that just closed may leave
    // the window inactive, when its shortcut keys would go nowhere.
    void PressControl(Qt::Key key)
    {
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        QTest::keyClick(Frame().GetTreeView(), key, Qt::ControlModifier);
    }

    // File > Open on path, answering a trust box with answer.
    void OpenThroughTheDialog(const QString& path, const QString& answer)
    {
        gui::ModalWatcher watcher(Answering(path, answer));
        PressControl(Qt::Key_O);
        gui::Settle();
        ASSERT_FALSE(watcher.Seen().empty());
        EXPECT_EQ(watcher.Seen()[0].className, "QFileDialog");
    }

    QString mMarker;
    std::vector<SeenTrustBox> mBoxes;
};
} // namespace

TEST_F(TrustTest, CancelLoadsNothingRunsNothingAndKeepsTheOpenDocument)
{
    CMainFrame& frame = Start({WriteMachineFile("plain.stm", kPlainMachine)});
    const QStringList tree = gui::TreeLines(*frame.GetTreeView());
    const QString untrusted = WriteMarkerMachine();

    OpenThroughTheDialog(untrusted, "Cancel");

    ASSERT_EQ(mBoxes.size(), 1u);
    const SeenTrustBox& box = mBoxes[0];
    EXPECT_EQ(box.title, "Mallowick");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.text, kTwoScriptsBox);
    EXPECT_EQ(box.buttons, (QStringList{"Open and Run Scripts", "Cancel"}));
    EXPECT_EQ(box.defaultButton, "Cancel");
    EXPECT_EQ(box.escapeButton, "Cancel");

    EXPECT_FALSE(QFile::exists(mMarker));
    EXPECT_EQ(Title(frame), "plain.stm - Mallowick");
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView()), tree);
    EXPECT_EQ(Machine(frame).GetStates()[0]->GetValue(), 4.0f);
}

TEST_F(TrustTest, EscapeIsCancel)
{
    CMainFrame& frame = Start();
    const QString untrusted = WriteMarkerMachine();
    gui::ModalWatcher watcher([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            gui::ChooseFile(dialog, untrusted);
        else
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    PressControl(Qt::Key_O);
    gui::Settle();
    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[1].text, kTwoScriptsBox);
    EXPECT_FALSE(QFile::exists(mMarker));
    EXPECT_EQ(Title(frame), "Untitled - Mallowick");
}

TEST_F(TrustTest, OpenAndRunScriptsLoadsTheMachineAndTrustsItUntilABytesChanges)
{
    CMainFrame& frame = Start();
    const QString path = WriteMarkerMachine();

    OpenThroughTheDialog(path, "Open and Run Scripts");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(Runs(), 2);
    EXPECT_EQ(Title(frame), "marker.stm - Mallowick");
    ASSERT_EQ(Machine(frame).GetStates().size(), 2u);
    EXPECT_EQ(Machine(frame).GetStates()[0]->GetEnterActions().size(), 1u);
    EXPECT_EQ(Machine(frame).GetStates()[0]->GetTransitions().size(), 1u);

    // Trusted now: again from the dialog, and from the command line of a
    // later run, the file opens without a box.
    OpenThroughTheDialog(path, "Cancel");
    EXPECT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(Runs(), 4);
    App().CloseEditor();
    Start({path});
    EXPECT_EQ(mUnexpected->Seen().size(), 0u);
    EXPECT_EQ(Runs(), 6);

    // One byte changed elsewhere (B's initial value) and it asks again.
    QByteArray bytes = ReadAll(path);
    const qsizetype at = bytes.lastIndexOf("B\r\n0\r\n</state>") + 3;
    ASSERT_GT(at, 3);
    bytes[at] = '1';
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    OpenThroughTheDialog(path, "Cancel");
    ASSERT_EQ(mBoxes.size(), 2u);
    EXPECT_EQ(mBoxes[1].text, kTwoScriptsBox);
    EXPECT_EQ(Runs(), 6);
    // The machine read before stays as it was.
    EXPECT_EQ(Title(Frame()), "marker.stm - Mallowick");
    EXPECT_EQ(Machine(Frame()).GetStates()[1]->GetInitialValue(), 0.0f);
}

TEST_F(TrustTest, AFileNamedOnTheCommandLineAsksBeforeTheWindowLoadsIt)
{
    const QString path = WriteMarkerMachine();
    {
        gui::ModalWatcher watcher(Answering(path, "Cancel"));
        CMainFrame& frame = Start({path});
        ASSERT_EQ(mBoxes.size(), 1u);
        EXPECT_EQ(mBoxes[0].text, kTwoScriptsBox);
        EXPECT_FALSE(QFile::exists(mMarker));
        // Nothing of the file: a new machine.
        EXPECT_EQ(Title(frame), "Untitled - Mallowick");
        EXPECT_EQ(gui::TreeLines(*frame.GetTreeView()), QStringList{"Machine"});
    }
    App().CloseEditor();
    {
        gui::ModalWatcher watcher(Answering(path, "Open and Run Scripts"));
        CMainFrame& frame = Start({path});
        ASSERT_EQ(mBoxes.size(), 2u);
        EXPECT_EQ(Runs(), 2);
        EXPECT_EQ(Title(frame), "marker.stm - Mallowick");
        EXPECT_EQ(Machine(frame).GetStates().size(), 2u);
    }
}

TEST_F(TrustTest, AFileSavedFromTheWindowIsTrustedAndForgetTrustedFilesForgetsThem)
{
    const QString original = WriteMarkerMachine();
    {
        gui::ModalWatcher watcher(Answering(original, "Open and Run Scripts"));
        Start({original});
    }
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(Runs(), 2);
    CMainFrame& frame = Frame();

    gui::ClickMenuItem(frame, "Edit", "Forget Trusted Files");
    EXPECT_EQ(frame.statusBar()->currentMessage(),
              "Trusted files forgotten: Mallowick asks again before it runs a file's scripts.");
    OpenThroughTheDialog(original, "Cancel");
    ASSERT_EQ(mBoxes.size(), 2u);
    EXPECT_EQ(Runs(), 2);

    // Saved over, the file is trusted as saved.
    PressControl(Qt::Key_S);
    OpenThroughTheDialog(original, "Cancel");
    EXPECT_EQ(mBoxes.size(), 2u);
    EXPECT_EQ(Runs(), 4);

    // Saved as a new file, so is the new file.
    const QString copy = PathOf("copy.stm");
    {
        gui::ModalWatcher watcher([&](QWidget* modal) { gui::ChooseFile(modal, copy); });
        gui::ClickMenuItem(frame, "&File", "Save &As...");
        ASSERT_EQ(watcher.Seen().size(), 1u);
    }
    ASSERT_TRUE(QFile::exists(copy));
    OpenThroughTheDialog(copy, "Cancel");
    EXPECT_EQ(mBoxes.size(), 2u);
    EXPECT_EQ(Runs(), 6);
    EXPECT_EQ(Title(frame), "copy.stm - Mallowick");

    gui::ClickMenuItem(frame, "Edit", "Forget Trusted Files");
    OpenThroughTheDialog(copy, "Cancel");
    EXPECT_EQ(mBoxes.size(), 3u);
    EXPECT_EQ(Runs(), 6);
}

TEST_F(TrustTest, BundledExamplesAreTrustedWhereverACopyLies)
{
    const QString example = qEnvironmentVariable("MALLOWICK_SOURCE_DIR") + "/examples/thermostat.stm";
    QByteArray bytes = ReadAll(example);
    ASSERT_TRUE(bytes.contains("Python")) << example.toStdString();
    const QString copy = PathOf("thermostat.stm");
    ASSERT_TRUE(QFile::copy(example, copy));
    CMainFrame& frame = Start({copy});
    EXPECT_EQ(mUnexpected->Seen().size(), 0u);
    EXPECT_EQ(Title(frame), "thermostat.stm - Mallowick");

    // A copy changed by one byte is a file from elsewhere.
    const QString changed = PathOf("changed.stm");
    bytes.replace("Heater", "Heatex");
    {
        QFile file(changed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    OpenThroughTheDialog(changed, "Cancel");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_TRUE(mBoxes[0].text.startsWith("changed.stm contains 2 Python scripts.")) << mBoxes[0].text.toStdString();
    EXPECT_EQ(Title(frame), "thermostat.stm - Mallowick");
}

// The box counts the scripts the reader would reach: one before the place
// where a damaged file stops is counted, one after it is not, and a file
// whose reading stops before any script opens with only today's warning.
TEST_F(TrustTest, TheBoxCountsOnlyTheScriptsADamagedFileWouldRun)
{
    const QString script = MarkerScript(mMarker, "Mark", "PythonScriptedAction", "execute");
    const QString scripted = QString("<enter_action>\nPython\nMark\n%1\n%2").arg(script.size() + 1).arg(script);
    const QString damage = "<enter_action>\nSquare\n3\n";
    CMainFrame& frame = Start();

    const QString after =
        WriteUntrustedFile("marker.stm", "<states>\nA\n</states>\n<state>\nA\n0\n" + damage + scripted + "</state>\n");
    OpenThroughTheDialog(after, "Cancel");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_TRUE(mBoxes[0].text.contains("could not be read completely")) << mBoxes[0].text.toStdString();
    EXPECT_TRUE(mBoxes[0].text.contains("line 8")) << mBoxes[0].text.toStdString();
    EXPECT_EQ(Title(frame), "marker.stm (read in part) - Mallowick");
    EXPECT_FALSE(QFile::exists(mMarker));

    const QString before = WriteUntrustedFile("marker.stm", "<states>\nA\n</states>\n<state>\nA\n0\n" + scripted +
                                                                damage + scripted + "</state>\n");
    OpenThroughTheDialog(before, "Open and Run Scripts");
    ASSERT_EQ(mBoxes.size(), 3u);
    EXPECT_EQ(mBoxes[1].text, "marker.stm contains 1 Python script. It runs with your permissions as soon as the "
                              "machine is opened. Open it only if you trust where it came from.");
    EXPECT_TRUE(mBoxes[2].text.contains("could not be read completely")) << mBoxes[2].text.toStdString();
    EXPECT_EQ(Runs(), 1);
}

TEST_F(TrustTest, FilesWithoutScriptsAndFilesThatCannotBeReadOpenWithoutTheBox)
{
    CMainFrame& frame = Start();
    OpenThroughTheDialog(WriteUntrustedFile("plain.stm", kPlainMachine), "Cancel");
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(Title(frame), "plain.stm - Mallowick");

    // A name for a file still to be made, as the command line may give.
    App().CloseEditor();
    CMainFrame& later = Start({PathOf("later.stm")});
    EXPECT_EQ(mUnexpected->Seen().size(), 0u);
    EXPECT_EQ(Title(later), "later.stm - Mallowick");
}
