// DrawGraph::Read of a laid-out text, timed.
// usage: probe_read LAID-OUT.dot [--reads N] [--repeat R]
#include "probeoptions.h"

#include "graph/drawing/drawgraph.h"

#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s LAID-OUT.dot [--reads N] [--repeat R]\n", argv[0]);
        return 2;
    }
    const long reads = probe::Option(argc, argv, "--reads", 5);
    const long repeat = probe::Option(argc, argv, "--repeat", 7);
    const std::string text = probe::ReadFile(argv[1]);

    mfg::DrawGraph graph;
    std::istringstream first(text);
    if (!graph.Read(first))
    {
        std::fprintf(stderr, "%s: the laid-out text does not read\n", argv[1]);
        return 2;
    }
    for (long r = 0; r < repeat; ++r)
    {
        const auto start = probe::Clock::now();
        for (long i = 0; i < reads; ++i)
        {
            std::istringstream in(text);
            graph.Read(in);
        }
        std::printf("%.0f\n", probe::NanosecondsSince(start, reads));
    }
}
