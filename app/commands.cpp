#include "app/commands.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace cmd
{
namespace
{
constexpr std::array kCommands{
    Command{ID_FILE_NEW, "&New\tCtrl+N", "Create a new document\nNew"},
    Command{ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document\nOpen"},
    Command{ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document\nSave"},
    Command{ID_FILE_SAVE_AS, "Save &As...", "Save the active document with a new name\nSave As"},
    Command{ID_FILE_MRU_FILE1, "Recent File", "Open this document"},
    Command{ID_APP_EXIT, "E&xit\tCtrl+Q", "Quit the application; prompts to save documents\nExit"},
    Command{ID_EDIT_ADDSTATE, "Add &State", "Add a state to the state machine\nAdd State"},
    Command{ID_EDIT_ADDTRANSITION, "Add &Transition", "Add a Transition to the selected State\nAdd Transition"},
    Command{ID_EDIT_ADDACTION, "Add &Action", "Add an Action to the selected State\nAdd Action"},
    Command{ID_EDIT_PROPERTIES, "&Properties", "Edit Properties for the selected State Machine Item\nEdit Properties"},
    Command{ID_EDIT_ADDSCRIPTEDACTION, "Add Scripted Action", ""},
    Command{ID_EDIT_ADDSCRIPTEDTRANSITION, "Add Scripted Transition", ""},
    Command{ID_MACHINE_RESET, "&Reset\tShift+F5",
            "Make the first state current and reset its value; the other states keep theirs.\nReset"},
    Command{ID_MACHINE_ADVANCE, "&Advance\tF10", "Advance the State Machine by one step.\nAdvance"},
    Command{ID_MACHINE_RUN, "R&un\tF5", "Advance the State Machine step after step, or pause it.\nRun"},
    Command{ID_MACHINE_STEPBACK, "Step &Back\tCtrl+F10", "Take back the last step.\nStep Back"},
    Command{ID_MACHINE_RESETALL, "Reset A&ll Values",
            "Set every state's value to its initial value, then reset.\nReset All Values"},
    Command{ID_MACHINE_SPEED1, "&1 step a second", "Run one step a second.\n1 step a second"},
    Command{ID_MACHINE_SPEED5, "&5 steps a second", "Run five steps a second.\n5 steps a second"},
    Command{ID_MACHINE_SPEED20, "&20 steps a second", "Run twenty steps a second.\n20 steps a second"},
    Command{ID_MACHINE_SPEED100, "10&0 steps a second", "Run a hundred steps a second.\n100 steps a second"},
    Command{ID_MACHINE_SPEEDFASTEST, "As &fast as possible", "Run as fast as the machine goes.\nAs fast as possible"},
    Command{ID_MACHINE_BREAKPOINTS, "Break&points...",
            "List, add and remove value conditions that stop a "
            "run.\nBreakpoints"},
    Command{ID_STATE_BREAKONENTER, "Break on &Enter",
            "Stop a run when it enters the selected state.\nBreak on "
            "Enter"},
    Command{ID_MACHINE_TIMELIMIT, "Script &Time Limit...",
            "Set how long a script may run in one step.\nScript Time Limit"},
    Command{ID_VIEW_SCRIPTOUTPUT, "Script &Output", "Show or hide what scripts printed\nScript Output"},
    Command{ID_VIEW_TRACE, "T&race", "Show or hide the steps since the Reset\nTrace"},
    Command{ID_FILE_EXPORTTRACE, "Export &Trace...", "Write the steps since the Reset to a CSV file\nExport Trace"},
    Command{ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar"},
    Command{ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nToggle StatusBar"},
    Command{ID_APP_ABOUT, "&About Mallowick...", "Display program information and version number\nAbout"},
    Command{ID_NEXT_PANE, "", "Switch to the next window pane\nNext Pane"},
    Command{ID_PREV_PANE, "", "Switch back to the previous window pane\nPrevious Pane"},
    Command{ID_FILE_MRU_FILE1 + 1, "Recent File", "Open this document"},
    Command{ID_FILE_MRU_FILE1 + 2, "Recent File", "Open this document"},
    Command{ID_FILE_MRU_FILE1 + 3, "Recent File", "Open this document"},
    Command{ID_FILE_MRU_FILE1 + 4, "Recent File", "Open this document"},
    Command{ID_FILE_MRU_FILE1 + 5, "Recent File", "Open this document"},
    Command{ID_FILE_MRU_FILE1 + 6, "Recent File", "Open this document"},
    Command{ID_FILE_MRU_FILE8, "Recent File", "Open this document"},
    Command{ID_FILE_EXPORTPICTURE, "&Export Picture...", "Save the drawing as a PNG or SVG picture\nExport Picture"},
    Command{ID_FILE_EXPORTCODE, "Export &Code...",
            "Write the machine as a C++ header or a Python module that steps as Mallowick does\nExport Code"},
    Command{ID_VIEW_COVERAGE, "Co&verage",
            "Grey the states never entered and dash the transitions never fired since the Reset\nCoverage"},
    Command{ID_MACHINE_CHECK, "&Check Machine", "List what can never work in the machine\nCheck Machine"},
    Command{ID_MACHINE_LAYOUTAGAIN, "Lay &Out Again", "Lay the machine's drawing out anew\nLay Out Again"},
    Command{ID_EDIT_FIND, "&Find...\tCtrl+F", "Find a state by its name and show it\nFind State"},
    Command{ID_VIEW_ZOOMIN, "Zoom &In\tCtrl++", "Enlarge the drawing\nZoom In"},
    Command{ID_VIEW_ZOOMOUT, "Zoom O&ut\tCtrl+-", "Reduce the drawing\nZoom Out"},
    Command{ID_VIEW_ZOOMFIT, "&Fit to Window\tCtrl+0", "Show the whole drawing in the window\nFit to Window"},
    Command{ID_VIEW_ZOOM100, "&100 %\tCtrl+1", "Show the drawing at its actual size\n100 %"},
    Command{ID_VIEW_FOLLOWCURRENT, "Follow &Current State",
            "Keep the current state in view after each step\nFollow Current State"},
    Command{ID_EDIT_FORGETTRUSTED, "Forget Trusted Files",
            "Forget every file whose scripts you let run: opening one asks again\nForget Trusted Files"},
    Command{ID_EDIT_UNDO, "Undo\tCtrl+Z", "Undo the last edit\nUndo"},
    Command{ID_EDIT_REDO, "Redo\tCtrl+Shift+Z", "Redo the edit last undone\nRedo"},
    Command{ID_EDIT_CLEAR, "&Delete\tDel", "Delete the selected State Machine Item\nDelete"},
    Command{ID_EDIT_SETFIRSTSTATE, "Set as F&irst State",
            "Make the selected State the one Reset starts in\nSet as First State"},
};

// Cuts at the first separator and drops it; a later one would stay in the second part. Without a
// separator the whole text is the first part and the second is empty. Both parts point into text,
// so they last only as long as its characters do.
std::pair<std::string_view, std::string_view> Split(std::string_view text, char separator)
{
    const auto at = text.find(separator);
    if (at == std::string_view::npos)
        return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}
} // namespace

// The span looks at a table with static storage, so a caller may keep it.
std::span<const Command> CommandTable()
{
    return kCommands;
}

// Searches from the front, which is enough for a table this small. The reference is to the table's
// own entry and never dangles.
const Command& FindCommand(int id)
{
    const auto found =
        std::find_if(kCommands.begin(), kCommands.end(), [id](const Command& command) { return command.id == id; });
    // An id without an entry is taken as a programming error and throws, so callers get no null to
    // test for. An id built by arithmetic, as for the recent files, has to stay within the entries
    // listed.
    if (found == kCommands.end())
        throw std::out_of_range("no command numbered " + std::to_string(id));
    return *found;
}

// For New this gives "Create a new document". A prompt without a newline, such as "Open this
// document", comes back whole.
std::string_view StatusPrompt(const Command& command)
{
    return Split(command.prompt, '\n').first;
}

// For New this gives "New". It is empty for the recent files, whose prompt has no newline, and for
// the two scripted items, whose prompt is empty, so a caller has to cope with an empty tooltip.
std::string_view Tooltip(const Command& command)
{
    return Split(command.prompt, '\n').second;
}

// The ampersand that marks the mnemonic stays in: "&Save\tCtrl+S" gives "&Save". The two pane
// commands have no menu text and give an empty label.
std::string_view MenuLabel(const Command& command)
{
    return Split(command.menuText, '\t').first;
}

// "Zoom &In\tCtrl++" gives "Ctrl++", and "Add State", which has no tab, gives an empty view.
std::string_view Accelerator(const Command& command)
{
    return Split(command.menuText, '\t').second;
}
} // namespace cmd
