#pragma once

#include "app/python/pythonscripts.h"

#include <exception>
#include <memory>
#include <string>

// The program's one way to its Python scripting. The library is loaded once,
// the first time LoadPythonScripts is called: from the folder set by
// SetPythonModuleFolder, else from lib/mallowick next to the folder of the
// program's executable (never the current folder or the environment). A
// program that links the scripting itself (the tests) hands it over with
// UsePythonScripts before that instead.

// The scripting, loading it first if need be; null, with the loader's reason
// in PythonScriptsProblem, when the library cannot be loaded.
cPythonScripts* LoadPythonScripts();
// The scripting once loaded; null before, and after a failed load.
cPythonScripts* LoadedPythonScripts();
// Why the library could not be loaded; empty until a load failed.
const std::string& PythonScriptsProblem();

void SetPythonModuleFolder(const std::string& folder);
void UsePythonScripts(cPythonScripts& scripts);

// The Python engine started and registered with the machine reader, loading
// the library first; false when the library or the interpreter cannot be
// had (the reader then finds no script engine). The library's own
// registration is undone by UnregisterPythonScripts.
bool RegisterPythonScripts();
void UnregisterPythonScripts();

// The pending script error as the user is shown it, cleared; empty when the
// scripting is not loaded.
std::string TakeScriptErrorMessage();
// Whether error is a script's error (always false before the scripting is
// loaded: nothing could have raised one).
bool IsScriptError(const std::exception_ptr& error);

// The interpreter's lock for the guard's life, once the scripting is loaded;
// before, nothing.
class cScriptLock
{
public:
    cScriptLock();
    cScriptLock(const cScriptLock&) = delete;
    cScriptLock& operator=(const cScriptLock&) = delete;

private:
    std::unique_ptr<cScriptGuard> mGuard;
};

// A cScriptTimeLimit once the scripting is loaded; before, nothing.
class cScriptLimit
{
public:
    explicit cScriptLimit(double seconds);
    cScriptLimit(const cScriptLimit&) = delete;
    cScriptLimit& operator=(const cScriptLimit&) = delete;

private:
    std::unique_ptr<cScriptGuard> mGuard;
};

// A cPythonRelease made the first time Release finds the scripting loaded.
class cScriptRelease
{
public:
    cScriptRelease() = default;
    cScriptRelease(const cScriptRelease&) = delete;
    cScriptRelease& operator=(const cScriptRelease&) = delete;

    void Release();

private:
    std::unique_ptr<cScriptLockRelease> mRelease;
};
