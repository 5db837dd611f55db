// The layout component on a machine's DOT text: writes the laid-out text the
// graph reader is given. usage: probe_layout MACHINE.dot --write OUT
#include "probeoptions.h"

#include "graph/dotlib/dotlib.h"

int main(int argc, char** argv)
{
    const char* output = probe::TextOption(argc, argv, "--write");
    if (argc < 2 || !output)
    {
        std::fprintf(stderr, "usage: %s MACHINE.dot --write OUT\n", argv[0]);
        return 2;
    }
    std::string text = probe::ReadFile(argv[1]);
    CDotLib layout;
    layout.Execute(text);
    if (!layout.GetError().empty())
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], layout.GetError().c_str());
        return 2;
    }
    std::ofstream(output, std::ios::binary).write(layout.GetText(), static_cast<std::streamsize>(layout.GetLength()));
}
