#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CMachineDrawing;
class ILayoutStore;
class QObject;

// How a layout request is laid out.
struct LayoutOptions
{
    // Laid out with room for values (WithValueRoom), then shown with the
    // text's own labels, measured at dotsPerInch: the drawing shows the text
    // as it is, its boxes kept wide enough for what a run shows.
    bool valueRoom = false;
    int dotsPerInch = 96;
};

// Lays out one window's drawings off the interface thread. Every layout of
// the process is run from one worker thread, one at a time. Once a layout
// worker program is set (UseLayoutWorker), each layout runs in a child
// process of its own, which is ended as soon as its layout is no longer
// wanted: a newer request, Abandon and the queue's end never wait for
// Graphviz. Without one, layouts run in this process, and a layout no longer
// wanted runs to its end before the next starts.
//
// Requests made while a layout runs replace each other: only the newest is
// laid out, and each request gets a larger ticket than the one before, so
// that the receiver can tell a result it no longer wants.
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

    // The executable started as the layout worker (kLayoutWorkerArgument);
    // empty for layouts in this process. For the whole process.
    static void UseLayoutWorker(std::string program);
    // Makes the workers started from now on take their text and wait until
    // they are ended, for tests of a layout that takes long. Only with a
    // layout worker.
    static void HoldLayoutsForTesting(bool hold);
    // Where laid-out texts are kept between runs: a request whose text
    // was laid out before is drawn from the kept text, on the layout
    // thread, without a layout; every complete layout is kept there. Null
    // (the default) keeps none. For the whole process.
    static void UseLayoutStore(std::shared_ptr<const ILayoutStore> store);

    // Asks for dot to be laid out, abandoning every earlier request; returns
    // the request's ticket.
    std::uint64_t Request(std::string dot, LayoutOptions options = {});

    // Abandons every request made so far: none of them delivers a result,
    // and the one being laid out is ended where it can be.
    void Abandon();

    // Waits up to timeout for the result of that ticket and returns it, or
    // null when it is not done by then (it then arrives through onResult).
    // Results of older tickets that finish meanwhile are dropped.
    std::unique_ptr<CMachineDrawing> WaitFor(std::uint64_t ticket, std::chrono::milliseconds timeout);

    // True while a request is queued or being laid out.
    bool IsBusy() const;

    // How many layouts have been handed to Graphviz, or their whole text to
    // a worker, so far; a drawing from a kept layout is none.
    int GetStartedCount() const;

private:
    struct State;

    void Deliver();
    // Lays out one request, in a worker process when there is one. Null
    // when the worker was ended first.
    static std::unique_ptr<CMachineDrawing> LayOut(const std::shared_ptr<State>& state, std::uint64_t ticket,
                                                   std::string dot, LayoutOptions options);
    static std::unique_ptr<CMachineDrawing> LayOutText(const std::shared_ptr<State>& state, std::uint64_t ticket,
                                                       std::string dot);

    std::shared_ptr<State> mState;
    Result mOnResult;
};
