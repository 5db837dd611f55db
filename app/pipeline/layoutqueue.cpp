#include "app/pipeline/layoutqueue.h"

#include "app/pipeline/drawingroom.h"
#include "app/pipeline/dotsummary.h"
#include "app/pipeline/graphpipeline.h"
#include "app/pipeline/layoutworker.h"
#include "app/pipeline/layoutstore.h"
#include "app/pipeline/machinedrawing.h"
#include "graph/dotlib/graphviz.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace
{

std::mutex gWorkerMutex;
std::string gWorkerProgram;
bool gHoldLayouts = false;
std::shared_ptr<const ILayoutStore> gLayoutStore;

// The process's layout thread: runs jobs one after another.
class CLayoutThread
{
public:
    CLayoutThread()
    {
        // Graphviz's context and message store are made before this thread,
        // so they outlive it when the process ends.
        dotlib::GraphvizContext();
        dotlib::TakeGraphvizMessages();
        mThread = std::thread([this] { Run(); });
    }

    ~CLayoutThread()
    {
        {
            const std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        mThread.join();
    }

    CLayoutThread(const CLayoutThread&) = delete;
    CLayoutThread& operator=(const CLayoutThread&) = delete;

    static CLayoutThread& Instance()
    {
        static CLayoutThread thread;
        return thread;
    }

    void Post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(mMutex);
            mJobs.push_back(std::move(job));
        }
        mWake.notify_one();
    }

private:
    void Run()
    {
        for (;;)
        {
            std::function<void()> job;
            {
                std::unique_lock lock(mMutex);
                mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
                // The wait also ends on stopping, but the loop returns only with no jobs left, so
                // jobs posted earlier still run and the destructor's join waits for them.
                if (mJobs.empty())
                    return;
                job = std::move(mJobs.front());
                mJobs.pop_front();
            }
            // Runs with the mutex released, so Post does not wait for a layout.
            job();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mJobs;
    bool mStopping = false;
    std::thread mThread;
};

// Keeps a complete layout in store, once the layout thread is done with the
// requests waiting now: the drawing is shown first.
void KeepLater(std::shared_ptr<const ILayoutStore> store, const GraphRefresh& refresh, std::string dot,
               std::string laidOut)
{
    if (!store || !refresh.layoutError.empty() || !refresh.readComplete)
        return;
    CLayoutThread::Instance().Post(
        [store = std::move(store), dot = std::move(dot), laidOut = std::move(laidOut)] { store->Keep(dot, laidOut); });
}

// Lays out dot in this process, keeping the result in store.
std::unique_ptr<CMachineDrawing> LayOutHere(std::shared_ptr<const ILayoutStore> store, std::string dot)
{
    if (!store)
        return CMachineDrawing::LayOut(std::move(dot));
    // The layout component may change the text it is given; the key is the
    // text as it was given.
    std::string given = dot;
    std::string error;
    std::string laidOut = LayOutDot(given, error);
    std::unique_ptr<CMachineDrawing> drawing = CMachineDrawing::FromLaidOut(dot, laidOut, std::move(error));
    KeepLater(std::move(store), drawing->GetRefresh(), std::move(dot), std::move(laidOut));
    return drawing;
}

} // namespace

struct CLayoutQueue::State
{
    std::mutex mutex;
    std::condition_variable finished;
    // Cleared when the queue goes: no result is posted to it afterwards.
    QObject* receiver = nullptr;
    CLayoutQueue* queue = nullptr;
    struct Job
    {
        std::uint64_t ticket = 0;
        std::string dot;
        LayoutOptions options;
    };
    std::optional<Job> pending;
    bool running = false;
    std::uint64_t nextTicket = 1;
    // Tickets up to this one are abandoned: their results are dropped.
    std::uint64_t abandoned = 0;
    // The worker laying out now, to be ended when its layout is abandoned.
    std::shared_ptr<CLayoutProcess> process;
    std::unique_ptr<CMachineDrawing> done;
    std::uint64_t doneTicket = 0;
    std::atomic<int> started = 0;

    // With the mutex held.
    void AbandonUpTo(std::uint64_t ticket)
    {
        abandoned = ticket;
        if (process)
            process->Kill();
    }
};

void CLayoutQueue::UseLayoutWorker(std::string program)
{
    const std::lock_guard lock(gWorkerMutex);
    gWorkerProgram = std::move(program);
}

void CLayoutQueue::HoldLayoutsForTesting(bool hold)
{
    const std::lock_guard lock(gWorkerMutex);
    gHoldLayouts = hold;
}

void CLayoutQueue::UseLayoutStore(std::shared_ptr<const ILayoutStore> store)
{
    const std::lock_guard lock(gWorkerMutex);
    gLayoutStore = std::move(store);
}

CLayoutQueue::CLayoutQueue(QObject* receiver, Result onResult)
    : mState(std::make_shared<State>()), mOnResult(std::move(onResult))
{
    mState->receiver = receiver;
    mState->queue = this;
}

CLayoutQueue::~CLayoutQueue()
{
    const std::lock_guard lock(mState->mutex);
    mState->receiver = nullptr;
    mState->queue = nullptr;
    mState->pending.reset();
    mState->AbandonUpTo(mState->nextTicket);
}

std::uint64_t CLayoutQueue::Request(std::string dot, LayoutOptions options)
{
    const std::lock_guard lock(mState->mutex);
    const std::uint64_t ticket = mState->nextTicket++;
    mState->AbandonUpTo(ticket - 1);
    mState->pending.emplace(State::Job{ticket, std::move(dot), options});
    if (mState->running)
        return ticket;
    mState->running = true;
    CLayoutThread::Instance().Post([state = mState] {
        for (;;)
        {
            State::Job request;
            {
                const std::lock_guard lock(state->mutex);
                if (!state->pending || state->receiver == nullptr)
                {
                    state->running = false;
                    return;
                }
                request = std::move(*state->pending);
                state->pending.reset();
            }
            std::unique_ptr<CMachineDrawing> drawing =
                LayOut(state, request.ticket, std::move(request.dot), request.options);
            const std::lock_guard lock(state->mutex);
            if (state->receiver == nullptr || drawing == nullptr || request.ticket <= state->abandoned)
                continue;
            state->done = std::move(drawing);
            state->doneTicket = request.ticket;
            state->finished.notify_all();
            // The queue may go before the receiver runs this: it then finds
            // no queue and delivers nothing.
            QMetaObject::invokeMethod(
                state->receiver,
                [state] {
                    CLayoutQueue* queue = nullptr;
                    {
                        const std::lock_guard lock(state->mutex);
                        queue = state->queue;
                    }
                    if (queue)
                        queue->Deliver();
                },
                Qt::QueuedConnection);
            // Idle as soon as the last result is out, so that whoever waited
            // for it never finds the queue still busy.
            if (!state->pending)
            {
                state->running = false;
                return;
            }
        }
    });
    return ticket;
}

void CLayoutQueue::Abandon()
{
    const std::lock_guard lock(mState->mutex);
    mState->pending.reset();
    mState->AbandonUpTo(mState->nextTicket - 1);
}

std::unique_ptr<CMachineDrawing> CLayoutQueue::WaitFor(std::uint64_t ticket, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mState->mutex);
    const bool arrived =
        mState->finished.wait_for(lock, timeout, [this, ticket] { return mState->doneTicket >= ticket; });
    // Waiting for 2 when 3 is already done ends at once with null, and leaves 3 in place for
    // Deliver.
    if (!arrived || mState->doneTicket != ticket)
        return nullptr;
    // Leaves done empty, so the Deliver call posted for this result finds nothing.
    return std::move(mState->done);
}

