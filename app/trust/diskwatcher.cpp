#include "app/trust/diskwatcher.h"

#include "app/statemachinedoc.h"
#include "model/messagetext.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace
{
// Another program's save is often several writes; they are looked at once
// they have settled.
constexpr int kSettleMilliseconds = 150;
// While a modal window is open the question waits for it.
constexpr int kRetryMilliseconds = 500;
} // namespace

CDiskWatcher::CDiskWatcher(CStateMachineDoc& document, QWidget& owner, std::function<void(const QString&)> reload)
    : mDocument(document), mOwner(owner), mReload(std::move(reload)), mWatchContext(std::make_unique<QObject>())
{
    mCheck.setSingleShot(true);
    connect(&mCheck, &QTimer::timeout, this, &CDiskWatcher::Check);
    connect(&mDocument, &CDocument::TitleChanged, this, [this] {
        Follow();
        Schedule(kSettleMilliseconds);
    });
    mWatchThread.setObjectName("disk watch");
    mWatchContext->moveToThread(&mWatchThread);
    mWatchThread.start();
    Follow();
}

CDiskWatcher::~CDiskWatcher()
{
    // The watcher goes on its own thread, which then ends.
    QMetaObject::invokeMethod(mWatchContext.get(), [this] {
        mWatcher.reset();
        QThread::currentThread()->quit();
    });
    mWatchThread.wait();
}

void CDiskWatcher::Follow()
{
    const QString path = mDocument.GetPathName();
    if (path != mPath)
    {
        mPath = path;
        mOffered = {};
    }
    QMetaObject::invokeMethod(mWatchContext.get(), [this, path] { Watch(path); });
}

void CDiskWatcher::Watch(const QString& path)
{
    if (!mWatcher)
    {
        // Made here, so that the system's notifications come to this thread;
        // what they say is handled on the window's.
        mWatcher = std::make_unique<QFileSystemWatcher>();
        connect(mWatcher.get(), &QFileSystemWatcher::fileChanged, this, [this] { Schedule(kSettleMilliseconds); });
        connect(mWatcher.get(), &QFileSystemWatcher::directoryChanged, this, [this] { Schedule(kSettleMilliseconds); });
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
    // A change made before the watch was set is looked for once it is.
    if (added)
        QMetaObject::invokeMethod(this, [this] { Schedule(kSettleMilliseconds); });
}

void CDiskWatcher::Schedule(int milliseconds)
{
    mCheck.start(milliseconds);
}

void CDiskWatcher::Check()
{
    Follow();
    if (mPath.isEmpty() || mDocument.IsModified() || mAsking)
        return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
    {
        Schedule(kRetryMilliseconds);
        return;
    }
    const cFileIdentity current = mDocument.GetDiskVersion().CurrentIdentity();
    if (current.known && current == mOffered)
        return;
    if (!mDocument.ChangedOnDisk(mPath))
        return;
    mOffered = current;

    const QString path = mPath;
    const QString name = QString::fromStdString(EscapeForMessage(QFileInfo(path).fileName().toStdString()));
    QMessageBox box(QMessageBox::Question, tr("Mallowick"),
                    tr("The file %1 has been changed by another program. Reload it?").arg(name), QMessageBox::NoButton,
                    &mOwner);
    const QPushButton* reload = box.addButton(tr("&Reload"), QMessageBox::AcceptRole);
    QPushButton* ignore = box.addButton(tr("&Ignore"), QMessageBox::RejectRole);
    box.setDefaultButton(ignore);
    box.setEscapeButton(ignore);
    mAsking = true;
    box.exec();
    mAsking = false;
    // The user may have started editing from elsewhere meanwhile.
    if (box.clickedButton() == reload && !mDocument.IsModified() && mDocument.GetPathName() == path)
        mReload(path);
}
