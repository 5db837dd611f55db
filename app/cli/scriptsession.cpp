#include "app/cli/scriptsession.h"

#include "app/cli/headlesstasks.h"
#include "model/messagetext.h"
#include "model/scriptengine.h"
#include "model/scripteditemfactory.h"
#include "app/python/pythonloader.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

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
            mStarted = RegisterPythonScripts();
            if (mStarted)
            {
                cPythonScripts& scripts = *LoadedPythonScripts();
                if (mOut && mErr)
                    scripts.RouteOutput(*mOut, *mErr);
                if (mUnanswered)
                    scripts.SetUnansweredHandler(mUnanswered);
            }
        }
        return mStarted;
    }
    bool Shutdown() override
    {
        if (mStarted)
        {
            cPythonScripts& scripts = *LoadedPythonScripts();
            scripts.SetUnansweredHandler({});
            scripts.RestoreOutput();
            UnregisterPythonScripts();
        }
        mTried = false;
        mStarted = false;
        return true;
    }
    // The interpreter starts in the middle of a load, after the load's own
    // time limit found nothing to bound: each script run and each item made
    // while loading is bounded on its own (a limit already in force makes
    // these bound nothing).
    bool RunScript(const std::string& scriptName, const std::string& scriptText) override
    {
        if (!Initialize())
            return false;
        const cScriptLimit limit(mTimeLimitSeconds);
        return LoadedPythonScripts()->Engine().RunScript(scriptName, scriptText);
    }

    std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state, const std::string& scriptName,
                                                  const std::string& scriptText) override
    {
        const cScriptLimit limit(mTimeLimitSeconds);
        return RealFactory().CreateScriptedAction(state, scriptName, scriptText);
    }
    std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                          const std::shared_ptr<cState>& target,
                                                          const std::string& scriptName,
                                                          const std::string& scriptText) override
    {
        const cScriptLimit limit(mTimeLimitSeconds);
        return RealFactory().CreateScriptedTransition(source, target, scriptName, scriptText);
    }

    bool Started() const { return mStarted; }
    void SetTimeLimit(double seconds) { mTimeLimitSeconds = seconds; }
    void SetOutput(std::ostream* out, std::ostream* err)
    {
        mOut = out;
        mErr = err;
    }
    // Handed to the engine once it has started.
    void SetUnansweredHandler(std::function<void()> handler) { mUnanswered = std::move(handler); }

private:
    // Only asked for after a RunScript succeeded, so the real factory is
    // registered by then.
    cScriptedItemFactory& RealFactory() { return *GetScriptSupport().factory; }

    bool mTried = false;
    bool mStarted = false;
    double mTimeLimitSeconds = 0;
    std::ostream* mOut = nullptr;
    std::ostream* mErr = nullptr;
    std::function<void()> mUnanswered;
};

cPythonOnFirstUse& Python()
{
    static cPythonOnFirstUse python;
    return python;
}

} // namespace

cScriptSession::cScriptSession(double scriptTimeLimitSeconds, std::ostream* out, std::ostream* err)
    : mTimeLimitSeconds(scriptTimeLimitSeconds)
{
    Python().SetTimeLimit(scriptTimeLimitSeconds);
    Python().SetOutput(out, err);
    SetScriptSupport({&Python(), &Python()});
    // A script that goes on long after its time was up holds the
    // interpreter for good: the program says so and ends without waiting
    // for it (the thread that runs it, this program's main thread, never
    // comes back). What was written so far goes out first; nothing else is
    // left to save.
    Python().SetUnansweredHandler([out, err] {
        cPythonScripts* const scripts = LoadedPythonScripts();
        const std::string state = scripts ? scripts->RunningStateName() : std::string();
        std::ostream& report = err ? *err : std::cerr;
        if (out)
            out->flush();
        report << "mallowick: "
               << (state.empty() ? std::string("a script") : "the script in " + EscapeForMessage(state))
               << " does not answer; stopping\n";
        report.flush();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(kExitScriptError);
    });
}

cScriptSession::~cScriptSession()
{
    Python().Shutdown();
    Python().SetUnansweredHandler({});
    Python().SetOutput(nullptr, nullptr);
    SetScriptSupport({});
}

bool cScriptSession::Run(const std::function<void()>& work, std::string& errorText)
{
    errorText.clear();
    try
    {
        const cScriptLimit limit(mTimeLimitSeconds);
        work();
        return true;
    }
    catch (...)
    {
        if (!IsScriptError(std::current_exception()))
            throw;
        errorText = TakeErrorText();
        return false;
    }
}

std::string cScriptSession::TakeErrorText()
{
    if (Python().Started())
        return TakeScriptErrorMessage();
    // The scripting's library could not be loaded: the loader says why.
    if (!PythonScriptsProblem().empty())
        return "the Python scripting cannot be loaded: " + PythonScriptsProblem();
    return {};
}
