// Laid-out graph texts as the layout component might hand them over, or
// damaged: any bytes. Reading also decodes every drawing attribute and sets
// the styles, so the xdot decoder and the colour reader are explored too.
#include "graph/drawing/drawgraph.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    mfg::DrawGraph graph;
    graph.Read(in);
    return 0;
}
