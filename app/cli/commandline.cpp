#include "app/cli/commandline.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace
{

// The whole word has to be the number: "12x" stops at the x and is refused, as is a value too
// large for long long. from_chars takes no leading plus but does take a minus, hence the test of
// the first character, which also refuses "-0". steps may have been overwritten even when the
// result is false.
bool ParseSteps(const std::string& word, long long& steps)
{
    const char* const end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, steps);
    return !word.empty() && word.front() != '-' && ec == std::errc{} && ptr == end;
}

// A number of seconds greater than zero, as the C locale writes numbers.
bool ParseSeconds(const std::string& word, double& seconds)
{
    const char* const end = word.data() + word.size();
    // The fixed format leaves an exponent unread, so "1e3" stops at the e and is refused. "inf"
    // and "nan" do parse: isfinite turns away the first, and the comparison with zero the second.
    const auto [ptr, ec] = std::from_chars(word.data(), end, seconds, std::chars_format::fixed);
    return !word.empty() && ec == std::errc{} && ptr == end && seconds > 0 && std::isfinite(seconds);
}

std::optional<cCommandLine::eTask> TaskOption(const std::string& option)
{
    using eTask = cCommandLine::eTask;
    if (option == "--run")
        return eTask::Run;
    if (option == "--dot")
        return eTask::Dot;
    if (option == "--save")
        return eTask::Save;
    if (option == "--render")
        return eTask::Render;
    if (option == "--trace")
        return eTask::Trace;
    if (option == "--expect")
        return eTask::Expect;
    if (option == "--check")
        return eTask::Check;
    if (option == "--help" || option == "-h")
        return eTask::Help;
    if (option == "--version")
        return eTask::Version;
    if (option == "--export-cpp")
        return eTask::ExportCpp;
    if (option == "--export-python")
        return eTask::ExportPython;
    return std::nullopt;
}

bool SetTask(cCommandLine& commandLine, cCommandLine::eTask task, const std::string& option, std::string& error)
{
    // Edit has no option of its own, so it doubles as "no task chosen yet". A repeated option is
    // refused like a second one: "--run --run" fails here.
    if (commandLine.task != cCommandLine::eTask::Edit)
    {
        error = "only one of --run, --dot, --save, --render, --trace, --expect, --help and --version may be given (" +
                option + ")";
        return false;
    }
    commandLine.task = task;
    return true;
}

// --option=VALUE as the two words --option VALUE, up to a "--"; the places
// of the values so split off, which only an option taking a value may take.
std::vector<std::string> SplitAttachedValues(const std::vector<std::string>& given, std::vector<bool>& attached)
{
    std::vector<std::string> arguments;
    attached.clear();
    bool optionsEnded = false;
    for (const std::string& argument : given)
    {
        const std::string::size_type equals = argument.find('=');
        if (!optionsEnded && argument.starts_with("--") && argument.size() > 2 && equals != std::string::npos)
        {
            arguments.push_back(argument.substr(0, equals));
            attached.push_back(false);
            arguments.push_back(argument.substr(equals + 1));
            attached.push_back(true);
            continue;
        }
        optionsEnded = optionsEnded || argument == "--";
        arguments.push_back(argument);
        attached.push_back(false);
    }
    return arguments;
}

