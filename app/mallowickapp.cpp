#include "app/mallowickapp.h"

#include "app/aboutdlg.h"
#include "app/afterfirstpaint.h"
#include "app/deferrediconstyle.h"
#include "app/dialogs/scripteditordialogs.h"
#include "app/docview.h"
#include "app/paintquitter.h"
#include "app/paintwarmup.h"
#include "app/rastericon.h"
#include "app/readahead.h"
#include "app/mainframe.h"
#include "app/simulation/simulationcontroller.h"
#include "app/simulation/stepthread.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "graph/drawing/drawgraph.h"
#include "app/trust/bytenames.h"
#include "app/trust/diskwatcher.h"
#include "app/trust/scripttrust.h"
#include "app/trust/settingsguard.h"
#include "app/windowlayout.h"
#include "graph/dotlib/dotlib.h"
#include "model/messagetext.h"
#include "model/statemachine.h"
#include "app/python/pythonloader.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QSettings>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <ctime>
#include <iostream>
#include <future>
#include <utility>

#include <unistd.h>

namespace
{
// The longest the window waits for its first drawing before it opens.
constexpr int kFirstDrawingWaitMs = 250;

// Whether a machine file's bytes may hold a script: every scripted entry
// is marked by this word, so bytes without it run none.
} // namespace

CMallowickApp::CMallowickApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // Files, DOT text and numbers never follow the user's locale; the
    // application object has just set it from the environment.
    std::setlocale(LC_NUMERIC, "C");
    setOrganizationName("Brightfen Applications");
    setApplicationName("Mallowick");
    setApplicationVersion("1.0");
    setWindowIcon(ProgramIcon());
    // The style chosen by the desktop or -style, its own icons made when
    // first shown.
    setStyle(new CDeferredIconStyle(CDeferredIconStyle::ApplicationStyleKey()));
    setDesktopFileName("mallowick");
    // Before anything reads the settings.
    mStartMessage = GuardSettingsFile();
    // The scripted items' commands open the script editor, which runs what
    // the user wrote: the interpreter is started first if the window has
    // not started it yet.
    CScriptItemDialogs editor = ScriptEditorDialogs();
    SetScriptItemDialogs(
        {[this, edit = std::move(editor.editAction)](QWidget* parent, const CScriptedActionValues* preset) {
             StartScriptEngine();
             return edit(parent, preset);
         },
         [this, edit = std::move(editor.editTransition)](QWidget* parent, cStateMachine& machine,
                                                         const std::shared_ptr<cState>& source,
                                                         const CScriptedTransitionValues* preset) {
             StartScriptEngine();
             return edit(parent, machine, source, preset);
         }});
}

CMallowickApp::~CMallowickApp()
{
    ExitInstance();
    WaitForLayout();
    if (mStartupWork.valid())
        mStartupWork.wait();
}

const CDocTemplate& CMallowickApp::DocTemplate()
{
    static const CDocTemplate docTemplate{
        .windowTitle = "Mallowick",
        .untitledName = "Untitled",
        .filterName = "State Machine Files (*.stm)",
        .filterExtension = ".stm",
        .fileTypeId = "Mallowick.Document",
    };
    return docTemplate;
}

bool CMallowickApp::InitInstance(const QStringList& files)
{
    // The file is read before the window is built, so that a file with
    // scripts has its interpreter start meanwhile; OpenEditor loads these
    // same bytes.
    if (!files.isEmpty() && !mFirstFileBytes && (mFirstFileRawName.empty() || NameIsUnicode(mFirstFileRawName)))
        mFirstFileBytes = ReadFileForOpening(files.constFirst());
    BeginBackgroundStart();
    return OpenEditor(files);
}

