#include "app/cli/blockoutput.h"
#include "app/cli/commandline.h"
#include "app/cli/headlesstasks.h"
#include "app/cli/noscripts.h"
#include "app/layoutcache/keptlayouts.h"
#include "app/mallowickapp.h"
#include "model/machinefile.h"
#include "app/pipeline/layoutqueue.h"
#include "app/pipeline/layoutworker.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char* argv[])
{
    // Started by the window to lay out one drawing.
    if (argc > 1 && argv[1] == kLayoutWorkerArgument)
        return RunLayoutWorker(argc - 2, argv + 2);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    cCommandLine commandLine;
    std::string error;
    if (!ParseCommandLine(arguments, commandLine, error))
    {
        std::cerr << "mallowick: " << error << "\n" << kTryHelp << "\n";
        return kExitWrongArguments;
    }
    // Every task but editing runs headless: no display, no toolkit, and
    // numbers never in the user's locale.
    if (commandLine.task != cCommandLine::eTask::Edit)
    {
        // Results go out in large blocks; anything written to standard
        // error first sends out what is held, so that the two streams,
        // read together, keep the order in which they were written.
        cBlockOutput block(STDOUT_FILENO);
        std::ostream out(&block);
        std::cerr.tie(&out);
        int status = kExitFileProblem;
        try
        {
            status = RunHeadlessTask(commandLine, out, std::cerr);
        }
        catch (const std::exception& failure)
        {
            // Out of memory on a huge file, and the like: say so rather
            // than abort.
            std::cerr << "mallowick: " << commandLine.file << ": " << failure.what() << "\n";
        }
        // The standard streams outlive this one.
        std::cerr.tie(nullptr);
        return status;
    }
    // The editor loads the very bytes checked here: the file is read once.
    std::optional<cMachineFileBytes> bytes;
    if (commandLine.noScripts && !commandLine.file.empty())
    {
        bytes.emplace();
        if (ReadMachineBytes(commandLine.file, *bytes, eSpecialFiles::Refuse) &&
            !BytesRunNoScripts(commandLine.file, bytes->data, std::cerr))
            return kExitFileProblem;
    }
    CLayoutQueue::UseLayoutWorker(ThisExecutable());
    // The window's layouts are kept between runs, as --render's are.
    if (!commandLine.noLayoutCache)
        CLayoutQueue::UseLayoutStore(std::make_shared<cKeptLayouts>(cLayoutCache::DefaultFolder()));
    return RunEditor(argc, argv, commandLine.file, std::move(bytes));
}
