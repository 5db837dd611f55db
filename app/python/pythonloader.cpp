#include "app/python/pythonloader.h"

#include "app/programlibraries.h"
#include "model/scripteditemfactory.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace
{
std::atomic<cPythonScripts*> gLoaded = nullptr;
std::mutex gLoadMutex;
bool gTried = false;
std::string gProblem;
std::string gFolder;
cPythonScripts* gUsed = nullptr;

constexpr const char* kModuleName = "libmallowick_python.so";

std::filesystem::path ModuleFolder()
{
    return gFolder.empty() ? ProgramLibraryFolder() : std::filesystem::path(gFolder);
}

cPythonScripts* Load()
{
    const std::filesystem::path folder = ModuleFolder();
    if (folder.empty())
    {
        gProblem = "the program's own folder is not known";
        return nullptr;
    }
    const std::string path = (folder / kModuleName).string();
    // Global: the interpreter's own extension modules (math, _ctypes...) are
    // not linked to libpython and find its symbols among the process's.
    void* const library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        gProblem = reason ? reason : "cannot load " + path;
        return nullptr;
    }
    const auto entry = reinterpret_cast<GetPythonScriptsFunction>(dlsym(library, kGetPythonScriptsName));
    cPythonScripts* const scripts = entry ? entry() : nullptr;
    if (scripts == nullptr)
    {
        const char* reason = dlerror();
        gProblem = path + ": " + (reason ? reason : std::string("no Python scripting in the library"));
        dlclose(library);
        return nullptr;
    }
    // The library stays loaded until the process ends: the interpreter
    // lives as long.
    return scripts;
}
} // namespace

cPythonScripts* LoadPythonScripts()
{
    const std::lock_guard lock(gLoadMutex);
    if (!gTried)
    {
        gTried = true;
        gLoaded = gUsed ? gUsed : Load();
    }
    return gLoaded;
}

cPythonScripts* LoadedPythonScripts()
{
    return gLoaded;
}

const std::string& PythonScriptsProblem()
{
    return gProblem;
}

void SetPythonModuleFolder(const std::string& folder)
{
    const std::lock_guard lock(gLoadMutex);
    gFolder = folder;
}

void UsePythonScripts(cPythonScripts& scripts)
{
    const std::lock_guard lock(gLoadMutex);
    gUsed = &scripts;
}

bool RegisterPythonScripts()
{
    cPythonScripts* const scripts = LoadPythonScripts();
    if (scripts == nullptr || !scripts->Register())
        return false;
    SetScriptSupport({&scripts->Engine(), &scripts->Factory()});
    return true;
}

void UnregisterPythonScripts()
{
    SetScriptSupport({});
    if (cPythonScripts* const scripts = LoadedPythonScripts())
        scripts->Unregister();
}

std::string TakeScriptErrorMessage()
{
    cPythonScripts* const scripts = LoadedPythonScripts();
    return scripts ? scripts->TakeErrorMessage() : std::string();
}

bool IsScriptError(const std::exception_ptr& error)
{
    cPythonScripts* const scripts = LoadedPythonScripts();
    return scripts && scripts->IsScriptError(error);
}

cScriptLock::cScriptLock()
{
    if (cPythonScripts* const scripts = LoadedPythonScripts())
        mGuard = scripts->Lock();
}

cScriptLimit::cScriptLimit(double seconds)
{
    if (cPythonScripts* const scripts = LoadedPythonScripts())
        mGuard = scripts->TimeLimit(seconds);
}

void cScriptRelease::Release()
{
    if (!mRelease)
        if (cPythonScripts* const scripts = LoadedPythonScripts())
            mRelease = scripts->LockRelease();
    if (mRelease)
        mRelease->Release();
}
