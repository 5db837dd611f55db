#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

// The program's own libraries that are loaded when first needed (the trace
// plot, the script editor) live in lib/mallowick next to the folder of the
// program's executable, in the build tree and in the installed package alike.

// Where such a library is looked for: chosen, when a program that is not the
// installed executable (a test) chose a folder; else ProgramLibraryFolder(),
// empty when that is not known.
QString ModuleLibraryFolder(const QString& chosen);

// The entry points of one such library, in the order they were named; all of
// them, or none and the loader's reason.
struct CModuleEntries
{
    std::vector<void*> entries;
    QString error;
};
// Loads fileName from folder and finds every name in it; an empty folder
// loads nothing. The library stays
// loaded when all are found; otherwise it is let go.
CModuleEntries LoadModuleEntries(const QString& folder, const QString& fileName,
                                 std::initializer_list<const char*> names);
