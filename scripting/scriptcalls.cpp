#include "scripting/scriptcalls.h"

#include "scripting/pythonscriptengine.h"

#include <boost/python/errors.hpp>
#include <boost/python/extract.hpp>
#include <boost/python/import.hpp>

namespace bp = boost::python;

bp::handle<> MethodName(const char* name)
{
    return bp::handle<>(PyUnicode_InternFromString(name));
}

bp::handle<> CallMethod(const bp::object& instance, const bp::handle<>& name)
{
    // An error that an earlier failure left unfetched would make this call
    // fail in its place; what it said was never asked for.
    if (PyErr_Occurred())
        PyErr_Clear();
    return bp::handle<>(PyObject_CallMethodNoArgs(instance.ptr(), name.get()));
}

bool ToBool(const bp::handle<>& answer)
{
    if (answer.get() == Py_True)
        return true;
    if (answer.get() == Py_False)
        return false;
    if (!bp::extract<bool>(answer.get()).check())
    {
        PyErr_Format(PyExc_TypeError, "should_transition must answer True or False, not %.100s",
                     Py_TYPE(answer.get())->tp_name);
        bp::throw_error_already_set();
    }
    // The binding library's conversion would read a __bool__ that raised as
    // true and leave its error behind.
    const int truth = PyObject_IsTrue(answer.get());
    if (truth < 0)
        bp::throw_error_already_set();
    return truth != 0;
}

bp::object ScriptClass(const std::string& name)
{
    PyErr_Clear();
    bp::import("ZEPHRAN");
    return cPythonScriptEngine::GetInstance().GetGlobal(name);
}
