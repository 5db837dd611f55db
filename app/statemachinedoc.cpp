#include "app/statemachinedoc.h"

#include "app/trust/scripttrust.h"
#include "model/safesave.h"
#include "model/statemachine.h"
#include "scripting/pythonscriptengine.h"
#include "scripting/scripttimelimit.h"

#include <QDir>
#include <QFileInfo>

#include <boost/python/errors.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    return QString::fromStdString(cPythonScriptEngine::GetInstance().GetErrorText());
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
    mMachine = std::make_unique<cStateMachine>();
    mLoadReport = {};
    return true;
}

bool CStateMachineDoc::OnOpenDocument(const QString& path)
{
    mUndoStack.clear();
    mMachine = std::make_unique<cStateMachine>();
    mLoadReport = {};
    ReadMachine(path);
    ResetAfterLoading(path);
    SetModifiedFlag(false);
    return true;
}

void CStateMachineDoc::ReadMachine(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // A name given on the command line may name a file still to be made:
    // the user gets an empty machine that Save will write there.
    if (!QFileInfo::exists(path))
        return;

    std::ifstream in(ToPath(path), std::ios::binary);
    if (!in)
    {
        mLoadReport.readWarning =
            tr("Cannot read file %1:\n%2.").arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }

    bool complete = false;
    bool raised = false;
    try
    {
        const cScriptTimeLimit limit(kScriptTimeLimitSeconds);
        complete = mMachine->Load(in);
    }
    catch (const boost::python::error_already_set&)
    {
        raised = true;
    }
    if (complete)
        return;

    // Fetching the script's error text also clears it, so it cannot turn up
    // later in the box of an unrelated error.
    const cLoadError& error = mMachine->GetLoadError();
    const QString scriptError = error.scriptError || raised ? ScriptErrorText() : QString();
    QString where = error.line > 0 ? tr(" at line %1").arg(error.line) : QString();
    if (!error.word.empty())
        where += tr(" (\"%1\")").arg(QString::fromStdString(error.word));
    QString text =
        tr("%1 could not be read completely: %2%3.\nWhat was read before that is kept.")
            .arg(shown, QString::fromStdString(error.reason.empty() ? "unknown error" : error.reason), where);
    if (!scriptError.isEmpty())
        text += tr("\n\nScript Error!\n") + scriptError;
    mLoadReport.readWarning = text;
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
            ScriptErrorText() + tr("\n\n(raised by the Reset after opening %1)").arg(QDir::toNativeSeparators(path));
    }
}

bool CStateMachineDoc::OnSaveDocument(const QString& path)
{
    std::string error;
    if (!SaveMachineToFile(*mMachine, ToPath(path), error))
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
