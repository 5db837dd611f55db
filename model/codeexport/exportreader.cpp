#include "model/codeexport/exportreader.h"

#include "model/action.h"
#include "model/scripteditemfactory.h"
#include "model/scriptengine.h"
#include "model/scriptholder.h"
#include "model/transition.h"

#include <memory>
#include <utility>

namespace codeexport
{
namespace
{

class cUnrunScriptEngine : public cScriptEngine
{
public:
    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    bool RunScript(const std::string&, const std::string&) override { return true; }
};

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
        return std::make_shared<cKeptScriptAction>(state, name, text);
    }
    std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                          const std::shared_ptr<cState>& target,
                                                          const std::string& name, const std::string& text) override
    {
        return std::make_shared<cKeptScriptTransition>(source, target, name, text);
    }
};

} // namespace

eFileRead ReadMachineForExport(cStateMachine& machine, const std::filesystem::path& path, std::string& problem)
{
    cUnrunScriptEngine engine;
    cKeptScriptFactory factory;
    const cScriptSupport support{&engine, &factory};
    const cScriptSupportOverride scope(support);
    return ReadMachineFile(machine, path, problem);
}

} // namespace codeexport
