// The window against a file that changes under it: the trust check and the
// load see the same bytes, side files that are not plain small files are
// refused without stopping the open, and a file another program wrote is
// neither overwritten nor left stale without a word.
#include "editorfixture.h"

#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "app/trust/scripttrust.h"
#include "model/machinefile.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const kDecoy = "<states>\nDecoy\n</states>\n<state>\nDecoy\n3\n</state>\n";
const char* const kMine = "<states>\nMine\n</states>\n<state>\nMine\n1\n</state>\n";
const char* const kTheirs = "<states>\nTheirs\n</states>\n<state>\nTheirs\n2\n</state>\n";

class DiskChange : public EditorTest
{
protected:
    static const cStateMachine& Machine() { return *App().GetDocument()->GetStateMachine(); }

    static QString FirstStateName()
    {
        const cStateMachine* machine = App().GetDocument()->GetStateMachine();
        return machine && !machine->GetStates().empty() ? QString::fromStdString(machine->GetStates()[0]->GetName())
                                                        : QString();
    }

    void TearDown() override
    {
        SetAfterTrustCheck({});
        EditorTest::TearDown();
    }

    // A machine whose top level appends to the marker file.
    QString ScriptedMachine() const
    {
        const QString script = QString("open(r'%1', 'a').write('ran\\n')\nfrom ZEPHRAN import *\n"
                                       "class Mark(PythonScriptedAction):\n    def execute(self):\n        pass\n")
                                   .arg(Marker());
        return QString("<states>\nEvil\n</states>\n<state>\nEvil\n0\n<enter_action>\nPython\nMark\n%1\n%2</state>\n")
            .arg(script.size() + 1)
            .arg(script);
    }
    QString Marker() const { return PathOf("marker.txt"); }

    // Writes text as another program that saves by renaming a new file over
    // the old one does.
    void WriteAsAnotherProgram(const QString& path, const QString& text) const
    {
        const QString fresh = path + ".new";
        QFile file(fresh);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes = text.toUtf8();
        bytes.replace("\n", "\r\n");
        file.write(bytes);
        file.close();
        ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
    }

    void PressSave()
    {
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        QTest::keyClick(Frame().GetTreeView(), Qt::Key_S, Qt::ControlModifier);
        gui::Settle();
    }
};

QString Text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).replace("\r\n", "\n");
}
} // namespace

// The file is swapped for one with scripts after its bytes were checked and
// before they are loaded: what loads is what was checked, and nothing runs.
TEST_F(DiskChange, AFileReplacedAfterTheTrustCheckLoadsTheCheckedBytes)
{
    Start();
    const QString path = WriteUntrustedFile("decoy.stm", kDecoy);
    const QString evil = WriteUntrustedFile("evil.stm", ScriptedMachine());
    SetAfterTrustCheck(
        [&] { std::filesystem::rename(QFile::encodeName(evil).toStdString(), QFile::encodeName(path).toStdString()); });

    EXPECT_TRUE(App().OpenDocumentFile(path));
    gui::Settle();
    EXPECT_EQ(mUnexpected->Seen().size(), 0u);
    EXPECT_FALSE(QFile::exists(Marker()));
    EXPECT_EQ(FirstStateName(), "Decoy");
    EXPECT_EQ(Machine().GetStates()[0]->GetValue(), 3.0f);
}

TEST_F(DiskChange, AFileReplacedAfterTheCommandLinesTrustCheckLoadsTheCheckedBytes)
{
    const QString path = WriteUntrustedFile("decoy.stm", kDecoy);
    const QString evil = WriteUntrustedFile("evil.stm", ScriptedMachine());
    SetAfterTrustCheck(
        [&] { std::filesystem::rename(QFile::encodeName(evil).toStdString(), QFile::encodeName(path).toStdString()); });
    gui::ModalWatcher watcher([](QWidget* modal) { gui::PressButton(modal, "Ignore"); });
    Start({path});
    EXPECT_FALSE(QFile::exists(Marker()));
    EXPECT_EQ(FirstStateName(), "Decoy");
    // What is on disk now is not what is shown: once the window watches the
    // file it offers the other version, which Ignore leaves unloaded.
    ASSERT_TRUE(QTest::qWaitFor([&watcher] { return !watcher.Seen().empty(); }, 10000));
    EXPECT_EQ(watcher.Seen()[0].text, "The file decoy.stm has been changed by another program. Reload it?");
    gui::Settle();
    EXPECT_EQ(watcher.Seen().size(), 1u);
    EXPECT_FALSE(QFile::exists(Marker()));
    EXPECT_EQ(FirstStateName(), "Decoy");
}

