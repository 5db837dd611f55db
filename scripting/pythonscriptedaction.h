#pragma once

#include "scripting/scriptcalls.h"
#include "scripting/scriptedaction.h"

#include "model/scriptholder.h"

#include <boost/python/handle.hpp>
#include <boost/python/object.hpp>

#include <memory>
#include <optional>
#include <string>

// An action of a machine whose behaviour is the class a user's script
// defines: the item owns one instance of the class, made when the item is
// made, and running the action calls the instance's execute. The script must
// have been run (cPythonScriptEngine::RunScript) before, so that the class
// named like the script exists in the shared namespace.
class cPythonScriptedAction : public cScriptedAction, public cScriptHolder
{
public:
    // Throws error_already_set, with the Python error pending, when the class
    // is missing or its constructor raises; nothing is left behind then.
    cPythonScriptedAction(const std::shared_ptr<cState>& state, std::string name, std::string script);
    ~cPythonScriptedAction() override;

    // Throws error_already_set when execute raises or is missing.
    void Execute() override;
    std::string GetDescription() const override;

    const std::string& GetScriptName() const override { return mName; }
    const std::string& GetScript() const override { return mScript; }
    // The script's instance that this action calls, whose attributes are the
    // item's own state (Step Back copies and restores them).
    const boost::python::object& GetInstance() const { return *mInstance; }

private:
    // Released under the interpreter's lock when the item goes.
    std::optional<boost::python::object> mInstance;
    cMethodCall mExecute;
    std::string mName;
    std::string mScript;
};
