#pragma once

#include "scriptedit/pythonscriptdialog.h"

// The editor of a scripted action's script ("Python Script Editor"). Opened
// empty, it shows the action template and the name "YourNewActionName".
class cPythonScriptActionDialog : public cPythonScriptDialog
{
    Q_OBJECT

public:
    explicit cPythonScriptActionDialog(QWidget* parent = nullptr);
};
