#pragma once

#include "scripting/pythonscriptengine.h"

#include <boost/python/errors.hpp>
#include <boost/python/extract.hpp>

#include <gtest/gtest.h>

#include <string>

namespace scriptingtest
{
inline cPythonScriptEngine& Engine()
{
    return cPythonScriptEngine::GetInstance();
}

// Runs a script that must run cleanly.
inline void RunCleanly(const std::string& name, const std::string& text)
{
    ASSERT_TRUE(Engine().RunScript(name, text)) << Engine().GetErrorText();
}

// Evaluates a Python expression in the shared namespace.
inline boost::python::object Evaluate(const std::string& expression)
{
    EXPECT_TRUE(Engine().RunScript("Probe", "probe_result = " + expression + "\n")) << Engine().GetErrorText();
    return Engine().GetGlobal("probe_result");
}

template <typename T>
T EvaluateAs(const std::string& expression)
{
    return boost::python::extract<T>(Evaluate(expression))();
}

// The error text of a call that must raise a Python error.
template <typename Call>
std::string ScriptErrorOf(Call call)
{
    try
    {
        call();
    }
    catch (const boost::python::error_already_set&)
    {
        return Engine().GetErrorText();
    }
    ADD_FAILURE() << "no script error";
    return "(no script error)";
}
} // namespace scriptingtest
