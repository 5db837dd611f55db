#pragma once

#include "app/trust/filewatch.h"
#include "model/machinefile.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class CStateMachineDoc;
class QWidget;

// Watches the document's file. When another program changes it while the
// document has no unsaved edits, offers to reload it: "The file NAME has been
// changed by another program. Reload it?" (Reload, Ignore). A document with
// edits is left alone: its Save asks before it overwrites the change. Each
// version of the file is offered once.
class CDiskWatcher : public QObject
{
    Q_OBJECT

public:
    // reload opens the path again, as File > Open does.
    CDiskWatcher(CStateMachineDoc& document, QWidget& owner, std::function<void(const QString&)> reload);

private:
    void Follow();
    void Schedule(int milliseconds);
    void Check();

    CStateMachineDoc& mDocument;
    QWidget& mOwner;
    std::function<void(const QString&)> mReload;
    CFileWatch::Owner mWatch;
    QTimer mCheck;
    QString mPath;
    // The version last offered, so that one change is offered once.
    cFileIdentity mOffered;
    bool mAsking = false;
};
