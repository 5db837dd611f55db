#include "runprogram.h"

#include "app/pipeline/layoutprogress.h"

#include <pty.h>

#include <cerrno>
#include <chrono>
#include <poll.h>

namespace
{

const char* const kThreeStates = "<states>\nA\nB\nC\n</states>\n"
                                 "<state>\nA\n0\n</state>\n<state>\nB\n0\n</state>\n<state>\nC\n0\n</state>\n";

// Runs mallowick with its standard error (and output) on a pseudo-terminal,
// as in a user's terminal window, and returns all it wrote there.
std::string RunOnTerminal(const std::vector<std::string>& arguments, int& status)
{
    std::vector<std::string> command{MALLOWICK_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return "forkpty failed";
    if (pid == 0)
    {
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The terminal reads EIO once the program and its side are gone.
        if (got <= 0)
            break;
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    close(terminal);
    waitpid(pid, &status, 0);
    return shown;
}

// What is waiting on the terminal's side, within a moment.
std::string ReadWaiting(int terminal, int milliseconds)
{
    std::string got;
    pollfd ready{terminal, POLLIN, 0};
    char buffer[4096];
    while (poll(&ready, 1, milliseconds) == 1 && (ready.revents & POLLIN))
    {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
        milliseconds = 0;
    }
    return got;
}

// Runs mallowick with its standard error into a pipe, as a script or a CI
// log reads it.
std::string StandardErrorThroughAPipe(const std::vector<std::string>& arguments, int& status)
{
    std::vector<std::string> command{MALLOWICK_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int ends[2];
    if (pipe(ends) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int nothing = open("/dev/null", O_RDWR);
        if (nothing < 0 || dup2(nothing, 0) < 0 || dup2(nothing, 1) < 0 || dup2(ends[1], 2) < 0)
            _exit(127);
        close(ends[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    std::string said;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    waitpid(pid, &status, 0);
    return said;
}

} // namespace

TEST(LayoutProgress, CountsAreGroupedByThousands)
{
    const std::vector<std::pair<long long, std::string>> cases{
        {0, "0 states"},        {1, "1 state"},         {2, "2 states"},          {999, "999 states"},
        {1000, "1,000 states"}, {3000, "3,000 states"}, {12345, "12,345 states"}, {1234567, "1,234,567 states"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(CountOfStates(count), text) << count;
}

TEST(LayoutProgress, RenderOnATerminalSaysWhatItLaysOutAndWipesTheLine)
{
    const cScratchFolder scratch;
    WriteFile(scratch / "three.stm", kThreeStates);
    int status = -1;
    const std::string shown =
        RunOnTerminal({"--render", (scratch / "three.png").string(), (scratch / "three.stm").string()}, status);
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    EXPECT_FALSE(ReadFile(scratch / "three.png").empty());
    const std::string line = "mallowick: laying out 3 states\u2026 0 s";
    ASSERT_EQ(shown.substr(0, line.size() + 1), '\r' + line) << shown;
    // Rewritten in place each second, then blanked, the cursor back at the
    // start of the line.
    // As many blanks as the line takes places: "…" is three bytes, one place.
    const std::string wipe = '\r' + std::string(line.size() - 2, ' ') + '\r';
    ASSERT_GE(shown.size(), wipe.size());
    EXPECT_EQ(shown.substr(shown.size() - wipe.size()), wipe) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
}

TEST(LayoutProgress, RenderIntoAPipeSaysNothing)
{
    const cScratchFolder scratch;
    WriteFile(scratch / "three.stm", kThreeStates);
    int status = -1;
    const std::string said = StandardErrorThroughAPipe(
        {"--render", (scratch / "three.png").string(), (scratch / "three.stm").string()}, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_EQ(said, "");
    EXPECT_FALSE(ReadFile(scratch / "three.png").empty());
}

TEST(LayoutProgress, TheLineIsRewrittenInPlaceEverySecondUntilItIsWiped)
{
    int terminal = -1;
    int program = -1;
    ASSERT_EQ(openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
    std::string shown;
    {
        const CTerminalProgress progress(program, 3000);
        const std::string second = "\rmallowick: laying out 3,000 states\u2026 1 s";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (shown.find(second) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            shown += ReadWaiting(terminal, 100);
        ASSERT_NE(shown.find(second), std::string::npos) << shown;
    }
    shown += ReadWaiting(terminal, 1000);
    close(program);
    close(terminal);
    const std::string first = "\rmallowick: laying out 3,000 states\u2026 0 s";
    EXPECT_EQ(shown.substr(0, first.size()), first);
    const std::string wipe = '\r' + std::string(first.size() - 1 - 2, ' ') + '\r';
    ASSERT_GE(shown.size(), wipe.size());
    EXPECT_EQ(shown.substr(shown.size() - wipe.size()), wipe) << shown;
}

TEST(LayoutProgress, NothingIsWrittenWhereThereIsNoTerminal)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    {
        const CTerminalProgress progress(ends[1], 3000);
    }
    close(ends[1]);
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), 0);
    close(ends[0]);
}
