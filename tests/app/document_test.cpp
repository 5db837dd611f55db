#include "editorfixture.h"

#include "app/commands.h"
#include "app/statemachinedoc.h"
#include "app/recentfilelist.h"
#include "app/statemachineview.h"
#include "app/statetreeview.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>

namespace
{
// The tree as gui::TreeLines writes it, two spaces of indent for each level: the machine, its
// states, then their folders and transitions, then the actions inside a folder.
const QStringList kWorkedExampleTree{
    "Machine",
    "  Idle",
    "    On Enter",
    "      Add 1.000 to Value",
    "    Iterate",
    "    On Exit",
    "    Transition To Busy when Value > 3.000",
    "  Busy",
    "    On Enter",
    "    Iterate",
    "      Python Scripted Action",
    "    On Exit",
    "    Transition To Idle when Value <= 0.250",
};

// Rebuilds the title as the user sees it. Qt keeps the "[*]" placeholder in windowTitle() and
// shows a star there only while the window is marked modified: "worked.stm[*] - Mallowick" reads
// "worked.stm* - Mallowick" when changed and "worked.stm - Mallowick" when not.
QString Title(const CMainFrame& frame)
{
    QString title = frame.windowTitle();
    return title.replace("[*]", frame.isWindowModified() ? "*" : "");
}

CStateMachineDoc& Document(const CMainFrame& frame)
{
    return *frame.GetTreeView()->GetDocument();
}
} // namespace

TEST_F(EditorTest, StartsOnTheFileNamedOnTheCommandLine)
{
    const QString path = WriteMachineFile("worked.stm", kWorkedExample);
    // Made before Start so that a box raised while the file loads would be recorded.
    gui::ModalWatcher watcher;
    CMainFrame& frame = Start({path});
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(Title(frame), "worked.stm - Mallowick");
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView()), kWorkedExampleTree);
    // Opening resets: the first state is current and has run its On Enter.
    const cStateMachine& machine = *Document(frame).GetStateMachine();
    ASSERT_EQ(machine.GetCurrentState(), machine.GetStates()[0]);
    EXPECT_EQ(machine.GetStates()[0]->GetValue(), 1.0f);
    EXPECT_EQ(machine.GetStates()[1]->GetValue(), 0.0f);
}

TEST_F(EditorTest, AMissingFileOnTheCommandLineGivesAnEmptyMachineOfThatName)
{
    gui::ModalWatcher watcher;
    CMainFrame& frame = Start({PathOf("later.stm")});
    gui::Settle();
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(Title(frame), "later.stm - Mallowick");
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView()), QStringList{"Machine"});
    // The name is kept although no such file exists yet, which is what lets the Save below run
    // without a file dialog.
    EXPECT_EQ(Document(frame).GetPathName(), PathOf("later.stm"));

    // Save writes it there, without asking for a name.
    QTest::keyClick(frame.GetTreeView(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(watcher.Seen().empty());
    // An empty machine is written as just the opening and closing tag of the state list, with CRLF
    // line ends.
    EXPECT_EQ(ReadAll(PathOf("later.stm")), QByteArray("<states>\r\n</states>\r\n"));
}

TEST_F(EditorTest, OpenAndSaveAsGoThroughTheFileDialogsWithTheMachineFilter)
{
    const QString source = WriteMachineFile("worked.stm", kWorkedExample);
    CMainFrame& frame = Start();
    QStringList filters;
    QString suffix;
    // The dialog is open only while this handler works on it, so its filters are copied out for
    // the checks that follow. A failed ASSERT in here leaves the handler, not the test.
    gui::ModalWatcher open([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        gui::ChooseFile(dialog, source);
    });
    QTest::keyClick(frame.GetTreeView(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(open.Seen().size(), 1u);
    EXPECT_EQ(filters, QStringList{"State Machine Files (*.stm)"});
    EXPECT_EQ(Title(frame), "worked.stm - Mallowick");
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView()), kWorkedExampleTree);
}

// The Open dialog is made once: the next window's Ctrl+O shows it again,
// over that window, in the folder the user went to.
TEST_F(EditorTest, TheOpenDialogIsKeptForTheNextWindowInTheFolderGoneTo)
{
    ASSERT_TRUE(QDir(mFolder.path()).mkpath("sub"));
    const QString first = WriteMachineFile("sub/worked.stm", kWorkedExample);
    const QString second = WriteMachineFile("again.stm", kWorkedExample);
    std::vector<const QFileDialog*> dialogs;
    std::vector<const QWidget*> owners;
    std::vector<QString> folders;
    gui::ModalWatcher open([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialogs.push_back(dialog);
        owners.push_back(dialog->parentWidget());
        folders.push_back(dialog->directory().absolutePath());
        if (dialogs.size() == 1)
            dialog->setDirectory(QFileInfo(first).absolutePath());
        gui::ChooseFile(dialog, dialogs.size() == 1 ? first : second);
    });
    const CMainFrame* const firstFrame = &Start();
    QTest::keyClick(firstFrame->GetTreeView(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Title(*firstFrame), "worked.stm - Mallowick");
    App().CloseEditor();

    CMainFrame& frame = Start();
    QTest::keyClick(frame.GetTreeView(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1], dialogs[0]);
    EXPECT_EQ(owners[0], firstFrame);
    EXPECT_EQ(owners[1], &frame);
    EXPECT_EQ(folders[1], QFileInfo(first).absolutePath());
    EXPECT_EQ(Title(frame), "again.stm - Mallowick");
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView()), kWorkedExampleTree);
}

