#pragma once

#include <functional>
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
    explicit cScriptSession(double scriptTimeLimitSeconds = 0);
    ~cScriptSession();
    cScriptSession(const cScriptSession&) = delete;
    cScriptSession& operator=(const cScriptSession&) = delete;

    // Runs work. False when a script raised in it; errorText then holds the
    // engine's text for the error (which may be empty, as for a class
    // missing under its script's name).
    bool Run(const std::function<void()>& work, std::string& errorText);
    // The text of the error a failed RunScript left pending, cleared.
    std::string TakeErrorText();

private:
    double mTimeLimitSeconds;
};
