#include "app/dialogs/scripteditordialogs.h"

#include "scriptedit/pythonscriptactiondialog.h"
#include "scriptedit/pythonscripttransitiondialog.h"

namespace
{
// The editor of an item that has a script names it: with several scripts
// open one after the other, the title says whose this is.
void NameInTitle(QWidget& dialog, const std::string& scriptName)
{
    dialog.setWindowTitle(QObject::tr("%1 - %2").arg(dialog.windowTitle(), QString::fromStdString(scriptName)));
}

std::optional<CScriptedActionValues> EditAction(QWidget* parent, const CScriptedActionValues* preset)
{
    cPythonScriptActionDialog dialog(parent);
    if (preset)
    {
        dialog.SetScriptName(preset->scriptName);
        dialog.SetScriptText(preset->scriptText);
        NameInTitle(dialog, preset->scriptName);
    }
    if (dialog.DoModal() != QDialog::Accepted)
        return std::nullopt;
    return CScriptedActionValues{dialog.GetScriptName(), dialog.GetScriptText()};
}

std::optional<CScriptedTransitionValues> EditTransition(QWidget* parent, cStateMachine& machine,
                                                        const std::shared_ptr<cState>& source,
                                                        const CScriptedTransitionValues* preset)
{
    cPythonScriptTransitionDialog dialog(&machine, source, parent);
    if (preset)
    {
        dialog.SetScriptName(preset->scriptName);
        dialog.SetScriptText(preset->scriptText);
        dialog.SetTargetState(preset->target);
        NameInTitle(dialog, preset->scriptName);
    }
    if (dialog.DoModal() != QDialog::Accepted)
        return std::nullopt;
    return CScriptedTransitionValues{dialog.GetScriptName(), dialog.GetScriptText(), dialog.GetTargetState()};
}
} // namespace

CScriptItemDialogs ScriptEditorDialogs()
{
    return CScriptItemDialogs{.editAction = EditAction, .editTransition = EditTransition};
}
