/*
 * Replaces sys.stdout and sys.stderr with Python objects whose writes end in C++ streams.
 * RouteScriptOutput defines a small class in a private namespace and makes one instance per
 * stream; each holds two C functions bound to a capsule with the stream's address, so a print
 * passes through the Python write method and WriteText to the ostream. RestoreScriptOutput puts
 * the interpreter's saved streams back. Both flush the current streams before swapping and do
 * nothing unless the engine is running.
 */
#include "scripting/scriptoutput.h"

#include "scripting/pythonscriptengine.h"

#include <boost/python/dict.hpp>
#include <boost/python/errors.hpp>
#include <boost/python/exec.hpp>
#include <boost/python/import.hpp>

#include <ostream>

namespace bp = boost::python;

namespace
{

// A capsule keeps this pointer, not a copy, so the text must outlive every capsule;
// PyCapsule_GetPointer compares it before giving the address out.
constexpr const char* kStreamCapsule = "mallowick.script_output";

// The stream object scripts see: a text file whose writes go to the
// program's stream through the two functions it is given.
constexpr const char* kStreamClass = R"(
class ProgramStream:
    encoding = 'utf-8'
    errors = 'backslashreplace'
    closed = False

    def __init__(self, name, write, flush):
        self.name = name
        self._write = write
        self._flush = flush

    def write(self, text):
        if not isinstance(text, str):
            raise TypeError('write() argument must be str, not ' + type(text).__name__)
        return self._write(text)

    def writelines(self, lines):
        for line in lines:
            self.write(line)

    def flush(self):
        self._flush()

    def isatty(self):
        return False

    def readable(self):
        return False

    def writable(self):
        return True

    def seekable(self):
        return False
)";

// Null comes with a Python error already set, which the callers pass on by returning null
// themselves.
std::ostream* StreamOf(PyObject* capsule)
{
    return static_cast<std::ostream*>(PyCapsule_GetPointer(capsule, kStreamCapsule));
}

PyObject* WriteText(PyObject* capsule, PyObject* text)
{
    std::ostream* const stream = StreamOf(capsule);
    if (!stream)
        return nullptr;
    if (!PyUnicode_Check(text))
    {
        PyErr_SetString(PyExc_TypeError, "write() argument must be str");
        return nullptr;
    }
    // Lone surrogates (a file name decoded with surrogateescape) come out as
    // escapes rather than failing the script.
    const bp::handle<> bytes(bp::allow_null(PyUnicode_AsEncodedString(text, "utf-8", "backslashreplace")));
    // With allow_null a failed encoding leaves an empty handle instead of throwing a C++ exception
    // through Python's C code.
    if (!bytes)
        return nullptr;
    stream->write(PyBytes_AS_STRING(bytes.get()), PyBytes_GET_SIZE(bytes.get()));
    // Python's write answers in characters, not bytes: "é" sends two bytes but returns 1.
    return PyLong_FromSsize_t(PyUnicode_GetLength(text));
}

PyObject* FlushText(PyObject* capsule, PyObject*)
{
    std::ostream* const stream = StreamOf(capsule);
    if (!stream)
        return nullptr;
    stream->flush();
    Py_RETURN_NONE;
}

// Function objects keep a pointer to their definition, so both must have static lifetime.
PyMethodDef gWrite{"write", &WriteText, METH_O, nullptr};
PyMethodDef gFlush{"flush", &FlushText, METH_NOARGS, nullptr};

// The capsule has no destructor because the stream stays the caller's; each function holds a
// reference to the capsule.
bp::object MakeStream(const bp::object& streamClass, const char* name, std::ostream& stream)
{
    const bp::object capsule(bp::handle<>(PyCapsule_New(&stream, kStreamCapsule, nullptr)));
    const bp::object write(bp::handle<>(PyCFunction_New(&gWrite, capsule.ptr())));
    const bp::object flush(bp::handle<>(PyCFunction_New(&gFlush, capsule.ptr())));
    return streamClass(name, write, flush);
}

// What scripts printed before the routing changes goes out first.
void FlushScriptStreams(const bp::object& sys)
{
    for (const char* name : {"stdout", "stderr"})
    {
        const bp::object stream = sys.attr(name);
        // Python sets a standard stream to None when the process has no usable descriptor for it.
        if (!stream.is_none())
            stream.attr("flush")();
    }
}

} // namespace

bool RouteScriptOutput(std::ostream& out, std::ostream& err)
{
    if (!cPythonScriptEngine::GetInstance().IsRunning())
        return false;
    try
    {
        bp::object sys = bp::import("sys");
        FlushScriptStreams(sys);
        bp::dict space;
        space["__builtins__"] = bp::import("builtins");
        bp::exec(kStreamClass, space, space);
        const bp::object streamClass = space["ProgramStream"];
        sys.attr("stdout") = MakeStream(streamClass, "<stdout>", out);
        sys.attr("stderr") = MakeStream(streamClass, "<stderr>", err);
        return true;
    }
    catch (const bp::error_already_set&)
    {
        // Scripts then keep writing where the interpreter writes.
        PyErr_Clear();
        return false;
    }
}

void RestoreScriptOutput()
{
    if (!cPythonScriptEngine::GetInstance().IsRunning())
        return;
    try
    {
        bp::object sys = bp::import("sys");
        FlushScriptStreams(sys);
        sys.attr("stdout") = sys.attr("__stdout__");
        sys.attr("stderr") = sys.attr("__stderr__");
    }
    catch (const bp::error_already_set&)
    {
        // A stream a script closed or replaced: nothing more to give back.
        PyErr_Clear();
    }
}
