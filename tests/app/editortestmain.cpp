#include "app/mallowickapp.h"
#include "app/dialogs/scripteditormodule.h"
#include "app/panes/traceplotmodule.h"
#include "app/pipeline/layoutqueue.h"
#include "tests/offscreensession.h"

#include <gtest/gtest.h>

#include <clocale>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

// One application object and one interpreter for all tests, as in the
// program; each test opens and closes its own editor window.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const OffscreenSession session;
    // Every test runs under a decimal-comma locale where one is installed:
    // the editor's files, labels and numbers must not follow it.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        qputenv("LC_ALL", "de_DE.UTF-8");
    std::setlocale(LC_ALL, "C");
    // The run keeps its settings, trusted files among them, in a folder of
    // its own: never the user's, never another run's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // Layouts run in the program's own layout worker, as in the program.
    CLayoutQueue::UseLayoutWorker(MALLOWICK_EXECUTABLE);
    SetPlotModuleFolder(MALLOWICK_PLOT_MODULE_DIR);
    SetScriptEditorModuleFolder(MALLOWICK_PLOT_MODULE_DIR);
    CMallowickApp app(argc, argv);
    // Windows close and open all through the run; the tests end it.
    app.setQuitOnLastWindowClosed(false);
    // Started as the program starts it: on worker threads, finished here.
    app.BeginBackgroundStart();
    app.StartScriptEngine();
    const int status = RUN_ALL_TESTS();
    app.ExitInstance();
    return status;
}
