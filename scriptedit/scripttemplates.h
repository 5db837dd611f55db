#pragma once

// What the script dialogs show for a new script: a class whose name is the
// dialog's default script name, so that accepting both gives a working item.
// Indented with tabs.
extern const char* const kActionScriptTemplate;
extern const char* const kTransitionScriptTemplate;

extern const char* const kDefaultActionScriptName;
extern const char* const kDefaultTransitionScriptName;
