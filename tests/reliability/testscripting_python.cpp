/*
 * Runs the tests' scripts with the real Python engine.
 */
#include "testscripting.h"

#include "scripting/pythonscriptengine.h"
#include "scripting/pythonscripting.h"

#include <stdexcept>

namespace reliability
{

void UseTestScripting()
{
    // Registration runs once; after a failure each later call throws again.
    static const bool started = RegisterPythonScripting();
    if (!started)
        throw std::runtime_error("the Python interpreter does not start");
}

void ForgetScriptError()
{
    // Called for its effect: fetching the text clears it.
    cPythonScriptEngine::GetInstance().GetErrorText();
}

} // namespace reliability
