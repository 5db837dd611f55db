#pragma once

#include <filesystem>
#include <string>

class cStateMachine;

// Saves the machine to path without ever leaving a half-written file there:
// the text goes to a new temporary file in the same folder, is flushed to the
// disk, and only then replaces path in one rename. An existing file keeps its
// permissions. On failure path is untouched, the temporary file is removed and
// error holds a sentence naming the file and the reason.
bool SaveMachineToFile(const cStateMachine& machine, const std::filesystem::path& path, std::string& error);
// The same safe replacement for any text the program writes (a trace's CSV).
bool SaveTextToFile(const std::string& data, const std::filesystem::path& path, std::string& error);
