#pragma once

#include "scripting/scriptedaction.h"
#include "scripting/scriptedtransition.h"

#include <Python.h>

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

private:
    PyObject* mSelf;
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

private:
    PyObject* mSelf;
};