void CMallowickApp::BeginBackgroundStart()
{
    // The stepping thread exists before the interpreter is prepared; the
    // Python scripting itself is loaded only when StartScriptEngine is
    // called, after the first paint or for a file with scripts.
    cStepThread& stepThread = cStepThread::Instance();
    // A first file with scripts: the stepping thread loads the scripting,
    // prepares the interpreter and starts it, while the window is built.
    if (mFirstFileBytes && MayHoldScripts(*mFirstFileBytes))
        BeginScriptEngineStart(stepThread);
    // A first file without scripts: the stepping thread reads its machine
    // meanwhile.
    else if (mFirstFileBytes && CanReadAhead(*mFirstFileBytes))
        mFirstFileReadAhead = StartReadAhead(stepThread, *mFirstFileBytes);
    // Work for the window's first paint, once: the application waits for it
    // before it ends, as it paints and reads the program's resources.
    if (!mStartupWork.valid())
    {
        auto done = std::make_shared<std::promise<void>>();
        mStartupWork = done->get_future();
        stepThread.Post([done] {
            ReadRasterIconsAhead();
            WarmUpPainting();
            done->set_value();
        });
    }
    if (!mLayoutWarmUp.joinable())
        mLayoutWarmUp = std::thread([] {
            std::string dot;
            cStateMachine().WriteDot(dot);
            CDotLib().Execute(dot);
        });
}

// Graphviz serves one thread at a time: the warm-up ends before the first
// layout of the program's own.
void CMallowickApp::WaitForLayout()
{
    if (mLayoutWarmUp.joinable())
        mLayoutWarmUp.join();
}

void CMallowickApp::BeginScriptEngineStart(cStepThread& stepThread)
{
    if (mScriptEngineStarted || mPythonStart.valid())
        return;
    // The scripting is loaded only with the interpreter's start: once it is,
    // the interpreter runs and is only taken up again, which costs little.
    // Without it there is nothing to start beside the window either.
    cPythonScripts* const scripts = LoadedPythonScripts() ? nullptr : LoadPythonScripts();
    if (scripts == nullptr)
    {
        StartScriptEngine();
        return;
    }
    // Preparing the interpreter sets the process's locale, which this
    // thread's text shaping reads: it is done on the stepping thread while
    // this one waits. Only the start itself, the long part, runs beside the
    // window.
    stepThread.PrepareInterpreter(*scripts);
    auto started = std::make_shared<std::promise<void>>();
    mPythonStart = started->get_future().share();
    stepThread.Post([this, started, scripts] {
        // Whatever happens below, whoever waits for the start is let go.
        struct Over
        {
            std::promise<void>& started;
            ~Over() { started.set_value(); }
        } over{*started};
        scripts->StartInterpreterAndRelease();
        // The window takes the interpreter over once it is free to.
        QMetaObject::invokeMethod(this, &CMallowickApp::StartScriptEngine, Qt::QueuedConnection);
    });
}

int CMallowickApp::ExitInstance()
{
    CloseEditor();
    // A start still on its way is seen to its end, so that it is stopped.
    if (mPythonStart.valid())
        StartScriptEngine();
    StopScriptEngine();
    return 0;
}

void CMallowickApp::StartScriptEngine()
{
    if (mScriptEngineStarted)
        return;
    // A failed start (the scripting's library missing, or the interpreter)
    // leaves no engine: files with scripts then say so when they are opened,
    // with the loader's reason. The stepping thread prepares the interpreter
    // before anyone else, as it is the thread whose signal handlers run.
    if (mPythonStart.valid())
    {
        // The start begun on the stepping thread: this thread holds the
        // interpreter's lock from now on, as it would had it started it. Only
        // the start is waited for, not what was asked of that thread since.
        std::exchange(mPythonStart, {}).wait();
        if (cPythonScripts* const scripts = LoadedPythonScripts())
        {
            scripts->HoldInterpreterLock();
            RegisterPythonScripts();
        }
    }
    else if (cPythonScripts* const scripts = LoadPythonScripts())
    {
        cStepThread::Instance().PrepareInterpreter(*scripts);
        RegisterPythonScripts();
    }
    mScriptEngineStarted = true;
}

void CMallowickApp::StopScriptEngine()
{
    if (!mScriptEngineStarted)
        return;
    UnregisterPythonScripts();
    mScriptEngineStarted = false;
}

