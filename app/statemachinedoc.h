#pragma once

#include "app/docview.h"
#include "app/machinechange.h"
#include "app/trust/diskversion.h"

#include <QMetaType>
#include <QUndoStack>

#include <memory>

class cState;
class cStateMachine;
struct CMachineReadAhead;

// The document: owns the one machine the editor shows and edits, makes a new
// one for New, reads one from a machine file for Open and writes it for Save.
//
// It is where everyone learns what happened to the machine: the edit
// commands report each change they make (and undo) through it, the
// simulation reports its steps and Resets, and New and Open report the new
// machine. Views and everything else that shows the machine listen to its
// signals; no caller refreshes anything.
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
    // are what is loaded: the file is not read again. fingerprint, when
    // given, is their SHA-256 (ConfirmTrustBeforeOpening), not computed again.
    // ahead, when given, is the machine of these bytes read already
    // (StartReadAhead), which the document takes.
    bool OpenBytes(const QString& path, const cMachineFileBytes& bytes, const QByteArray& fingerprint = {},
                   CMachineReadAhead* ahead = nullptr);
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

    // Brackets the changes of one edit: StructureEdited for each as it is
    // reported, EditFinished once the outermost scope of an edit that
    // changed something ends. Scopes nest (a command made of commands).
    class CEditScope
    {
    public:
        explicit CEditScope(CStateMachineDoc& document);
        ~CEditScope();
        CEditScope(const CEditScope&) = delete;
        CEditScope& operator=(const CEditScope&) = delete;

    private:
        CStateMachineDoc& mDocument;
    };
    // An edit command has just made this change to the machine; only inside
    // an edit scope.
    void NotifyEdited(const CMachineChange& change);
    // The machine took a step, stepped back, or was reset; the current state
    // is the machine's.
    void NotifyStepped();
    void NotifyReset();

Q_SIGNALS:
    // One change of an edit, emitted as soon as it is made, while the rest
    // of the edit may still be to come.
    void StructureEdited(const CMachineChange& change);
    // An edit (a command done, undone or redone) is complete.
    void EditFinished();
    // Only values and the current state changed. current may be null.
    void Stepped(const cState* current);
    void MachineReset(const cState* current);
    // New or Open replaced the machine as a whole.
    void MachineReplaced();

private:
    bool ReadMachine(std::unique_ptr<cStateMachine>& machine, const QString& path, const cMachineFileBytes& bytes,
                     CMachineReadAhead* ahead);
    void ResetAfterLoading(const QString& path);

    std::unique_ptr<cStateMachine> mMachine;
    // After the machine, so that its commands, which name the machine, go
    // first.
    QUndoStack mUndoStack;
    LoadReport mLoadReport;
    int mEditDepth = 0;
    bool mEditChanged = false;
    CDiskVersion mDiskVersion;
};

// So that the changes can be queued and recorded like any signal's values.
Q_DECLARE_METATYPE(CMachineChange)
