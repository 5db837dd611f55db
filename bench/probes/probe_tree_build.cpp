// How long the machine's tree takes to be built for a large machine and
// painted once: a generated ring of states (each with an action in every
// list and a transition to the next) is opened in the real window (on the
// offscreen platform unless another is asked for), then the tree is built
// afresh and painted, repeat times. usage: probe_tree_build [--states N]
// [--repeat R]
//
// Prints the nanoseconds of each build and paint, one a line.
#include "probeoptions.h"

#include "app/mainframe.h"
#include "app/mallowickapp.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "model/statemachine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// A machine file of count states S0 … S(count-1) in a ring.
std::string RingMachine(long count)
{
    const auto name = [](long i) { return std::string(1, 'S').append(std::to_string(i)); };
    std::string text = "<states>\r\n";
    for (long i = 0; i < count; ++i)
        text.append(name(i)).append("\r\n");
    text.append("</states>\r\n");
    for (long i = 0; i < count; ++i)
    {
        text.append("<state>\r\n").append(name(i)).append("\r\n0\r\n");
        text.append("<enter_action>\r\nAdd\r\n1\r\n");
        text.append("<iterate_action>\r\nAdd\r\n1\r\n");
        text.append("<exit_action>\r\nMultiply\r\n2\r\n");
        text.append("<trans>\r\n>\r\n").append(name((i + 1) % count)).append("\r\n3\r\n");
        text.append("</state>\r\n");
    }
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    const long states = probe::Option(argc, argv, "--states", 3000);
    const long repeat = probe::Option(argc, argv, "--repeat", 5);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    CMallowickApp app(qtArgc, qtArgv);
    app.setQuitOnLastWindowClosed(false);
    app.StartScriptEngine();
    if (!app.OpenEditor({}))
        return 2;

    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("ring.stm");
    {
        QFile file(path);
        const std::string text = RingMachine(states);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0)
            return 2;
    }
    if (!app.OpenDocumentFile(path) ||
        app.GetDocument()->GetStateMachine()->GetStates().size() != static_cast<std::size_t>(states))
    {
        std::fprintf(stderr, "the ring of %ld states was not opened\n", states);
        return 2;
    }

    CStateTreeView& tree = *app.GetMainFrame()->GetTreeView();
    for (long r = 0; r < repeat; ++r)
    {
        const probe::Clock::time_point start = probe::Clock::now();
        tree.OnUpdate(nullptr, eUpdateHint::Any);
        tree.viewport()->repaint();
        // A large machine's later states get their items after the paint.
        tree.BuildWhole();
        std::printf("%.0f\n", probe::NanosecondsSince(start, 1));
        std::fflush(stdout);
    }
    if (tree.topLevelItemCount() != 1 || tree.topLevelItem(0)->childCount() != states)
    {
        std::fprintf(stderr, "the tree does not show the %ld states\n", states);
        return 2;
    }
    // The drawing of so large a machine is still being laid out on its
    // worker, which closing the window would have to wait for (or, today,
    // would leave measuring texts after the application has gone): the
    // probe has what it came for and ends here.
    std::fflush(stdout);
    std::_Exit(0);
}
