#include "app/dialogs/scripteditordialogs.h"

#include "app/dialogs/scripteditormodule.h"
#include "app/python/pythonloader.h"
#include "scriptedit/scriptrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMessageBox>

namespace
{
QString& ScriptEditorModuleFolder()
{
    static QString folder;
    return folder;
}

// Says why there is no script editor; what was being edited stays as it was.
void SayTheEditorIsMissing(QWidget* parent, const QString& error)
{
    QMessageBox::warning(
        parent, QStringLiteral("Mallowick"),
        QCoreApplication::translate("ScriptEditor", "The script editor cannot be opened: %1").arg(error));
}

// Without the Python scripting an edited script fails, with the loader's
// reason.
cScriptRunResult RunWithoutScripting(const std::string&, const std::string&)
{
    return {cScriptRunResult::Outcome::Failed, "The Python scripting cannot be loaded: " + PythonScriptsProblem()};
}

RunEditedScriptFunction EditedScriptRunner()
{
    cPythonScripts* const scripts = LoadedPythonScripts();
    return scripts ? scripts->EditedScriptRunner() : RunWithoutScripting;
}

std::optional<CScriptedActionValues> EditAction(QWidget* parent, const CScriptedActionValues* preset)
{
    const cScriptEditorModule& module = LoadScriptEditorModule();
    if (module.editAction == nullptr)
    {
        SayTheEditorIsMissing(parent, module.error);
        return std::nullopt;
    }
    CScriptedActionValues result;
    if (!module.editAction(parent, preset, EditedScriptRunner(), &result))
        return std::nullopt;
    return result;
}

std::optional<CScriptedTransitionValues> EditTransition(QWidget* parent, cStateMachine& machine,
                                                        const std::shared_ptr<cState>& source,
                                                        const CScriptedTransitionValues* preset)
{
    const cScriptEditorModule& module = LoadScriptEditorModule();
    if (module.editTransition == nullptr)
    {
        SayTheEditorIsMissing(parent, module.error);
        return std::nullopt;
    }
    CScriptedTransitionValues result;
    if (!module.editTransition(parent, machine, source, preset, EditedScriptRunner(), &result))
        return std::nullopt;
    return result;
}
} // namespace

void SetScriptEditorModuleFolder(const QString& folder)
{
    ScriptEditorModuleFolder() = folder;
}

const cScriptEditorModule& LoadScriptEditorModule()
{
    static const cScriptEditorModule module = [] {
        cScriptEditorModule loaded;
        // The executable's own folder, as the system reports it: never the
        // current folder or a path the environment could change.
        const QString folder = ScriptEditorModuleFolder().isEmpty()
                                   ? QDir(QCoreApplication::applicationDirPath()).filePath("../lib/mallowick")
                                   : ScriptEditorModuleFolder();
        QLibrary library(QDir(folder).filePath("libmallowick_scripteditor.so"));
        if (!library.load())
        {
            loaded.error = library.errorString();
            return loaded;
        }
        loaded.editAction = reinterpret_cast<EditScriptedActionFunction>(library.resolve(kEditScriptedActionName));
        loaded.editTransition =
            reinterpret_cast<EditScriptedTransitionFunction>(library.resolve(kEditScriptedTransitionName));
        if (loaded.editAction == nullptr || loaded.editTransition == nullptr)
        {
            loaded.error = library.errorString();
            loaded.editAction = nullptr;
            loaded.editTransition = nullptr;
            library.unload();
        }
        return loaded;
    }();
    return module;
}

CScriptItemDialogs ScriptEditorDialogs()
{
    return CScriptItemDialogs{.editAction = EditAction, .editTransition = EditTransition};
}
