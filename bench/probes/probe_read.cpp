// DrawGraph::Read of a laid-out text, timed. With --versus-agmemread, each
// round also times Graphviz's own reader (agmemread and agclose) on the same
// text, in the same process.
// usage: probe_read LAID-OUT.dot [--reads N] [--repeat R] [--versus-agmemread]
#include "probeoptions.h"

#include "graph/drawing/drawgraph.h"

#include <graphviz/cgraph.h>

#include <sstream>

namespace
{

// Mean nanoseconds per read; reads must be at least 1, as the total is divided by it. Building the
// stream from the text counts towards the time, and the same graph takes each read in turn.
double ReadBatch(mfg::DrawGraph& graph, const std::string& text, long reads)
{
    const auto start = probe::Clock::now();
    for (long i = 0; i < reads; ++i)
    {
        std::istringstream in(text);
        graph.Read(in);
    }
    return probe::NanosecondsSince(start, reads);
}

// Closing each graph is part of the timed work and keeps only one of them alive at a time.
double AgmemreadBatch(const std::string& text, long reads)
{
    const auto start = probe::Clock::now();
    for (long i = 0; i < reads; ++i)
        agclose(agmemread(text.c_str()));
    return probe::NanosecondsSince(start, reads);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s LAID-OUT.dot [--reads N] [--repeat R] [--versus-agmemread]\n", argv[0]);
        return 2;
    }
    const long reads = probe::Option(argc, argv, "--reads", 5);
    const long repeat = probe::Option(argc, argv, "--repeat", 7);
    const bool versus = probe::Flag(argc, argv, "--versus-agmemread");
    const std::string text = probe::ReadFile(argv[1]);

    mfg::DrawGraph graph;
    std::istringstream first(text);
    // The batches ignore what Read returns, so a text that does not read has to end the probe
    // here, before a time is printed.
    if (!graph.Read(first))
    {
        std::fprintf(stderr, "%s: the laid-out text does not read\n", argv[1]);
        return 2;
    }
    if (versus)
    {
        // The same check for the peer, whose batch passes each result straight to agclose.
        Agraph_t* peer = agmemread(text.c_str());
        if (!peer)
        {
            std::fprintf(stderr, "%s: Graphviz cannot read the text\n", argv[1]);
            return 2;
        }
        agclose(peer);
    }
    for (long r = 0; r < repeat; ++r)
    {
        // Our batch ends before the peer's starts inside the printf arguments. With the defaults,
        // 7 rounds of 5 reads give 7 lines, each a mean over 5.
        const double ours = ReadBatch(graph, text, reads);
        if (versus)
            std::printf("%.0f %.0f\n", ours, AgmemreadBatch(text, reads));
        else
            std::printf("%.0f\n", ours);
    }
}
