#pragma once

#include <filesystem>
#include <string>

class cStateMachine;
struct cLoadError;

// Reads the machine file at path into machine (which should be empty), as
// opening a document does before its Reset. False when the file cannot be
// opened or its load fails; problem then says why, in words for the user
// ("cannot open the file: No such file or directory", "line 12: unknown
// action type: \"Square\""). For a script error the script engine still holds
// the error text (machine.GetLoadError().scriptError). An exception raised
// while a scripted item is created passes to the caller, with the place
// already recorded in machine.GetLoadError().
bool LoadMachineFromFile(cStateMachine& machine, const std::filesystem::path& path, std::string& problem);

// "line N: reason: \"word\"", leaving out what is not known.
std::string DescribeLoadError(const cLoadError& error);
