// The editor's start-up as the program runs it: the window does not wait for
// the interpreter unless the file it opens holds scripts, and the trace plot's
// library is loaded only when the plot is first shown. Each case runs in a
// program of its own, as each starts from a fresh start-up.
#include "app/commands.h"
#include "app/mainframe.h"
#include "app/dialogs/scripteditormodule.h"
#include "app/dialogs/scriptitemdialogs.h"
#include "app/mallowickapp.h"
#include "app/panes/tracepane.h"
#include "app/python/pythonloader.h"
#include "app/rastericon.h"
#include "app/panes/traceplotmodule.h"
#include "app/pipeline/layoutqueue.h"
#include "app/simulation/simulationcontroller.h"
#include "app/statemachinedoc.h"
#include "app/trust/scripttrust.h"
#include "model/scriptholder.h"
#include "model/state.h"
#include "model/transition.h"
#include "model/statemachine.h"
#include "tests/offscreensession.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <memory>
#include <thread>

namespace
{

CMallowickApp* theApp = nullptr;

// Whether a library whose file name contains name is mapped into this
// process.
bool Mapped(const QString& name)
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return QString::fromUtf8(maps.readAll()).contains(name);
}

// An example copied to dir, trusted to run its scripts.
QString TrustedCopy(const QTemporaryDir& dir, const QString& example)
{
    const QString path = dir.filePath(example);
    QFile::copy(QStringLiteral(MALLOWICK_EXAMPLES_DIR "/") + example, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    TrustSavedFile(path, file.readAll().toStdString());
    return path;
}

bool HoldsAScriptedTransition(const CStateMachineDoc& doc)
{
    for (const auto& state : doc.GetStateMachine()->GetStates())
        for (const auto& transition : state->GetTransitions())
            if (dynamic_cast<const cScriptHolder*>(transition.get()) != nullptr)
                return true;
    return false;
}

// The first test of the program: the interpreter has not been started yet.
TEST(Startup, MachineWithoutScriptsIsShownBeforeTheInterpreterStarts)
{
    ASSERT_FALSE(theApp->IsScriptEngineStarted());
    ASSERT_TRUE(theApp->OpenEditor({QStringLiteral(MALLOWICK_EXAMPLES_DIR "/counter.stm")}));
    EXPECT_FALSE(theApp->IsScriptEngineStarted());
    EXPECT_FALSE(theApp->GetDocument()->GetStateMachine()->GetStates().empty());
    // The Python scripting, the interpreter and Boost.Python are loaded only
    // with the interpreter's start.
    EXPECT_FALSE(Mapped("libmallowick_python"));
    EXPECT_FALSE(Mapped("libpython3"));
    EXPECT_FALSE(Mapped("libboost_python"));
    // Once the window has been painted.
    EXPECT_TRUE(QTest::qWaitFor([] { return theApp->IsScriptEngineStarted(); }, 60'000));
    EXPECT_TRUE(Mapped("libmallowick_python"));
    EXPECT_TRUE(Mapped("libpython3"));
    EXPECT_NE(LoadedPythonScripts(), nullptr);
    EXPECT_TRUE(LoadedPythonScripts()->IsRunning());
    EXPECT_TRUE(theApp->GetMainFrame()->isVisible());
    EXPECT_FALSE(Mapped("libQt6Charts"));
    EXPECT_FALSE(Mapped("mallowick_traceplot"));
    // The toolbar's icons are pictures drawn at build time: no SVG renderer.
    EXPECT_FALSE(Mapped("libqsvgicon"));
    // Nor did any of the style's own icons, none of which is shown, ask the
    // image format plugins.
    EXPECT_FALSE(Mapped("/imageformats/"));
    // The script editor and Scintilla are loaded only when a script is edited.
    EXPECT_FALSE(Mapped("libqscintilla2"));
    EXPECT_FALSE(Mapped("mallowick_scripteditor"));

    SetPlotModuleFolder(MALLOWICK_PLOT_MODULE_DIR);
    theApp->GetMainFrame()->GetTracePane()->show();
    EXPECT_NE(theApp->GetMainFrame()->GetTracePane()->findChild<QWidget*>("traceplot"), nullptr);
    EXPECT_TRUE(Mapped("libQt6Charts"));
    theApp->CloseEditor();
}

TEST(Startup, AMissingPlotLibrarySaysSoInThePaneAndKeepsTheTable)
{
    const QTemporaryDir empty;
    SetPlotModuleFolder(empty.path());
    ASSERT_TRUE(theApp->OpenEditor({QStringLiteral(MALLOWICK_EXAMPLES_DIR "/counter.stm")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp->GetMainFrame()->isVisible(); }, 60'000));
    CTracePane& pane = *theApp->GetMainFrame()->GetTracePane();
    pane.show();
    EXPECT_EQ(pane.findChild<QWidget*>("traceplot"), nullptr);
    const auto* missing = pane.findChild<QLabel*>("traceplotmissing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->text().startsWith("The trace plot cannot be shown: ")) << missing->text().toStdString();
    EXPECT_TRUE(missing->text().contains("libmallowick_traceplot.so")) << missing->text().toStdString();
    EXPECT_TRUE(pane.GetTable()->isVisible());
    theApp->CloseEditor();
}

// The Advance button's picture at the toolbar's size and at twice that,
// and greyed when the command is disabled.
TEST(Startup, TheToolbarIconsArePicturesAtEachSizeAndGreyWhenDisabled)
{
    ASSERT_TRUE(theApp->OpenEditor({}));
    const QAction* advance = theApp->GetMainFrame()->GetCommandAction(cmd::ID_MACHINE_ADVANCE);
    ASSERT_NE(advance, nullptr);
    const QIcon icon = advance->icon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    const QColor blue(0x15, 0x65, 0xc0);
    for (const int size : {16, 32})
    {
        const QImage normal = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(normal.size(), QSize(size, size));
        // Inside the triangle, away from its edges.
        const QPoint inside(size / 4, size / 2);
        EXPECT_EQ(normal.pixelColor(inside), blue) << size;
        const QImage disabled = icon.pixmap(QSize(size, size), QIcon::Disabled).toImage();
        EXPECT_EQ(disabled.size(), QSize(size, size));
        EXPECT_NE(disabled.pixelColor(inside), blue) << size;
        EXPECT_GT(disabled.pixelColor(inside).alpha(), 0) << size;
    }
    // Asked for a size between, the smaller picture that covers it is
    // scaled down, never cut.
    EXPECT_EQ(icon.actualSize(QSize(24, 24)), QSize(24, 24));
    EXPECT_EQ(icon.pixmap(QSize(24, 24)).size(), QSize(24, 24));
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));
    theApp->CloseEditor();
}

// The style's own icons, made when first wanted, are the style's.
// Pictures read ahead on another thread are each icon's own, at each size.
TEST(Startup, IconsReadAheadAreTheIconsOwnPictures)
{
    std::thread ahead(ReadRasterIconsAhead);
    ahead.join();
    for (const char* name : {"advance", "run", "undo"})
        for (const int size : {16, 32})
        {
            const QImage expected =
                QImage(QStringLiteral(":/mallowick/%1x%1/%2.png").arg(size).arg(QLatin1String(name)))
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_FALSE(expected.isNull()) << name;
            const QImage shown = RasterIcon(name)
                                     .pixmap(QSize(size, size))
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(shown, expected) << name << " at " << size;
        }
}

TEST(Startup, TheStylesIconsArePaintedAsTheStyleDrawsThem)
{
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(
        QApplication::style()->name().isEmpty() ? QStringLiteral("fusion") : QApplication::style()->name()));
    ASSERT_NE(plain, nullptr);
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarNormalButton, QStyle::SP_ToolBarHorizontalExtensionButton,
          QStyle::SP_MessageBoxWarning})
    {
        const QIcon deferred = QApplication::style()->standardIcon(icon);
        const QIcon made = plain->standardIcon(icon);
        EXPECT_FALSE(deferred.isNull()) << icon;
        EXPECT_EQ(deferred.availableSizes(), made.availableSizes()) << icon;
        EXPECT_EQ(deferred.actualSize(QSize(16, 16)), made.actualSize(QSize(16, 16))) << icon;
        EXPECT_EQ(deferred.pixmap(16).toImage(), made.pixmap(16).toImage()) << icon;
        EXPECT_EQ(deferred.pixmap(16, QIcon::Disabled).toImage(), made.pixmap(16, QIcon::Disabled).toImage()) << icon;
    }
    // A pane's title buttons, shown floating, carry their icons.
    ASSERT_TRUE(theApp->OpenEditor({}));
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp->GetMainFrame()->isVisible(); }, 60'000));
    CTracePane& pane = *theApp->GetMainFrame()->GetTracePane();
    pane.setFloating(true);
    pane.show();
    const QList<QAbstractButton*> buttons = pane.findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(buttons.isEmpty());
    for (const QAbstractButton* button : buttons)
        EXPECT_FALSE(button->icon().pixmap(16).isNull()) << button->objectName().toStdString();
    theApp->CloseEditor();
}

