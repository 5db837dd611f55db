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

cMethodCall::cMethodCall(const char* name) : mName(MethodName(name)) {}

void cMethodCall::Reset()
{
    mFunction.reset();
    mName.reset();
    mClass = nullptr;
}

bool cMethodCall::Kept(PyObject* instance) const
{
    PyTypeObject* type = Py_TYPE(instance);
    if (type != mClass || !mFunction || !PyType_HasFeature(type, Py_TPFLAGS_VALID_VERSION_TAG) ||
        type->tp_version_tag != mVersion)
        return false;
    if (mDictionaryOffset == 0)
        return true;
    // An attribute of the instance under the name would be called instead.
    PyObject* dictionary = *reinterpret_cast<PyObject**>(reinterpret_cast<char*>(instance) + mDictionaryOffset);
    return !dictionary ||
           (PyDict_Check(dictionary) && !PyDict_GetItemWithError(dictionary, mName.get()) && !PyErr_Occurred());
}

void cMethodCall::Keep(PyTypeObject* type)
{
    mFunction.reset();
    mClass = nullptr;
    // A class not yet given a version gets one from the general call's
    // lookup; a dictionary the interpreter manages itself is not looked into.
    // A class that finds its attributes its own way is asked every time.
    if (type->tp_getattro != PyObject_GenericGetAttr || !PyType_HasFeature(type, Py_TPFLAGS_VALID_VERSION_TAG) ||
        PyType_HasFeature(type, Py_TPFLAGS_MANAGED_DICT) || type->tp_dictoffset < 0)
        return;
    PyObject* found = FoundAlongBases(type, mName.get());
    if (!found)
    {
        // Nothing kept: the general call looks again and reports what it
        // finds, a missing method or a failing lookup.
        PyErr_Clear();
        return;
    }
    // Only what binds like a function (plain functions, method descriptors)
    // is called with the instance as its first argument.
    if (!PyType_HasFeature(Py_TYPE(found), Py_TPFLAGS_METHOD_DESCRIPTOR))
        return;
    mFunction = bp::handle<>(bp::borrowed(found));
    mClass = type;
    mVersion = type->tp_version_tag;
    mDictionaryOffset = type->tp_dictoffset;
}

bp::handle<> cMethodCall::operator()(const bp::object& instance)
{
    if (PyErr_Occurred())
        PyErr_Clear();
    PyObject* self = instance.ptr();
    if (!Kept(self))
    {
        PyErr_Clear();
        Keep(Py_TYPE(self));
        if (!Kept(self))
        {
            PyErr_Clear();
            return CallMethod(instance, mName);
        }
    }
    // The function's own call holds it from its start, should the script
    // replace the method in its class meanwhile.
    return bp::handle<>(PyObject_Vectorcall(mFunction.get(), &self, 1, nullptr));
}

PyObject* FoundAlongBases(PyTypeObject* type, PyObject* name)
{
    PyObject* bases = type->tp_mro;
    if (!bases || !PyTuple_Check(bases))
        return nullptr;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(bases); ++i)
    {
        PyObject* dictionary = reinterpret_cast<PyTypeObject*>(PyTuple_GET_ITEM(bases, i))->tp_dict;
        if (!dictionary)
            continue;
        if (PyObject* found = PyDict_GetItemWithError(dictionary, name))
            return found;
        if (PyErr_Occurred())
            return nullptr;
    }
    return nullptr;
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
