#include "scripting/zephranmodule.h"

#include "scripting/pythonscriptedwraps.h"
#include "scripting/scriptcalls.h"

#include "model/state.h"

#include <boost/python/class.hpp>
#include <boost/python/converter/registry.hpp>
#include <boost/python/docstring_options.hpp>
#include <boost/python/init.hpp>
#include <boost/python/module.hpp>
#include <boost/python/object/find_instance.hpp>
#include <boost/python/object/make_instance.hpp>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

namespace bp = boost::python;

namespace
{
// What a State object returned by state(), source() or target() holds: the
// state, weakly. It does not keep the state alive, and once the state is gone
// the object converts to nothing, so a script that kept it gets a Python
// error instead of reading freed memory.
class cStateReferenceHolder : public bp::instance_holder
{
public:
    explicit cStateReferenceHolder(const std::shared_ptr<cState>& state) : mState(state), mAddress(state.get()) {}

    void* holds(bp::type_info type, bool) override
    {
        // Someone else owns the state while the weak pointer has not
        // expired, and the call that asked for it ends before anything can
        // release it.
        return type == bp::type_id<cState>() ? Get() : nullptr;
    }

    cState* Get() const { return mState.expired() ? nullptr : mAddress; }

    // The number object that `value` last read or wrote, handed out again
    // while the state's value is still exactly that number, so that reading
    // a value makes no new object each time.
    PyObject* KeptValue(float value) const
    {
        return mValue && SameNumber(PyFloat_AS_DOUBLE(mValue.get()), value) ? mValue.get() : nullptr;
    }
    void KeepValue(PyObject* number, float value)
    {
        if (PyFloat_CheckExact(number) && SameNumber(PyFloat_AS_DOUBLE(number), value))
            mValue = bp::handle<>(bp::borrowed(number));
        else
            mValue.reset();
    }

private:
    // Bit for bit, so that 0.0 and -0.0 stay apart.
    static bool SameNumber(double number, float value)
    {
        const double wide = value;
        return std::memcmp(&number, &wide, sizeof wide) == 0;
    }

    std::weak_ptr<cState> mState;
    cState* mAddress;
    bp::handle<> mValue;
};

// Makes State objects holding a reference. Every state is shown as State,
// whatever kind of state the program made, so the class is not looked up by
// the object's dynamic type.
struct cMakeStateReference : bp::objects::make_instance_impl<cState, cStateReferenceHolder, cMakeStateReference>
{
    static PyTypeObject* get_class_object(const std::shared_ptr<cState>& state)
    {
        return state ? bp::converter::registered<cState>::converters.get_class_object() : nullptr;
    }