// Saving trusts the bytes it wrote: a file with those bytes opens without a
// box, one with any other bytes at that path asks.
TEST_F(DiskChange, SavingTrustsTheBytesWrittenNotWhatIsThereLater)
{
    const QString path = WriteUntrustedFile("mine.stm", ScriptedMachine());
    {
        gui::ModalWatcher watcher([](QWidget* modal) { gui::PressButton(modal, "Open and Run Scripts"); });
        Start({path});
        ASSERT_EQ(watcher.Seen().size(), 1u);
    }
    App().GetDocument()->SetModifiedFlag(true);
    PressSave();
    const QByteArray saved = ReadAll(path);

    // Another program puts other scripts there: asked again.
    WriteAsAnotherProgram(path, ScriptedMachine() + "\n");
    gui::ModalWatcher watcher([](QWidget* modal) { gui::PressButton(modal, "Cancel"); });
    const cMachineFileBytes bytes = ReadFileForOpening(path);
    EXPECT_FALSE(ConfirmTrustBeforeOpening(&Frame(), path, bytes));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(watcher.Seen()[0].text.contains("Python script"));

    // The bytes Save wrote are trusted there.
    cMachineFileBytes written = bytes;
    written.data = saved.toStdString();
    EXPECT_TRUE(ConfirmTrustBeforeOpening(&Frame(), path, written));
    EXPECT_EQ(watcher.Seen().size(), 1u);
}

struct SideFileCase
{
    const char* name;
    void (*make)(const std::string& path);
    const char* reason;
};

void PrintTo(const SideFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadBreakpointsFile : public DiskChange, public ::testing::WithParamInterface<SideFileCase>
{};

const SideFileCase kBadBreakpoints[] = {
    {"Pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "it is not a regular file"},
    {"LinkToDevZero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
     "it is not a regular file"},
    {"LargerThanOneMiB",
     [](const std::string& path) {
         std::ofstream(path) << "enter Decoy\n";
         std::filesystem::resize_file(path, (std::size_t(1) << 20) + 1);
     },
     "it is larger than 1 MiB"},
};

// The machine opens, its breakpoints file is left alone, and the status bar
// says why.
TEST_P(BadBreakpointsFile, IsRefusedWithAMessageAndTheMachineOpens)
{
    const QString path = WriteMachineFile("decoy.stm", kDecoy);
    GetParam().make(QFile::encodeName(path + ".breakpoints").toStdString());
    CMainFrame& frame = Start({path});
    EXPECT_EQ(FirstStateName(), "Decoy");
    EXPECT_TRUE(frame.isVisible());
    const QString expected = "Cannot read the breakpoints " + path + ".breakpoints: " + GetParam().reason;
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.statusBar()->currentMessage() == expected; }))
        << frame.statusBar()->currentMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, BadBreakpointsFile, ::testing::ValuesIn(kBadBreakpoints),
                         [](const ::testing::TestParamInfo<SideFileCase>& info) { return info.param.name; });

