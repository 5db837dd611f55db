#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Interrupts a script running on a thread other than the one that started
// the interpreter, which Python's own signal handling never reaches: a
// thread of its own takes the interpreter's lock and calls the interrupt
// function under it, which sets the exception the script's thread raises at
// its next bytecode (PyThreadState_SetAsyncExc). A script blocked in a
// system call (time.sleep) meets it when the call returns.
class cScriptInterrupter
{
public:
    // Called with the interpreter's lock held and the token of the request.
    using Interrupt = std::function<void(unsigned long token)>;

    explicit cScriptInterrupter(Interrupt interrupt);
    ~cScriptInterrupter();
    cScriptInterrupter(const cScriptInterrupter&) = delete;
    cScriptInterrupter& operator=(const cScriptInterrupter&) = delete;

    // Safe from any thread, with or without the interpreter's lock.
    void Request(unsigned long token);

private:
    void Run();

    Interrupt mInterrupt;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::optional<unsigned long> mPending;
    bool mStopping = false;
    std::thread mThread;
};
