#include "scripting/pythonscripting.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    // A shell's Python settings must not reach the embedded interpreter: with
    // these the interpreter could not even find its standard library.
    setenv("PYTHONHOME", "/nonexistent/python-home", 1);
    setenv("PYTHONPATH", "/nonexistent/python-path", 1);

    if (!RegisterPythonScripting())
        return 2;
    const int result = RUN_ALL_TESTS();
    UnregisterPythonScripting();
    return result;
}