TEST_F(EditorTest, SaveAsAddsTheMachineExtensionAndRenamesTheDocument)
{
    const QString source = WriteMachineFile("worked.stm", kWorkedExample);
    CMainFrame& frame = Start({source});
    QString suffix;
    gui::ModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // QFileDialog appends its default suffix to a chosen name that has none, so "copy" comes
        // back as "copy.stm".
        suffix = dialog->defaultSuffix();
        EXPECT_EQ(dialog->nameFilters(), QStringList{"State Machine Files (*.stm)"});
        gui::ChooseFile(dialog, PathOf("copy"));
    });
    gui::ClickMenuItem(frame, "&File", "Save &As...");
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(suffix, "stm");
    EXPECT_EQ(Title(frame), "copy.stm - Mallowick");
    EXPECT_EQ(Document(frame).GetPathName(), PathOf("copy.stm"));
    EXPECT_EQ(ReadAll(PathOf("copy.stm")), ReadAll(source));
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::Files), (QStringList{"copy.stm", "worked.stm"}));
    // The saved file is the newest recent file.
    EXPECT_TRUE(frame.GetCommandAction(cmd::ID_FILE_MRU_FILE1)->isEnabled());
    EXPECT_EQ(frame.GetCommandAction(cmd::ID_FILE_MRU_FILE1)->text(), CRecentFileList::MenuText(0, PathOf("copy.stm")));
}

TEST_F(EditorTest, SavingAnUntitledMachineAsksForAName)
{
    CMainFrame& frame = Start();
    gui::ModalWatcher watcher([&](QWidget* modal) { gui::ChooseFile(modal, PathOf("fresh")); });
    // An untitled document has no path, so Save has to go through the file dialog as Save As does.
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_FILE_SAVE));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].className, "QFileDialog");
    EXPECT_EQ(Title(frame), "fresh.stm - Mallowick");
    EXPECT_EQ(ReadAll(PathOf("fresh.stm")), QByteArray("<states>\r\n</states>\r\n"));
}

TEST_F(EditorTest, NewReplacesTheMachineWithAnEmptyUntitledOne)
{
    CMainFrame& frame = Start({WriteMachineFile("worked.stm", kWorkedExample)});
    gui::ModalWatcher watcher;
    gui::ClickToolButton(frame, frame.GetCommandAction(cmd::ID_FILE_NEW));
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(Title(frame), "Untitled - Mallowick");
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView(), true), QStringList{"Machine +"});
    EXPECT_TRUE(Document(frame).GetStateMachine()->GetStates().empty());
}