bool CMallowickApp::OpenEditor(const QStringList& requested)
{
    KeepOpenDialog();
    mDocument = std::make_unique<CStateMachineDoc>(DocTemplate());
    mMainFrame = std::make_unique<CMainFrame>(*this, *mDocument);
    if (!mMainFrame->OnCreate() || !mMainFrame->OnCreateClient())
    {
        CloseEditor();
        return false;
    }
    CStateMachineView* const view = mMainFrame->GetMachineView();
    // The interpreter, when no file below needed it yet, starts on the
    // stepping thread once the window has been painted, and is taken over
    // here as soon as the start is over (or when something needs it first);
    // so does the watch on the file's folder, whose start can take long in a
    // folder of many files.
    new CAfterFirstPaint(
        *view->viewport(),
        [this] {
            BeginScriptEngineStart(cStepThread::Instance());
            mDiskWatcher = std::make_unique<CDiskWatcher>(*mDocument, *mMainFrame,
                                                          [this](const QString& path) { OpenDocumentFile(path); });
        },
        mMainFrame.get());
    if (qEnvironmentVariableIsSet(kQuitAfterFirstPaint))
        view->viewport()->installEventFilter(new CPaintQuitter("first_paint_ns", {}, mMainFrame.get()));
    if (qEnvironmentVariableIsSet(kQuitAfterDrawingPaint))
        view->viewport()->installEventFilter(new CPaintQuitter(
            "drawing_paint_ns", [view] { return !view->IsLayingOut() && !view->GetGraph().GetNodes().empty(); },
            mMainFrame.get()));

    // A file whose scripts the user would not run leaves a new machine. The
    // file is read once: the bytes checked are the bytes loaded.
    QStringList files = requested;
    cMachineFileBytes bytes;
    QByteArray fingerprint;
    std::optional<CMachineReadAhead> ahead;
    if (!files.isEmpty())
    {
        if (mFirstFileBytes)
        {
            bytes = std::move(*mFirstFileBytes);
            if (mFirstFileReadAhead.valid())
                ahead = mFirstFileReadAhead.get();
        }
        else if (!mFirstFileRawName.empty() && !NameIsUnicode(mFirstFileRawName))
            ReadMachineBytes(std::filesystem::path(mFirstFileRawName), bytes, eSpecialFiles::Refuse);
        else
            bytes = ReadFileForOpening(files.constFirst());
        if (!ConfirmTrustBeforeOpening(mMainFrame.get(), files.constFirst(), bytes, &fingerprint,
                                       ahead ? ahead->fingerprint : QByteArray()))
            files.clear();
        else
            RunAfterTrustCheck();
    }
    mFirstFileBytes.reset();
    mFirstFileReadAhead = {};
    const std::string rawName = std::exchange(mFirstFileRawName, std::string());

    // The window is built; what lays the machine out needs Graphviz from
    // here on, and a file with scripts needs the interpreter to be read. A
    // machine without scripts opens without waiting for the interpreter,
    // which then starts once the window has been painted.
    if (!files.isEmpty() && MayHoldScripts(bytes))
        StartScriptEngine();
    WaitForLayout();

    bool opened = false;
    if (files.isEmpty())
        opened = mDocument->OnNewDocument();
    else if (mDocument->OpenBytes(files.constFirst(), bytes, fingerprint, ahead ? &*ahead : nullptr))
    {
        opened = true;
        if (rawName.empty() || NameIsUnicode(rawName))
            mDocument->SetOpenedPath(files.constFirst());
        else
        {
            // The name cannot be held as the document's path: the file's
            // own bytes were read, and Save asks for a name.
            const QString shown = QString::fromStdString(EscapeForMessage(rawName));
            mDocument->SetOpenedWithoutName(tr("%1 (name not UTF-8)").arg(QFileInfo(shown).fileName()),
                                            QFileInfo(files.constFirst()).absolutePath());
            mStartMessage = tr("The name %1 is not valid UTF-8: the file was opened, and Save asks for a new "
                               "name.")
                                .arg(shown);
        }
    }
    else
    {
        // A file that cannot be read at all: its message, over an untitled
        // machine.
        opened = mDocument->OnNewDocument();
    }
    if (!opened)
    {
        CloseEditor();
        return false;
    }
    mDocument->SendInitialUpdate();

    RestoreWindowLayout(*mMainFrame);
    // A small machine's first drawing comes from the layout worker in a
    // moment: the window opens with it rather than on an empty pane.
    mMainFrame->GetMachineView()->WhenDrawn(kFirstDrawingWaitMs, [this] {
        mMainFrame->show();
        if (!mStartMessage.isEmpty())
            mMainFrame->statusBar()->showMessage(std::exchange(mStartMessage, QString()));
        ReportLoadProblems();
    });
    return true;
}

void CMallowickApp::CloseEditor()
{
    KeepOpenDialog();
    mDiskWatcher.reset();
    mMainFrame.reset();
    mDocument.reset();
}

