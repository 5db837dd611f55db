#pragma once

#include <iosfwd>

struct cCommandLine;

// Exit statuses of the headless tasks.
constexpr int kExitDone = 0;
constexpr int kExitFileProblem = 2;
constexpr int kExitWrongArguments = 2;
constexpr int kExitScriptError = 3;

// Carries out --run, --dot, --save, --help or --version without any display:
// the machine file is opened as the editor opens it (load, then Reset).
// Results go to out, messages to err; returns the exit status.
int RunHeadlessTask(const cCommandLine& commandLine, std::ostream& out, std::ostream& err);
