#include "app/cli/tracetasks.h"

#include "app/cli/commandline.h"
#include "app/cli/coveragetasks.h"
#include "app/cli/headlesstasks.h"
#include "app/cli/scriptsession.h"
#include "app/simulation/goldentrace.h"
#include "app/simulation/simulator.h"

#include "model/safesave.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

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

bool ReadText(const std::string& path, std::string& text, std::string& problem)
{
    std::error_code failed;
    if (std::filesystem::is_directory(path, failed))
    {
        problem = "it is a folder";
        return false;
    }
    problem = "cannot be read";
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
// What the scripts printed since the last step: its whole lines, and the
// step line as --run would show it, after any unfinished printed line.
std::vector<std::string> OutputLines(std::ostringstream& printed, const std::string& stepLine)
{
    const std::string text = std::move(printed).str();
    printed.str(std::string());
    printed.clear();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start) + stepLine);
    return lines;
}

cTraceTaskResult CheckTrace(const cCommandLine& commandLine, cSimulator& simulator, std::ostringstream& printed,
                            std::ostream& out, std::ostream& err)
{
    const cStateMachine& machine = *simulator.GetMachine();
    cTraceTaskResult result;
    std::string text;
    std::string readProblem;
    if (!ReadText(commandLine.output, text, readProblem))
    {
        err << "mallowick: " << commandLine.output << ": " << readProblem << "\n";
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
        const std::vector<std::string> actual = OutputLines(printed, trace.RunLine(trace.Back()));
        std::vector<std::string> expected = golden.printed[static_cast<std::size_t>(step)];
        expected.push_back(golden.lines[static_cast<std::size_t>(step)]);
        // The first line that differs, printed or the step's own; where one
        // side has fewer printed lines, its step line stands there.
        const auto [expectedLine, actualLine] =
            std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
        if (expectedLine != expected.end() || actualLine != actual.end())
        {
            out << "step " << step << " differs\n"
                << "expected: " << (expectedLine != expected.end() ? *expectedLine : expected.back()) << '\n'
                << "actual: " << (actualLine != actual.end() ? *actualLine : actual.back()) << '\n';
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
                              std::ostream& out, std::ostream& err, std::ostringstream* printed)
{
    cSimulator simulator(
        [&scripts](const std::function<void()>& work, std::string& errorText) { return scripts.Run(work, errorText); });
    simulator.KeepHistory(false);
    simulator.SetMachine(&machine);
    if (commandLine.task == cCommandLine::eTask::Trace)
        return WriteTrace(commandLine, simulator, err);
    if (commandLine.task == cCommandLine::eTask::Coverage)
        return RunCoverageTask(commandLine, simulator, out);
    std::ostringstream unused;
    return CheckTrace(commandLine, simulator, printed ? *printed : unused, out, err);
}
