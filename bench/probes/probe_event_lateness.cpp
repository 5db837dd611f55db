// How long the editor's event loop is kept from running while a large
// machine is opened, stepped ten times and given one more state: a timer
// due every millisecond measures how late it fires. The window is real (on
// the offscreen platform unless another is asked for) and the layouts run
// as in the editor. usage: probe_event_lateness MACHINE.stm [--repeat R]
//
// Prints the worst lateness of each run in nanoseconds, one a line.
#include "probeoptions.h"

#include "app/drawingcommands.h"
#include "app/mainframe.h"
#include "app/mallowickapp.h"
#include "app/statemachinedoc.h"
#include "app/statemachineview.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

// The longest gap between two ticks of a 1 ms timer, less the millisecond.
class CLatenessMeter
{
public:
    CLatenessMeter()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            const qint64 now = mClock.nsecsElapsed();
            mWorst = std::max(mWorst, now - mLast - 1'000'000);
            mLast = now;
        });
    }

    void Start()
    {
        mWorst = 0;
        mClock.start();
        mLast = 0;
        mTimer.start();
    }

    qint64 Stop()
    {
        mTimer.stop();
        return mWorst;
    }

private:
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLast = 0;
    qint64 mWorst = 0;
};

// Runs the steps one after another from the event loop, each a little
// after the one before, as a user's commands come.
void RunInTurn(std::vector<std::function<void()>> steps, std::function<bool()> done)
{
    QEventLoop loop;
    std::size_t next = 0;
    QTimer pace;
    pace.setInterval(20);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (next < steps.size())
            steps[next++]();
        else if (done())
            loop.quit();
    });
    pace.start();
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MACHINE.stm [--repeat R]\n", argv[0]);
        return 2;
    }
    const long repeat = probe::Option(argc, argv, "--repeat", 3);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    CMallowickApp app(qtArgc, qtArgv);
    app.setQuitOnLastWindowClosed(false);
    app.StartScriptEngine();
    if (!app.OpenEditor({}))
        return 2;
    CMainFrame& frame = *app.GetMainFrame();
    const QString machine = QString::fromLocal8Bit(argv[1]);

    CLatenessMeter meter;
    for (long r = 0; r < repeat; ++r)
    {
        // From a new, empty machine each time.
        frame.OnCommand(57600);
        std::vector<std::function<void()>> steps;
        steps.push_back([&] {
            if (!frame.GetDrawingCommands()->OpenFile(machine))
                std::exit(2);
        });
        for (int i = 0; i < 10; ++i)
            steps.push_back([&] { frame.OnAdvance(); });
        steps.push_back([&] {
            CStateMachineDoc& document = *app.GetDocument();
            document.GetStateMachine()->AddState(std::make_shared<cState>(0.0f, "Added"));
            document.SetModifiedFlag(true);
            document.UpdateAllViews(nullptr);
        });
        meter.Start();
        RunInTurn(std::move(steps), [&] { return !frame.GetMachineView()->IsLayingOut(); });
        const qint64 worst = meter.Stop();
        if (frame.GetMachineView()->StateRect("Added").isEmpty())
        {
            std::fprintf(stderr, "the added state was not drawn\n");
            return 2;
        }
        app.GetDocument()->SetModifiedFlag(false);
        std::printf("%lld\n", static_cast<long long>(worst));
        std::fflush(stdout);
    }
    app.ExitInstance();
}