// Another program wrote the file after it was opened: Save asks, and only
// Overwrite replaces the other program's text.
TEST_F(DiskChange, SaveAsksBeforeItOverwritesAnotherProgramsChange)
{
    const QString path = WriteMachineFile("x.stm", kMine);
    Start({path});
    App().GetDocument()->SetModifiedFlag(true);
    WriteAsAnotherProgram(path, kTheirs);
    const QString question = "The file x.stm has been changed by another program since it was opened. Overwrite it?";

    {
        gui::ModalWatcher watcher([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
        PressSave();
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].text, question);
        QStringList buttons = watcher.Seen()[0].buttons;
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Cancel", "Overwrite", "Save As\u2026"}));
    }
    // Return pressed the default, Cancel.
    EXPECT_EQ(Text(ReadAll(path)), kTheirs);
    EXPECT_TRUE(App().GetDocument()->IsModified());

    // Save As... saves elsewhere and leaves their file alone.
    const QString elsewhere = PathOf("elsewhere.stm");
    {
        gui::ModalWatcher watcher([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
                gui::ChooseFile(dialog, elsewhere);
            else
                gui::PressButton(modal, "Save As\u2026");
        });
        PressSave();
        ASSERT_EQ(watcher.Seen().size(), 2u);
        EXPECT_EQ(watcher.Seen()[1].className, "QFileDialog");
    }
    EXPECT_EQ(Text(ReadAll(path)), kTheirs);
    EXPECT_EQ(Text(ReadAll(elsewhere)), kMine);
    EXPECT_EQ(App().GetDocument()->GetPathName(), elsewhere);

    // Their file opened again and changed once more: Overwrite replaces it.
    ASSERT_TRUE(App().OpenDocumentFile(path));
    ASSERT_EQ(FirstStateName(), "Theirs");
    App().GetDocument()->SetModifiedFlag(true);
    WriteAsAnotherProgram(path, kDecoy);
    {
        gui::ModalWatcher watcher([](QWidget* modal) { gui::PressButton(modal, "Overwrite"); });
        PressSave();
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].text, question);
    }
    EXPECT_EQ(Text(ReadAll(path)), kTheirs);
    EXPECT_FALSE(App().GetDocument()->IsModified());

    // The document's own save is no change: the next Save asks nothing.
    App().GetDocument()->SetModifiedFlag(true);
    PressSave();
    EXPECT_EQ(mUnexpected->Seen().size(), 0u);
    EXPECT_FALSE(App().GetDocument()->IsModified());
}

TEST_F(DiskChange, AFileRewrittenWithTheSameBytesIsNoChange)
{
    const QString path = WriteMachineFile("x.stm", kMine);
    Start({path});
    App().GetDocument()->SetModifiedFlag(true);
    WriteAsAnotherProgram(path, kMine);
    PressSave();
    EXPECT_EQ(mUnexpected->Seen().size(), 0u);
    EXPECT_FALSE(App().GetDocument()->IsModified());
}

// A clean document whose file another program changed offers to reload it.
TEST_F(DiskChange, ACleanDocumentOffersToReloadAFileChangedOnDisk)
{
    const QString path = WriteMachineFile("x.stm", kMine);
    Start({path});
    ASSERT_EQ(FirstStateName(), "Mine");

    gui::ModalWatcher watcher([](QWidget* modal) { gui::PressButton(modal, "Reload"); });
    WriteAsAnotherProgram(path, kTheirs);
    EXPECT_TRUE(QTest::qWaitFor([] { return FirstStateName() == "Theirs"; }));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, "The file x.stm has been changed by another program. Reload it?");
    EXPECT_EQ(watcher.Seen()[0].buttons, (QStringList{"Reload", "Ignore"}));
    EXPECT_EQ(App().GetDocument()->GetPathName(), path);
    EXPECT_FALSE(App().GetDocument()->IsModified());
}

TEST_F(DiskChange, IgnoreKeepsTheDocumentAndADocumentWithEditsIsNotOffered)
{
    const QString path = WriteMachineFile("x.stm", kMine);
    Start({path});
    {
        gui::ModalWatcher watcher([](QWidget* modal) { gui::PressButton(modal, "Ignore"); });
        WriteAsAnotherProgram(path, kTheirs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen().empty(); }));
        gui::Settle(300);
        EXPECT_EQ(watcher.Seen().size(), 1u);
    }
    EXPECT_EQ(FirstStateName(), "Mine");

    // With edits the user's work stands; Save will ask.
    App().GetDocument()->SetModifiedFlag(true);
    WriteAsAnotherProgram(path, kDecoy);
    gui::Settle(300);
    EXPECT_EQ(mUnexpected->Seen().size(), 0u);
    EXPECT_EQ(FirstStateName(), "Mine");
}

