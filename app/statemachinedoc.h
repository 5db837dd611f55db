#pragma once

#include "app/docview.h"
#include "app/trust/diskversion.h"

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
        // naming the file, the reason and the line; or notes on what was
        // read (a block whose name differs from its state). Empty when all
        // was read as written.
        QString readWarning;
        // The file does not exist (yet): the machine is empty and Save
        // creates the file.
        bool missing = false;
        // The reader stopped early: the document is not the file's, so that
        // Save asks for a name instead of replacing the file with less.
        bool readInPart = false;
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
    // A new machine read from path and reset. Whatever the reader built
    // before it stopped is kept, and a missing file gives an empty machine.
    // False, with the document as it was, only when nothing could be read
    // (a folder, an unreadable file, one larger than any machine file).
    // What went wrong is in the load report.
    bool OnOpenDocument(const QString& path) override;
    // The same for bytes already read from path (ReadFileForOpening), which
    // are what is loaded: the file is not read again.
    bool OpenBytes(const QString& path, const cMachineFileBytes& bytes);
    // After a successful open: the document becomes the file's, or, when it
    // was read in part, an unsaved document titled "NAME (read in part)".
    void SetOpenedPath(const QString& path);
    // After a successful open of a file whose name cannot be a path here (it
    // is not UTF-8): an unsaved document titled title, whose Save asks for a
    // name in folder.
    void SetOpenedWithoutName(const QString& title, const QString& folder);
    // Replaces the file only once the whole machine has been written.
    bool OnSaveDocument(const QString& path) override;
    // True when path is the document's file and another program has written
    // it since the document read or last saved it.
    bool ChangedOnDisk(const QString& path) const override;
    // The version of its file the document holds.
    const CDiskVersion& GetDiskVersion() const { return mDiskVersion; }

    // The report of the last Open, which is then cleared.
    LoadReport TakeLoadReport();

private:
    bool ReadMachine(cStateMachine& machine, const QString& path, const cMachineFileBytes& bytes);
    void ResetAfterLoading(const QString& path);

    std::unique_ptr<cStateMachine> mMachine;
    // After the machine, so that its commands, which name the machine, go
    // first.
    QUndoStack mUndoStack;
    LoadReport mLoadReport;
    CDiskVersion mDiskVersion;
};
