#pragma once

#include "scripting/scriptedaction.h"
#include "scripting/scriptedtransition.h"

#include <boost/python/handle.hpp>

#include <memory>
#include <string>

// The model part inside every Python object of class PythonScriptedAction
// (and of the script classes derived from it). Running it calls the Python
// object's own execute.
class cPythonScriptedActionWrap : public cScriptedAction
{
public:
    // self: the Python object that contains this wrapper; not owned.
    cPythonScriptedActionWrap(PyObject* self, const std::shared_ptr<cState>& state);

    void Execute() override;
    std::string GetDescription() const override;

    // The State object that state() hands to the script, made on the first
    // call. It holds the state weakly, like the wrapper itself.
    boost::python::handle<>& StateReference() { return mStateReference; }

private:
    PyObject* mSelf;
    boost::python::handle<> mStateReference;
};

// The model part inside every Python object of class PythonScriptedTransition.
// Asking it calls the Python object's own should_transition.
class cPythonScriptedTransitionWrap : public cScriptedTransition
{
public:
    cPythonScriptedTransitionWrap(PyObject* self, const std::shared_ptr<cState>& source,
                                  const std::shared_ptr<cState>& target);

    bool ShouldTransition() override;
    std::string GetDescription() const override;

    // The State objects that source() and target() hand to the script.
    boost::python::handle<>& SourceReference() { return mSourceReference; }
    boost::python::handle<>& TargetReference() { return mTargetReference; }

private:
    PyObject* mSelf;
    boost::python::handle<> mSourceReference;
    boost::python::handle<> mTargetReference;
};
