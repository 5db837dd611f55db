#pragma once

#include <string>

// The interface through which the model reaches a script interpreter. The
// editor and the file reader run scripts through it; the scripting library
// provides the Python implementation, and a fuzz target may provide one that
// runs nothing.
class cScriptEngine
{
public:
    virtual ~cScriptEngine() = default;

    virtual bool Initialize() = 0;
    virtual bool Shutdown() = 0;
    // Runs a script text in the shared namespace. False leaves the
    // interpreter's error pending for the caller to fetch.
    virtual bool RunScript(const std::string& scriptName, const std::string& scriptText) = 0;
};
