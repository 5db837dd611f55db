#include "app/trust/settingsguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace
{
QString Tr(const char* text)
{
    return QCoreApplication::translate("SettingsGuard", text);
}

// Where the toolkit keeps this application's settings for the user.
QString UserSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           QCoreApplication::organizationName() + '/' + QCoreApplication::applicationName() + ".conf";
}
} // namespace

QString SettingsFileProblem(const QString& path)
{
    struct stat status
    {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    if (!S_ISREG(status.st_mode))
        return Tr("it is not a regular file");
    if (status.st_size > kLargestSettingsFile)
        return Tr("it is larger than 4 MiB");
    return QString();
}

QString GuardSettingsFile()
{
    const QString path = UserSettingsPath();
    const QString problem = SettingsFileProblem(path);
    if (!problem.isEmpty())
    {
        // Lives for the run: the settings of this run go there.
        static QTemporaryDir standIn;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, standIn.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, standIn.path());
        return Tr("The settings file %1 is not used: %2. Recent files and trusted files are not kept in this run.")
            .arg(QDir::toNativeSeparators(path), problem);
    }
    const QSettings settings;
    if (settings.status() == QSettings::FormatError)
        return Tr("The settings file %1 is damaged; what could be read of it is used.")
            .arg(QDir::toNativeSeparators(settings.fileName()));
    return QString();
}
