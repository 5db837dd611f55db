#include "app/cli/scriptsession.h"

#include "model/scriptengine.h"
#include "model/scripteditemfactory.h"
#include "scripting/pythonscriptengine.h"
#include "scripting/pythonscripting.h"

#include <boost/python/errors.hpp>

namespace
{

// Stands in for the Python engine until a file's first script needs it, so
// that machines without scripts never start the interpreter. The first
// RunScript starts and registers the real engine and factory, and every call
// after that goes straight to them.
class cPythonOnFirstUse : public cScriptEngine, public cScriptedItemFactory
{
public:
    bool Initialize() override
    {
        if (!mTried)
        {
            mTried = true;
            mStarted = RegisterPythonScripting();
        }
        return mStarted;
    }
    bool Shutdown() override
    {
        if (mStarted)
            UnregisterPythonScripting();
        mStarted = false;
        return true;
    }
    bool RunScript(const std::string& scriptName, const std::string& scriptText) override
    {
        return Initialize() && cPythonScriptEngine::GetInstance().RunScript(scriptName, scriptText);
    }

    std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state, const std::string& scriptName,
                                                  const std::string& scriptText) override
    {
        return RealFactory().CreateScriptedAction(state, scriptName, scriptText);
    }
    std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                          const std::shared_ptr<cState>& target,
                                                          const std::string& scriptName,
                                                          const std::string& scriptText) override
    {
        return RealFactory().CreateScriptedTransition(source, target, scriptName, scriptText);
    }

    bool Started() const { return mStarted; }

private:
    // Only asked for after a RunScript succeeded, so the real factory is
    // registered by then.
    cScriptedItemFactory& RealFactory() { return *GetScriptSupport().factory; }

    bool mTried = false;
    bool mStarted = false;
};

cPythonOnFirstUse& Python()
{
    static cPythonOnFirstUse python;
    return python;
}

} // namespace

cScriptSession::cScriptSession()
{
    SetScriptSupport({&Python(), &Python()});
}

cScriptSession::~cScriptSession()
{
    Python().Shutdown();
    SetScriptSupport({});
}

bool cScriptSession::Run(const std::function<void()>& work, std::string& errorText)
{
    errorText.clear();
    try
    {
        work();
        return true;
    }
    catch (const boost::python::error_already_set&)
    {
        errorText = TakeErrorText();
        return false;
    }
}

std::string cScriptSession::TakeErrorText()
{
    return Python().Started() ? cPythonScriptEngine::GetInstance().GetErrorText() : std::string();
}
