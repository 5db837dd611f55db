#pragma once

#include "app/filecommands.h"
#include "app/readahead.h"
#include "model/machinefile.h"

#include <QApplication>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class CDiskWatcher;
class CMainFrame;
class CStateMachineDoc;
class QFileDialog;
class cStepThread;
struct CDocTemplate;

// The editor application: carries out the command line (a new machine, or
// the file named on it), shows the main window, starts the script engine
// before the first file with scripts is read (else just after the window's
// first paint), and stops it once the document and its window are gone.
class CMallowickApp : public QApplication, public CFileCommands
{
    Q_OBJECT

public:
    CMallowickApp(int& argc, char** argv);
    ~CMallowickApp() override;

    // The whole start-up for the command line's files (none, or one file
    // name); false when the program cannot start.
    bool InitInstance(const QStringList& files);
    // Closes the document and its window, then stops the script engine.
    int ExitInstance();
    // The end after the event loop, with its status: ExitInstance, or, while
    // a step's script does not answer, the end of the process at once
    // (CSimulationController::AScriptDoesNotAnswer); returns status.
    int Exit(int status);

    // The interpreter, with the file reader's scripted items, for the whole
    // run: started once, before the first file with scripts is read or once
    // the window has been painted, stopped after the last document.
    void StartScriptEngine();
    void StopScriptEngine();
    bool IsScriptEngineStarted() const { return mScriptEngineStarted; }
    // Start-up work that the first paint waits for, begun on worker threads
    // so that it runs while the window is built: Graphviz's context and
    // plugins, loaded by laying out an empty machine, and, when the first
    // file read holds scripts, the interpreter (which StartScriptEngine then
    // finishes on this thread). The stepping thread is made here too.
    void BeginBackgroundStart();
    // Has the stepping thread load the Python scripting and start the
    // interpreter, unless that is done or under way.
    void BeginScriptEngineStart(cStepThread& stepThread);

    // The document, the main frame and its views, made for the command line
    // files (none, or one file name), and the window shown. Separate from
    // InitInstance so that a test program can open and close editors with
    // one script engine.
    bool OpenEditor(const QStringList& files);
    void CloseEditor();
    // The bytes of the next OpenEditor's file, already read (--no-scripts
    // checked them): that file is not read again.
    void SetFirstFileBytes(cMachineFileBytes bytes) { mFirstFileBytes = std::move(bytes); }
    // The next OpenEditor's file name as the command line gave it, in bytes:
    // a name that is not UTF-8 is read by these bytes, never by the name the
    // toolkit makes of them.
    void SetFirstFileRawName(std::string name) { mFirstFileRawName = std::move(name); }

    CMainFrame* GetMainFrame() const { return mMainFrame.get(); }
    CStateMachineDoc* GetDocument() const { return mDocument.get(); }

    // The application's commands.
    void OnFileNew() override;
    void OnFileOpen() override;
    void OnAppAbout() override;
    // Opens path into the document and tells the user what went wrong while
    // reading it. A file with scripts the user does not trust is opened only
    // once they say so (ConfirmTrustBeforeOpening); false, with the document
    // as it was, when they cancel. Asking to save changes is the caller's.
    bool OpenDocumentFile(const QString& path) override;

    static const CDocTemplate& DocTemplate();

private:
    void ReportLoadProblems();
    void WaitForLayout();
    // File > Open's dialog, the window's child while there is one.
    QFileDialog& OpenDialog();
    // Takes the Open dialog from the window before the window goes.
    void KeepOpenDialog();

    // Declared before the frame, so the frame and its views go first.
    std::unique_ptr<CStateMachineDoc> mDocument;
    std::unique_ptr<CMainFrame> mMainFrame;
    std::unique_ptr<CDiskWatcher> mDiskWatcher;
    std::optional<cMachineFileBytes> mFirstFileBytes;
    // Its machine, read on the stepping thread while the window is built.
    std::future<CMachineReadAhead> mFirstFileReadAhead;
    std::string mFirstFileRawName;
    // What the status bar says once the window shows (the settings file not
    // used, a name that is not UTF-8).
    QString mStartMessage;
    bool mScriptEngineStarted = false;
    // Valid while the stepping thread starts the interpreter and the window
    // has not taken it over (BeginScriptEngineStart); ready once the start is
    // over, whichever way it went.
    std::shared_future<void> mPythonStart;
    std::thread mLayoutWarmUp;
    // The stepping thread's start-up work for the first paint.
    std::future<void> mStartupWork;
    std::unique_ptr<QFileDialog> mOpenDialog;
};

// The editor's main: runs the application on file (empty: a new machine)
// until its window closes. argc and argv are the process's, for the toolkit.
// fileBytes, when given, are file's bytes as already read and checked.
int RunEditor(int& argc, char** argv, const std::string& file,
              std::optional<cMachineFileBytes> fileBytes = std::nullopt);