TEST(Startup, FileWithScriptsIsReadWithTheInterpreterStarted)
{
    const QTemporaryDir dir;
    const QString path = TrustedCopy(dir, "thermostat.stm");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(Mapped("libpython3"));
    ASSERT_TRUE(theApp->OpenEditor({path}));
    EXPECT_TRUE(theApp->IsScriptEngineStarted());
    EXPECT_TRUE(Mapped("libmallowick_python"));
    EXPECT_TRUE(Mapped("libpython3"));
    EXPECT_TRUE(HoldsAScriptedTransition(*theApp->GetDocument()));
    theApp->CloseEditor();
}

// Without the Python scripting's library a file with scripts says why its
// scripts cannot run, and is left as it was; a machine without scripts still
// opens, steps and saves.
TEST(Startup, AMissingPythonLibrarySaysSoAndMachinesWithoutScriptsStillWork)
{
    const QTemporaryDir empty;
    SetPythonModuleFolder(empty.path().toStdString());
    QString said;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&said] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        {
            said += box->text();
            box->accept();
        }
    });
    reader.start(10);

    const QTemporaryDir dir;
    const QString scripted = TrustedCopy(dir, "thermostat.stm");
    ASSERT_FALSE(scripted.isEmpty());
    QFile original(scripted);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    ASSERT_TRUE(theApp->OpenEditor({scripted}));
    EXPECT_TRUE(QTest::qWaitFor([&said] { return !said.isEmpty(); }, 60'000));
    EXPECT_TRUE(said.contains("the script cannot run: no script engine is available")) << said.toStdString();
    EXPECT_TRUE(said.contains("The Python scripting cannot be loaded: ")) << said.toStdString();
    EXPECT_TRUE(said.contains("libmallowick_python.so")) << said.toStdString();
    EXPECT_FALSE(HoldsAScriptedTransition(*theApp->GetDocument()));
    EXPECT_FALSE(Mapped("libpython3"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
    original.close();
    theApp->CloseEditor();

    said.clear();
    const QString plain = dir.filePath("counter.stm");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MALLOWICK_EXAMPLES_DIR "/counter.stm"), plain));
    ASSERT_TRUE(theApp->OpenEditor({plain}));
    EXPECT_TRUE(QTest::qWaitFor([] { return theApp->IsScriptEngineStarted(); }, 60'000));
    CSimulationController& simulation = *theApp->GetMainFrame()->GetSimulation();
    const float first = theApp->GetDocument()->GetStateMachine()->GetStates().front()->GetValue();
    simulation.Advance();
    EXPECT_TRUE(QTest::qWaitFor([&simulation] { return !simulation.IsBusy(); }, 60'000));
    const float stepped = theApp->GetDocument()->GetStateMachine()->GetStates().front()->GetValue();
    EXPECT_NE(stepped, first);
    const QString saved = dir.filePath("saved.stm");
    EXPECT_TRUE(theApp->GetDocument()->OnSaveDocument(saved));
    cStateMachine reread;
    std::ifstream in(saved.toStdString(), std::ios::binary);
    EXPECT_TRUE(reread.Load(in));
    EXPECT_EQ(reread.GetStates().size(), theApp->GetDocument()->GetStateMachine()->GetStates().size());
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_FALSE(Mapped("libpython3"));
    EXPECT_EQ(LoadedPythonScripts(), nullptr);
    theApp->CloseEditor();
}

// The program's own start with a file that holds scripts: the interpreter
// starts on the stepping thread while the window is built, and the window's
// steps then run the file's scripts.
TEST(Startup, AFirstFileWithScriptsIsReadAndSteppedWithTheInterpreterStartedMeanwhile)
{
    const QTemporaryDir dir;
    const QString path = TrustedCopy(dir, "thermostat.stm");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(Mapped("libpython3"));
    ASSERT_TRUE(theApp->InitInstance({path}));
    EXPECT_TRUE(theApp->IsScriptEngineStarted());
    EXPECT_TRUE(Mapped("libmallowick_python"));
    ASSERT_TRUE(HoldsAScriptedTransition(*theApp->GetDocument()));
    const cStateMachine& machine = *theApp->GetDocument()->GetStateMachine();
    CSimulationController& simulation = *theApp->GetMainFrame()->GetSimulation();
    // The fourth step cools the room below 19 degrees, and the scripted
    // transition takes its temperature into Heating.
    for (int step = 0; step < 4; ++step)
    {
        simulation.Advance();
        ASSERT_TRUE(QTest::qWaitFor([&simulation] { return !simulation.IsBusy(); }, 60'000));
    }
    ASSERT_NE(machine.GetCurrentState(), nullptr);
    EXPECT_EQ(machine.GetCurrentState()->GetName(), "Heating");
    EXPECT_EQ(machine.GetCurrentState()->GetValue(), 18.5F);
    theApp->CloseEditor();
}

// The program's own start with a file without scripts: its machine is read
// on the stepping thread while the window is built, and the window shows what
// a read of its own gives: what was read before a damaged line, the warning
// naming the line, the title of a file read in part.
TEST(Startup, AFirstFileWithoutScriptsIsReadMeanwhileAsTheWindowReadsIt)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("damaged.stm");
    {
        std::ofstream file(path.toStdString(), std::ios::binary);
        file << "<states>\nA\nB\n</states>\n<state>\nA\n1\n</state>\n<state>\nB\n2\n<trans>\n<\nNowhere\n1\n"
                "<enter_action>\nAdd\n1\n</state>\n";
    }
    QString warning;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&warning] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        {
            warning = box->text();
            box->accept();
        }
    });
    watch.start(10);
    ASSERT_TRUE(theApp->InitInstance({path}));
    ASSERT_TRUE(QTest::qWaitFor([&warning] { return !warning.isEmpty(); }, 60'000));
    EXPECT_EQ(warning, path + " could not be read completely: the transition's target names no state at line 14 "
                              "(\"Nowhere\").\nWhat was read before that is kept. The document is not saved to the "
                              "file unless you choose it again with Save As.");
    const CStateMachineDoc& document = *theApp->GetDocument();
    EXPECT_EQ(document.GetTitle(), "damaged.stm (read in part)");
    const auto& states = document.GetStateMachine()->GetStates();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1]->GetName(), "B");
    EXPECT_TRUE(states[1]->GetTransitions().empty());
    EXPECT_FALSE(theApp->IsScriptEngineStarted());
    theApp->CloseEditor();
}

// The fingerprint taken beside that read is the file's: the same bytes
// touched on disk are not a change; other bytes are.
TEST(Startup, AFirstFileReadMeanwhileKnowsWhenItChangesOnDisk)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("counter.stm");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MALLOWICK_EXAMPLES_DIR "/counter.stm"), path));
    ASSERT_TRUE(theApp->InitInstance({path}));
    const CStateMachineDoc& document = *theApp->GetDocument();
    ASSERT_EQ(document.GetStateMachine()->GetStates().size(), 2u);
    EXPECT_FALSE(document.ChangedOnDisk(path));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        file.seek(0);
        file.write(bytes);
        file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    }
    EXPECT_FALSE(document.ChangedOnDisk(path));
    {
        std::ofstream file(path.toStdString(), std::ios::binary | std::ios::app);
        file << "\n";
    }
    EXPECT_TRUE(document.ChangedOnDisk(path));
    theApp->CloseEditor();
}

