#pragma once

#include <string>

class cStateMachine;

// Source code that steps a machine exactly as Reset and Advance do: a
// self-contained C++17 header or a Python module for plain CPython 3.8+.
// The text depends only on the machine, the options and the version, never
// on the time it is made.
namespace codeexport
{

enum class eLanguage
{
    Cpp,
    Python,
};

struct cExportOptions
{
    // The class the code defines; empty for the one ClassNameFor gives.
    std::string className;
    // The machine file's name as the code's first comment shows it (a file
    // name, not a path, so that the text does not depend on where it lies).
    std::string sourceName;
    // The program's version, for the same comment.
    std::string version;
    // C++ only: add a main that prints what `mallowick --run` prints. The
    // Python module always has one, under `if __name__ == "__main__":`.
    bool withMain = false;
};

// The file's base name made an identifier of both languages:
// "traffic-light.stm" gives "TrafficLight".
std::string ClassNameFor(const std::string& fileName);

// Why the machine cannot become C++ (it has a scripted item), as the
// sentence the command line shows after "mallowick: "; empty when it can.
std::string CppRefusal(const cStateMachine& machine);

// The code, or false with a sentence in error: a class name the language
// does not take, an item of a kind no code is made for, or (for C++) a
// scripted item.
bool ExportMachine(const cStateMachine& machine, eLanguage language, const cExportOptions& options, std::string& code,
                   std::string& error);

} // namespace codeexport
