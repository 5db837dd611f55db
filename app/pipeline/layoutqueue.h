#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CMachineDrawing;
class QObject;

// Lays out one window's drawings off the interface thread. Every layout of
// the process runs on one worker thread, one at a time, since Graphviz keeps
// global state. Requests made while a layout runs replace each other: only
// the newest is laid out next, and each request gets a larger ticket than the
// one before, so that the receiver can tell a result it no longer wants.
class CLayoutQueue
{
public:
    using Result = std::function<void(std::unique_ptr<CMachineDrawing> drawing, std::uint64_t ticket)>;

    // Results reach onResult on receiver's thread, through its event queue;
    // none arrives once the queue is gone.
    CLayoutQueue(QObject* receiver, Result onResult);
    ~CLayoutQueue();
    CLayoutQueue(const CLayoutQueue&) = delete;
    CLayoutQueue& operator=(const CLayoutQueue&) = delete;

    // Asks for dot to be laid out; returns the request's ticket.
    std::uint64_t Request(std::string dot);

    // Waits up to timeout for the result of that ticket and returns it, or
    // null when it is not done by then (it then arrives through onResult).
    // Results of older tickets that finish meanwhile are dropped.
    std::unique_ptr<CMachineDrawing> WaitFor(std::uint64_t ticket, std::chrono::milliseconds timeout);

    // True while a request is queued or being laid out.
    bool IsBusy() const;

private:
    struct State;

    void Deliver();

    std::shared_ptr<State> mState;
    Result mOnResult;
};
