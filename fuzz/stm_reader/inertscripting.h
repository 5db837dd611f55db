#pragma once

#include "model/action.h"
#include "model/scripteditemfactory.h"
#include "model/scriptengine.h"
#include "model/scriptholder.h"
#include "model/transition.h"

#include <memory>
#include <string>

// A script engine that accepts every script text and runs none, so that a
// fuzzer explores the reader's structure without ever executing the Python it
// makes up.
class cInertScriptEngine : public cScriptEngine
{
public:
    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    bool RunScript(const std::string& scriptName, const std::string& scriptText) override;
};

// Scripted items that keep their script for the writer and do nothing when
// run: the action changes nothing, the transition never fires.
class cInertScriptedAction : public cAction, public cScriptHolder
{
public:
    cInertScriptedAction(const std::shared_ptr<cState>& state, std::string name, std::string script);

    const std::string& GetScriptName() const override { return mName; }
    const std::string& GetScript() const override { return mScript; }
    std::string GetDescription() const override { return "Python Scripted Action"; }

private:
    std::string mName;
    std::string mScript;
};

class cInertScriptedTransition : public cTransition, public cScriptHolder
{
public:
    cInertScriptedTransition(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target,
                             std::string name, std::string script);

    const std::string& GetScriptName() const override { return mName; }
    const std::string& GetScript() const override { return mScript; }
    std::string GetDescription() const override { return "Python Scripted Transition"; }

private:
    std::string mName;
    std::string mScript;
};

class cInertScriptedItemFactory : public cScriptedItemFactory
{
public:
    std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state, const std::string& scriptName,
                                                  const std::string& scriptText) override;
    std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                          const std::shared_ptr<cState>& target,
                                                          const std::string& scriptName,
                                                          const std::string& scriptText) override;
};

// Registers the inert engine and factory as the reader's script support.
void UseInertScripting();
