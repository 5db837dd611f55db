#include "app/cli/headlesstasks.h"

#include "app/cli/commandline.h"
#include "app/cli/scriptsession.h"
#include "app/cli/tracetasks.h"
#include "app/pipeline/machinepicture.h"

#include "model/machinefile.h"
#include "model/messagetext.h"
#include "model/numbertext.h"
#include "model/safesave.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <algorithm>
#include <memory>
#include <ostream>

#ifndef MALLOWICK_VERSION
#error "MALLOWICK_VERSION must name the program's version"
#endif

namespace
{

// "k<TAB>current<TAB>NAME=VALUE..." with values exact enough to give the
// float back.
void PrintStep(std::ostream& out, long long step, const cStateMachine& machine)
{
    out << step << '\t';
    const std::shared_ptr<cState>& current = machine.GetCurrentState();
    out << (current ? current->GetName() : std::string("-"));
    for (const std::shared_ptr<cState>& state : machine.GetStates())
        out << '\t' << state->GetName() << '=' << FormatPrecise(state->GetValue());
    out << '\n';
}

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

    // The session outlives the machine: scripted items release their Python
    // objects while the engine is still there.
    cScriptSession scripts(commandLine.scriptTimeout, &out, &err);
    const auto machine = std::make_unique<cStateMachine>();

    std::string problem;
    std::string errorText;
    bool loaded = false;
    if (!scripts.Run([&] { loaded = ReadMachineFile(*machine, commandLine.file, problem) == eFileRead::Complete; },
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

    if (commandLine.task == eTask::Trace || commandLine.task == eTask::Expect)
    {
        const cTraceTaskResult result = RunTraceTask(commandLine, scripts, *machine, out, err);
        out.flush();
        if (result.scriptFailed)
            ReportScriptError(err, result.errorText);
        return result.status;
    }

    bool scriptsRan = scripts.Run([&machine] { machine->Reset(); }, errorText);
    switch (commandLine.task)
    {
    case eTask::Run:
        PrintStep(out, 0, *machine);
        if (scriptsRan)
            scriptsRan = Advance(scripts, *machine, commandLine.steps, errorText,
                                 [&](long long step) { PrintStep(out, step, *machine); });
        break;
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
        const ePictureResult result = WriteMachinePicture(*machine, commandLine.output, detail, note, options);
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
    case eTask::Help:
    case eTask::Version:
        break;
    }
    return Finish(out, err, scriptsRan, errorText);
}
