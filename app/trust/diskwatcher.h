#pragma once

#include "model/machinefile.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

class CStateMachineDoc;
class QFileSystemWatcher;
class QWidget;

// Watches the document's file. When another program changes it while the
// document has no unsaved edits, offers to reload it: "The file NAME has been
// changed by another program. Reload it?" (Reload, Ignore). A document with
// edits is left alone: its Save asks before it overwrites the change. Each
// version of the file is offered once.
//
// The system's watch on the file's folder is set on a thread of its own:
// setting it takes time in proportion to the folder's entries the system
// has seen (18 ms for a busy /tmp), which the window would otherwise wait
// for on every open.
class CDiskWatcher : public QObject
{
    Q_OBJECT

public:
    // reload opens the path again, as File > Open does.
    CDiskWatcher(CStateMachineDoc& document, QWidget& owner, std::function<void(const QString&)> reload);
    ~CDiskWatcher() override;

private:
    void Follow();
    // On the watching thread: the watches set for path (none when empty).
    void Watch(const QString& path);
    void Schedule(int milliseconds);
    void Check();

    CStateMachineDoc& mDocument;
    QWidget& mOwner;
    std::function<void(const QString&)> mReload;
    // The watcher and its context live on mWatchThread, and are used only
    // there.
    QThread mWatchThread;
    std::unique_ptr<QObject> mWatchContext;
    std::unique_ptr<QFileSystemWatcher> mWatcher;
    QTimer mCheck;
    QString mPath;
    // The version last offered, so that one change is offered once.
    cFileIdentity mOffered;
    bool mAsking = false;
};
