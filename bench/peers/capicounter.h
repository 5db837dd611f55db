#pragma once

#include <Python.h>

#include <chrono>

// The floor of a scripted step: the same `execute` method, doing
// `self.state().value += 1`, called from a plain C-API loop on an instance
// whose state() is an ordinary Python object. Shared by the C-API peer and
// the probe that times both sides in one process. The caller holds the
// interpreter's lock.
namespace capicounter
{

inline const char* const kScript = "class PlainState:\n"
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

// The counter, made in a namespace of its own; null with the Python error
// pending when the script fails.
inline PyObject* MakeCounter()
{
    PyObject* globals = PyDict_New();
    if (!globals)
        return nullptr;
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    PyObject* result = PyRun_String(kScript, Py_file_input, globals, globals);
    PyObject* counter = nullptr;
    if (result)
    {
        counter = PyDict_GetItemString(globals, "counter");
        Py_XINCREF(counter);
        Py_DECREF(result);
    }
    Py_DECREF(globals);
    return counter;
}

// Nanoseconds per call of `calls` calls of execute; negative after a Python
// error, which stays pending.
inline double CallBatch(PyObject* counter, long calls)
{
    static PyObject* const name = PyUnicode_InternFromString("execute");
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i)
    {
        PyObject* value = PyObject_CallMethodNoArgs(counter, name);
        if (!value)
            return -1;
        Py_DECREF(value);
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / static_cast<double>(calls);
}

} // namespace capicounter
