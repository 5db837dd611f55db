#pragma once

#include <iosfwd>
#include <sstream>
#include <string>

struct cCommandLine;
class cScriptSession;
class cStateMachine;

// What --trace or --expect came to: the exit status, and whether a script
// raised (with the error's text), which the caller reports as it reports
// every task's script errors.
struct cTraceTaskResult
{
    int status = 0;
    bool scriptFailed = false;
    std::string errorText;
};

// --trace and --expect, on a machine just loaded and not yet reset. For
// --expect, printed is where the session put what the scripts printed (at
// load too): those lines are compared with the golden trace's printed lines,
// not shown.
cTraceTaskResult RunTraceTask(const cCommandLine& commandLine, cScriptSession& scripts, cStateMachine& machine,
                              std::ostream& out, std::ostream& err, std::ostringstream* printed = nullptr);
