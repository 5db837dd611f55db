#include "scripting/runningscript.h"

#include "model/state.h"

#include <atomic>

namespace
{
std::atomic<const cState*> gRunning = nullptr;
} // namespace

cRunningScript::cRunningScript(const cState* state) : mOuter(gRunning.exchange(state)) {}

cRunningScript::~cRunningScript()
{
    gRunning = mOuter;
}

std::string cRunningScript::StateName()
{
    const cState* state = gRunning;
    return state ? state->GetName() : std::string();
}
