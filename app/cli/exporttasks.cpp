#include "app/cli/exporttasks.h"

#include "app/cli/commandline.h"
#include "app/cli/headlesstasks.h"

#include "model/codeexport/codeexport.h"
#include "model/codeexport/exportreader.h"
#include "model/machinefile.h"
#include "model/messagetext.h"
#include "model/safesave.h"
#include "model/statemachine.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#ifndef MALLOWICK_VERSION
#error "MALLOWICK_VERSION must name the program's version"
#endif

int RunExportTask(const cCommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    const std::string shownFile = EscapeForMessage(commandLine.file);
    cStateMachine machine;
    std::string problem;
    if (codeexport::ReadMachineForExport(machine, commandLine.file, problem) != eFileRead::Complete)
    {
        err << "mallowick: " << shownFile << ": " << problem << '\n';
        return kExitFileProblem;
    }
    for (const std::string& note : machine.GetLoadNotes())
        err << "mallowick: " << shownFile << ": " << note << '\n';

    codeexport::cExportOptions options;
    options.className = commandLine.className;
    options.sourceName = std::filesystem::path(commandLine.file).filename().string();
    options.version = MALLOWICK_VERSION;
    options.withMain = commandLine.withMain;
    const auto language =
        commandLine.task == cCommandLine::eTask::ExportCpp ? codeexport::eLanguage::Cpp : codeexport::eLanguage::Python;
    std::string code;
    std::string error;
    if (!codeexport::ExportMachine(machine, language, options, code, error))
    {
        err << "mallowick: " << EscapeForMessage(error) << '\n';
        return kExitFileProblem;
    }

    if (commandLine.output == "-")
    {
        out << code;
        out.flush();
        if (!out)
        {
            err << "mallowick: cannot write the output\n";
            return kExitFileProblem;
        }
        return kExitDone;
    }
    if (!SaveTextToFile(code, commandLine.output, error))
    {
        // The writer's sentence is made for a box: its reason stands on a
        // line of its own there, on the same line here.
        std::replace(error.begin(), error.end(), '\n', ' ');
        err << "mallowick: " << error << '\n';
        return kExitFileProblem;
    }
    return kExitDone;
}
