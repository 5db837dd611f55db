/*
 * Lets tests build scripted actions and transitions without an interpreter. A test creates one
 * cQuietScriptSupport, which owns the engine and the factory and registers their addresses until
 * it ends. The engine notes each script it is given, and the factory wraps name and text in items
 * that can hand both back. Two public strings choose the failures: a script name equal to
 * failingScript makes RunScript return false, and one equal to raisingScript makes the factory
 * throw.
 */
#pragma once

#include "model/action.h"
#include "model/scriptengine.h"
#include "model/scripteditemfactory.h"
#include "model/scriptholder.h"
#include "model/transition.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A script engine that runs nothing and a factory for items that only keep
// their script: what the model's reader needs to be tested on its own. The
// real interpreter is exercised by the command-line tests.
class cQuietScriptEngine : public cScriptEngine
{
public:
    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    bool RunScript(const std::string& scriptName, const std::string& scriptText) override
    {
        // Noted before the verdict, so a script that fails is in the list too.
        runs.emplace_back(scriptName, scriptText);
        // The name alone decides; the text is not looked at.
        return scriptName != failingScript;
    }

    std::vector<std::pair<std::string, std::string>> runs;
    std::string failingScript = "FailsToCompile";
};

// A type of its own, so a test can expect exactly this error; what() gives the script's name.
struct ScriptedItemRaised : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Execute is not overridden, so running the action leaves the script text unused.
class cKeptScriptAction : public cAction, public cScriptHolder
{
public:
    cKeptScriptAction(const std::shared_ptr<cState>& state, std::string name, std::string script)
        : cAction(state), mName(std::move(name)), mScript(std::move(script))
    {
    }
    std::string GetDescription() const override { return "Python Scripted Action"; }
    const std::string& GetScriptName() const override { return mName; }
    const std::string& GetScript() const override { return mScript; }

private:
    std::string mName;
    std::string mScript;
};

// ShouldTransition is not overridden, so the base class answers and the script has no say.
class cKeptScriptTransition : public cTransition, public cScriptHolder
{
public:
    cKeptScriptTransition(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target,
                          std::string name, std::string script)
        : cTransition(source, target), mName(std::move(name)), mScript(std::move(script))
    {
    }
    std::string GetDescription() const override { return "Python Scripted Transition"; }
    const std::string& GetScriptName() const override { return mName; }
    const std::string& GetScript() const override { return mScript; }

private:
    std::string mName;
    std::string mScript;
};

class cKeptScriptFactory : public cScriptedItemFactory
{
public:
    std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state, const std::string& name,
                                                  const std::string& text) override
    {
        // Checked before anything is made, so a throw leaves no half-built item behind.
        if (name == raisingScript)
            throw ScriptedItemRaised(name);
        return std::make_shared<cKeptScriptAction>(state, name, text);
    }
    std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                          const std::shared_ptr<cState>& target,
                                                          const std::string& name, const std::string& text) override
    {
        if (name == raisingScript)
            throw ScriptedItemRaised(name);
        return std::make_shared<cKeptScriptTransition>(source, target, name, text);
    }

    std::string raisingScript = "RaisesOnCreation";
};

// Registers the quiet engine and the factory for the life of a test.
class cQuietScriptSupport
{
public:
    // Members are constructed before this body runs, so both addresses already point to live
    // objects.
    cQuietScriptSupport() { SetScriptSupport({&engine, &factory}); }
    // The body runs before the members are destroyed, so the registration is gone before the
    // objects it points to.
    ~cQuietScriptSupport() { SetScriptSupport({}); }
    // A copy's destructor would clear the registration while the original still relies on it.
    cQuietScriptSupport(const cQuietScriptSupport&) = delete;
    cQuietScriptSupport& operator=(const cQuietScriptSupport&) = delete;

    cQuietScriptEngine engine;
    cKeptScriptFactory factory;
};
