// The floor of a scripted step: the same `execute` method, doing
// `self.state().value += 1`, called from a plain C-API loop on an instance
// whose state() is an ordinary Python object. Prints the nanoseconds per
// call of each timed batch, one a line.
#include <Python.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

const char* const kScript = "class PlainState:\n"
                            "    def __init__(self):\n"
                            "        self.value = 0.0\n"
                            "class Counter:\n"
                            "    def __init__(self):\n"
                            "        self._state = PlainState()\n"
                            "    def state(self):\n"
                            "        return self._state\n"
                            "    def execute(self):\n"
                            "        self.state().value += 1\n"
                            "counter = Counter()\n";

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
    PyObject* main = PyImport_AddModule("__main__");
    PyObject* globals = PyModule_GetDict(main);
    PyObject* result = PyRun_String(kScript, Py_file_input, globals, globals);
    if (!result)
    {
        PyErr_Print();
        return 1;
    }
    Py_DECREF(result);
    PyObject* counter = PyDict_GetItemString(globals, "counter");
    PyObject* name = PyUnicode_InternFromString("execute");

    for (int r = 0; r <= repeat; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < calls; ++i)
        {
            PyObject* value = PyObject_CallMethodNoArgs(counter, name);
            if (!value)
            {
                PyErr_Print();
                return 1;
            }
            Py_DECREF(value);
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        // The first batch warms the interpreter's caches and is not reported.
        if (r > 0)
            std::printf("%.2f\n", took.count() / static_cast<double>(calls));
    }
    Py_DECREF(name);
    Py_FinalizeEx();
}
