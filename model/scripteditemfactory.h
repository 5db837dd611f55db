#pragma once

#include <memory>
#include <string>

class cAction;
class cScriptEngine;
class cState;
class cTransition;

// The seam through which the file reader creates scripted items without the
// model linking the scripting library. The scripting library implements this
// factory and registers it, with its engine, at start-up:
//
//     SetScriptSupport({&cPythonScriptEngine::GetInstance(), &theFactory});
//
// For every "Python" entry of a machine file the reader then
//  1. reads the script name and text,
//  2. calls engine->RunScript(name, text); on false it fails the load and
//     leaves the interpreter's error pending for the caller to fetch,
//  3. calls CreateScriptedAction(state, name, text) or
//     CreateScriptedTransition(source, target, name, text) and appends the
//     result to the state's list.
// The script name is also the class name the script defines. The created item
// must be a cScriptHolder (model/scriptholder.h) so that the writer can store
// it again. A Python error while the item is created travels out of
// cStateMachine::Load as the exception the factory threw (the reader records
// where it happened first, then rethrows).
class cScriptedItemFactory
{
public:
    virtual ~cScriptedItemFactory() = default;

    // state: the state whose action list receives the item.
    virtual std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state,
                                                          const std::string& scriptName,
                                                          const std::string& scriptText) = 0;
    // source: the state whose transition list receives the item; target: the
    // state it leads to (never empty when called by the reader).
    virtual std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                                  const std::shared_ptr<cState>& target,
                                                                  const std::string& scriptName,
                                                                  const std::string& scriptText) = 0;
};

// What the reader uses for scripted entries. Both pointers are borrowed and
// must outlive every load; with either one null, a file holding a script
// fails to load with the reason "the script cannot run: no script engine is
// available".
struct cScriptSupport
{
    cScriptEngine* engine = nullptr;
    cScriptedItemFactory* factory = nullptr;
};

// Process-wide registration, done once at start-up (and by test programs).
void SetScriptSupport(const cScriptSupport& support);
// The current thread's override while one lives, else the registration.
const cScriptSupport& GetScriptSupport();

// Puts support in place of the registration for the loads the current thread
// does while this object lives, leaving other threads and the registration
// alone: a reader that must run no script uses it. support must outlive it.
class cScriptSupportOverride
{
public:
    explicit cScriptSupportOverride(const cScriptSupport& support);
    ~cScriptSupportOverride();
    cScriptSupportOverride(const cScriptSupportOverride&) = delete;
    cScriptSupportOverride& operator=(const cScriptSupportOverride&) = delete;

private:
    const cScriptSupport* mPrevious;
};