TEST(Startup, FileWithScriptsOpenedBeforeThePaintStartsTheInterpreter)
{
    const QTemporaryDir dir;
    const QString path = TrustedCopy(dir, "thermostat.stm");
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(theApp->OpenEditor({}));
    ASSERT_TRUE(theApp->OpenDocumentFile(path));
    EXPECT_TRUE(theApp->IsScriptEngineStarted());
    EXPECT_TRUE(HoldsAScriptedTransition(*theApp->GetDocument()));
    theApp->CloseEditor();
}

TEST(Startup, TheScriptEditorStartsTheInterpreterBeforeItOpens)
{
    ASSERT_FALSE(theApp->IsScriptEngineStarted());
    // No window: nothing else could start it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    closer.start(10);
    SetScriptEditorModuleFolder(MALLOWICK_PLOT_MODULE_DIR);
    EXPECT_FALSE(Mapped("libqscintilla2"));
    EXPECT_FALSE(EditScriptedAction(nullptr, nullptr).has_value());
    EXPECT_TRUE(theApp->IsScriptEngineStarted());
    EXPECT_TRUE(Mapped("mallowick_scripteditor"));
    EXPECT_TRUE(Mapped("libqscintilla2"));
}

// Without its library the script editor says why, and the edit ends as after
// Cancel: nothing is made or changed.
TEST(Startup, AMissingScriptEditorLibrarySaysSoAndEditsNothing)
{
    const QTemporaryDir empty;
    SetScriptEditorModuleFolder(empty.path());
    QString said;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&said] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        {
            said = box->text();
            box->accept();
        }
    });
    reader.start(10);
    EXPECT_FALSE(EditScriptedAction(nullptr, nullptr).has_value());
    EXPECT_TRUE(said.startsWith("The script editor cannot be opened: ")) << said.toStdString();
    EXPECT_TRUE(said.contains("libmallowick_scripteditor.so")) << said.toStdString();
    said.clear();
    cStateMachine machine;
    const auto source = std::make_shared<cState>("Source");
    EXPECT_FALSE(EditScriptedTransition(nullptr, machine, source, nullptr).has_value());
    EXPECT_TRUE(said.startsWith("The script editor cannot be opened: ")) << said.toStdString();
    EXPECT_FALSE(Mapped("libqscintilla2"));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const OffscreenSession session;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    CLayoutQueue::UseLayoutWorker(MALLOWICK_EXECUTABLE);
    SetPythonModuleFolder(MALLOWICK_PLOT_MODULE_DIR);
    CMallowickApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    theApp = &app;
    app.BeginBackgroundStart();
    const int status = RUN_ALL_TESTS();
    app.ExitInstance();
    return status;
}
