#include "app/cli/tracetasks.h"

#include "app/cli/commandline.h"
#include "app/cli/coveragetasks.h"
#include "app/cli/headlesstasks.h"
#include "app/cli/scriptsession.h"
#include "app/simulation/goldentrace.h"
#include "app/simulation/simulator.h"

#include "model/safesave.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

namespace
{

// --expect found a step whose line is not the golden trace's.
constexpr int kExitTraceDiffers = 1;

// The same run as --run, into the CSV file; the file is written once, with
// the lines up to the step that failed when a script raised.
cTraceTaskResult WriteTrace(const cCommandLine& commandLine, cSimulator& simulator, std::ostream& err)
{
    cTraceTaskResult result;
    bool ran = simulator.Reset(result.errorText);
    for (long long step = 1; ran && step <= commandLine.steps; ++step)
        ran = simulator.Advance(result.errorText);
    result.scriptFailed = !ran;
    result.status = ran ? kExitDone : kExitScriptError;

    std::string saveError;
    if (!SaveTextToFile(simulator.GetTrace().Csv(), commandLine.output, saveError))
    {
        // One line, as --save reports it: the box's line break becomes a space.
        std::replace(saveError.begin(), saveError.end(), '\n', ' ');
        err << "mallowick: " << saveError << '\n';
        result.status = kExitFileProblem;
    }
    return result;
}

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = std::move(content).str();
    return !in.bad();
}

// Steps the machine as far as the golden trace goes, comparing each step's
// line with the trace's line of that step, and stops at the first that
// differs.
cTraceTaskResult CheckTrace(const cCommandLine& commandLine, cSimulator& simulator, std::ostream& out,
                            std::ostream& err)
{
    const cStateMachine& machine = *simulator.GetMachine();
    cTraceTaskResult result;
    std::string text;
    if (!ReadText(commandLine.output, text))
    {
        err << "mallowick: " << commandLine.output << ": cannot be read\n";
        result.status = kExitFileProblem;
        return result;
    }
    cGoldenTrace golden;
    std::string problem;
    if (!ParseGoldenTrace(text, golden, problem))
    {
        err << "mallowick: " << commandLine.output << ": " << problem << '\n';
        result.status = kExitFileProblem;
        return result;
    }

    const long long steps = static_cast<long long>(golden.lines.size()) - 1;
    for (long long step = 0; step <= steps; ++step)
    {
        const bool ran = step == 0 ? simulator.Reset(result.errorText) : simulator.Advance(result.errorText);
        if (!ran)
        {
            result.scriptFailed = true;
            result.status = kExitScriptError;
            return result;
        }
        const cTrace& trace = simulator.GetTrace();
        const std::string actual = trace.RunLine(trace.GetRecords().back());
        const std::string& expected = golden.lines[static_cast<std::size_t>(step)];
        if (actual != expected)
        {
            out << "step " << step << " differs\n"
                << "expected: " << expected << '\n'
                << "actual: " << actual << '\n';
            result.status = kExitTraceDiffers;
            return result;
        }
    }
    out << "ok: " << steps << " steps\n";
    result.status = commandLine.coverage ? PrintCoverage(commandLine, simulator.GetTrace(), machine, out) : kExitDone;
    return result;
}

} // namespace

cTraceTaskResult RunTraceTask(const cCommandLine& commandLine, cScriptSession& scripts, cStateMachine& machine,
                              std::ostream& out, std::ostream& err)
{
    cSimulator simulator(
        [&scripts](const std::function<void()>& work, std::string& errorText) { return scripts.Run(work, errorText); });
    simulator.KeepHistory(false);
    simulator.SetMachine(&machine);
    if (commandLine.task == cCommandLine::eTask::Trace)
        return WriteTrace(commandLine, simulator, err);
    if (commandLine.task == cCommandLine::eTask::Coverage)
        return RunCoverageTask(commandLine, simulator, out);
    return CheckTrace(commandLine, simulator, out, err);
}
