// Paths that are not plain machine files, through the editor's open and
// save: a box says what is wrong, the editor keeps running, and no file is
// replaced by less than it held.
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
#include <QStatusBar>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace
{

// Qt keeps the marker "[*]" in windowTitle() and draws it according to the modified flag.
// Resolving it here the same way lets one string comparison check both the name and the flag.
QString Title(const CMainFrame& frame)
{
    QString title = frame.windowTitle();
    return title.replace("[*]", frame.isWindowModified() ? "*" : "");
}

CStateMachineDoc& Document(const CMainFrame& frame)
{
    return *frame.GetTreeView()->GetDocument();
}

// Major number 1 is the Linux memory devices, and the minor picks one: the tests pass 5 for zero,
// 7 for full and 3 for a null device. Making a device node needs privileges; without them the
// expectation fails and prints the system's reason, but the path is still returned.
QString Device(const QString& path, unsigned minor)
{
    EXPECT_EQ(mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)), 0) << std::strerror(errno);
    return path;
}

// Nothing in these tests opens the other end, so a plain blocking open of this pipe would hang the
// editor instead of failing.
QString Fifo(const QString& path)
{
    EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    return path;
}

// One kind of path that must be refused. The path is built by a function because the table
// outlives the tests, while the folder belongs to the fixture object of the running test.
struct OpenCase
{
    const char* name;
    std::function<QString(const EditorTest&)> make;
    // The box's text after "Cannot open file PATH:\n".
    const char* reason;
};

// Makes PathOf public, so that the lambdas of the table below, which are not members, can call it.
class EditorBadPaths : public EditorTest
{
public:
    using EditorTest::PathOf;
    using EditorTest::WriteMachineFile;
};

// The lambdas cast the fixture down to EditorBadPaths without a check, so the table may be used
// only from tests of that class. A new row is picked up by both tests that loop over the table.
const OpenCase kOpenCases[] = {
    {"Folder",
     [](const EditorTest& t) {
         const QString path = static_cast<const EditorBadPaths&>(t).PathOf("folder.stm");
         QDir().mkdir(path);
         return path;
     },
     "it is a folder."},
    {"Pipe", [](const EditorTest& t) { return Fifo(static_cast<const EditorBadPaths&>(t).PathOf("pipe.stm")); },
     "it is not a regular file."},
    {"EndlessDevice",
     [](const EditorTest& t) { return Device(static_cast<const EditorBadPaths&>(t).PathOf("zero"), 5); },
     "it is not a regular file."},
    {"FullDevice", [](const EditorTest& t) { return Device(static_cast<const EditorBadPaths&>(t).PathOf("full"), 7); },
     "it is not a regular file."},
    // Sparse: no disk space, and neither the trust check nor the reader
    // reads it.
    {"LargerThanOneGiB",
     [](const EditorTest& t) {
         const QString path = static_cast<const EditorBadPaths&>(t).PathOf("huge.stm");
         QFile file(path);
         file.open(QIODevice::WriteOnly);
         // 1 << 31 is 2147483648 bytes, 2 GiB and so twice the limit named in the reason. The
         // shift is done in qint64 because that value does not fit a 32-bit int.
         file.resize(qint64(1) << 31);
         return path;
     },
     "it is larger than 1 GiB."},
};

} // namespace

// Starts a fresh editor for each row with the path as its argument. The document must end up
// without a path, so that the refused one does not become the target of a later save.
TEST_F(EditorBadPaths, AFileThatCannotBeOpenedIsNamedAndTheEditorStartsUntitled)
{
    for (const OpenCase& c : kOpenCases)
    {
        SCOPED_TRACE(c.name);
        const QString path = c.make(*this);
        // Made before Start, since the box already appears while the editor starts.
        gui::ModalWatcher watcher;
        CMainFrame& frame = Start({path});
        // An assertion rather than an expectation: the lines below index the first box, which must
        // exist.
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].title, "Mallowick");
        EXPECT_EQ(watcher.Seen()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(watcher.Seen()[0].text, "Cannot open file " + path + ":\n" + c.reason);
        EXPECT_EQ(Title(frame), "Untitled - Mallowick");
        EXPECT_EQ(Document(frame).GetPathName(), QString());
        App().CloseEditor();
    }
}