void CMallowickApp::OnFileNew()
{
    if (!mDocument->SaveModified(mMainFrame.get()))
        return;
    if (!mDocument->OnNewDocument())
        return;
    mDocument->SendInitialUpdate();
}

void CMallowickApp::OnFileOpen()
{
    if (!mDocument->SaveModified(mMainFrame.get()))
        return;
    QFileDialog& dialog = OpenDialog();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenDocumentFile(dialog.selectedFiles().constFirst());
}

QFileDialog& CMallowickApp::OpenDialog()
{
    // Made once and kept, with the folder and view the user left it in:
    // building one takes longer than a frame, and so does letting go of its
    // watch on the folder shown.
    if (!mOpenDialog)
    {
        mOpenDialog = std::make_unique<QFileDialog>(mMainFrame.get(), tr("Open"));
        mOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
        mOpenDialog->setFileMode(QFileDialog::ExistingFile);
        mOpenDialog->setNameFilter(DocTemplate().filterName);
        mOpenDialog->setDefaultSuffix(DocTemplate().filterExtension.mid(1));
    }
    else if (mOpenDialog->parentWidget() != mMainFrame.get())
        mOpenDialog->setParent(mMainFrame.get(), mOpenDialog->windowFlags());
    return *mOpenDialog;
}

void CMallowickApp::KeepOpenDialog()
{
    // The Open dialog outlives the window, for the next one.
    if (mOpenDialog)
        mOpenDialog->setParent(nullptr, mOpenDialog->windowFlags());
}

bool CMallowickApp::OpenDocumentFile(const QString& path)
{
    // The file dialog, a drop or the recent files may spell a name that is
    // not UTF-8 as another file's: that file is not opened in its place.
    if (NameStandsForAnother(path))
    {
        QMessageBox::warning(mMainFrame.get(), DocTemplate().windowTitle,
                             tr("Cannot open file %1:\nits name is not valid UTF-8, and from here it cannot be told "
                                "from another file's. Rename it, or open it from the command line.")
                                 .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // One read: what the trust check saw is what is loaded.
    const cMachineFileBytes bytes = ReadFileForOpening(path);
    QByteArray fingerprint;
    if (!ConfirmTrustBeforeOpening(mMainFrame.get(), path, bytes, &fingerprint))
        return false;
    RunAfterTrustCheck();
    StartScriptEngine();
    // A file that cannot be read at all leaves the document as it was.
    if (!mDocument->OpenBytes(path, bytes, fingerprint))
    {
        ReportLoadProblems();
        return false;
    }
    mDocument->SetOpenedPath(path);
    mDocument->SendInitialUpdate();
    ReportLoadProblems();
    return true;
}

void CMallowickApp::ReportLoadProblems()
{
    const CStateMachineDoc::LoadReport report = mDocument->TakeLoadReport();
    if (report.missing)
        mMainFrame->statusBar()->showMessage(
            tr("%1 does not exist yet; Save will create it.").arg(QDir::toNativeSeparators(mDocument->GetPathName())));
    if (!report.readWarning.isEmpty())
        QMessageBox::warning(mMainFrame.get(), DocTemplate().windowTitle, report.readWarning);
    if (report.resetFailed)
        mMainFrame->ShowScriptError(report.resetScriptError);
}

void CMallowickApp::OnAppAbout()
{
    CAboutDlg dialog(mMainFrame.get());
    dialog.exec();
}

int RunEditor(int& argc, char** argv, const std::string& file, std::optional<cMachineFileBytes> fileBytes)
{
    CMallowickApp app(argc, argv);
    if (fileBytes)
        app.SetFirstFileBytes(std::move(*fileBytes));
    app.SetFirstFileRawName(file);
    const QStringList files = file.empty() ? QStringList() : QStringList{QString::fromLocal8Bit(file.c_str())};
    if (!app.InitInstance(files))
    {
        app.ExitInstance();
        return 1;
    }
    return app.Exit(app.exec());
}

int CMallowickApp::Exit(int status)
{
    if (CSimulationController::AScriptDoesNotAnswer())
    {
        // The script's thread holds the interpreter for good: whatever would
        // release a scripted item, or take the interpreter back for this
        // thread, would wait for it forever, and so would the end of the
        // process. What is the user's is saved already (closing the window
        // asked), and the settings are written now; the process then ends
        // at once, without running the exit processing that would wait.
        QSettings().sync();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    ExitInstance();
    return status;
}
