#pragma once

// Bounds how long the scripts called while this guard exists may run. When
// `seconds` have passed since the guard was made and script code is still
// running, the interpreter raises TimeoutError in it at its next bytecode, on
// the thread that runs it; the scripted item's call then fails like any other
// script error, and GetErrorText begins with
// "TimeoutError: script interrupted after <seconds> seconds" ("1 second" for
// a limit of exactly one). A limit of zero or less, or a guard made while
// another one is active, bounds nothing.
class cScriptTimeLimit
{
public:
    explicit cScriptTimeLimit(double seconds);
    ~cScriptTimeLimit();

    cScriptTimeLimit(const cScriptTimeLimit&) = delete;
    cScriptTimeLimit& operator=(const cScriptTimeLimit&) = delete;

private:
    bool mArmed;
};
