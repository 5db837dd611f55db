#pragma once

#include <functional>

class CMachineSelection;
class CStateMachineDoc;
class QWidget;

// What the editing commands are given to work with: the document whose
// machine they change, what the user selected, the window their dialogs
// belong to, and how a pending script error is shown.
struct CEditingContext
{
    CStateMachineDoc& document;
    CMachineSelection& selection;
    QWidget* window = nullptr;
    std::function<void()> showScriptError;
};
