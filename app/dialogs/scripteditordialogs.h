#pragma once

#include "app/dialogs/scriptitemdialogs.h"

// The script editor's two dialogs as the editing commands open them: the
// action dialog and the transition dialog, preset with the edited item's
// values or empty for a new item. Put in at start-up.
CScriptItemDialogs ScriptEditorDialogs();
