#pragma once

#include <Python.h>

// The init function of the ZEPHRAN module, under the plain name the
// interpreter looks for. The script engine adds it to the interpreter's table
// of built-in modules before the interpreter starts; it runs the first time a
// script imports ZEPHRAN.
extern "C" PyObject* PyInit_ZEPHRAN();
