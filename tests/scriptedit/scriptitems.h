#pragma once

#include <memory>
#include <string>

class cState;

// The interpreter's side of the script editor tests, kept apart from the
// files that include the Scintilla headers (Python's headers and Qt's
// keywords do not mix).
namespace scriptitems
{
// Runs a script that must run cleanly.
void RunCleanly(const std::string& name, const std::string& text);
// Whether the shared namespace binds the name.
bool IsDefined(const std::string& name);

// What became of a scripted item made from a dialog's name and text, put
// into a one-state machine that is then reset and advanced once.
struct ItemRun
{
    bool made = false;
    std::string error;
    float value = 0;
};
ItemRun RunAsAction(const std::string& name, const std::string& text);
// The transition leads from the first of two states to the second.
ItemRun RunAsTransition(const std::string& name, const std::string& text, bool& fired);
} // namespace scriptitems
