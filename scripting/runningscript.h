#pragma once

#include <string>

class cState;

// Which state's script the program is calling right now, so that a script
// that no longer answers can be named from another thread (the watchdog's,
// or the window's). Made around each call of a scripted item, on the thread
// that calls it, with the interpreter's lock held for the guard's whole life;
// guards nest, and the outer one is noted again when an inner one ends.
class cRunningScript
{
public:
    explicit cRunningScript(const cState* state);
    ~cRunningScript();
    cRunningScript(const cRunningScript&) = delete;
    cRunningScript& operator=(const cRunningScript&) = delete;

    // The name of the state whose script is being called, empty when none
    // is. Safe from any thread while that script runs: its state lives as
    // long as the call.
    static std::string StateName();

private:
    const cState* mOuter;
};
