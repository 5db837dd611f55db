#pragma once

#include "model/machinefile.h"

#include <filesystem>
#include <string>

class cStateMachine;

namespace codeexport
{

// Reads a machine file for export without running any of its scripts: each
// scripted item keeps its script name and text (a cScriptHolder) and does
// nothing. The generated code runs the scripts; reading the file never does.
// problem as ReadMachineFile gives it.
eFileRead ReadMachineForExport(cStateMachine& machine, const std::filesystem::path& path, std::string& problem);

} // namespace codeexport
