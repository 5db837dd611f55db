#pragma once

#include <iosfwd>

struct cCommandLine;

// --check found something that can never work.
constexpr int kExitCheckFindings = 1;

// --check: reads the machine file without running any of its scripts and
// prints its findings, one a line, then its notes; "no findings" first when
// there is none. Returns kExitCheckFindings when there is a finding (notes
// do not count), 2 when the file cannot be read, else 0.
int RunCheckTask(const cCommandLine& commandLine, std::ostream& out, std::ostream& err);
