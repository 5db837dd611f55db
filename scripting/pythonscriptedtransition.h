#pragma once

#include "scripting/scriptcalls.h"
#include "scripting/scriptedtransition.h"

#include "model/scriptholder.h"

#include <boost/python/handle.hpp>
#include <boost/python/object.hpp>

#include <memory>
#include <optional>
#include <string>

// A transition of a machine whose decision is the class a user's script
// defines: the item owns one instance of the class, made when the item is
// made, and asking the transition calls the instance's should_transition. The
// script must have been run before, as for cPythonScriptedAction.
class cPythonScriptedTransition : public cScriptedTransition, public cScriptHolder
{
public:
    // target may be empty: the script then sees None as its target. Throws
    // error_already_set when the class is missing or its constructor raises.
    cPythonScriptedTransition(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target,
                              std::string name, std::string script);
    ~cPythonScriptedTransition() override;

    // Throws error_already_set when should_transition raises, is missing, or
    // answers something that is not a truth value (True, False, an int, None).
    bool ShouldTransition() override;
    std::string GetDescription() const override;

    const std::string& GetScriptName() const override { return mName; }
    const std::string& GetScript() const override { return mScript; }
    // The script's instance that this transition calls, whose attributes are the
    // item's own state (Step Back copies and restores them).
    const boost::python::object& GetInstance() const { return *mInstance; }

private:
    // Released under the interpreter's lock when the item goes.
    std::optional<boost::python::object> mInstance;
    cMethodCall mShouldTransition;
    std::string mName;
    std::string mScript;
};
