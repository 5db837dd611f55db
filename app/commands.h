#pragma once

#include <span>
#include <string_view>

// The editor's commands, identified by their numbers everywhere: menu items,
// toolbar buttons, accelerators and context-menu entries that share a number
// are one command and reach one handler.
namespace cmd
{
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_EDIT_ADDTRANSITION = 32774;
constexpr int ID_EDIT_ADDSTATE = 32775;
constexpr int ID_EDIT_PROPERTIES = 32776;
constexpr int ID_EDIT_ADDACTION = 32778;
constexpr int ID_MACHINE_RESET = 32781;
constexpr int ID_MACHINE_ADVANCE = 32782;
constexpr int ID_EDIT_ADDSCRIPTEDACTION = 32786;
constexpr int ID_EDIT_ADDSCRIPTEDTRANSITION = 32787;
constexpr int ID_MACHINE_RUN = 32800;
constexpr int ID_MACHINE_STEPBACK = 32801;
constexpr int ID_MACHINE_RESETALL = 32802;
constexpr int ID_MACHINE_SPEED1 = 32803;
constexpr int ID_MACHINE_SPEED5 = 32804;
constexpr int ID_MACHINE_SPEED20 = 32805;
constexpr int ID_MACHINE_SPEED100 = 32806;
constexpr int ID_MACHINE_SPEEDFASTEST = 32807;
constexpr int ID_MACHINE_BREAKPOINTS = 32808;
constexpr int ID_STATE_BREAKONENTER = 32809;
constexpr int ID_MACHINE_TIMELIMIT = 32810;
constexpr int ID_VIEW_SCRIPTOUTPUT = 32811;
constexpr int ID_VIEW_TRACE = 32812;
constexpr int ID_FILE_EXPORTTRACE = 32813;
constexpr int ID_EDIT_FORGETTRUSTED = 32840;
constexpr int ID_EDIT_CLEAR = 57632;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_EDIT_SETFIRSTSTATE = 32790;

// Exploring the drawing, exporting it, and the recent files.
constexpr int ID_VIEW_ZOOMIN = 32820;
constexpr int ID_VIEW_ZOOMOUT = 32821;
constexpr int ID_VIEW_ZOOMFIT = 32822;
constexpr int ID_VIEW_ZOOM100 = 32823;
constexpr int ID_VIEW_FOLLOWCURRENT = 32824;
constexpr int ID_FILE_EXPORTPICTURE = 32825;
constexpr int ID_FILE_EXPORTCODE = 32826;
constexpr int ID_VIEW_COVERAGE = 32827;
constexpr int ID_MACHINE_CHECK = 32828;
constexpr int ID_MACHINE_LAYOUTAGAIN = 32829;
constexpr int ID_EDIT_FIND = 57636;
constexpr int ID_FILE_MRU_FILE8 = 57623;
constexpr int kRecentFileCount = ID_FILE_MRU_FILE8 - ID_FILE_MRU_FILE1 + 1;

// One row of the command table. menuText is the main menu's text, with the
// accelerator after a tab; prompt is the status-bar prompt, then "\n" and the
// tooltip. Either may be empty.
struct Command
{
    int id;
    std::string_view menuText;
    std::string_view prompt;
};

std::span<const Command> CommandTable();
// The row of that command; throws std::out_of_range for an unknown number.
const Command& FindCommand(int id);

// The two halves of a prompt string.
std::string_view StatusPrompt(const Command& command);
std::string_view Tooltip(const Command& command);
// The two halves of a menu text.
std::string_view MenuLabel(const Command& command);
std::string_view Accelerator(const Command& command);
} // namespace cmd