// One editor takes all the rows in turn, so damage done by one refused file would also show in the
// rows after it. The tree's lines are recorded up front and compared after each attempt.
TEST_F(EditorBadPaths, OpeningAFileThatCannotBeReadKeepsTheOpenMachine)
{
    const QString worked = WriteMachineFile("worked.stm", kWorkedExample);
    CMainFrame& frame = Start({worked});
    const QStringList tree = gui::TreeLines(*frame.GetTreeView());
    for (const OpenCase& c : kOpenCases)
    {
        SCOPED_TRACE(c.name);
        // Can be made under the same name as in the test before, because each test gets a fixture
        // object of its own and with it another folder.
        const QString path = c.make(*this);
        gui::ModalWatcher watcher;
        // What File > Open hands over once its dialog has a name.
        EXPECT_FALSE(App().OpenDocumentFile(path));
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].text, "Cannot open file " + path + ":\n" + c.reason);
        EXPECT_EQ(Title(frame), "worked.stm - Mallowick");
        EXPECT_EQ(gui::TreeLines(*frame.GetTreeView()), tree);
    }
}

TEST_F(EditorBadPaths, AMissingFileOrADanglingLinkSaysSaveWillCreateIt)
{
    // The first argument is what the link points to. No gone.stm is made, so the link dangles
    // until the save.
    QFile::link(PathOf("gone.stm"), PathOf("link.stm"));
    for (const QString& name : {QString("missing.stm"), QString("link.stm")})
    {
        gui::ModalWatcher watcher;
        CMainFrame& frame = Start({PathOf(name)});
        EXPECT_TRUE(watcher.Seen().empty());
        EXPECT_EQ(Title(frame), name + " - Mallowick");
        EXPECT_EQ(frame.statusBar()->currentMessage(), PathOf(name) + " does not exist yet; Save will create it.");
        QTest::keyClick(frame.GetTreeView(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(watcher.Seen().empty());
        App().CloseEditor();
    }
    // An untouched new document is saved as an empty state list, with CRLF line ends.
    EXPECT_EQ(ReadAll(PathOf("missing.stm")), QByteArray("<states>\r\n</states>\r\n"));
    // The save has to go through the link: gone.stm comes into being and link.stm stays a link.
    // Moving a finished file onto the link's own name would replace the link and fail here.
    EXPECT_TRUE(QFileInfo(PathOf("link.stm")).isSymLink());
    EXPECT_EQ(ReadAll(PathOf("gone.stm")), QByteArray("<states>\r\n</states>\r\n"));
}

TEST_F(EditorBadPaths, SavingOverSomethingThatIsNotAFileSaysWhyAndReplacesNothing)
{
    const QString worked = WriteMachineFile("worked.stm", kWorkedExample);
    const QByteArray before = ReadAll(worked);
    CMainFrame& frame = Start({worked});
    // Sets the flag by hand, so that the loop can tell that a failed save does not clear it.
    Document(frame).SetModifiedFlag();
    QDir().mkdir(PathOf("folder.stm"));
    const struct
    {
        QString target;
        QString reason;
    } rows[] = {
        {PathOf("folder.stm"), "it is a folder."},
        {Fifo(PathOf("pipe.stm")), "it is a pipe that no program reads from."},
        {Device(PathOf("full"), 7), QString::fromLocal8Bit(std::strerror(ENOSPC)) + "."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.target.toStdString());
        gui::ModalWatcher watcher([](QWidget* box) { gui::PressButton(box, "OK"); });
        EXPECT_FALSE(Document(frame).DoSave(&frame, row.target));
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].text, "Cannot write file " + row.target + ":\n" + row.reason);
        // A failed save under another name must leave the document attached to the file it came
        // from.
        EXPECT_EQ(Document(frame).GetPathName(), worked);
        EXPECT_TRUE(Document(frame).IsModified());
    }
    EXPECT_TRUE(fs::is_directory(PathOf("folder.stm").toStdString()));
    EXPECT_TRUE(fs::is_fifo(PathOf("pipe.stm").toStdString()));
    EXPECT_TRUE(fs::is_character_file(PathOf("full").toStdString()));
    EXPECT_EQ(ReadAll(worked), before);
    // Hidden and System make the listing include dot files, pipes and devices, so a temporary file
    // left behind by a failed save would show up. folder.stm is absent because directories are not
    // asked for.
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"full", "pipe.stm", "worked.stm"}));

    // A device that takes everything (like /dev/null) is written into and
    // stays a device.
    const QString sink = Device(PathOf("sink"), 3);
    gui::ModalWatcher none;
    EXPECT_TRUE(Document(frame).DoSave(&frame, sink));
    EXPECT_TRUE(none.Seen().empty());
    EXPECT_TRUE(fs::is_character_file(sink.toStdString()));
}

