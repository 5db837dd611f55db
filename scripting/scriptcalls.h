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

// The truth value of a script's answer, by the binding library's conversion:
// True, False, an int or None; anything else raises TypeError. The error of
// an answer whose own truth test raises is thrown as well.
bool ToBool(const boost::python::handle<>& answer);

// The class a script defined under its script name, with the ZEPHRAN module
// loaded so that states can be handed to it even by a script that did not
// import the module itself.
boost::python::object ScriptClass(const std::string& name);
