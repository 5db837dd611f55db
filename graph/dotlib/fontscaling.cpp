/*
 * Multiplies the "fontsize" of the graph, its subgraphs, nodes and edges by one factor, saving
 * each earlier value first. Restore writes the saved values back, and the destructor calls it for
 * whatever is still saved. The graph has to stay open until then, because the saved entries point
 * into it.
 */
#include "graph/dotlib/fontscaling.h"

#include <charconv>
#include <cstdlib>

namespace dotlib
{

namespace
{

constexpr double kDefaultFontSize = 14.0;

char* FontSizeName()
{
    static char name[] = "fontsize";
    return name;
}

char* EmptyText()
{
    static char empty[] = "";
    return empty;
}

// A font size as Graphviz reads it; the default where there is none.
double ReadFontSize(const char* text)
{
    double size = kDefaultFontSize;
    if (text == nullptr || text[0] == '\0')
        return size;
    const char* end = text;
    while (*end != '\0')
        ++end;
    // Only a leading number is needed, so "12pt" reads as 12, while "large" or an out-of-range
    // number falls back to 14.
    const auto result = std::from_chars(text, end, size);
    return result.ec == std::errc() ? size : kDefaultFontSize;
}

} // namespace

FontSizeScaling::FontSizeScaling(Agraph_t* graph, double factor) : m_factor(factor)
{
    for (const int kind : {AGRAPH, AGNODE, AGEDGE})
    {
        Agsym_t* symbol = agattr(graph, kind, FontSizeName(), nullptr);
        if (symbol == nullptr)
            symbol = agattr(graph, kind, FontSizeName(), EmptyText());
        if (kind == AGRAPH)
            ScaleGraphs(graph, symbol);
        for (Agnode_t* node = agfstnode(graph); node; node = agnxtnode(graph, node))
        {
            if (kind == AGNODE)
                Scale(node, symbol);
            else if (kind == AGEDGE)
                for (Agedge_t* edge = agfstout(graph, node); edge; edge = agnxtout(graph, edge))
                    Scale(edge, symbol);
        }
    }
}

FontSizeScaling::~FontSizeScaling()
{
    Restore();
}

void FontSizeScaling::Restore()
{
    for (Saved& saved : m_saved)
        agxset(saved.object, saved.symbol, saved.value.data());
    m_saved.clear();
}

void FontSizeScaling::Scale(void* object, Agsym_t* symbol)
{
    const char* value = agxget(object, symbol);
    // The text is copied before agxset replaces it. An empty size is saved as empty although it is
    // scaled from the default: with a factor of 1.5, "12" becomes 18 and an empty value 21.
    m_saved.push_back({object, symbol, value != nullptr ? value : ""});
    char buffer[32];
    // One byte is held back because to_chars writes no terminator; the shortest form of a double
    // fits in the other 31.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, ReadFontSize(value) * m_factor);
    *result.ptr = '\0';
    agxset(object, symbol, buffer);
}

void FontSizeScaling::ScaleGraphs(Agraph_t* graph, Agsym_t* symbol)
{
    Scale(graph, symbol);
    for (Agraph_t* child = agfstsubg(graph); child; child = agnxtsubg(child))
        ScaleGraphs(child, symbol);
}

} // namespace dotlib
