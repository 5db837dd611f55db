#include "model/machinefile.h"

#include "model/statemachine.h"

#include <cerrno>
#include <cstring>
#include <fstream>

bool LoadMachineFromFile(cStateMachine& machine, const std::filesystem::path& path, std::string& problem)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
    {
        problem = "cannot open the file: it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        problem = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    if (machine.Load(in))
    {
        problem.clear();
        return true;
    }
    if (in.bad())
    {
        problem = std::string("cannot read the file: ") + std::strerror(errno);
        return false;
    }
    problem = DescribeLoadError(machine.GetLoadError());
    return false;
}

std::string DescribeLoadError(const cLoadError& error)
{
    std::string text;
    if (error.line > 0)
        text = "line " + std::to_string(error.line) + ": ";
    text += error.reason;
    if (!error.word.empty())
        text += ": \"" + error.word + "\"";
    return text;
}
