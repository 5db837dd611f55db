#include "scripting/runningscript.h"

#include "model/state.h"

#include <atomic>

namespace
{
std::atomic<const cState*> gRunning = nullptr;
} // namespace

// Only threads holding the interpreter's lock change the note, so the lock
// orders the changes; the release pairs with StateName's read on the other
// threads, which need no more than a state that was noted whole.
cRunningScript::cRunningScript(const cState* state) : mOuter(gRunning.load(std::memory_order_relaxed))
{
    gRunning.store(state, std::memory_order_release);
}

cRunningScript::~cRunningScript()
{
    gRunning.store(mOuter, std::memory_order_release);
}

std::string cRunningScript::StateName()
{
    const cState* state = gRunning.load(std::memory_order_acquire);
    return state ? state->GetName() : std::string();
}
