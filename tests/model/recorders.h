#pragma once

#include "model/action.h"
#include "model/state.h"
#include "model/transition.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Items that write what happens to them into a shared log, so that a test can
// see which actions ran and which transitions were asked, in which order.
using Log = std::vector<std::string>;

struct ScriptFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class cRecordingAction : public cAction
{
public:
    cRecordingAction(const std::shared_ptr<cState>& state, Log& log, std::string tag, bool fails = false)
        : cAction(state), mLog(log), mTag(std::move(tag)), mFails(fails)
    {
    }

    void Execute() override
    {
        mLog.push_back(mTag);
        if (mFails)
            throw ScriptFailure(mTag);
    }

private:
    Log& mLog;
    std::string mTag;
    bool mFails;
};

class cAnsweringTransition : public cTransition
{
public:
    cAnsweringTransition(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target, Log& log,
                         std::string tag, bool answer, bool fails = false)
        : cTransition(source, target), mLog(log), mTag(std::move(tag)), mAnswer(answer), mFails(fails)
    {
    }

    bool ShouldTransition() override
    {
        mLog.push_back(mTag);
        if (mFails)
            throw ScriptFailure(mTag);
        return mAnswer;
    }

private:
    Log& mLog;
    std::string mTag;
    bool mAnswer;
    bool mFails;
};
