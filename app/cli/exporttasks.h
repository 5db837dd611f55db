#pragma once

#include <iosfwd>

struct cCommandLine;

// Carries out --export-cpp and --export-python: reads the machine file
// without running its scripts and writes the code to the named file through
// the safe writer (or to out for "-"). Messages go to err; returns the exit
// status (2 for a file that cannot be read or written, or a machine the
// language cannot take; the target is then untouched).
int RunExportTask(const cCommandLine& commandLine, std::ostream& out, std::ostream& err);
