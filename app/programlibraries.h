#pragma once

#include <filesystem>

// The folder of the program's own libraries that are loaded when first
// needed (the Python scripting, the script editor, the trace plot):
// lib/mallowick next to the folder of the program's executable, as the
// system reports the executable, in the build tree and in the installed
// package alike. Never the current folder or a path the environment names;
// empty when the executable cannot be found.
std::filesystem::path ProgramLibraryFolder();
