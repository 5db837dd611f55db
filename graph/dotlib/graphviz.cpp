#include "graph/dotlib/graphviz.h"

#include "graph/dotlib/textlayout.h"

#include <memory>

// Releases Graphviz's DOT scanner with whatever input it still holds;
// libcgraph exports it without declaring it.
extern "C" int aaglex_destroy(void);

namespace dotlib
{

namespace
{

std::string& CollectedMessages()
{
    static std::string messages;
    return messages;
}

// Graphviz hands a message over in pieces: its level, ": ", then the text
// with its line end.
int CollectMessage(char* piece)
{
    CollectedMessages() += piece;
    return 0;
}

struct ContextDeleter
{
    void operator()(GVC_t* context) const { gvFreeContext(context); }
};

} // namespace

GVC_t* GraphvizContext()
{
    static const std::unique_ptr<GVC_t, ContextDeleter> context = [] {
        // Made before the context so that it outlives the context's release,
        // which may still report.
        CollectedMessages();
        agseterrf(CollectMessage);
        std::unique_ptr<GVC_t, ContextDeleter> made(gvContext());
        InstallTextLayout(made.get());
        return made;
    }();
    return context.get();
}

Agraph_t* ReadDot(const char* text)
{
    Agraph_t* graph = agmemread(text);
    aaglex_destroy();
    return graph;
}

std::string TakeGraphvizMessages()
{
    std::string messages;
    messages.swap(CollectedMessages());
    return messages;
}

} // namespace dotlib
