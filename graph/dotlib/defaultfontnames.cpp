/*
 * Gives each graph, subgraph, node and edge with an empty "fontname" a placeholder name, and
 * records which ones it touched. The constructor fills the names in; Restore, or the destructor
 * through it, empties them again. The records are raw pointers into the graph, so it must still be
 * open at that point.
 */
#include "graph/dotlib/defaultfontnames.h"

#include "graph/dotlib/textlayout.h"

namespace dotlib
{

namespace
{

char* FontNameName()
{
    static char name[] = "fontname";
    return name;
}

char* EmptyText()
{
    static char empty[] = "";
    return empty;
}

} // namespace

DefaultFontNames::DefaultFontNames(Agraph_t* graph)
{
    for (const int kind : {AGRAPH, AGNODE, AGEDGE})
    {
        // A null value makes agattr look the attribute up without declaring it; agxget and agxset
        // need a symbol, so a missing one is declared next.
        Agsym_t* symbol = agattr(graph, kind, FontNameName(), nullptr);
        if (symbol == nullptr)
            symbol = agattr(graph, kind, FontNameName(), EmptyText());
        if (kind == AGRAPH)
            MarkGraphs(graph, symbol);
        for (Agnode_t* node = agfstnode(graph); node; node = agnxtnode(graph, node))
        {
            if (kind == AGNODE)
                Mark(node, symbol);
            else if (kind == AGEDGE)
                for (Agedge_t* edge = agfstout(graph, node); edge; edge = agnxtout(graph, edge))
                    Mark(edge, symbol);
        }
    }
}

DefaultFontNames::~DefaultFontNames()
{
    Restore();
}

void DefaultFontNames::Restore()
{
    for (const Marked& marked : mMarked)
        agxset(marked.object, marked.symbol, EmptyText());
    // Emptying the list makes the destructor's call harmless after an explicit Restore.
    mMarked.clear();
}

void DefaultFontNames::Mark(void* object, Agsym_t* symbol)
{
    const char* value = agxget(object, symbol);
    if (value != nullptr && value[0] != '\0')
        return;
    mMarked.push_back({object, symbol});
    agxset(object, symbol, const_cast<char*>(kUnnamedFont));
}

void DefaultFontNames::MarkGraphs(Agraph_t* graph, Agsym_t* symbol)
{
    Mark(graph, symbol);
    for (Agraph_t* child = agfstsubg(graph); child; child = agnxtsubg(child))
        MarkGraphs(child, symbol);
}

} // namespace dotlib