bool ParseScale(const std::string& word, double& scale)
{
    return ParseSeconds(word, scale) && scale <= 16;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& givenArguments, cCommandLine& commandLine, std::string& error)
{
    using eTask = cCommandLine::eTask;
    commandLine = cCommandLine{};
    std::vector<bool> attached;
    const std::vector<std::string> arguments = SplitAttachedValues(givenArguments, attached);
    bool pictureOptionGiven = false;
    std::vector<std::string> files;
    bool stepsGiven = false;
    bool timeoutGiven = false;
    bool optionsEnded = false;
    std::string exportOptionGiven;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (attached[i])
        {
            // --run=FILE names the machine as --run FILE does.
            if (arguments[i - 1] == "--run" || arguments[i - 1] == "--dot")
            {
                files.push_back(argument);
                continue;
            }
            error = arguments[i - 1] + " takes no value";
            return false;
        }
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-")
        {
            files.push_back(argument);
            continue;
        }
        if (argument == "--")
        {
            optionsEnded = true;
        }
        else if (const auto task = TaskOption(argument))
        {
            if (!SetTask(commandLine, *task, argument, error))
                return false;
            if (*task == eTask::Save || *task == eTask::Render || *task == eTask::Trace || *task == eTask::Expect ||
                *task == eTask::ExportCpp || *task == eTask::ExportPython)
            {
                if (!hasValue)
                {
                    error = argument +
                            (*task == eTask::Expect ? " needs the trace to compare with" : " needs the file to write");
                    return false;
                }
                commandLine.output = arguments[++i];
            }
        }
        else if (argument == "--steps")
        {
            if (!hasValue || !ParseSteps(arguments[i + 1], commandLine.steps))
            {
                error = "--steps needs a whole number of zero or more";
                return false;
            }
            stepsGiven = true;
            ++i;
        }
        else if (argument == "--name" || argument == "--with-main")
        {
            if (argument == "--name" && !hasValue)
            {
                error = "--name needs the class name";
                return false;
            }
            if (argument == "--name")
                commandLine.className = arguments[++i];
            else
                commandLine.withMain = true;
            exportOptionGiven = argument;
        }
        else if (argument == "--coverage")
        {
            commandLine.coverage = true;
        }
        else if (argument == "--min-coverage")
        {
            if (!hasValue || !ParsePercentage(arguments[i + 1], commandLine.minCoverage))
            {
                error = "--min-coverage needs a percentage from 0 to 100";
                return false;
            }
            commandLine.minCoverageGiven = true;
            ++i;
        }
        else if (argument == "--no-scripts")
        {
            commandLine.noScripts = true;
        }
        else if (argument == "--no-layout-cache")
        {
            commandLine.noLayoutCache = true;
        }
        else if (argument == "--script-timeout")
        {
            if (!hasValue || !ParseSeconds(arguments[i + 1], commandLine.scriptTimeout))
            {
                error = "--script-timeout needs a number of seconds greater than zero";
                return false;
            }
            timeoutGiven = true;
            ++i;
        }
        else if (argument == "--format" || argument == "--rankdir" || argument == "--scale")
        {
            const std::string value = hasValue ? arguments[i + 1] : std::string();
            if (argument == "--format" && (value == "png" || value == "svg"))
                commandLine.pictureFormat = value;
            else if (argument == "--rankdir" && (value == "LR" || value == "TB"))
                commandLine.leftToRight = value == "LR";
            else if (argument != "--scale" || !ParseScale(value, commandLine.pictureScale))
            {
                error = argument == "--format"    ? "--format needs png or svg"
                        : argument == "--rankdir" ? "--rankdir needs LR or TB"
                                                  : "--scale needs a number greater than zero, at most 16";
                return false;
            }
            pictureOptionGiven = true;
            ++i;
        }
        else
        {
            error = "unknown option " + argument;
            return false;
        }
    }
    if (pictureOptionGiven && commandLine.task != eTask::Render)
    {
        error = "--format, --rankdir and --scale belong to --render";
        return false;
    }
    if (commandLine.task == eTask::Render && commandLine.output == "-" && commandLine.pictureFormat.empty())
    {
        error = "--render - needs --format png or --format svg";
        return false;
    }

    const bool exporting = commandLine.task == eTask::ExportCpp || commandLine.task == eTask::ExportPython;
    if (!exportOptionGiven.empty() && !exporting)
    {
        error = exportOptionGiven + " belongs to --export-cpp or --export-python";
        return false;
    }
    if (commandLine.withMain && commandLine.task != eTask::ExportCpp)
    {
        error = "--with-main belongs to --export-cpp (an exported Python module always has a main)";
        return false;
    }
    if (commandLine.coverage && commandLine.task == eTask::Edit)
        commandLine.task = eTask::Coverage;
    if (commandLine.coverage && commandLine.task != eTask::Coverage && commandLine.task != eTask::Expect)
    {
        error = "--coverage goes alone or with --expect";
        return false;
    }
    if (commandLine.minCoverageGiven && !commandLine.coverage)
    {
        error = "--min-coverage belongs to --coverage";
        return false;
    }

    switch (commandLine.task)
    {
    case eTask::Help:
    case eTask::Version:
        if (!files.empty() || stepsGiven || timeoutGiven || commandLine.noScripts || commandLine.noLayoutCache)
        {
            error = "--help and --version take no other arguments";
            return false;
        }
        return true;
    case eTask::Edit:
        if (stepsGiven)
        {
            error = "--steps belongs to --run, --trace, --dot or --render";
            return false;
        }
        if (timeoutGiven)
        {
            error = "--script-timeout belongs to --run, --trace, --expect, --dot, --save or --render";
            return false;
        }
        if (files.size() > 1)
        {
            error = "only one machine file may be opened";
            return false;
        }
        commandLine.file = files.empty() ? std::string() : files.front();
        return true;
    case eTask::Save:
    case eTask::Expect:
    case eTask::ExportCpp:
    case eTask::ExportPython:
    case eTask::Check:
        if (stepsGiven)
        {
            error = "--steps belongs to --run, --trace, --dot or --render";
            return false;
        }
        break;
    case eTask::Run:
    case eTask::Trace:
    case eTask::Coverage:
    case eTask::Dot:
    case eTask::Render:
        break;
    }
    if (files.size() != 1)
    {
        error = files.empty() ? "a machine file is needed" : "only one machine file may be given";
        return false;
    }
    commandLine.file = files.front();
    if (!stepsGiven)
        commandLine.steps =
            commandLine.task == eTask::Run || commandLine.task == eTask::Trace || commandLine.task == eTask::Coverage
                ? 10
                : 0;
    return true;
}

