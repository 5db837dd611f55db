#include "app/cli/headlesstasks.h"

#include "app/cli/checktask.h"
#include "app/cli/commandline.h"
#include "app/cli/exporttasks.h"
#include "app/cli/noscripts.h"
#include "app/cli/scriptsession.h"
#include "app/cli/steplinewriter.h"
#include "app/cli/tracetasks.h"
#include "app/pipeline/layoutprogress.h"
#include "app/layoutcache/cachedrefresh.h"
#include "app/layoutcache/layoutcache.h"
#include "app/pipeline/machinepicture.h"

#include "model/machinefile.h"
#include "model/messagetext.h"
#include "model/safesave.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <unistd.h>

#ifndef MALLOWICK_VERSION
#error "MALLOWICK_VERSION must name the program's version"
#endif

namespace
{

// The error text may be empty (an error raised outside any line of a
// script, such as a class without the method the program calls): then the
// heading stands alone rather than above a blank line.
void ReportScriptError(std::ostream& err, const std::string& errorText)
{
    err << "Script Error!\n" << errorText;
    if (!errorText.empty() && errorText.back() != '\n')
        err << '\n';
}

// File names and the words of a file are shown escaped: a damaged file
// never sends escape codes to the terminal.
std::string Shown(const std::string& name)
{
    return EscapeForMessage(name);
}

void ReportLoadProblem(std::ostream& err, const cCommandLine& commandLine, const std::string& problem,
                       const std::string& scriptErrorText)
{
    err << "mallowick: " << Shown(commandLine.file) << ": " << problem << '\n';
    if (!scriptErrorText.empty())
        ReportScriptError(err, scriptErrorText);
}

// Runs the steps after the Reset; the step that raised is the last one done.
bool Advance(cScriptSession& scripts, cStateMachine& machine, long long steps, std::string& errorText,
             const std::function<void(long long)>& afterStep)
{
    for (long long step = 1; step <= steps; ++step)
    {
        const bool ran = scripts.Run([&machine] { machine.Advance(); }, errorText);
        afterStep(step);
        if (!ran)
            return false;
    }
    return true;
}

int Finish(std::ostream& out, std::ostream& err, bool scriptsRan, const std::string& errorText)
{
    out.flush();
    if (!scriptsRan)
    {
        ReportScriptError(err, errorText);
        return kExitScriptError;
    }
    if (!out)
    {
        err << "mallowick: cannot write the output\n";
        return kExitFileProblem;
    }
    return kExitDone;
}

} // namespace

