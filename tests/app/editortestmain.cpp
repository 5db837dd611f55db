#include "app/mallowickapp.h"

#include <gtest/gtest.h>

#include <clocale>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// One application object and one interpreter for all tests, as in the
// program; each test opens and closes its own editor window.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
    {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    // Settings the editor keeps (speed, script time limit) go to a folder of
    // the run's own, never to the user's.
    QTemporaryDir settings;
    if (settings.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    // Every test runs under a decimal-comma locale where one is installed:
    // the editor's files, labels and numbers must not follow it.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        qputenv("LC_ALL", "de_DE.UTF-8");
    std::setlocale(LC_ALL, "C");
    CMallowickApp app(argc, argv);
    // Windows close and open all through the run; the tests end it.
    app.setQuitOnLastWindowClosed(false);
    app.StartScriptEngine();
    const int status = RUN_ALL_TESTS();
    app.ExitInstance();
    return status;
}
