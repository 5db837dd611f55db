#include "app/trust/diskwatcher.h"

#include "app/statemachinedoc.h"
#include "model/messagetext.h"

#include <QApplication>
#include <QFileInfo>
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
    : mDocument(document), mOwner(owner), mReload(std::move(reload)), mWatch(CFileWatch::Make())
{
    mCheck.setSingleShot(true);
    connect(&mCheck, &QTimer::timeout, this, &CDiskWatcher::Check);
    connect(mWatch.get(), &CFileWatch::Changed, this, [this] { Schedule(kSettleMilliseconds); });
    connect(&mDocument, &CDocument::TitleChanged, this, [this] {
        Follow();
        Schedule(kSettleMilliseconds);
    });
    Follow();
    // The watch begins after the window is shown: a change made since the
    // file was read is looked at as one made later would be.
    Schedule(kSettleMilliseconds);
}

void CDiskWatcher::Follow()
{
    const QString path = mDocument.GetPathName();
    if (path != mPath)
    {
        mPath = path;
        mOffered = {};
    }
    mWatch->Follow(path);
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
