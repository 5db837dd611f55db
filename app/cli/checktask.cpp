#include "app/cli/checktask.h"

#include "app/cli/commandline.h"
#include "app/cli/headlesstasks.h"

#include "model/machinecheck.h"
#include "model/messagetext.h"
#include "model/statemachine.h"

#include <algorithm>
#include <ostream>

int RunCheckTask(const cCommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    cStateMachine machine;
    std::string problem;
    const std::string shownFile = EscapeForMessage(commandLine.file);
    if (ReadMachineFileUnrun(machine, commandLine.file, problem) != eFileRead::Complete)
    {
        err << "mallowick: " << shownFile << ": " << problem << '\n';
        return kExitFileProblem;
    }
    for (const std::string& note : machine.GetLoadNotes())
        err << "mallowick: " << shownFile << ": " << note << '\n';

    const std::vector<cMachineFinding> findings = CheckMachine(machine);
    const bool found =
        std::any_of(findings.begin(), findings.end(), [](const cMachineFinding& finding) { return !finding.note; });
    if (!found)
        out << "no findings\n";
    for (const cMachineFinding& finding : findings)
        out << finding.Line() << '\n';
    out.flush();
    if (!out)
    {
        err << "mallowick: cannot write the output\n";
        return kExitFileProblem;
    }
    return found ? kExitCheckFindings : kExitDone;
}