std::string Usage()
{
    return "Usage:\n"
           "  mallowick [FILE.stm]                      open the editor, on FILE.stm if given\n"
           "  mallowick --run FILE.stm [--steps N]      reset, then print the machine after each of N steps (10)\n"
           "  mallowick --dot FILE.stm [--steps N]      reset, advance N steps (0), print the DOT description\n"
           "  mallowick --save OUT.stm FILE.stm         reset, then save the machine to OUT.stm\n"
           "  mallowick --render OUT.png|OUT.svg FILE.stm [--steps N]\n"
           "                                            reset, advance N steps (0), draw the graph to OUT\n"
           "    --format png|svg                        the picture's format, whatever OUT is called;\n"
           "                                            OUT - is standard output\n"
           "    --rankdir LR|TB                         lay the states out left to right, or top to\n"
           "                                            bottom (the default)\n"
           "    --scale F                               the picture's size as F times the drawing's (1)\n"
           "  --script-timeout SECONDS                  with any task that reads a machine: interrupt a\n"
           "                                            script still running after SECONDS (a script error)\n"
           "  --no-scripts                              with the editor, --run, --trace, --expect, --dot, --save\n"
           "                                            or --render: refuse a file that holds Python scripts\n"
           "                                            (exit 2, naming the first) instead of running them\n"
           "  --no-layout-cache                         lay every drawing out afresh; keep no laid-out text\n"
           "                                            (else kept in $XDG_CACHE_HOME/mallowick/layouts)\n"
           "  mallowick --trace OUT.csv FILE.stm [--steps N]\n"
           "                                            as --run, written to OUT.csv as CSV\n"
           "  mallowick --expect TRACE FILE.stm         check the machine against a kept --run output\n"
           "  mallowick --export-cpp OUT.h FILE.stm [--name CLASS] [--with-main]\n"
           "                                            write the machine as a C++17 header (OUT.h - for\n"
           "                                            standard output); --with-main adds a main that\n"
           "                                            prints what --run prints\n"
           "  mallowick --export-python OUT.py FILE.stm [--name CLASS]\n"
           "                                            the same as a Python module (scripts included)\n"
           "  mallowick --coverage FILE.stm [--steps N] as --run, but print which states were entered and\n"
           "                                            which transitions fired; with --expect, after ok\n"
           "  --min-coverage P                          with --coverage: exit 4 when the states and\n"
           "                                            transitions covered are less than P percent\n"
           "  mallowick --check FILE.stm                list what can never work, running no script\n"
           "  mallowick --help, -h                      show this text\n"
           "  mallowick --version                       show the version\n"
           "\n"
           "An option's value may also follow it after '=': --steps=3, --run=FILE.stm.\n"
           "\n"
           "Every mode runs the Python scripts a machine file holds, with your permissions, as soon\n"
           "as it reads the file: --run, --trace, --expect, --coverage, --dot, --save and --render\n"
           "without asking, the editor once you trust the file. Give only files you trust, or use\n"
           "--no-scripts. --check runs none.\n"
           "\n"
           "Exit status: 0 done; 1 --expect found a step that differs, or --check a finding; 2 wrong\n"
           "arguments, a file that cannot be read or written, or a file with scripts under --no-scripts;\n"
           "3 a script error during the Reset or a step (the output shows the machine as it left it);\n"
           "4 less coverage than --min-coverage asks for.\n";
}