int RunHeadlessTask(const cCommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    using eTask = cCommandLine::eTask;
    if (commandLine.task == eTask::Help)
    {
        out << Usage();
        return Finish(out, err, true, std::string());
    }
    if (commandLine.task == eTask::Version)
    {
        out << "mallowick " << MALLOWICK_VERSION << '\n';
        return Finish(out, err, true, std::string());
    }
    if (commandLine.task == eTask::ExportCpp || commandLine.task == eTask::ExportPython)
        return RunExportTask(commandLine, out, err);

    if (commandLine.task == eTask::Check)
        return RunCheckTask(commandLine, out, err);

    // The file is read once: the bytes --no-scripts checks are the bytes
    // loaded, whatever the path names meanwhile.
    cMachineFileBytes bytes;
    if (!ReadMachineBytes(commandLine.file, bytes))
    {
        ReportLoadProblem(err, commandLine, bytes.problem, std::string());
        return kExitFileProblem;
    }
    if (commandLine.noScripts && !BytesRunNoScripts(commandLine.file, bytes.data, err))
        return kExitFileProblem;

    // The session outlives the machine: scripted items release their Python
    // objects while the engine is still there.
    // Under --expect what the scripts print is compared with the golden
    // trace, not shown.
    std::ostringstream printed;
    const bool comparePrinted = commandLine.task == eTask::Expect;
    cScriptSession scripts(commandLine.scriptTimeout, comparePrinted ? &printed : &out, &err);
    const auto machine = std::make_unique<cStateMachine>();

    std::string problem;
    std::string errorText;
    bool loaded = false;
    if (!scripts.Run([&] { loaded = LoadMachineFromBytes(*machine, bytes.data, problem) == eFileRead::Complete; },
                     errorText))
    {
        ReportLoadProblem(err, commandLine, DescribeLoadError(machine->GetLoadError()), errorText);
        return kExitFileProblem;
    }
    if (!loaded)
    {
        const std::string scriptText = machine->GetLoadError().scriptError ? scripts.TakeErrorText() : std::string();
        ReportLoadProblem(err, commandLine, problem, scriptText);
        return kExitFileProblem;
    }
    for (const std::string& note : machine->GetLoadNotes())
        err << "mallowick: " << Shown(commandLine.file) << ": " << note << '\n';

    if (commandLine.task == eTask::Trace || commandLine.task == eTask::Expect || commandLine.task == eTask::Coverage)
    {
        const cTraceTaskResult result =
            RunTraceTask(commandLine, scripts, *machine, out, err, comparePrinted ? &printed : nullptr);
        out.flush();
        if (result.scriptFailed)
            ReportScriptError(err, result.errorText);
        return result.status;
    }

    bool scriptsRan = scripts.Run([&machine] { machine->Reset(); }, errorText);
    switch (commandLine.task)
    {
    case eTask::Run:
    {
        cStepLineWriter lines;
        lines.Write(out, 0, *machine);
        if (scriptsRan)
            scriptsRan = Advance(scripts, *machine, commandLine.steps, errorText,
                                 [&](long long step) { lines.Write(out, step, *machine); });
        break;
    }
    case eTask::Dot:
    {
        if (scriptsRan)
            scriptsRan = Advance(scripts, *machine, commandLine.steps, errorText, [](long long) {});
        // The description's closing "};" would make Graphviz's dot look
        // for a second graph after the first and fail on the ';'.
        std::string dot;
        machine->WriteDot(dot);
        if (dot.ends_with("};\n"))
            dot.erase(dot.size() - 2, 1);
        out << dot;
        break;
    }
    case eTask::Save:
    {
        std::string saveError;
        if (!SaveMachineToFile(*machine, commandLine.output, saveError))
        {
            // The writer's sentence is made for a box: its reason stands on a
            // line of its own there, on the same line here.
            std::replace(saveError.begin(), saveError.end(), '\n', ' ');
            err << "mallowick: " << saveError << '\n';
            if (!scriptsRan)
                ReportScriptError(err, errorText);
            return kExitFileProblem;
        }
        break;
    }
    case eTask::Render:
    {
        if (scriptsRan)
            scriptsRan = Advance(scripts, *machine, commandLine.steps, errorText, [](long long) {});
        std::string detail;
        std::string note;
        MachinePictureOptions options;
        if (!commandLine.pictureFormat.empty())
            options.picture.format = commandLine.pictureFormat == "svg" ? ePictureFormat::Svg : ePictureFormat::Png;
        options.picture.scale = commandLine.pictureScale;
        options.direction = commandLine.leftToRight ? eLayoutDirection::LeftToRight : eLayoutDirection::TopToBottom;
        const cLayoutCache layouts(commandLine.noLayoutCache ? std::filesystem::path() : cLayoutCache::DefaultFolder());
        ePictureResult result = ePictureResult::NotWritten;
        {
            const CTerminalProgress progress(STDERR_FILENO, static_cast<long long>(machine->GetStates().size()));
            result = WriteMachinePicture(*machine, commandLine.output, detail, note, options,
                                         [&layouts](std::string& dot, mfg::DrawGraph& graph) {
                                             return RefreshGraphCachedFromDot(dot, graph, layouts);
                                         });
        }
        if (!note.empty())
            err << "mallowick: " << Shown(commandLine.output) << ": " << note << '\n';
        if (result != ePictureResult::Written)
        {
            if (result == ePictureResult::NotLaidOut)
                err << "mallowick: " << Shown(commandLine.file) << ": the graph cannot be laid out: " << detail << '\n';
            else
                err << "mallowick: cannot write the picture " << Shown(commandLine.output) << ": " << detail << '\n';
            if (!scriptsRan)
                ReportScriptError(err, errorText);
            return kExitFileProblem;
        }
        break;
    }
    case eTask::Edit:
    case eTask::Trace:
    case eTask::Expect:
    case eTask::Coverage:
    case eTask::Check:
    case eTask::Help:
    case eTask::Version:
    case eTask::ExportCpp:
    case eTask::ExportPython:
        break;
    }
    return Finish(out, err, scriptsRan, errorText);
}
