#include "app/cli/coveragetasks.h"

#include "app/cli/commandline.h"
#include "app/cli/headlesstasks.h"
#include "app/simulation/simulator.h"
#include "app/simulation/trace.h"

#include "model/coverage.h"

#include <ostream>

cCoverage CoverageOfTrace(const cTrace& trace, const cStateMachine& machine)
{
    cCoverage coverage;
    coverage.Begin(machine);
    // The first record is the Reset's.
    for (std::size_t i = 0; i < trace.Size(); ++i)
    {
        const cStepView record = trace.At(i);
        if (i == 0)
            coverage.CountReset(record.current);
        else
            coverage.CountStep(record.current, record.fired);
    }
    return coverage;
}

int PrintCoverage(const cCommandLine& commandLine, const cTrace& trace, const cStateMachine& machine, std::ostream& out)
{
    const cCoverage coverage = CoverageOfTrace(trace, machine);
    out << coverage.Report(machine);
    return commandLine.minCoverageGiven && coverage.IsBelow(commandLine.minCoverage) ? kExitBelowCoverage : kExitDone;
}

cTraceTaskResult RunCoverageTask(const cCommandLine& commandLine, cSimulator& simulator, std::ostream& out)
{
    cTraceTaskResult result;
    bool ran = simulator.Reset(result.errorText);
    for (long long step = 1; ran && step <= commandLine.steps; ++step)
        ran = simulator.Advance(result.errorText);
    const int status = PrintCoverage(commandLine, simulator.GetTrace(), *simulator.GetMachine(), out);
    result.scriptFailed = !ran;
    result.status = ran ? status : kExitScriptError;
    return result;
}
