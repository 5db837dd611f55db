#include "graph/dotlib/dotlib.h"

#include "graph/dotlib/defaultfontnames.h"
#include "graph/dotlib/graphviz.h"
#include "graph/dotlib/laidoutwriter.h"
#include "graph/dotlib/textlayout.h"

#include <memory>
#include <string_view>

namespace
{

struct GraphCloser
{
    void operator()(Agraph_t* graph) const { agclose(graph); }
};
using GraphHandle = std::unique_ptr<Agraph_t, GraphCloser>;

// Keeps a layout for as long as its graph is being written, and frees it
// before the graph goes.
class LayoutHandle
{
public:
    LayoutHandle(GVC_t* context, Agraph_t* graph) : m_context(context), m_graph(graph) {}
    ~LayoutHandle() { gvFreeLayout(m_context, m_graph); }
    LayoutHandle(const LayoutHandle&) = delete;
    LayoutHandle& operator=(const LayoutHandle&) = delete;

private:
    GVC_t* m_context;
    Agraph_t* m_graph;
};

// The lines of messages that report errors, without their level.
std::string ErrorLines(std::string_view messages)
{
    constexpr std::string_view level = "Error: ";
    std::string errors;
    while (!messages.empty())
    {
        const std::size_t end = messages.find('\n');
        std::string_view line = messages.substr(0, end);
        messages.remove_prefix(end == std::string_view::npos ? messages.size() : end + 1);
        if (line.substr(0, level.size()) != level)
            continue;
        line.remove_prefix(level.size());
        if (!errors.empty())
            errors += '\n';
        errors += line;
    }
    return errors;
}

} // namespace

void CDotLib::Execute(std::string& text)
{
    m_text.clear();
    m_error.clear();
    m_messages.clear();

    GVC_t* const context = dotlib::GraphvizContext();
    dotlib::TakeGraphvizMessages();

    const auto fail = [this](const char* fallback) {
        m_messages = dotlib::TakeGraphvizMessages();
        m_error = ErrorLines(m_messages);
        if (m_error.empty())
            m_error = fallback;
        m_text.clear();
    };

    const GraphHandle graph(dotlib::ReadDot(text.c_str()));
    if (!graph)
        return fail("The text holds no graph.");
    dotlib::DefaultFontNames fontNames(graph.get());
    const dotlib::TextMeasureInUse measure(m_measure);
    if (gvLayout(context, graph.get(), "dot") != 0)
        return fail("The graph could not be laid out.");
    const LayoutHandle layout(context, graph.get());
    if (gvRender(context, graph.get(), "xdot", nullptr) != 0)
        return fail("The graph's drawing could not be made.");
    fontNames.Restore();
    const bool intact = dotlib::WriteLaidOut(graph.get(), m_text);
    m_messages = dotlib::TakeGraphvizMessages();
    // A drawing Graphviz wrote and that could not be read to its end keeps
    // its readable part: a picture with a piece missing beats none.
    if (!intact)
        m_messages += "Warning: part of the drawing could not be read\n";
}
