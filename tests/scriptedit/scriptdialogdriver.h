#pragma once

#include "tests/app/guidriver.h"

#include <functional>
#include <vector>

class cPythonScriptDialog;
class CScintillaWnd;
class QComboBox;
class QLineEdit;

// Runs a script dialog as its opener does and lets a test act in it as the
// user would while it is open. The message boxes it shows on the way are
// recorded and closed with their default button.
namespace scriptdialogdriver
{
struct Session
{
    int result = -1;
    // The message boxes, in the order they appeared.
    std::vector<gui::SeenBox> boxes;
};

// user acts while the dialog is open; the dialog is cancelled afterwards if
// user left it open.
Session RunDialog(cPythonScriptDialog& dialog, const std::function<void(cPythonScriptDialog&)>& user);

CScintillaWnd& Editor(cPythonScriptDialog& dialog);
QLineEdit& NameEdit(cPythonScriptDialog& dialog);
QComboBox& TargetList(cPythonScriptDialog& dialog);

// Selects all text of the editor and replaces it with text typed at once,
// as a paste from the clipboard.
void PasteOver(CScintillaWnd& editor, const QString& text);
// Replaces the name field's text as the user would.
void TypeName(cPythonScriptDialog& dialog, const QString& name);
void ClickOk(cPythonScriptDialog& dialog);
void ClickCancel(cPythonScriptDialog& dialog);
} // namespace scriptdialogdriver
