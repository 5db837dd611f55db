#include "app/dialogs/scripteditordialogs.h"

#include "app/dialogs/scripteditormodule.h"
#include "app/modulelibrary.h"
#include "app/python/pythonloader.h"
#include "scriptedit/scriptrun.h"

#include <QCoreApplication>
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
        const CModuleEntries found =
            LoadModuleEntries(ModuleLibraryFolder(ScriptEditorModuleFolder()), "libmallowick_scripteditor.so",
                              {kEditScriptedActionName, kEditScriptedTransitionName});
        loaded.error = found.error;
        if (!found.entries.empty())
        {
            loaded.editAction = reinterpret_cast<EditScriptedActionFunction>(found.entries[0]);
            loaded.editTransition = reinterpret_cast<EditScriptedTransitionFunction>(found.entries[1]);
        }
        return loaded;
    }();
    return module;
}

CScriptItemDialogs ScriptEditorDialogs()
{
    return CScriptItemDialogs{.editAction = EditAction, .editTransition = EditTransition};
}
