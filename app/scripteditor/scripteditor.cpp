// The script editor's library: its two dialogs behind two entry points.
#include "app/dialogs/scripteditormodule.h"

#include "scriptedit/pythonscriptactiondialog.h"
#include "scriptedit/pythonscripttransitiondialog.h"
#include "scriptedit/scriptrun.h"

#include <QObject>

#define MALLOWICK_SCRIPT_EDITOR_EXPORT __attribute__((visibility("default")))

namespace
{
// The program's own runner of edited scripts, with its interpreter: this
// library has none.
RunEditedScriptFunction gRun = nullptr;

// The editor of an item that has a script names it: with several scripts
// open one after the other, the title says whose this is.
void NameInTitle(QWidget& dialog, const std::string& scriptName)
{
    dialog.setWindowTitle(QObject::tr("%1 - %2").arg(dialog.windowTitle(), QString::fromStdString(scriptName)));
}
} // namespace

// What the dialogs call on OK, here handed to the program.
cScriptRunResult RunEditedScript(const std::string& scriptName, const std::string& scriptText)
{
    if (gRun == nullptr)
        return {cScriptRunResult::Outcome::Failed, "The program did not give the script editor its interpreter."};
    return gRun(scriptName, scriptText);
}

extern "C" MALLOWICK_SCRIPT_EDITOR_EXPORT bool MallowickEditScriptedAction(QWidget* parent,
                                                                           const CScriptedActionValues* preset,
                                                                           RunEditedScriptFunction run,
                                                                           CScriptedActionValues* result)
{
    gRun = run;
    cPythonScriptActionDialog dialog(parent);
    if (preset)
    {
        dialog.SetScriptName(preset->scriptName);
        dialog.SetScriptText(preset->scriptText);
        NameInTitle(dialog, preset->scriptName);
    }
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    *result = CScriptedActionValues{dialog.GetScriptName(), dialog.GetScriptText()};
    return true;
}

extern "C" MALLOWICK_SCRIPT_EDITOR_EXPORT bool MallowickEditScriptedTransition(QWidget* parent, cStateMachine& machine,
                                                                               const std::shared_ptr<cState>& source,
                                                                               const CScriptedTransitionValues* preset,
                                                                               RunEditedScriptFunction run,
                                                                               CScriptedTransitionValues* result)
{
    gRun = run;
    cPythonScriptTransitionDialog dialog(&machine, source, parent);
    if (preset)
    {
        dialog.SetScriptName(preset->scriptName);
        dialog.SetScriptText(preset->scriptText);
        dialog.SetTargetState(preset->target);
        NameInTitle(dialog, preset->scriptName);
    }
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    *result = CScriptedTransitionValues{dialog.GetScriptName(), dialog.GetScriptText(), dialog.GetTargetState()};
    return true;
}
