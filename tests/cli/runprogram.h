#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the real mallowick executable as a user's shell would: no standard
// input, standard output and error captured apart, and the exit status.
struct ProgramResult
{
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A folder of its own for each test, removed afterwards.
class cScratchFolder
{
public:
    cScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mallowick-cli-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder");
        mPath = pattern;
    }
    ~cScratchFolder() { std::filesystem::remove_all(mPath); }
    cScratchFolder(const cScratchFolder&) = delete;
    cScratchFolder& operator=(const cScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

// Runs command (its first word the program's path) as RunMallowick does.
inline ProgramResult RunProgram(const std::vector<std::string>& command, const cScratchFolder& scratch,
                                const std::vector<std::string>& environment = {})
{
    const std::filesystem::path outPath = scratch / ".stdout";
    const std::filesystem::path errPath = scratch / ".stderr";
    const pid_t child = fork();
    if (child == 0)
    {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        for (const std::string& variable : environment)
            putenv(const_cast<char*>(variable.c_str()));
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProgramResult result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

inline ProgramResult RunMallowick(const std::vector<std::string>& arguments, const cScratchFolder& scratch,
                                  const std::vector<std::string>& environment = {})
{
    std::vector<std::string> command{MALLOWICK_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command, scratch, environment);
}

// As a user without privileges: file modes hold for it, as they do not for
// root. The files it uses must be in a folder that user can reach.
inline ProgramResult RunMallowickUnprivileged(const std::vector<std::string>& arguments, const cScratchFolder& scratch)
{
    std::vector<std::string> command{"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                     MALLOWICK_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command, scratch);
}

inline std::filesystem::path SourceFile(const std::string& relative)
{
    const char* source = std::getenv("MALLOWICK_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / relative;
}
