#pragma once

#include "app/cli/tracetasks.h"

#include <iosfwd>

struct cCommandLine;
class cCoverage;
class cSimulator;
class cStateMachine;
class cTrace;

// --min-coverage was given and the run covered less.
constexpr int kExitBelowCoverage = 4;

// What a trace since its Reset covered of the machine it was taken from.
cCoverage CoverageOfTrace(const cTrace& trace, const cStateMachine& machine);

// Prints the trace's coverage report; kExitBelowCoverage when the command
// line's --min-coverage is not reached, else 0.
int PrintCoverage(const cCommandLine& commandLine, const cTrace& trace, const cStateMachine& machine,
                  std::ostream& out);

// --coverage: the run --run makes, reported as its coverage. A script error
// ends the run; the report covers the steps done until then.
cTraceTaskResult RunCoverageTask(const cCommandLine& commandLine, cSimulator& simulator, std::ostream& out);
