#pragma once

#include <boost/python/handle.hpp>
#include <boost/python/object.hpp>

#include <string>

// The few ways the scripted items call into the interpreter, each turning a
// Python error into error_already_set with the error left pending.

// An interned method name, made once per item so that each call looks the
// method up without building the name again.
boost::python::handle<> MethodName(const char* name);

// instance.name() with no arguments.
boost::python::handle<> CallMethod(const boost::python::object& instance, const boost::python::handle<>& name);

// instance.name() with no arguments, for an item that calls the same method
// of the same instance on every step: the function the instance's class
// holds under the name is kept with the class's version and called directly
// while the class is unchanged and the instance has no attribute of that
// name; anything else takes CallMethod's general way. Made, called and
// reset under the interpreter's lock.
class cMethodCall
{
public:
    cMethodCall() = default;
    explicit cMethodCall(const char* name);

    boost::python::handle<> operator()(const boost::python::object& instance);
    void Reset();

private:
    bool Kept(PyObject* instance) const;
    void Keep(PyTypeObject* type);

    boost::python::handle<> mName;
    PyTypeObject* mClass = nullptr;
    unsigned int mVersion = 0;
    // Where instances of the class keep their attribute dictionary; zero
    // when they have none.
    Py_ssize_t mDictionaryOffset = 0;
    boost::python::handle<> mFunction;
};

// What a class finds first under the name along its bases, borrowed; null
// when nothing does, or with the Python error pending when a lookup fails.
// Only dictionaries are read, so none of a script's code runs.
PyObject* FoundAlongBases(PyTypeObject* type, PyObject* name);

// The truth value of a script's answer, by the binding library's conversion:
// True, False, an int or None; anything else raises TypeError. The error of
// an answer whose own truth test raises is thrown as well.
bool ToBool(const boost::python::handle<>& answer);

// The class a script defined under its script name, with the ZEPHRAN module
// loaded so that states can be handed to it even by a script that did not
// import the module itself.
boost::python::object ScriptClass(const std::string& name);