TEST_F(EditorBadPaths, AFileReadInPartIsNotSavedOverTheOriginal)
{
    // Line 16 names a state that does not exist: an action and two
    // transitions after it would be lost by a save.
    const QString path = WriteMachineFile("damaged.stm", "<states>\nA\nB\n</states>\n<state>\nA\n1\n</state>\n"
                                                         "<state>\nB\n2\n<trans>\n<\nNowhere\n1\n"
                                                         "<enter_action>\nAdd\n1\n<trans>\n>\nA\n5\n</state>\n");
    const QByteArray before = ReadAll(path);
    // Held by pointer so that it can be ended by hand before the next watchers are made, while the
    // frame lives on.
    auto warning = std::make_unique<gui::ModalWatcher>();
    CMainFrame& frame = Start({path});
    ASSERT_EQ(warning->Seen().size(), 1u);
    EXPECT_EQ(warning->Seen()[0].text,
              path + " could not be read completely: the transition's target names no state at line 14 "
                     "(\"Nowhere\").\nWhat was read before that is kept. The document is not saved to the file "
                     "unless you choose it again with Save As.");
    EXPECT_EQ(Title(frame), "damaged.stm (read in part) - Mallowick");
    EXPECT_FALSE(Document(frame).IsModified());
    // The empty path is what protects the original: Save has no file to write to and must ask for
    // one.
    EXPECT_EQ(Document(frame).GetPathName(), QString());
    warning.reset();

    // Save asks for a name, offering the original; cancelling writes nothing.
    {
        QString offered;
        gui::ModalWatcher cancel([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Read before the dialog is rejected; value(0) gives an empty string if nothing is
            // selected, which then fails the comparison below.
            offered = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        QTest::keyClick(frame.GetTreeView(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(cancel.Seen().size(), 1u);
        EXPECT_EQ(cancel.Seen()[0].className, "QFileDialog");
        EXPECT_EQ(offered, path);
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Title(frame), "damaged.stm (read in part) - Mallowick");

    // Another name saves what was read there, and the document becomes it.
    frame.activateWindow();
    // Keyboard shortcuts act in the active window, and the dialog just closed had taken that role.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    gui::ModalWatcher choose([&](QWidget* modal) { gui::ChooseFile(modal, PathOf("rescued.stm")); });
    QTest::keyClick(frame.GetTreeView(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(choose.Seen().size(), 1u);
    EXPECT_EQ(Title(frame), "rescued.stm - Mallowick");
    // The input had bare LF line ends, while the saved file has CRLF, so this is the document
    // written anew and not a copy of the original.
    EXPECT_TRUE(ReadAll(PathOf("rescued.stm")).startsWith("<states>\r\nA\r\nB\r\n</states>\r\n"));
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(EditorBadPaths, RandomBytesOpenAsAnEmptyMachineReadInPart)
{
    QFile file(PathOf("noise.stm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray noise;
    // A fixed formula gives the same bytes on each run, beginning 13, 252, 235. As 7919 is odd,
    // 256 steps in a row yield 256 different values, so the 4096 bytes hold each byte value 16
    // times, zero included.
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 7919 + 13) & 0xFF);
    file.write(noise);
    file.close();
    gui::ModalWatcher watcher;
    CMainFrame& frame = Start({PathOf("noise.stm")});
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(watcher.Seen()[0].text.contains("does not begin with")) << watcher.Seen()[0].text.toStdString();
    EXPECT_EQ(Title(frame), "noise.stm (read in part) - Mallowick");
    EXPECT_EQ(ReadAll(PathOf("noise.stm")), noise);
}

TEST_F(EditorBadPaths, ABlockWhoseNameDiffersIsNotedAndTheFileStaysTheDocuments)
{
    const QString path = WriteMachineFile(
        "named.stm", "<states>\nIdle\nCounting\n</states>\n<state>\nIdle\n0\n</state>\n<state>\nDone\n4\n</state>\n");
    gui::ModalWatcher watcher;
    CMainFrame& frame = Start({path});
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text,
              path + " was read, but:\nline 10: the block named \"Done\" is read into state \"Counting\"");
    EXPECT_EQ(Title(frame), "named.stm - Mallowick");
    EXPECT_EQ(Document(frame).GetStateMachine()->GetStates()[1]->GetInitialValue(), 4.0f);
}

TEST_F(EditorBadPaths, EscapeCodesOfAFileAreShownEscapedInTheBox)
{
    const QString path =
        WriteMachineFile("odd.stm", "<states> A </states>\n<state> A 0 <trans> \x1b[2J A 1 </state>\n");
    gui::ModalWatcher watcher;
    Start({path});
    ASSERT_EQ(watcher.Seen().size(), 1u);
    // Looks for the escape spelled out as a backslash and "x1b"; the next check makes sure the raw
    // control byte is not in the text as well.
    EXPECT_TRUE(watcher.Seen()[0].text.contains("(\"\\x1b[2J\")")) << watcher.Seen()[0].text.toStdString();
    EXPECT_FALSE(watcher.Seen()[0].text.contains('\x1b'));
}

TEST_F(EditorBadPaths, AScriptErrorBoxEndsWithTheException)
{
    const QString script = "from ZEPHRAN import *\nclass Act(PythonScriptedAction):\n    def execute(self):\n"
                           "        raise ValueError('boom from the action')\n";
    const QString path = WriteMachineFile(
        "act.stm", QString("<states>\nA\n</states>\n<state>\nA\n0\n<iterate_action>\nPython\nAct\n%1\n%2</state>\n")
                       .arg(script.size() + 1)
                       .arg(script));
    CMainFrame& frame = Start({path});
    gui::ModalWatcher watcher;
    gui::ClickMenuItem(frame, "Machine", "Advance");
    gui::Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, "Script Error!\n\nAct: line 4 (execute)\nValueError: boom from the action");
}

// Root may read and write any file, so these run the test program again as
// a user without privileges, where the file modes hold.
TEST_F(EditorBadPaths, ReadOnlyAndUnreadableFilesAsAUserWithoutPrivileges)
{
    if (geteuid() == 0)
    {
        // Resolved here because setpriv would be handed the link itself otherwise, and
        // /proc/self/exe would by then lead to setpriv.
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        // Selects this same test in the new process. There the effective user is no longer root,
        // so it passes over this branch and runs the checks below.
        const std::string filter = "--gtest_filter=EditorBadPaths.ReadOnlyAndUnreadableFilesAsAUserWithoutPrivileges";
        char log[] = "/tmp/mallowick-unprivileged-XXXXXX";
        const int logFile = mkstemp(log);
        ASSERT_GE(logFile, 0);
        const pid_t child = fork();
        // The child replaces itself at once. If execl returns, it has failed, and _exit ends the
        // child without running the exit handlers inherited from the test program.
        if (child == 0)
        {
            dup2(logFile, 1);
            dup2(logFile, 2);
            // The runtime folder of this process belongs to root.
            unsetenv("XDG_RUNTIME_DIR");
            execl("/usr/bin/setpriv", "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", self.c_str(),
                  filter.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(logFile);
        const QByteArray output = ReadAll(log);
        unlink(log);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << output.toStdString();
        // A run whose filter matches no test also exits with 0, so the output must show that one
        // test really passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    const QString readOnly = WriteMachineFile("readonly.stm", kWorkedExample);
    const QByteArray before = ReadAll(readOnly);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString unreadable = WriteMachineFile("unreadable.stm", kWorkedExample);
    // With no permission bits left, even the owner is refused, which gives the EACCES text
    // expected below.
    QFile::setPermissions(unreadable, QFileDevice::Permissions());

    {
        gui::ModalWatcher watcher;
        CMainFrame& frame = Start({unreadable});
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].text,
                  "Cannot open file " + unreadable + ":\n" + QString::fromLocal8Bit(std::strerror(EACCES)) + ".");
        EXPECT_EQ(Title(frame), "Untitled - Mallowick");
        App().CloseEditor();
    }

    gui::ModalWatcher opened;
    CMainFrame& frame = Start({readOnly});
    // Opening a read-only file is no error and shows no box; the refusal comes with the save.
    EXPECT_TRUE(opened.Seen().empty());
    Document(frame).SetModifiedFlag();
    gui::ModalWatcher refused([](QWidget* box) { gui::PressButton(box, "OK"); });
    QTest::keyClick(frame.GetTreeView(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(refused.Seen().size(), 1u);
    EXPECT_EQ(refused.Seen()[0].text, readOnly + " is read-only.");
    EXPECT_TRUE(Document(frame).IsModified());
    // Both the content and the mode must survive: a save that wrote a new file over the old name
    // could get past the missing write bit, since that needs rights on the folder only.
    EXPECT_EQ(ReadAll(readOnly), before);
    EXPECT_FALSE(QFileInfo(readOnly).isWritable());
}
