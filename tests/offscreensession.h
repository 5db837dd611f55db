#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// What a widget test program sets up before its one application object: the
// offscreen platform unless the caller chose another, and a runtime folder of
// its own, readable by its owner only, where the environment names none.
// Lives as long as the application.
class OffscreenSession
{
public:
    OffscreenSession()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && mRuntime.isValid())
        {
            QFile::setPermissions(mRuntime.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(mRuntime.path()));
        }
    }

private:
    QTemporaryDir mRuntime;
};