    static cStateReferenceHolder* construct(void* storage, PyObject*, const std::shared_ptr<cState>& state)
    {
        return new (storage) cStateReferenceHolder(state);
    }
};

// A new reference: a State for the state, or None when it is gone.
PyObject* StateReference(const std::shared_ptr<cState>& state)
{
    return cMakeStateReference::execute(state);
}

// The state a State object stands for, owned or referenced; null when a
// reference outlived its state or the object was never constructed.
cState* HeldState(PyObject* self)
{
    // The references that state() hands out are by far the most used: they
    // are recognised without comparing type names.
    bp::instance_holder* first = reinterpret_cast<bp::objects::instance<>*>(self)->objects;
    if (first && typeid(*first) == typeid(cStateReferenceHolder))
        return static_cast<cStateReferenceHolder*>(first)->Get();
    for (auto* holder = reinterpret_cast<bp::objects::instance<>*>(self)->objects; holder; holder = holder->next())
        if (void* state = holder->holds(bp::type_id<cState>(), false))
            return static_cast<cState*>(state);
    return nullptr;
}

// The module's hot paths, value and the state methods, are plain CPython
// descriptors on the classes: a scripted step spends most of its time in
// them, and the binding library's general call machinery costs several times
// the work they do.

PyObject* NoStateError()
{
    PyErr_SetString(PyExc_TypeError, "the state no longer exists");
    return nullptr;
}

template <float (cState::*Get)() const>
PyObject* GetNumber(PyObject* self, void*)
{
    const cState* state = HeldState(self);
    if (!state)
        return NoStateError();
    return PyFloat_FromDouble((state->*Get)());
}

// Numbers are narrowed to the state's single precision; anything else is a
// TypeError, and the value stays as it was.
template <void (cState::*Set)(float)>
int SetNumber(PyObject* self, PyObject* number, void*)
{
    if (!number)
    {
        PyErr_SetString(PyExc_AttributeError, "a state's values cannot be deleted");
        return -1;
    }
    if (!PyFloat_Check(number) && !PyLong_Check(number))
    {
        PyErr_Format(PyExc_TypeError, "a state's value must be a number, not %.100s", Py_TYPE(number)->tp_name);
        return -1;
    }
    const double wide = PyFloat_AsDouble(number);
    if (wide == -1.0 && PyErr_Occurred())
        return -1;
    cState* state = HeldState(self);
    if (!state)
    {
        NoStateError();
        return -1;
    }
    (state->*Set)(static_cast<float>(wide));
    return 0;
}

// The wrapper inside a script object, or null when the object's base class
// was never constructed. The method descriptors admit only objects of the
// class, so self is an instance of the binding library's making and its
// holders can be walked. Asking a holder compares type names; the first
// answer tells which kind of holder contains the wrapper and where, and
// later calls recognise that holder by its type alone.
template <typename Wrap>
Wrap* FindWrap(PyObject* self)
{
    static const std::type_info* wrapHolder = nullptr;
    static std::ptrdiff_t wrapOffset = 0;
    bp::instance_holder* first = reinterpret_cast<bp::objects::instance<>*>(self)->objects;
    if (first && wrapHolder && typeid(*first) == *wrapHolder)
        return reinterpret_cast<Wrap*>(reinterpret_cast<char*>(first) + wrapOffset);
    for (auto* holder = first; holder; holder = holder->next())
    {
        if (void* wrap = holder->holds(bp::type_id<Wrap>(), false))
        {
            wrapHolder = &typeid(*holder);
            wrapOffset = static_cast<char*>(wrap) - reinterpret_cast<char*>(holder);
            return static_cast<Wrap*>(wrap);
        }
    }
    return nullptr;
}

// state(), source() and target(): the same State object on every call while
// the state exists, None once it is gone.
template <typename Wrap, auto Lock, auto Reference>
PyObject* StateOf(PyObject* self, PyObject*)
{
    Wrap* wrap = FindWrap<Wrap>(self);
    if (!wrap)
    {
        PyErr_SetString(PyExc_TypeError, "the object's base class __init__ was not called");
        return nullptr;
    }
    bp::handle<>& reference = (wrap->*Reference)();
    if (!reference)
    {
        PyObject* made = StateReference((wrap->*Lock)());
        if (!made || made == Py_None)
            return made;
        reference = bp::handle<>(made);
    }
    if (!HeldState(reference.get()))
        Py_RETURN_NONE;
    return bp::incref(reference.get());
}

PyGetSetDef kValue{"value", &GetNumber<&cState::GetValue>, &SetNumber<&cState::SetValue>, nullptr, nullptr};
PyGetSetDef kInitialValue{"initial_value", &GetNumber<&cState::GetInitialValue>, &SetNumber<&cState::SetInitialValue>,
                          nullptr, nullptr};
PyMethodDef kStateMethod{
    "state", &StateOf<cPythonScriptedActionWrap, &cAction::LockState, &cPythonScriptedActionWrap::StateReference>,
    METH_NOARGS, nullptr};
PyMethodDef kSourceMethod{"source",
                          &StateOf<cPythonScriptedTransitionWrap, &cTransition::LockSourceState,
                                   &cPythonScriptedTransitionWrap::SourceReference>,
                          METH_NOARGS, nullptr};
PyMethodDef kTargetMethod{"target",
                          &StateOf<cPythonScriptedTransitionWrap, &cTransition::LockTargetState,
                                   &cPythonScriptedTransitionWrap::TargetReference>,
                          METH_NOARGS, nullptr};

// Reading and writing `value` is most of what a scripted step does, and the
// interpreter's general attribute lookup searches the class hierarchy and
// checks the descriptor on every access. While the State class holds the
// module's own `value`, that attribute of an object of exactly that class
// goes straight to the number; everything else takes the general way.
struct cStateValueShortcut
{
    PyTypeObject* type = nullptr;
    PyObject* name = nullptr;
    bp::handle<> descriptor;
    // The class's version when it was last seen unchanged; any change to the
    // class (a script replacing State.value, say) gives it a new one.
    unsigned int version = 0;
    getattrofunc getAttribute = nullptr;
    setattrofunc setAttribute = nullptr;

