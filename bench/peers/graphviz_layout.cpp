// Graphviz alone on a machine's DOT description: read, dot layout, xdot
// render into memory, free. The peer of the editor's whole graph refresh.
// Prints the nanoseconds per layout of each timed batch, one a line; with
// --write OUT it writes the laid-out text of one layout to OUT instead.
#include "graphvizlayout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using graphvizlayout::LayOut;

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MACHINE.dot [--layouts N] [--repeat R]\n", argv[0]);
        return 2;
    }
    int layouts = 3;
    int repeat = 5;
    const char* output = nullptr;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i];
        if (name == "--layouts")
            layouts = std::atoi(argv[i + 1]);
        else if (name == "--repeat")
            repeat = std::atoi(argv[i + 1]);
        else if (name == "--write")
            output = argv[i + 1];
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();

    GVC_t* context = gvContext();
    std::string laidOut;
    if (!LayOut(context, text, &laidOut))
    {
        std::fprintf(stderr, "%s: Graphviz cannot lay out the text\n", argv[1]);
        return 1;
    }
    if (output)
    {
        std::ofstream(output, std::ios::binary) << laidOut;
        repeat = 0;
    }
    for (int r = 0; r < repeat; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < layouts; ++i)
            LayOut(context, text);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        std::printf("%.1f\n", took.count() / layouts);
    }
    gvFreeContext(context);
}
