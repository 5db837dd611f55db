#pragma once

#include <functional>
#include <iosfwd>
#include <string>

// The script engine as the headless tasks use it: started when the first
// script of a file needs it and registered with the file reader, and the one
// place where a script error raised through the model is caught and turned
// into the engine's error text.
class cScriptSession
{
public:
    // A positive time limit interrupts any script still running that many
    // seconds after it was called (at load, Reset or a step): the call then
    // fails as a script error whose text names the interruption.
    // With out and err given, what scripts write to sys.stdout and
    // sys.stderr goes into them, in order with the program's own output.
    explicit cScriptSession(double scriptTimeLimitSeconds = 0, std::ostream* out = nullptr,
                            std::ostream* err = nullptr);
    ~cScriptSession();
    cScriptSession(const cScriptSession&) = delete;
    cScriptSession& operator=(const cScriptSession&) = delete;

    // Runs work. False when a script raised in it; errorText then holds the
    // engine's message for the error (cPythonScriptEngine::GetErrorMessage).
    bool Run(const std::function<void()>& work, std::string& errorText);
    // The message of the error a failed RunScript left pending, cleared.
    std::string TakeErrorText();

private:
    double mTimeLimitSeconds;
};
