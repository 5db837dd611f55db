#include "app/statemachinedoc.h"

#include "app/readahead.h"
#include "app/trust/scripttrust.h"
#include "model/machinefile.h"
#include "model/messagetext.h"
#include "model/safesave.h"
#include "model/statemachine.h"
#include "app/python/pythonloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <stdexcept>
#include <sstream>
#include <utility>

namespace
{
// A stored script that runs this long while a file is read, or during the
// Reset after it, is interrupted: opening a file never hangs the editor.
constexpr double kScriptTimeLimitSeconds = 10;

std::filesystem::path ToPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString ScriptErrorText()
{
    return QString::fromStdString(TakeScriptErrorMessage());
}

// A name shown in a message: no escape codes, whatever bytes it holds.
QString Shown(const QString& path)
{
    return QString::fromStdString(EscapeForMessage(QDir::toNativeSeparators(path).toStdString()));
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}
} // namespace

CStateMachineDoc::CStateMachineDoc(const CDocTemplate& docTemplate) : CDocument(docTemplate)
{
    connect(&mUndoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { SetModifiedFlag(!clean); });
}

CStateMachineDoc::~CStateMachineDoc() = default;

bool CStateMachineDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    mUndoStack.clear();
    mDiskVersion.Forget();
    // The report of an open that failed is still to be shown over the new
    // machine; showing it takes it.
    mMachine = std::make_unique<cStateMachine>();
    Q_EMIT MachineReplaced();
    return true;
}

bool CStateMachineDoc::OnOpenDocument(const QString& path)
{
    return OpenBytes(path, ReadFileForOpening(path));
}

bool CStateMachineDoc::OpenBytes(const QString& path, const cMachineFileBytes& bytes, const QByteArray& fingerprint,
                                 CMachineReadAhead* ahead)
{
    mLoadReport = {};
    auto machine = std::make_unique<cStateMachine>();
    if (!ReadMachine(machine, path, bytes, ahead))
        return false;
    if (mLoadReport.readInPart || mLoadReport.missing)
        mDiskVersion.Forget();
    else
        mDiskVersion.Remember(path, bytes.identity, bytes.data, fingerprint);
    // The edits of the machine that goes refer to its items.
    mUndoStack.clear();
    mMachine = std::move(machine);
    Q_EMIT MachineReplaced();
    ResetAfterLoading(path);
    SetModifiedFlag(false);
    return true;
}

void CStateMachineDoc::SetOpenedPath(const QString& path)
{
    if (!mLoadReport.readInPart)
    {
        SetPathName(path);
        return;
    }
    SetPathName(QString());
    SetTitle(tr("%1 (read in part)").arg(QFileInfo(path).fileName()));
    // Save As starts in the file's own folder, wherever the program runs.
    SetSuggestedPath(QFileInfo(path).absoluteFilePath());
}

void CStateMachineDoc::SetOpenedWithoutName(const QString& title, const QString& folder)
{
    mDiskVersion.Forget();
    SetPathName(QString());
    SetTitle(title);
    SetSuggestedPath(QDir(folder).filePath(GetDocTemplate().untitledName + GetDocTemplate().filterExtension));
}

