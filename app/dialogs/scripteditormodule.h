#pragma once

#include "app/dialogs/scriptitemdialogs.h"

#include <QString>

#include <string>

struct cScriptRunResult;

// The script editor's dialogs live in a library of their own, loaded the
// first time a script is edited: the Scintilla editor they show costs the
// start-up a good deal. These are its entry points; each runs its dialog
// and, on OK, puts what the user confirmed in result and answers true. The
// dialog runs the confirmed script with run before it closes.
// The program's runner of edited scripts (RunEditedScript), with its
// interpreter: the library has none of its own.
using RunEditedScriptFunction = cScriptRunResult (*)(const std::string& scriptName, const std::string& scriptText);
extern "C"
{
    using EditScriptedActionFunction = bool (*)(QWidget* parent, const CScriptedActionValues* preset,
                                                RunEditedScriptFunction run, CScriptedActionValues* result);
    using EditScriptedTransitionFunction = bool (*)(QWidget* parent, cStateMachine& machine,
                                                    const std::shared_ptr<cState>& source,
                                                    const CScriptedTransitionValues* preset,
                                                    RunEditedScriptFunction run, CScriptedTransitionValues* result);
}
constexpr const char* kEditScriptedActionName = "MallowickEditScriptedAction";
constexpr const char* kEditScriptedTransitionName = "MallowickEditScriptedTransition";

// The script editor library's entry points, loaded once: from the folder set
// by SetScriptEditorModuleFolder, else from lib/mallowick next to the folder
// of the program's executable. Null functions, and the loader's reason in
// error, when it cannot be loaded.
struct cScriptEditorModule
{
    EditScriptedActionFunction editAction = nullptr;
    EditScriptedTransitionFunction editTransition = nullptr;
    QString error;
};
const cScriptEditorModule& LoadScriptEditorModule();

// Where LoadScriptEditorModule looks, for programs that are not the
// installed executable (the tests); before the first load.
void SetScriptEditorModuleFolder(const QString& folder);
