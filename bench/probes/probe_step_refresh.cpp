// What a step costs the graph pane against a layout of the same machine, in
// one run: the refresh after one Advance (the DOT description, its summary,
// and the label texts and red outline changed in place in the drawing laid
// out before) and the layout alone (Graphviz through the layout component),
// taken in turns. usage: probe_step_refresh MACHINE.stm [--steps N] [--repeat R]
//
// Prints one line per turn: the ratio, then the nanoseconds of one refresh
// and of one layout.
#include "probemachine.h"

#include "app/pipeline/dotsummary.h"
#include "app/pipeline/headlesspainting.h"
#include "app/pipeline/machinedrawing.h"
#include "graph/dotlib/dotlib.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MACHINE.stm [--steps N] [--repeat R]\n", argv[0]);
        return 2;
    }
    const long steps = probe::Option(argc, argv, "--steps", 5);
    const long repeat = probe::Option(argc, argv, "--repeat", 5);
    const CHeadlessPainting painting;

    cStateMachine machine;
    probe::LoadAndReset(argv[1], machine);
    std::string dot;
    machine.WriteDot(dot);
    const std::unique_ptr<CMachineDrawing> drawing = CMachineDrawing::LayOut(dot);
    if (!drawing->GetRefresh().readComplete)
    {
        std::fprintf(stderr, "%s: not laid out\n", argv[1]);
        return 2;
    }

    for (long r = 0; r < repeat; ++r)
    {
        double refresh = 0;
        for (long i = 0; i < steps; ++i)
        {
            machine.Advance();
            const auto start = probe::Clock::now();
            std::string text;
            machine.WriteDot(text);
            if (drawing->Relabel(SummariseDot(text)) != CMachineDrawing::eRelabel::Patched)
            {
                std::fprintf(stderr, "a step needed a new layout\n");
                return 2;
            }
            refresh += probe::NanosecondsSince(start, 1);
        }
        refresh /= static_cast<double>(steps);

        std::string text;
        machine.WriteDot(text);
        const auto start = probe::Clock::now();
        CDotLib layout;
        layout.Execute(text);
        const double laidOut = probe::NanosecondsSince(start, 1);
        if (layout.GetLength() == 0)
            return 2;
        std::printf("%.6f %.0f %.0f\n", refresh / laidOut, refresh, laidOut);
        std::fflush(stdout);
    }
}
