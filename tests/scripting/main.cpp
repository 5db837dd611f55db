#include "scripting/pythonscriptengine.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    // A shell's Python settings must not reach the embedded interpreter: with
    // these the interpreter could not even find its standard library.
    setenv("PYTHONHOME", "/nonexistent/python-home", 1);
    setenv("PYTHONPATH", "/nonexistent/python-path", 1);

    if (!cPythonScriptEngine::GetInstance().Initialize())
        return 2;
    const int result = RUN_ALL_TESTS();
    cPythonScriptEngine::GetInstance().Shutdown();
    return result;
}
