#include "app/statemachinedoc.h"

#include "app/trust/scripttrust.h"
#include "model/machinefile.h"
#include "model/messagetext.h"
#include "model/safesave.h"
#include "model/statemachine.h"
#include "scripting/pythonscriptengine.h"
#include "scripting/scripttimelimit.h"

#include <QDir>
#include <QFileInfo>

#include <boost/python/errors.hpp>

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace
{
// A stored script that runs this long while a file is read, or during the
// Reset after it, is interrupted: opening a file never hangs the editor.
constexpr double kScriptTimeLimitSeconds = 10;

std::filesystem::path ToPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString ScriptErrorText()
{
    return QString::fromStdString(cPythonScriptEngine::GetInstance().GetErrorMessage());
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
    // The report of an open that failed is still to be shown over the new
    // machine; showing it takes it.
    mMachine = std::make_unique<cStateMachine>();
    Q_EMIT MachineReplaced();
    return true;
}

bool CStateMachineDoc::OnOpenDocument(const QString& path)
{
    mLoadReport = {};
    auto machine = std::make_unique<cStateMachine>();
    if (!ReadMachine(*machine, path))
        return false;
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
    SetSuggestedPath(path);
}

bool CStateMachineDoc::ReadMachine(cStateMachine& machine, const QString& path)
{
    const QString shown = Shown(path);
    // A name given on the command line may name a file still to be made:
    // the user gets an empty machine that Save will write there.
    if (!QFileInfo::exists(path))
    {
        mLoadReport.missing = true;
        return true;
    }

    std::string problem;
    eFileRead read = eFileRead::InPart;
    bool raised = false;
    try
    {
        const cScriptTimeLimit limit(kScriptTimeLimitSeconds);
        read = ReadMachineFile(machine, ToPath(path), problem, eSpecialFiles::Refuse);
    }
    catch (const boost::python::error_already_set&)
    {
        raised = true;
    }
    if (read == eFileRead::NotOpened)
    {
        // The reason after "cannot open the file: " or "cannot read the file: ".
        const std::size_t colon = problem.find(": ");
        const std::string reason = colon == std::string::npos ? problem : problem.substr(colon + 2);
        mLoadReport.readWarning = tr("Cannot open file %1:\n%2.").arg(shown, Text(reason));
        return false;
    }

    QStringList notes;
    for (const std::string& note : machine.GetLoadNotes())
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
    const cLoadError& error = machine.GetLoadError();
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
    mLoadReport.readWarning = text;
    return true;
}

void CStateMachineDoc::ResetAfterLoading(const QString& path)
{
    try
    {
        const cScriptTimeLimit limit(kScriptTimeLimitSeconds);
        mMachine->Reset();
    }
    catch (const boost::python::error_already_set&)
    {
        mLoadReport.resetFailed = true;
        mLoadReport.resetScriptError =
            ScriptErrorText() + tr("\n\n(raised by the Reset after opening %1)").arg(Shown(path));
    }
}

bool CStateMachineDoc::OnSaveDocument(const QString& path)
{
    std::string error;
    // The editor never waits for a pipe that nothing reads.
    if (!SaveMachineToFile(*mMachine, ToPath(path), error, ePipeWait::DoNotWait))
    {
        SetSaveError(QString::fromStdString(error));
        return false;
    }
    mUndoStack.setClean();
    TrustSavedFile(path);
    return true;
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
