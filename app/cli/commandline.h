#pragma once

#include "model/coverage.h"

#include <string>
#include <vector>

// What the user asked for on the command line. With no task the editor opens,
// on the named file if there is one.
struct cCommandLine
{
    enum class eTask
    {
        Edit,
        Run,
        Dot,
        Save,
        Render,
        Trace,
        Expect,
        Coverage,
        Check,
        Help,
        Version,
        ExportCpp,
        ExportPython,
    };

    eTask task = eTask::Edit;
    // The machine file to read; may be empty only for Edit, Help and Version.
    std::string file;
    // --save's, --render's and --trace's target; --expect's golden trace.
    std::string output;
    // Advances after the Reset; -1 when not given (each task has its default).
    long long steps = -1;
    // --script-timeout: seconds a script may run before it is interrupted as
    // a script error; 0 when not given (no limit).
    double scriptTimeout = 0;
    // --no-scripts: a file holding any Python script is not read at all.
    bool noScripts = false;
    // --export-cpp and --export-python (whose target is output, "-" for
    // standard output): --name's class, empty for the file's base name;
    // --with-main adds a main to the C++ header.
    std::string className;
    bool withMain = false;
    // --coverage: on its own a task (the Coverage task); with --expect, the
    // coverage report after the comparison.
    bool coverage = false;
    // --min-coverage P: the share of states and transitions below which a
    // coverage report fails the command.
    bool minCoverageGiven = false;
    cPercentage minCoverage;
    // --no-layout-cache: every drawing is laid out afresh, and no laid-out
    // text is kept.
    bool noLayoutCache = false;
    // --render's --format ("png" or "svg"; empty: the output's suffix says),
    // --rankdir LR (ranks left to right) and --scale (a PNG's pixels per
    // layout unit).
    std::string pictureFormat;
    bool leftToRight = false;
    double pictureScale = 1;
};

// Parses the arguments after the program's name; a long option's value may
// also be given as --option=VALUE. False on wrong arguments (unknown option,
// missing or extra file, a --steps that is not a whole number of zero or
// more, --steps for a task without steps), with the problem in error, one
// line.
bool ParseCommandLine(const std::vector<std::string>& arguments, cCommandLine& commandLine, std::string& error);

// The usage text, for --help.
std::string Usage();

// What follows the problem after wrong arguments, in place of the usage.
inline constexpr const char* kTryHelp = "Try 'mallowick --help'.";
