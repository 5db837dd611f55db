// Steps a second of Machine > Run "As fast as possible" on the 100-state
// ring in an offscreen editor window, beside `mallowick --run` of the same
// file: the two sides alternate (window, command line, window, ...) on the
// same file, and the median of the per-pair ratios is reported with its
// spread. The window's goal is at least half the command line's rate.
#include "app/commands.h"
#include "app/mainframe.h"
#include "app/mallowickapp.h"
#include "app/simulation/simulationcontroller.h"
#include "app/statemachineview.h"
#include "bench/model/machines.h"
#include "model/safesave.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kRingStates = 100;
constexpr int kPairs = 7;
constexpr int kWindowMilliseconds = 1500;
constexpr long long kCommandLineSteps = 30000;

std::vector<double> gRefreshesPerSecond;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double WindowRate(CMallowickApp& app, const QString& path)
{
    if (!app.OpenEditor({path}))
        return -1;
    CMainFrame& frame = *app.GetMainFrame();
    if (!QTest::qWaitForWindowExposed(&frame))
        return -1;
    CSimulationController& simulation = *frame.GetSimulation();
    frame.OnCommand(cmd::ID_MACHINE_SPEEDFASTEST);
    const int refreshes = frame.GetMachineView()->GetRefreshCount();
    QElapsedTimer clock;
    clock.start();
    frame.OnCommand(cmd::ID_MACHINE_RUN);
    while (clock.elapsed() < kWindowMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    simulation.StopAndWait();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double rate = static_cast<double>(simulation.GetSimulator().GetStep()) / seconds;
    // The window showed the run as it went, not only at its end.
    gRefreshesPerSecond.push_back((frame.GetMachineView()->GetRefreshCount() - refreshes) / seconds);
    app.CloseEditor();
    return rate;
}

double CommandLineRate(const QString& path)
{
    QProcess run;
    run.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    run.start(MALLOWICK_EXECUTABLE, {"--run", path, "--steps", QString::number(kCommandLineSteps)});
    if (!run.waitForFinished(120000) || run.exitCode() != 0)
        return -1;
    return static_cast<double>(kCommandLineSteps) / (static_cast<double>(clock.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    CMallowickApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.StartScriptEngine();

    const QString path = folder.filePath("ring.stm");
    std::string error;
    if (!SaveMachineToFile(*MakeRing(kRingStates), path.toStdString(), error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    std::vector<double> window;
    std::vector<double> commandLine;
    std::vector<double> ratios;
    for (int pair = 0; pair < kPairs; ++pair)
    {
        window.push_back(WindowRate(app, path));
        commandLine.push_back(CommandLineRate(path));
        if (window.back() <= 0 || commandLine.back() <= 0)
        {
            std::fprintf(stderr, "a side could not run\n");
            return 2;
        }
        ratios.push_back(window.back() / commandLine.back());
    }
    std::printf("window \"As fast as possible\": median %.0f steps/s, graph shown %.1f times a second\n",
                Median(window), Median(gRefreshesPerSecond));
    std::printf("command line --run:           median %.0f steps/s\n", Median(commandLine));
    std::printf("simulation_window_vs_run %.3f (spread %.3f .. %.3f over %d pairs; goal >= 0.5)\n", Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                kPairs);
    app.ExitInstance();
    return 0;
}
