// The floor of a scripted step (see capicounter.h), alone. Prints the
// nanoseconds per call of each timed batch, one a line.
#include "capicounter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

bool StartInterpreter()
{
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.use_environment = 0;
    PyStatus status = PyConfig_SetString(&config, &config.program_name, L"/usr/bin/python3.11");
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    return !PyStatus_Exception(status);
}

} // namespace

int main(int argc, char** argv)
{
    long calls = 1'000'000;
    long repeat = 7;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i];
        if (name == "--calls")
            calls = std::strtol(argv[i + 1], nullptr, 10);
        else if (name == "--repeat")
            repeat = std::strtol(argv[i + 1], nullptr, 10);
    }
    if (!StartInterpreter())
    {
        std::fprintf(stderr, "cannot start the Python interpreter\n");
        return 1;
    }
    PyObject* counter = capicounter::MakeCounter();
    if (!counter)
    {
        PyErr_Print();
        return 1;
    }
    // The first batch warms the interpreter's caches and is not reported.
    for (long r = 0; r <= repeat; ++r)
    {
        const double took = capicounter::CallBatch(counter, calls);
        if (took < 0)
        {
            PyErr_Print();
            return 1;
        }
        if (r > 0)
            std::printf("%.2f\n", took);
    }
    Py_DECREF(counter);
    Py_FinalizeEx();
}
