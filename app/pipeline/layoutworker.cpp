#include "app/pipeline/layoutworker.h"

#include "app/pipeline/drawntextmeasure.h"
#include "app/pipeline/headlesspainting.h"
#include "graph/dotlib/dotlib.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

class CFile
{
public:
    explicit CFile(int fd = -1) : mFd(fd) {}
    ~CFile() { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    int Get() const { return mFd; }
    void Close()
    {
        if (mFd >= 0)
            close(mFd);
        mFd = -1;
    }

private:
    int mFd;
};

bool WriteAll(int fd, std::string_view data, bool socket)
{
    while (!data.empty())
    {
        // A worker that is gone must not end this process with SIGPIPE.
        const ssize_t written =
            socket ? send(fd, data.data(), data.size(), MSG_NOSIGNAL) : write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReadAll(int fd, std::string& data)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

// The answer: "ERRORLENGTH TEXTLENGTH\n", the error, the text. False when it
// is not whole.
bool ReadAnswer(const std::string& answer, LaidOutText& result)
{
    const std::size_t lineEnd = answer.find('\n');
    if (lineEnd == std::string::npos)
        return false;
    std::size_t errorLength = 0;
    std::size_t textLength = 0;
    const std::string line = answer.substr(0, lineEnd);
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return false;
    try
    {
        std::size_t used = 0;
        errorLength = std::stoul(line.substr(0, blank), &used);
        if (used != blank)
            return false;
        textLength = std::stoul(line.substr(blank + 1), &used);
        if (used != line.size() - blank - 1)
            return false;
    }
    catch (const std::logic_error&)
    {
        return false;
    }
    const std::size_t body = lineEnd + 1;
    if (answer.size() - body != errorLength + textLength)
        return false;
    result.error = answer.substr(body, errorLength);
    result.text = answer.substr(body + errorLength);
    return true;
}

} // namespace

std::string ThisExecutable()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return std::string();
    path.resize(static_cast<std::size_t>(length));
    return path;
}

int RunLayoutWorker(int argc, char* argv[])
{
    // Ends with the window that asked, whatever way that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    bool hold = false;
    for (int i = 0; i < argc; ++i)
        hold = hold || argv[i] == kLayoutWorkerHoldArgument;
    std::string dot;
    if (!ReadAll(STDIN_FILENO, dot))
        return 1;
    if (hold)
        for (;;)
            pause();
    // Texts are measured in the faces and sizes the window paints them in,
    // on the window's platform (offscreen unless the window said another).
    const CHeadlessPainting painting;
    CDotLib layout(CDrawnTextMeasure::Instance());
    layout.Execute(dot);
    const std::string& error = layout.GetError();
    const std::string_view text(layout.GetText(), layout.GetLength());
    const std::string head = std::to_string(error.size()) + ' ' + std::to_string(text.size()) + '\n';
    return WriteAll(STDOUT_FILENO, head, false) && WriteAll(STDOUT_FILENO, error, false) &&
                   WriteAll(STDOUT_FILENO, text, false)
               ? 0
               : 1;
}

CLayoutProcess::CLayoutProcess(std::string program, bool hold, std::string platform)
    : mProgram(std::move(program)), mHold(hold), mPlatform(std::move(platform))
{
}

CLayoutProcess::~CLayoutProcess()
{
    Kill();
}

void CLayoutProcess::Kill()
{
    const std::lock_guard lock(mMutex);
    mKilled = true;
    // Until Run has reaped it the worker stays a process of its own, even
    // once it has ended: the number cannot name another process yet.
    if (mPid > 0)
        kill(mPid, SIGKILL);
}

CLayoutProcess::eOutcome CLayoutProcess::Run(const std::string& dot, LaidOutText& result, std::string& why,
                                             const std::function<void()>& onGiven)
{
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    {
        why = std::strerror(errno);
        return eOutcome::Failed;
    }
    CFile mine(ends[0]);
    CFile theirs(ends[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.Get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, theirs.Get(), STDOUT_FILENO);
    std::vector<std::string> arguments{mProgram, std::string(kLayoutWorkerArgument)};
    if (mHold)
        arguments.emplace_back(kLayoutWorkerHoldArgument);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    constexpr std::string_view kPlatform = "QT_QPA_PLATFORM=";
    std::string platform = std::string(kPlatform) + mPlatform;
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string_view(*variable).substr(0, kPlatform.size()) != kPlatform)
            environment.push_back(*variable);
    if (!mPlatform.empty())
        environment.push_back(platform.data());
    environment.push_back(nullptr);
    pid_t pid = 0;
    int spawned = 0;
    {
        const std::lock_guard lock(mMutex);
        if (mKilled)
        {
            posix_spawn_file_actions_destroy(&actions);
            return eOutcome::Killed;
        }
        spawned = posix_spawn(&pid, mProgram.c_str(), &actions, nullptr, argv.data(), environment.data());
        if (spawned == 0)
            mPid = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        why = mProgram + ": " + std::strerror(spawned);
        return eOutcome::Failed;
    }
    theirs.Close();

    std::string answer;
    const bool sent = WriteAll(mine.Get(), dot, true) && shutdown(mine.Get(), SHUT_WR) == 0;
    if (sent && onGiven)
        onGiven();
    const bool read = sent && ReadAll(mine.Get(), answer);
    // Waited for without reaping first: until mPid is cleared, Kill may
    // still signal that number, which must not name another process yet.
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR)
        continue;
    bool killed = false;
    {
        const std::lock_guard lock(mMutex);
        mPid = 0;
        killed = mKilled;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        continue;
    if (killed)
        return eOutcome::Killed;
    if (!read || !ReadAnswer(answer, result) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        why = WIFSIGNALED(status) ? "the layout worker ended on signal " + std::to_string(WTERMSIG(status))
                                  : "the layout worker gave no whole answer";
        return eOutcome::Failed;
    }
    return eOutcome::LaidOut;
}
