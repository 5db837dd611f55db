#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;
class cState;
class cStateMachine;

// Where the editing commands open the script editor for a scripted action or
// transition. The commands hand over what the dialog starts with and get back
// what the user confirmed, or nothing on Cancel; they create (or re-create)
// the item from it themselves, and show the script error box when that
// fails. The script dialogs run the confirmed text before they close, so the
// class the script name names exists by then.
//
// Until the script editor is built in, both dialogs answer nothing: the
// scripted commands then end as after Cancel. The script editor puts its
// dialogs in with SetScriptItemDialogs at start-up; a test may put in its own
// answers the same way (ScopedScriptItemDialogs restores what was there).

// A script dialog's values: the script name, which is also the name of the
// class the script defines, and the script text.
struct CScriptedActionValues
{
    std::string scriptName;
    std::string scriptText;
};

// The same for a transition, with its target state: empty when the dialog
// had none to offer (a machine whose only state is the source).
struct CScriptedTransitionValues
{
    std::string scriptName;
    std::string scriptText;
    std::shared_ptr<cState> target;
};

struct CScriptItemDialogs
{
    // preset: the edited action's values, or null for a new action (the
    // dialog then shows its template text and default name).
    std::function<std::optional<CScriptedActionValues>(QWidget* parent, const CScriptedActionValues* preset)>
        editAction;
    // source: the state whose list holds (or will hold) the transition;
    // the dialog never offers it as the target.
    std::function<std::optional<CScriptedTransitionValues>(QWidget* parent, cStateMachine& machine,
                                                           const std::shared_ptr<cState>& source,
                                                           const CScriptedTransitionValues* preset)>
        editTransition;
};

// Runs the script action dialog, or answers nothing while none is put in.
std::optional<CScriptedActionValues> EditScriptedAction(QWidget* parent, const CScriptedActionValues* preset);
// Runs the script transition dialog, or answers nothing while none is put in.
std::optional<CScriptedTransitionValues> EditScriptedTransition(QWidget* parent, cStateMachine& machine,
                                                                const std::shared_ptr<cState>& source,
                                                                const CScriptedTransitionValues* preset);

// Puts in the dialogs the two functions above run; an empty function stands
// for "no dialog". Returns what was there before.
CScriptItemDialogs SetScriptItemDialogs(CScriptItemDialogs dialogs);

// Puts in dialogs for its lifetime.
class ScopedScriptItemDialogs
{
public:
    explicit ScopedScriptItemDialogs(CScriptItemDialogs dialogs) : mPrevious(SetScriptItemDialogs(std::move(dialogs)))
    {
    }
    ~ScopedScriptItemDialogs() { SetScriptItemDialogs(std::move(mPrevious)); }
    ScopedScriptItemDialogs(const ScopedScriptItemDialogs&) = delete;
    ScopedScriptItemDialogs& operator=(const ScopedScriptItemDialogs&) = delete;

private:
    CScriptItemDialogs mPrevious;
};