    bool Applies(PyObject* self, PyObject* attribute)
    {
        if (attribute != name || Py_TYPE(self) != type)
            return false;
        const bool valid = PyType_HasFeature(type, Py_TPFLAGS_VALID_VERSION_TAG);
        if (valid && type->tp_version_tag == version)
            return true;
        // The class changed. A class without a valid version gets one from
        // the general lookup that follows.
        if (!valid || PyDict_GetItemWithError(type->tp_dict, name) != descriptor.get())
            return false;
        version = type->tp_version_tag;
        return true;
    }
};

cStateValueShortcut gValueShortcut;

// The holder of a State that state() handed out, or null for any other.
cStateReferenceHolder* ReferenceHolder(PyObject* self)
{
    bp::instance_holder* first = reinterpret_cast<bp::objects::instance<>*>(self)->objects;
    return first && typeid(*first) == typeid(cStateReferenceHolder) ? static_cast<cStateReferenceHolder*>(first)
                                                                    : nullptr;
}

PyObject* GetStateAttribute(PyObject* self, PyObject* attribute)
{
    if (!gValueShortcut.Applies(self, attribute))
        return gValueShortcut.getAttribute(self, attribute);
    cStateReferenceHolder* holder = ReferenceHolder(self);
    const cState* state = holder ? holder->Get() : nullptr;
    if (!state)
        return GetNumber<&cState::GetValue>(self, nullptr);
    const float value = state->GetValue();
    if (PyObject* kept = holder->KeptValue(value))
        return bp::incref(kept);
    PyObject* number = PyFloat_FromDouble(value);
    if (number)
        holder->KeepValue(number, value);
    return number;
}

int SetStateAttribute(PyObject* self, PyObject* attribute, PyObject* value)
{
    if (!gValueShortcut.Applies(self, attribute))
        return gValueShortcut.setAttribute(self, attribute, value);
    // What a script's arithmetic gives, through a reference from state().
    if (value && PyFloat_CheckExact(value))
    {
        cStateReferenceHolder* holder = ReferenceHolder(self);
        if (cState* state = holder ? holder->Get() : nullptr)
        {
            state->SetValue(static_cast<float>(PyFloat_AS_DOUBLE(value)));
            holder->KeepValue(value, state->GetValue());
            return 0;
        }
    }
    const int result = SetNumber<&cState::SetValue>(self, value, nullptr);
    if (result == 0)
        if (cStateReferenceHolder* holder = ReferenceHolder(self))
            if (const cState* state = holder->Get())
                holder->KeepValue(value, state->GetValue());
    return result;
}

// Called once the State class has all its attributes.
template <typename Class>
void AddValueShortcut(Class& stateClass)
{
    auto* type = reinterpret_cast<PyTypeObject*>(stateClass.ptr());
    gValueShortcut.type = type;
    gValueShortcut.name = PyUnicode_InternFromString(kValue.name);
    gValueShortcut.descriptor = bp::handle<>(bp::borrowed(PyDict_GetItem(type->tp_dict, gValueShortcut.name)));
    gValueShortcut.getAttribute = type->tp_getattro;
    gValueShortcut.setAttribute = type->tp_setattro;
    type->tp_getattro = &GetStateAttribute;
    type->tp_setattro = &SetStateAttribute;
}

// The binding library's constructors build their model object into whatever
// object they are handed as the one to construct: State.__init__(None, 1, "A")
// would write into None. Each class's __init__ therefore first checks that
// it constructs an object of its class, and then calls the library's own.
PyObject* GuardedInit(PyObject* classAndInit, PyObject* arguments, PyObject* keywords)
{
    auto* pythonClass = reinterpret_cast<PyTypeObject*>(PyTuple_GET_ITEM(classAndInit, 0));
    if (PyTuple_GET_SIZE(arguments) < 1 || !PyObject_TypeCheck(PyTuple_GET_ITEM(arguments, 0), pythonClass))
    {
        PyErr_Format(PyExc_TypeError, "%.100s.__init__ constructs only %.100s objects", pythonClass->tp_name,
                     pythonClass->tp_name);
        return nullptr;
    }
    return PyObject_Call(PyTuple_GET_ITEM(classAndInit, 1), arguments, keywords);
}

PyMethodDef kGuardedInit{"__init__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&GuardedInit)),
                         METH_VARARGS | METH_KEYWORDS, nullptr};

template <typename Class>
void GuardConstructor(Class& pythonClass)
{
    const bp::object init = pythonClass.attr("__init__");
    const bp::object classAndInit(bp::handle<>(PyTuple_Pack(2, pythonClass.ptr(), init.ptr())));
    const bp::handle<> function(PyCFunction_NewEx(&kGuardedInit, classAndInit.ptr(), nullptr));
    // Bound to the object like a method of a class written in Python.
    bp::setattr(pythonClass, "__init__", bp::object(bp::handle<>(PyInstanceMethod_New(function.get()))));
}

template <typename Class>
void AddProperty(Class& pythonClass, PyGetSetDef& definition)
{
    auto* type = reinterpret_cast<PyTypeObject*>(pythonClass.ptr());
    bp::setattr(pythonClass, definition.name, bp::object(bp::handle<>(PyDescr_NewGetSet(type, &definition))));
}

template <typename Class>
void AddMethod(Class& pythonClass, PyMethodDef& definition)
{
    auto* type = reinterpret_cast<PyTypeObject*>(pythonClass.ptr());
    bp::setattr(pythonClass, definition.ml_name, bp::object(bp::handle<>(PyDescr_NewMethod(type, &definition))));
}

// A State that owns its state (made by a script, or handed over by the
// program) gives constructors that very shared pointer, so that the item's
// weak pointer follows the real state. The binding library would otherwise
// make a new pointer that only keeps the Python object alive and expires as
// soon as the constructor returns; that remains the way for references,
// which this converter leaves alone.
struct cSharedStateFromPython
{
    static void* Convertible(PyObject* object)
    {
        void* held = bp::objects::find_instance_impl(object, bp::type_id<std::shared_ptr<cState>>());
        return held && *static_cast<std::shared_ptr<cState>*>(held) ? held : nullptr;
    }

