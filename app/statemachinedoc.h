#pragma once

#include "app/docview.h"

#include <QUndoStack>

#include <memory>

class cStateMachine;

// The document: owns the one machine the editor shows and edits, makes a new
// one for New, reads one from a machine file for Open and writes it for Save.
class CStateMachineDoc : public CDocument
{
    Q_OBJECT

public:
    // What went wrong while the last Open read its file, for the user.
    struct LoadReport
    {
        // The reader stopped early, or the file could not be read: a sentence
        // naming the file, the reason and the line. Empty when all was read.
        QString readWarning;
        // The Reset after loading raised a script error; its text, fetched
        // at once so that it cannot surface later in another error's box.
        bool resetFailed = false;
        QString resetScriptError;
    };

    explicit CStateMachineDoc(const CDocTemplate& docTemplate);
    ~CStateMachineDoc() override;

    // Borrowed; valid until the next New or Open.
    cStateMachine* GetStateMachine() const { return mMachine.get(); }
    // Every edit of the machine is a command pushed here; the document is
    // modified while the stack is not at the state last saved, opened or
    // made new.
    QUndoStack& GetUndoStack() { return mUndoStack; }

    bool OnNewDocument() override;
    // A new machine read from path and reset. Always succeeds: whatever the
    // reader built before it stopped is kept, and a missing file gives an
    // empty machine. What went wrong is in the load report.
    bool OnOpenDocument(const QString& path) override;
    // Replaces the file only once the whole machine has been written.
    bool OnSaveDocument(const QString& path) override;

    // The report of the last Open, which is then cleared.
    LoadReport TakeLoadReport();

private:
    void ReadMachine(const QString& path);
    void ResetAfterLoading(const QString& path);

    std::unique_ptr<cStateMachine> mMachine;
    // After the machine, so that its commands, which name the machine, go
    // first.
    QUndoStack mUndoStack;
    LoadReport mLoadReport;
};
