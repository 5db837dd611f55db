#include "app/trust/filewatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>

namespace
{
std::unique_ptr<QThread> gWatchThread;

QThread& WatchThread()
{
    if (!gWatchThread)
    {
        gWatchThread = std::make_unique<QThread>();
        gWatchThread->setObjectName("file watch");
        gWatchThread->start();
        // The thread ends with the application; the watches let go of by
        // then are deleted as it ends.
        qAddPostRoutine([] {
            gWatchThread->quit();
            gWatchThread->wait();
            gWatchThread.reset();
        });
    }
    return *gWatchThread;
}
} // namespace

void CFileWatch::CLater::operator()(CFileWatch* watch) const
{
    watch->deleteLater();
}

CFileWatch::Owner CFileWatch::Make()
{
    Owner watch(new CFileWatch);
    watch->moveToThread(&WatchThread());
    return watch;
}

CFileWatch::~CFileWatch() = default;

void CFileWatch::Follow(const QString& path)
{
    QMetaObject::invokeMethod(this, [this, path] { Watch(path); });
}

void CFileWatch::Watch(const QString& path)
{
    if (!mWatcher)
    {
        mWatcher = std::make_unique<QFileSystemWatcher>();
        connect(mWatcher.get(), &QFileSystemWatcher::fileChanged, this, &CFileWatch::Changed);
        connect(mWatcher.get(), &QFileSystemWatcher::directoryChanged, this, &CFileWatch::Changed);
    }
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    if (!mWatcher->files().isEmpty() && !mWatcher->files().contains(path))
        mWatcher->removePaths(mWatcher->files());
    if (!mWatcher->directories().isEmpty() && mWatcher->directories() != QStringList{folder})
        mWatcher->removePaths(mWatcher->directories());
    bool added = false;
    if (!folder.isEmpty() && mWatcher->directories().isEmpty())
        added = mWatcher->addPath(folder) || added;
    // A file replaced by a rename is no longer the one watched.
    if (!path.isEmpty() && !mWatcher->files().contains(path) && QFileInfo::exists(path))
        added = mWatcher->addPath(path) || added;
    if (added)
        Q_EMIT Changed();
}
