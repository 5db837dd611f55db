// Linked into a program that holds the scripting library itself (the test
// programs that also call it directly): its Python scripting is that one,
// and no library is loaded, so that the process has one interpreter.
#include "app/python/pythonhost.h"
#include "app/python/pythonloader.h"

namespace
{
const bool gUsed = [] {
    UsePythonScripts(LinkedPythonScripts());
    return true;
}();
} // namespace
