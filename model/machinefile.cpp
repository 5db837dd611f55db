#include "model/machinefile.h"

#include "model/statemachine.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ios>
#include <system_error>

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
    bool loaded = false;
    try
    {
        loaded = machine.Load(in);
    }
    catch (const std::ios_base::failure& failure)
    {
        // The file buffer throws when the system's read itself fails (an I/O
        // error on the disk, a file that cannot be read as it is opened);
        // what was read before stays in the machine.
        const std::error_code code = failure.code();
        problem =
            "cannot read the file: " + (code == std::io_errc::stream ? std::string("read error") : code.message());
        return false;
    }
    if (loaded)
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
