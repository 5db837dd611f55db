#include "app/cli/commandline.h"
#include "app/cli/headlesstasks.h"
#include "app/cli/noscripts.h"
#include "app/mallowickapp.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    cCommandLine commandLine;
    std::string error;
    if (!ParseCommandLine(arguments, commandLine, error))
    {
        std::cerr << "mallowick: " << error << "\n" << kTryHelp << "\n";
        return kExitWrongArguments;
    }
    if (commandLine.noScripts && !FileRunsNoScripts(commandLine.file, std::cerr))
        return kExitFileProblem;
    // Every task but editing runs headless: no display, no toolkit, and
    // numbers never in the user's locale.
    if (commandLine.task != cCommandLine::eTask::Edit)
    {
        try
        {
            return RunHeadlessTask(commandLine, std::cout, std::cerr);
        }
        catch (const std::exception& failure)
        {
            // Out of memory on a huge file, and the like: say so rather
            // than abort.
            std::cerr << "mallowick: " << commandLine.file << ": " << failure.what() << "\n";
            return kExitFileProblem;
        }
    }
    return RunEditor(argc, argv, commandLine.file);
}
