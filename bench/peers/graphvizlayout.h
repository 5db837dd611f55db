#pragma once

#include <graphviz/gvc.h>

#include <string>

// Graphviz's DOT scanner keeps what followed the graph it read (the ";"
// after the machine's closing brace) for the next read, which then fails:
// every second layout would be skipped. libcgraph exports the call that
// drops it without declaring it.
extern "C" int aaglex_destroy(void);

// Graphviz alone on a DOT text: read, dot layout, xdot render into memory,
// free. `prepare` is called with the graph before the layout and what it
// returns lives until the drawing is made: the probe that times both sides
// in one process hands Graphviz the graph exactly as the layout component
// does. Shared by the layout peer and that probe.
namespace graphvizlayout
{

template <typename Prepare>
bool LayOut(GVC_t* context, const std::string& text, Prepare prepare, std::string* laidOut = nullptr,
            std::string* boundingBox = nullptr)
{
    Agraph_t* graph = agmemread(text.c_str());
    aaglex_destroy();
    if (!graph)
        return false;
    bool ok = false;
    {
        [[maybe_unused]] const auto prepared = prepare(graph);
        ok = gvLayout(context, graph, "dot") == 0;
        if (ok)
        {
            char* data = nullptr;
            unsigned int length = 0;
            ok = gvRenderData(context, graph, "xdot", &data, &length) == 0;
            if (ok && laidOut)
                laidOut->assign(data, length);
            if (ok && boundingBox)
                *boundingBox = agget(graph, const_cast<char*>("bb"));
            gvFreeRenderData(data);
            gvFreeLayout(context, graph);
        }
    }
    agclose(graph);
    return ok;
}

// The graph as it is written.
inline bool LayOut(GVC_t* context, const std::string& text, std::string* laidOut = nullptr)
{
    return LayOut(
        context, text, [](Agraph_t*) { return 0; }, laidOut);
}

} // namespace graphvizlayout