bool CLayoutQueue::IsBusy() const
{
    const std::lock_guard lock(mState->mutex);
    return mState->running;
}

int CLayoutQueue::GetStartedCount() const
{
    return mState->started.load();
}

void CLayoutQueue::Deliver()
{
    std::unique_ptr<CMachineDrawing> drawing;
    std::uint64_t ticket = 0;
    {
        // Only the taking is locked; the callback runs outside, so it may call Request.
        const std::lock_guard lock(mState->mutex);
        drawing = std::move(mState->done);
        ticket = mState->doneTicket;
    }
    // A result that WaitFor has taken already, or that a later one replaced
    // before this call, leaves nothing.
    if (drawing)
        mOnResult(std::move(drawing), ticket);
}

std::unique_ptr<CMachineDrawing> CLayoutQueue::LayOut(const std::shared_ptr<State>& state, std::uint64_t ticket,
                                                      std::string dot, LayoutOptions options)
{
    if (!options.valueRoom)
        return LayOutText(state, ticket, std::move(dot));
    std::unique_ptr<CMachineDrawing> drawing = LayOutText(state, ticket, WithValueRoom(dot));
    // The machine's own labels go in here rather than on the interface
    // thread: every node's texts change, and measuring them all takes a
    // while on a large machine.
    if (drawing)
        drawing->Relabel(SummariseDot(dot), options.dotsPerInch, CMachineDrawing::eMisfit::ShowAnyway);
    return drawing;
}

std::unique_ptr<CMachineDrawing> CLayoutQueue::LayOutText(const std::shared_ptr<State>& state, std::uint64_t ticket,
                                                          std::string dot)
{
    std::string program;
    bool hold = false;
    std::shared_ptr<const ILayoutStore> store;
    {
        const std::lock_guard lock(gWorkerMutex);
        program = gWorkerProgram;
        hold = gHoldLayouts;
        store = gLayoutStore;
    }
    if (store)
    {
        if (std::optional<std::string> kept = store->Find(dot))
            return CMachineDrawing::FromLaidOut(dot, *kept, std::string());
    }
    if (program.empty())
    {
        ++state->started;
        return LayOutHere(std::move(store), std::move(dot));
    }
    // The worker measures texts on the window's platform, as the window
    // paints them.
    const std::string platform =
        QGuiApplication::instance() != nullptr ? QGuiApplication::platformName().toStdString() : std::string();
    auto process = std::make_shared<CLayoutProcess>(program, hold, platform);
    {
        const std::lock_guard lock(state->mutex);
        if (ticket <= state->abandoned)
            return nullptr;
        state->process = process;
    }
    LaidOutText laidOut;
    std::string why;
    const CLayoutProcess::eOutcome outcome = process->Run(dot, laidOut, why, [&state] { ++state->started; });
    {
        const std::lock_guard lock(state->mutex);
        state->process.reset();
    }
    switch (outcome)
    {
    case CLayoutProcess::eOutcome::LaidOut:
    {
        const bool accepted = laidOut.error.empty();
        std::unique_ptr<CMachineDrawing> drawing =
            CMachineDrawing::FromLaidOut(dot, laidOut.text, std::move(laidOut.error));
        if (accepted)
            KeepLater(std::move(store), drawing->GetRefresh(), std::move(dot), std::move(laidOut.text));
        return drawing;
    }
    case CLayoutProcess::eOutcome::Killed:
        return nullptr;
    case CLayoutProcess::eOutcome::Failed:
        break;
    }
    // A worker that cannot run (no display for its platform, say) leaves
    // the layout to this process: it cannot be ended early, but it is drawn.
    qWarning("mallowick: the layout worker failed (%s); laying out in the window's process", why.c_str());
    ++state->started;
    return LayOutHere(std::move(store), std::move(dot));
}