    static void Construct(PyObject*, bp::converter::rvalue_from_python_stage1_data* data)
    {
        void* const storage =
            reinterpret_cast<bp::converter::rvalue_from_python_storage<std::shared_ptr<cState>>*>(data)->storage.bytes;
        new (storage) std::shared_ptr<cState>(*static_cast<std::shared_ptr<cState>*>(data->convertible));
        data->convertible = storage;
    }

    static const PyTypeObject* ExpectedType()
    {
        return bp::converter::registered<cState>::converters.get_class_object();
    }
};
} // namespace

namespace
{
bool IsModuleMethod(PyObject* found, const PyMethodDef& definition)
{
    return Py_IS_TYPE(found, &PyMethodDescr_Type) &&
           reinterpret_cast<PyMethodDescrObject*>(found)->d_method == &definition;
}
} // namespace

bool OwnStateMethods(PyTypeObject* itemClass)
{
    bool changed = false;
    for (PyMethodDef* definition : {&kStateMethod, &kSourceMethod, &kTargetMethod})
    {
        const bp::handle<> name(PyUnicode_InternFromString(definition->ml_name));
        // Whatever the class holds itself stays, even the module's method.
        if (PyDict_GetItemWithError(itemClass->tp_dict, name.get()))
            continue;
        PyObject* found = PyErr_Occurred() ? nullptr : FoundAlongBases(itemClass, name.get());
        if (PyErr_Occurred())
            return false;
        if (!found || !IsModuleMethod(found, *definition))
            continue;
        // Straight into the class's dictionary: a plain name, so no slot of
        // the class changes, and no metaclass of the script's is asked.
        const bp::handle<> own(bp::allow_null(PyDescr_NewMethod(itemClass, definition)));
        if (!own || PyDict_SetItem(itemClass->tp_dict, name.get(), own.get()) != 0)
            return false;
        changed = true;
    }
    if (changed)
        PyType_Modified(itemClass);
    return true;
}

BOOST_PYTHON_MODULE(ZEPHRAN)
{
    using StatePointer = std::shared_ptr<cState>;
    const bp::docstring_options noDocumentation(false, false, false);

    bp::class_<cState, StatePointer, boost::noncopyable> state("State", bp::init<float, std::string>());
    AddProperty(state, kValue);
    AddProperty(state, kInitialValue);
    GuardConstructor(state);
    AddValueShortcut(state);
    // Registered after the class, so that it is tried before the library's own.
    bp::converter::registry::insert(&cSharedStateFromPython::Convertible, &cSharedStateFromPython::Construct,
                                    bp::type_id<StatePointer>(), &cSharedStateFromPython::ExpectedType);

    bp::class_<cAction, boost::noncopyable> action("Action", bp::init<StatePointer>());
    GuardConstructor(action);

    bp::class_<cScriptedAction, cPythonScriptedActionWrap, boost::noncopyable> scriptedAction("PythonScriptedAction",
                                                                                              bp::init<StatePointer>());
    AddMethod(scriptedAction, kStateMethod);
    GuardConstructor(scriptedAction);

    bp::class_<cTransition, boost::noncopyable> transition("Transition", bp::init<StatePointer, StatePointer>());
    GuardConstructor(transition);

    bp::class_<cScriptedTransition, cPythonScriptedTransitionWrap, boost::noncopyable> scriptedTransition(
        "PythonScriptedTransition", bp::init<StatePointer, StatePointer>());
    AddMethod(scriptedTransition, kSourceMethod);
    AddMethod(scriptedTransition, kTargetMethod);
    GuardConstructor(scriptedTransition);
}
