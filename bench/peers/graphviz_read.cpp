// Graphviz's own reader on a laid-out DOT text: agmemread and agclose, the
// peer of DrawGraph::Read. Prints the nanoseconds per read of each timed
// batch, one a line.
#include <graphviz/cgraph.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s LAID-OUT.dot [--reads N] [--repeat R]\n", argv[0]);
        return 2;
    }
    int reads = 5;
    int repeat = 7;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i];
        if (name == "--reads")
            reads = std::atoi(argv[i + 1]);
        else if (name == "--repeat")
            repeat = std::atoi(argv[i + 1]);
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();

    Agraph_t* first = agmemread(text.c_str());
    if (!first)
    {
        std::fprintf(stderr, "%s: Graphviz cannot read the text\n", argv[1]);
        return 1;
    }
    agclose(first);
    for (int r = 0; r < repeat; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < reads; ++i)
            agclose(agmemread(text.c_str()));
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        std::printf("%.1f\n", took.count() / reads);
    }
}
