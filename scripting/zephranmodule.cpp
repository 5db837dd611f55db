#include "scripting/zephranmodule.h"

#include "scripting/pythonscriptedwraps.h"

#include "model/state.h"

#include <boost/python/class.hpp>
#include <boost/python/converter/registry.hpp>
#include <boost/python/docstring_options.hpp>
#include <boost/python/init.hpp>
#include <boost/python/module.hpp>
#include <boost/python/object/find_instance.hpp>
#include <boost/python/object/make_ptr_instance.hpp>

#include <memory>
#include <string>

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
    explicit cStateReferenceHolder(const std::shared_ptr<cState>& state)
        : mState(state)
    {
    }

    void* holds(bp::type_info type, bool) override
    {
        // Someone else owns the state for as long as the lock succeeds, and
        // the call that asked for it ends before anything can release it.
        return type == bp::type_id<cState>() ? mState.lock().get() : nullptr;
    }

private:
    std::weak_ptr<cState> mState;
};

bp::object StateReference(const std::shared_ptr<cState>& state)
{
    std::shared_ptr<cState> argument = state;
    return bp::object(bp::handle<>(bp::objects::make_ptr_instance<cState, cStateReferenceHolder>::execute(argument)));
}

bp::object StateOfAction(const cScriptedAction& action)
{
    return StateReference(action.LockState());
}

bp::object SourceOfTransition(const cScriptedTransition& transition)
{
    return StateReference(transition.LockSourceState());
}

bp::object TargetOfTransition(const cScriptedTransition& transition)
{
    return StateReference(transition.LockTargetState());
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
}

BOOST_PYTHON_MODULE(ZEPHRAN)
{
    using StatePointer = std::shared_ptr<cState>;
    const bp::docstring_options noDocumentation(false, false, false);

    bp::class_<cState, StatePointer, boost::noncopyable>("State", bp::init<float, std::string>())
        .add_property("value", &cState::GetValue, &cState::SetValue)
        .add_property("initial_value", &cState::GetInitialValue, &cState::SetInitialValue);
    // Registered after the class, so that it is tried before the library's own.
    bp::converter::registry::insert(&cSharedStateFromPython::Convertible, &cSharedStateFromPython::Construct,
                                    bp::type_id<StatePointer>(), &cSharedStateFromPython::ExpectedType);

    bp::class_<cAction, boost::noncopyable>("Action", bp::init<StatePointer>());

    bp::class_<cScriptedAction, cPythonScriptedActionWrap, boost::noncopyable>("PythonScriptedAction",
                                                                                bp::init<StatePointer>())
        .def("state", &StateOfAction);

    bp::class_<cTransition, boost::noncopyable>("Transition", bp::init<StatePointer, StatePointer>());

    bp::class_<cScriptedTransition, cPythonScriptedTransitionWrap, boost::noncopyable>(
        "PythonScriptedTransition", bp::init<StatePointer, StatePointer>())
        .def("source", &SourceOfTransition)
        .def("target", &TargetOfTransition);
}