// Changes to the machine are marked, shown in the title and never lost
// without asking.
TEST_F(EditorTest, AChangedMachineIsMarkedInTheTitle)
{
    CMainFrame& frame = Start({WriteMachineFile("worked.stm", kWorkedExample)});
    Document(frame).SetModifiedFlag();
    EXPECT_EQ(Title(frame), "worked.stm* - Mallowick");
    // Stepping does not change what a file holds.
    gui::ClickMenuItem(frame, "Machine", "Advance");
    gui::ClickMenuItem(frame, "Machine", "Reset");
    EXPECT_TRUE(Document(frame).IsModified());
    // Above, stepping must not clear the flag; from here, with the flag cleared, stepping must not
    // set it.
    Document(frame).SetModifiedFlag(false);
    gui::ClickMenuItem(frame, "Machine", "Advance");
    EXPECT_FALSE(Document(frame).IsModified());
    EXPECT_EQ(Title(frame), "worked.stm - Mallowick");
}

TEST_F(EditorTest, NewAsksToSaveChangesAndCancelKeepsThem)
{
    CMainFrame& frame = Start({WriteMachineFile("worked.stm", kWorkedExample)});
    Document(frame).SetModifiedFlag();
    // Kept for its address: after Cancel the document must still hold this same machine object,
    // not an equal copy.
    const cStateMachine* machine = Document(frame).GetStateMachine();

    gui::ModalWatcher cancel([](QWidget* box) { gui::PressButton(box, "Cancel"); });
    QTest::keyClick(frame.GetTreeView(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(cancel.Seen().size(), 1u);
    EXPECT_EQ(cancel.Seen()[0].title, "Mallowick");
    EXPECT_EQ(cancel.Seen()[0].text, "Save changes to worked.stm?");
    QStringList buttons = cancel.Seen()[0].buttons;
    // Sorted, so the check does not depend on the order in which the box lists its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Discard", "Save"}));
    EXPECT_EQ(Document(frame).GetStateMachine(), machine);
    EXPECT_TRUE(Document(frame).IsModified());
}

TEST_F(EditorTest, NewAfterDiscardDropsTheChanges)
{
    const QString path = WriteMachineFile("worked.stm", kWorkedExample);
    CMainFrame& frame = Start({path});
    // A real change besides the flag, so that a save slipping through would show up as different
    // bytes in the file.
    Document(frame).GetStateMachine()->AddState(std::make_shared<cState>(0.0f, "Extra"));
    Document(frame).SetModifiedFlag();
    gui::ModalWatcher discard([](QWidget* box) { gui::PressButton(box, "Discard"); });
    QTest::keyClick(frame.GetTreeView(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(discard.Seen().size(), 1u);
    EXPECT_EQ(Title(frame), "Untitled - Mallowick");
    EXPECT_FALSE(Document(frame).IsModified());
    // The example is written with bare newlines while the file holds CRLF, so the text is
    // converted before the bytes are compared.
    EXPECT_EQ(ReadAll(path), QByteArray(kWorkedExample).replace("\n", "\r\n"));
}

TEST_F(EditorTest, OpenAsksToSaveChangesAndSaveWritesThemFirst)
{
    const QString path = WriteMachineFile("worked.stm", kWorkedExample);
    const QString other = WriteMachineFile("every.stm", kEveryItemKind);
    CMainFrame& frame = Start({path});
    Document(frame).GetStateMachine()->AddState(std::make_shared<cState>(0.0f, "Extra"));
    Document(frame).SetModifiedFlag();

    // Called for two windows in turn: first the save question, then the file dialog, which is told
    // apart by not being a message box.
    gui::ModalWatcher watcher([&](QWidget* modal) {
        if (qobject_cast<QMessageBox*>(modal))
            gui::PressButton(modal, "Save");
        else
            gui::ChooseFile(modal, other);
    });
    gui::ClickMenuItem(frame, "&File", "&Open...");
    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[0].text, "Save changes to worked.stm?");
    EXPECT_EQ(watcher.Seen()[1].className, "QFileDialog");
    EXPECT_EQ(Title(frame), "every.stm - Mallowick");
    // Extra in the list of states shows that the change reached the old file. More follows after
    // the list, so only the start is compared.
    EXPECT_TRUE(ReadAll(path).startsWith("<states>\r\nIdle\r\nBusy\r\nExtra\r\n</states>\r\n"));
}

TEST_F(EditorTest, ClosingAsksToSaveChangesAndCancelKeepsTheWindowOpen)
{
    CMainFrame& frame = Start();
    Document(frame).SetModifiedFlag();
    {
        // Each attempt has its own watcher in its own block, so the one that presses Cancel is
        // gone before the one that presses Discard is made.
        gui::ModalWatcher cancel([](QWidget* box) { gui::PressButton(box, "Cancel"); });
        frame.close();
        ASSERT_EQ(cancel.Seen().size(), 1u);
        EXPECT_EQ(cancel.Seen()[0].text, "Save changes to Untitled?");
        EXPECT_TRUE(frame.isVisible());
    }
    {
        gui::ModalWatcher discard([](QWidget* box) { gui::PressButton(box, "Discard"); });
        gui::ClickMenuItem(frame, "&File", "E&xit");
        ASSERT_EQ(discard.Seen().size(), 1u);
        gui::Settle();
        EXPECT_FALSE(frame.isVisible());
    }
}

TEST_F(EditorTest, AnUnchangedMachineClosesWithoutAsking)
{
    CMainFrame& frame = Start({WriteMachineFile("worked.stm", kWorkedExample)});
    gui::ModalWatcher watcher;
    frame.close();
    gui::Settle();
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_FALSE(frame.isVisible());
}

// A failed save says why and changes nothing: neither the file on disk, nor
// the document's name, nor its changed state.
TEST_F(EditorTest, AFailedSaveWarnsAndKeepsTheDocumentsPathAndChanges)
{
    const QString path = WriteMachineFile("worked.stm", kWorkedExample);
    const QByteArray before = ReadAll(path);
    CMainFrame& frame = Start({path});
    Document(frame).SetModifiedFlag();
    // A plain file where the folder should be: no user can write there.
    WriteMachineFile("notafolder", "x");
    const QString target = PathOf("notafolder/copy.stm");

    // The file dialog would refuse such a name; the folder may vanish after
    // the name was accepted, so save there directly.
    gui::ModalWatcher watcher([](QWidget* box) { gui::PressButton(box, "OK"); });
    Document(frame).DoSave(&frame, target);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].title, "Mallowick");
    EXPECT_EQ(watcher.Seen()[0].icon, QMessageBox::Warning);
    // The writer's sentence: the file, then the reason in the user's language.
    const QString& text = watcher.Seen()[0].text;
    EXPECT_TRUE(text.startsWith("Cannot write file " + target + ":\n")) << text.toStdString();
    // The reason's wording depends on the system language, so only its length is checked: at least
    // three characters must follow the fixed part.
    EXPECT_GT(text.size(), QString("Cannot write file " + target + ":\n").size() + 2) << text.toStdString();
    EXPECT_EQ(Document(frame).GetPathName(), path);
    EXPECT_TRUE(Document(frame).IsModified());
    EXPECT_EQ(Title(frame), "worked.stm* - Mallowick");
    EXPECT_EQ(ReadAll(path), before);
}

// A file that stops early is shown as far as it was read, and the user is
// told why and where.
TEST_F(EditorTest, ADamagedFileIsOpenedAsFarAsItReadsWithAWarning)
{
    const QString path =
        WriteMachineFile("damaged.stm", "<states>\nA\nB\n</states>\n<state>\nA\n1\n<enter_action>\nAdd\n2\n"
                                        "<enter_action>\nSquare\n3\n</state>\n");
    gui::ModalWatcher watcher;
    CMainFrame& frame = Start({path});
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const gui::SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.title, "Mallowick");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(path))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("line 12")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("Square")) << box.text.toStdString();
    // The Add action read before the fault is kept. B appears with empty folders because it is in
    // the state list, though the file has no block for it.
    EXPECT_EQ(gui::TreeLines(*frame.GetTreeView()),
              (QStringList{"Machine", "  A", "    On Enter", "      Add 2.000 to Value", "    Iterate", "    On Exit",
                           "  B", "    On Enter", "    Iterate", "    On Exit"}));
    EXPECT_EQ(Title(frame), "damaged.stm (read in part) - Mallowick");
}

