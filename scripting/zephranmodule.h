#pragma once

#include <Python.h>

// The init function of the ZEPHRAN module, under the plain name the
// interpreter looks for. The script engine adds it to the interpreter's table
// of built-in modules before the interpreter starts; it runs the first time a
// script imports ZEPHRAN.
extern "C" PyObject* PyInit_ZEPHRAN();

// Gives the class of a script's item, made from PythonScriptedAction or
// PythonScriptedTransition, its own copies of the module's state(), source()
// and target() where it inherits them unchanged. The interpreter takes its
// fast way of calling such a method only for objects of exactly the class
// that holds it; a method the script's classes define themselves is left as
// it is. The caller holds the interpreter's lock. Returns false, with the
// Python error pending, when memory runs out.
bool OwnStateMethods(PyTypeObject* itemClass);
