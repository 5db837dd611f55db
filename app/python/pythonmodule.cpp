// The Python scripting's library: the interpreter, Boost.Python and the
// scripted items, loaded the first time the program needs a script engine.
#include "app/python/pythonhost.h"

extern "C" __attribute__((visibility("default"))) cPythonScripts* MallowickPythonScripts()
{
    return &LinkedPythonScripts();
}