TEST_F(EditorTest, AStoredScriptThatFailsIsNamedWithItsErrorText)
{
    // The number before a stored script is its length plus one. The two lines here are 15 and 4
    // characters with their newlines, 19 together, hence 20. The first line is not valid Python,
    // so the class cannot even be defined.
    const QString path = WriteMachineFile("badscript.stm", "<states>\nA\n</states>\n<state>\nA\n0\n<iterate_action>\n"
                                                           "Python\nBroken\n20\nclass Broken(:\n  x\n</state>\n");
    gui::ModalWatcher watcher;
    Start({path});
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const QString& text = watcher.Seen()[0].text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
    EXPECT_TRUE(text.contains("Script Error!\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("class Broken(:")) << text.toStdString();
}

// The Reset after loading runs the first state's On Enter scripts; their error
// is shown at once, naming the file, and does not linger to surface in the
// box of a later, unrelated error.
TEST_F(EditorTest, AScriptErrorOfTheResetAfterOpeningIsShownAtOnce)
{
    // Valid Python that raises only when execute runs, so the file loads in full and the error
    // comes from entering the first state.
    const QString script = "from ZEPHRAN import *\nclass Fails(PythonScriptedAction):\n    def execute(self):\n"
                           "        raise ValueError('on enter')\n";
    const QString path = WriteMachineFile(
        "fails.stm", QString("<states>\nA\n</states>\n<state>\nA\n0\n<enter_action>\nPython\nFails\n%1\n%2</state>\n")
                         .arg(script.size() + 1)
                         .arg(script));
    gui::ModalWatcher watcher;
    CMainFrame& frame = Start({path});
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const gui::SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.title, "Script Error!");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(box.text.startsWith("Script Error!\n")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("Fails")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(path))) << box.text.toStdString();
    EXPECT_EQ(Title(frame), "fails.stm - Mallowick");

    // Nothing of it is left for the next box.
    frame.ShowScriptError();
    // A second box with nothing after its heading proves that the first one used up the stored
    // error text.
    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[1].text, "Script Error!\n");
}

TEST_F(EditorTest, EveryBundledExampleOpensCleanlyAndIsDrawn)
{
    const QDir examples(qEnvironmentVariable("MALLOWICK_SOURCE_DIR") + "/examples");
    const QStringList files = examples.entryList({"*.stm"}, QDir::Files);
    // Without this an empty or wrong folder would let the loop below pass without testing a file.
    ASSERT_FALSE(files.isEmpty()) << examples.path().toStdString();
    for (const QString& name : files)
    {
        // A fresh watcher for each file, so a box is charged to the file that raised it.
        gui::ModalWatcher watcher;
        CMainFrame& frame = Start({examples.filePath(name)});
        EXPECT_TRUE(watcher.Seen().empty()) << name.toStdString();
        EXPECT_EQ(Title(frame), name + " - Mallowick");
        EXPECT_FALSE(Document(frame).GetStateMachine()->GetStates().empty()) << name.toStdString();
        EXPECT_FALSE(frame.GetMachineView()->GetDrawingSize().isEmpty()) << name.toStdString();
        // The next round starts a new window, so this one is closed first; frame must not be used
        // after this line.
        App().CloseEditor();
    }
}
