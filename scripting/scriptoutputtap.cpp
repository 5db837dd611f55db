/*
 * Replaces Python's sys.stdout with a small object that passes written text first to a C++
 * callback and then to the stream it replaced. The callback is looked up at the time of each
 * write, so SetReceiver can exchange it without touching sys.stdout again. Both the write path and
 * SetReceiver hold the interpreter's lock before they take the mutex, and that order must stay the
 * same to avoid a deadlock.
 */
#include "scripting/scriptoutputtap.h"

#include "scripting/pythonlock.h"

#include <boost/python/errors.hpp>
#include <boost/python/dict.hpp>
#include <boost/python/exec.hpp>
#include <boost/python/import.hpp>
#include <boost/python/object.hpp>

#include <mutex>

namespace bp = boost::python;

namespace
{

// A file-like object that copies each write to the receiver and passes it
// on; everything else a script asks of sys.stdout goes to the file before.
const char* const kTap = "class OutputTap:\n"
                         "    def __init__(self, inner, receiver):\n"
                         "        self._inner = inner\n"
                         "        self._receiver = receiver\n"
                         "    def write(self, text):\n"
                         "        self._receiver(text)\n"
                         "        return self._inner.write(text) if self._inner is not None else len(text)\n"
                         "    def flush(self):\n"
                         "        if self._inner is not None:\n"
                         "            self._inner.flush()\n"
                         "    def __getattr__(self, name):\n"
                         "        return getattr(self._inner, name)\n";

std::mutex& ReceiverMutex()
{
    static std::mutex mutex;
    return mutex;
}

cScriptOutputTap::Receiver& CurrentReceiver()
{
    static cScriptOutputTap::Receiver receiver;
    return receiver;
}

PyObject* Receive(PyObject*, PyObject* argument)
{
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(argument, &size);
    if (!text)
        return nullptr;
    // Held during the call too, so a receiver must neither call SetReceiver nor print through the
    // tap: the mutex is not recursive.
    const std::lock_guard lock(ReceiverMutex());
    if (CurrentReceiver())
        CurrentReceiver()(std::string(text, static_cast<std::size_t>(size)));
    Py_RETURN_NONE;
}

bool InstallTap()
{
    // Static because the function object keeps a pointer to this definition.
    static PyMethodDef definition{"receive_output", &Receive, METH_O, nullptr};
    try
    {
        bp::object scope = bp::dict();
        bp::exec(kTap, scope, scope);
        const bp::object receiver(bp::handle<>(PyCFunction_New(&definition, nullptr)));
        bp::object sys = bp::import("sys");
        const bp::object inner = sys.attr("stdout");
        sys.attr("stdout") = scope["OutputTap"](inner, receiver);
        return true;
    }
    catch (const bp::error_already_set&)
    {
        // Without the tap scripts still print to standard output.
        PyErr_Clear();
        return false;
    }
}

} // namespace

bool cScriptOutputTap::SetReceiver(Receiver receiver)
{
    if (!Py_IsInitialized())
        return false;
    const cPythonLock lock;
    // Runs once: a failed attempt is remembered, and later calls return false too, though they
    // still store the receiver.
    static const bool installed = InstallTap();
    const std::lock_guard guard(ReceiverMutex());
    CurrentReceiver() = std::move(receiver);
    return installed;
}