// A file read in part is not the document's file: Save asks for a name, in
// that file's own folder.
TEST_F(DiskChange, SaveAfterAPartialReadSuggestsTheFilesOwnFolder)
{
    ASSERT_TRUE(QDir(mFolder.path()).mkpath("sub"));
    const QString path = WriteMachineFile("sub/part.stm", "<states>\nA\n</states>\n<state>\nA\nx\n</state>\n");
    {
        gui::ModalWatcher watcher([](QWidget* modal) { gui::PressButton(modal, "OK"); });
        Start({QDir::current().relativeFilePath(path)});
        ASSERT_EQ(watcher.Seen().size(), 1u);
    }
    QString folder;
    QStringList chosen;
    gui::ModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        chosen = dialog->selectedFiles();
        dialog->reject();
    });
    PressSave();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(folder, QFileInfo(path).absolutePath());
    EXPECT_EQ(chosen, QStringList{QFileInfo(path).absoluteFilePath()});
}

// "\xff.stm" from the command line: the toolkit would call it "\uFFFD.stm",
// another file. That file's own bytes open, and Save never writes the other.
TEST_F(DiskChange, ACommandLineNameThatIsNotUtf8OpensItsOwnFileAndSaveAsksForAName)
{
    const std::string raw = QFile::encodeName(mFolder.path()).toStdString() + "/\xff.stm";
    std::ofstream(raw, std::ios::binary) << "<states>\r\nMine\r\n</states>\r\n<state>\r\nMine\r\n1\r\n</state>\r\n";
    const QString other = WriteMachineFile(QString::fromUtf8("\xef\xbf\xbd.stm"), kTheirs);
    const QString lossy = QFile::decodeName(QByteArray::fromStdString(raw));
    ASSERT_EQ(lossy, other);

    App().SetFirstFileRawName(raw);
    CMainFrame& frame = Start({lossy});
    EXPECT_EQ(FirstStateName(), "Mine");
    EXPECT_TRUE(App().GetDocument()->GetPathName().isEmpty());
    EXPECT_EQ(App().GetDocument()->GetTitle(), "\\xff.stm (name not UTF-8)");
    EXPECT_EQ(frame.statusBar()->currentMessage(),
              "The name " + QString::fromStdString(QFile::encodeName(mFolder.path()).toStdString()) +
                  "/\\xff.stm is not valid UTF-8: the file was opened, and Save asks for a new name.");

    gui::ModalWatcher watcher([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    PressSave();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].className, "QFileDialog");
    EXPECT_EQ(Text(ReadAll(other)), kTheirs);
}

// The file dialog, a drop or a recent file can only spell such a name as the
// other file's: nothing is opened in its place.
TEST_F(DiskChange, ANameThatStandsForAnotherFileIsNotOpened)
{
    Start();
    const std::string raw = QFile::encodeName(mFolder.path()).toStdString() + "/\xff.stm";
    std::ofstream(raw, std::ios::binary) << "<states>\r\nMine\r\n</states>\r\n<state>\r\nMine\r\n1\r\n</state>\r\n";
    const QString other = WriteMachineFile(QString::fromUtf8("\xef\xbf\xbd.stm"), kTheirs);

    gui::ModalWatcher watcher([](QWidget* modal) { gui::PressButton(modal, "OK"); });
    EXPECT_FALSE(App().OpenDocumentFile(other));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(watcher.Seen()[0].text.startsWith("Cannot open file " + other + ":\nits name is not valid UTF-8"))
        << watcher.Seen()[0].text.toStdString();
    EXPECT_EQ(FirstStateName(), "");
    EXPECT_EQ(App().GetDocument()->GetTitle(), "Untitled");
}

// A damaged recent-files list in the settings: its entries that cannot be
// paths are left out, with a word in the status bar.
TEST_F(DiskChange, DamagedRecentFileEntriesAreIgnoredWithAMessage)
{
    const QString kept = WriteMachineFile("kept.stm", kMine);
    {
        QSettings settings;
        settings.setValue("Recent File List/File1", QString(100000, 'a'));
        settings.setValue("Recent File List/File2", kept);
    }
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.statusBar()->currentMessage(),
              "Damaged entries of the recent files in the settings were ignored (1).");
    QMenu* file = gui::FindMenu(frame, "&File");
    ASSERT_NE(file, nullptr);
    QStringList entries;
    for (const QAction* action : file->actions())
        if (action->isVisible() && action->text().startsWith('&') && action->text().at(1).isDigit())
            entries << action->text();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].endsWith("kept.stm")) << entries[0].toStdString();
}
