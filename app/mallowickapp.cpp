#include "app/mallowickapp.h"

#include "app/aboutdlg.h"
#include "app/dialogs/scripteditordialogs.h"
#include "app/docview.h"
#include "app/mainframe.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "app/trust/scripttrust.h"
#include "app/windowlayout.h"
#include "graph/dotlib/dotlib.h"
#include "model/statemachine.h"
#include "scripting/backgroundpythonstart.h"
#include "scripting/pythonscripting.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <clocale>
#include <ctime>
#include <iostream>

namespace
{
// Set by the start-up benchmark: the program quits as soon as its window has
// been painted once and prints when that was, so that start-up can be timed
// from outside, from the moment the benchmark started the program.
constexpr const char* kQuitAfterFirstPaint = "MALLOWICK_QUIT_AFTER_FIRST_PAINT";

// The first paint is stamped once it is over: the event loop comes back to
// the timer only after the window's whole paint has been drawn and flushed.
class CFirstPaintQuitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !mQuitting)
        {
            mQuitting = true;
            QTimer::singleShot(0, qApp, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::cout << "first_paint_ns " << now.tv_sec * 1'000'000'000LL + now.tv_nsec << std::endl;
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool mQuitting = false;
};
} // namespace

CMallowickApp::CMallowickApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // Files, DOT text and numbers never follow the user's locale; the
    // application object has just set it from the environment.
    std::setlocale(LC_NUMERIC, "C");
    setOrganizationName("Brightfen Applications");
    setApplicationName("Mallowick");
    setApplicationVersion("1.0");
    setWindowIcon(QIcon(":/mallowick/mallowick.svg"));
    setDesktopFileName("mallowick");
    // The scripted items' commands open the script editor.
    SetScriptItemDialogs(ScriptEditorDialogs());
}

CMallowickApp::~CMallowickApp()
{
    ExitInstance();
    WaitForLayout();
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
    BeginBackgroundStart();
    return OpenEditor(files);
}

void CMallowickApp::BeginBackgroundStart()
{
    if (!mScriptEngineStarted && !mPythonStart)
        mPythonStart = std::make_unique<cBackgroundPythonStart>();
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

int CMallowickApp::ExitInstance()
{
    CloseEditor();
    StopScriptEngine();
    return 0;
}

void CMallowickApp::StartScriptEngine()
{
    if (mScriptEngineStarted)
        return;
    // A failed start leaves an engine that runs no scripts: files with
    // scripts then say so when they are opened.
    if (mPythonStart)
        mPythonStart->Finish();
    else
        RegisterPythonScripting();
    mPythonStart.reset();
    mScriptEngineStarted = true;
}

void CMallowickApp::StopScriptEngine()
{
    if (!mScriptEngineStarted)
        return;
    UnregisterPythonScripting();
    mScriptEngineStarted = false;
}

bool CMallowickApp::OpenEditor(const QStringList& requested)
{
    mDocument = std::make_unique<CStateMachineDoc>(DocTemplate());
    mMainFrame = std::make_unique<CMainFrame>(*this, *mDocument);
    if (!mMainFrame->OnCreate() || !mMainFrame->OnCreateClient())
    {
        CloseEditor();
        return false;
    }
    if (qEnvironmentVariableIsSet(kQuitAfterFirstPaint))
        mMainFrame->GetMachineView()->viewport()->installEventFilter(new CFirstPaintQuitter(mMainFrame.get()));

    // A file whose scripts the user would not run leaves a new machine.
    QStringList files = requested;
    if (!files.isEmpty() && !ConfirmTrustBeforeOpening(mMainFrame.get(), files.constFirst()))
        files.clear();

    // The window is built; what reads the machine and lays it out needs the
    // interpreter and Graphviz from here on.
    StartScriptEngine();
    WaitForLayout();

    bool opened = false;
    if (files.isEmpty())
        opened = mDocument->OnNewDocument();
    else if (mDocument->OnOpenDocument(files.constFirst()))
    {
        opened = true;
        mDocument->SetOpenedPath(files.constFirst());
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
    mMainFrame->show();
    ReportLoadProblems();
    return true;
}

void CMallowickApp::CloseEditor()
{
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
    QFileDialog dialog(mMainFrame.get(), tr("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(DocTemplate().filterName);
    dialog.setDefaultSuffix(DocTemplate().filterExtension.mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenDocumentFile(dialog.selectedFiles().constFirst());
}

bool CMallowickApp::OpenDocumentFile(const QString& path)
{
    if (!ConfirmTrustBeforeOpening(mMainFrame.get(), path))
        return false;
    // A file that cannot be read at all leaves the document as it was.
    if (!mDocument->OnOpenDocument(path))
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

int RunEditor(int& argc, char** argv, const std::string& file)
{
    CMallowickApp app(argc, argv);
    const QStringList files = file.empty() ? QStringList() : QStringList{QString::fromLocal8Bit(file.c_str())};
    if (!app.InitInstance(files))
    {
        app.ExitInstance();
        return 1;
    }
    const int status = app.exec();
    app.ExitInstance();
    return status;
}
