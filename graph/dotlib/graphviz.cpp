#include "graph/dotlib/graphviz.h"

#include <memory>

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

}

GVC_t* GraphvizContext()
{
    static const std::unique_ptr<GVC_t, ContextDeleter> context = [] {
        // Made before the context so that it outlives the context's release,
        // which may still report.
        CollectedMessages();
        agseterrf(CollectMessage);
        return std::unique_ptr<GVC_t, ContextDeleter>(gvContext());
    }();
    return context.get();
}

std::string TakeGraphvizMessages()
{
    std::string messages;
    messages.swap(CollectedMessages());
    return messages;
}

}
