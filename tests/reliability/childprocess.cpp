/*
 * Starts programs as child processes with fork and execv and collects how they ended. RunChild
 * does the whole job in one call: it drains both output pipes under a deadline, kills the child if
 * that passes, then reaps it and fills in the result. StartChild only launches, with the standard
 * streams on /dev/null, and its caller may signal the process before WaitChild reaps it.
 */
#include "childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace reliability
{

namespace
{

// The pointers reach into command's own strings, so command must outlive the array; execv finds
// the end by the closing null.
std::vector<char*> Arguments(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    for (const auto& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    return arguments;
}

// In the child, before exec: no standard input, output to the given pipes.
[[noreturn]] void BecomeChild(const std::vector<std::string>& command, int outFd, int errFd,
                              unsigned long long addressSpace)
{
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    // dup2 clears close-on-exec on the copies, so descriptors 1 and 2 survive execv while the pipe
    // ends made with O_CLOEXEC close.
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (addressSpace)
    {
        // Soft and hard limit are equal, so an unprivileged program cannot raise its own
        // allowance.
        const rlimit limit{addressSpace, addressSpace};
        setrlimit(RLIMIT_AS, &limit);
    }
    auto arguments = Arguments(command);
    execv(arguments[0], arguments.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers that fork
    // copied from the test program.
    _exit(127);
}

} // namespace

ChildResult RunChild(const std::vector<std::string>& command, const ChildLimits& limits)
{
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes");

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0)
        BecomeChild(command, outPipe[1], errPipe[1], limits.addressSpaceBytes);
    // The parent must drop its write ends, or read would never report end of file after the child
    // exits.
    close(outPipe[1]);
    close(errPipe[1]);

    ChildResult result;
    const auto deadline = start + limits.timeLimit;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int openPipes = 2;
    while (openPipes > 0)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            result.timedOut = true;
            kill(child, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i)
        {
            // POLLHUP counts too, because buffered output and then the end of file must still be
            // read after the child closes its end.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0)
            {
                // Output beyond what any test looks at is counted, not kept.
                if (sinks[i]->size() < (64u << 20))
                    sinks[i]->append(buffer, static_cast<std::size_t>(got));
            }
            else if (got == 0 || errno != EINTR)
            {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe can go on alone.
                fds[i].fd = -1;
                --openPipes;
            }
        }
    }
    for (const auto& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);

    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, whereas RUSAGE_CHILDREN would mix in earlier
    // runs.
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR)
    {
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakKb = usage.ru_maxrss;
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

pid_t StartChild(const std::vector<std::string>& command)
{
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0)
    {
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, 0);
        dup2(nothing, 1);
        dup2(nothing, 2);
        auto arguments = Arguments(command);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    return child;
}

int WaitChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CliPath()
{
    // An empty variable counts as unset.
    if (const char* path = std::getenv("MALLOWICK_CLI"); path && *path)
        return path;
    return MALLOWICK_CLI_PATH;
}

} // namespace reliability