bool CStateMachineDoc::ReadMachine(std::unique_ptr<cStateMachine>& machine, const QString& path,
                                   const cMachineFileBytes& bytes, CMachineReadAhead* ahead)
{
    const QString shown = Shown(path);
    // A name given on the command line may name a file still to be made:
    // the user gets an empty machine that Save will write there.
    if (!bytes.opened && bytes.missing)
    {
        mLoadReport.missing = true;
        return true;
    }
    if (!bytes.opened)
    {
        // The reason after "cannot open the file: " or "cannot read the file: ".
        const std::string& problem = bytes.problem;
        const std::size_t colon = problem.find(": ");
        const std::string reason = colon == std::string::npos ? problem : problem.substr(colon + 2);
        mLoadReport.readWarning = tr("Cannot open file %1:\n%2.").arg(shown, Text(reason));
        return false;
    }

    std::string problem;
    eFileRead read = eFileRead::InPart;
    bool raised = false;
    if (ahead && ahead->machine)
    {
        // Read on another thread from these same bytes.
        machine = std::move(ahead->machine);
        read = ahead->read;
        problem = std::move(ahead->problem);
    }
    else
    {
        try
        {
            const cScriptLimit limit(kScriptTimeLimitSeconds);
            read = LoadMachineFromBytes(*machine, bytes.data, problem);
        }
        catch (...)
        {
            if (!IsScriptError(std::current_exception()))
                throw;
            raised = true;
        }
    }

    QStringList notes;
    for (const std::string& note : machine->GetLoadNotes())
        notes << Text(note);
    if (read == eFileRead::Complete)
    {
        if (!notes.isEmpty())
            mLoadReport.readWarning = tr("%1 was read, but:\n%2").arg(shown, notes.join('\n'));
        return true;
    }

    // Fetching the script's error text also clears it, so it cannot turn up
    // later in the box of an unrelated error.
    mLoadReport.readInPart = true;
    const cLoadError& error = machine->GetLoadError();
    const QString scriptError = error.scriptError || raised ? ScriptErrorText() : QString();
    QString where = error.line > 0 ? tr(" at line %1").arg(error.line) : QString();
    if (!error.word.empty())
        where += tr(" (\"%1\")").arg(Text(QuoteForMessage(error.word)));
    QString text = tr("%1 could not be read completely: %2%3.\nWhat was read before that is kept. The document is "
                      "not saved to the file unless you choose it again with Save As.")
                       .arg(shown, Text(error.reason.empty() ? "unknown error" : error.reason), where);
    if (!notes.isEmpty())
        text += "\n\n" + notes.join('\n');
    if (!scriptError.isEmpty())
        text += tr("\n\nScript Error!\n") + scriptError;
    else if (!PythonScriptsProblem().empty())
        text += tr("\n\nThe Python scripting cannot be loaded: %1").arg(Text(EscapeForMessage(PythonScriptsProblem())));
    mLoadReport.readWarning = text;
    return true;
}

void CStateMachineDoc::ResetAfterLoading(const QString& path)
{
    try
    {
        const cScriptLimit limit(kScriptTimeLimitSeconds);
        mMachine->Reset();
    }
    catch (...)
    {
        if (!IsScriptError(std::current_exception()))
            throw;
        mLoadReport.resetFailed = true;
        mLoadReport.resetScriptError =
            ScriptErrorText() + tr("\n\n(raised by the Reset after opening %1)").arg(Shown(path));
    }
}

bool CStateMachineDoc::OnSaveDocument(const QString& path)
{
    std::ostringstream text;
    mMachine->Save(text);
    const std::string written = std::move(text).str();
    std::string error;
    cFileIdentity identity;
    // The editor never waits for a pipe that nothing reads.
    if (!SaveTextToFile(written, ToPath(path), error, ePipeWait::DoNotWait, &identity))
    {
        SetSaveError(QString::fromStdString(error));
        return false;
    }
    mUndoStack.setClean();
    // The bytes just written are trusted, never what a second read of the
    // path would find there.
    if (identity.known)
    {
        TrustSavedFile(path, written);
        mDiskVersion.Remember(path, identity, written);
    }
    else
        mDiskVersion.Forget();
    return true;
}

bool CStateMachineDoc::ChangedOnDisk(const QString& path) const
{
    return mDiskVersion.ChangedOnDisk(path);
}

CStateMachineDoc::LoadReport CStateMachineDoc::TakeLoadReport()
{
    return std::exchange(mLoadReport, {});
}

CStateMachineDoc::CEditScope::CEditScope(CStateMachineDoc& document) : mDocument(document)
{
    if (mDocument.mEditDepth++ == 0)
        mDocument.mEditChanged = false;
}

CStateMachineDoc::CEditScope::~CEditScope()
{
    if (--mDocument.mEditDepth == 0 && std::exchange(mDocument.mEditChanged, false))
        Q_EMIT mDocument.EditFinished();
}

void CStateMachineDoc::NotifyEdited(const CMachineChange& change)
{
    if (mEditDepth == 0)
        throw std::logic_error("an edit was reported outside an edit scope");
    mEditChanged = true;
    Q_EMIT StructureEdited(change);
}

void CStateMachineDoc::NotifyStepped()
{
    Q_EMIT Stepped(mMachine ? mMachine->GetCurrentState().get() : nullptr);
}

void CStateMachineDoc::NotifyReset()
{
    Q_EMIT MachineReset(mMachine ? mMachine->GetCurrentState().get() : nullptr);
}
