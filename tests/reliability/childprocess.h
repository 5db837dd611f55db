#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs the command line the way a user's shell does, with no standard input,
// and tells how it ended. A run still going after the time limit is killed
// and reported as timed out, so that a hang fails its test instead of
// stopping the suite.
namespace reliability
{

struct ChildResult
{
    bool timedOut = false;
    // The exit status, or -1 when a signal ended the process.
    int exitStatus = -1;
    int signal = 0;
    std::string out;
    std::string err;
    // Peak resident memory of the process, in kilobytes.
    long peakKb = 0;
    double seconds = 0;
};

struct ChildLimits
{
    std::chrono::seconds timeLimit{60};
    // Address space the process may take; a run that wants more fails
    // inside the process instead of taking the machine's memory.
    unsigned long long addressSpaceBytes = 8ull << 30;
};

ChildResult RunChild(const std::vector<std::string>& command, const ChildLimits& limits = {});

// Starts the command and returns its process id at once; the caller ends it
// with kill and collects it with WaitChild.
pid_t StartChild(const std::vector<std::string>& command);
// Waits for the process to end; the exit status, or -1 when a signal ended it.
int WaitChild(pid_t child);

// The mallowick executable of this build, or the one MALLOWICK_CLI names.
std::string CliPath();

} // namespace reliability
