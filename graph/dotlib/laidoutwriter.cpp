#include "graph/dotlib/laidoutwriter.h"

#include "graph/dotlib/dotquote.h"
#include "graph/dotlib/xdotreduce.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dotlib
{

namespace
{

// White kept round the drawing on every side, in layout points: Graphviz
// pads its own pictures by as much but leaves "bb" tight round the shapes,
// so an outline on the box's edge would be painted half outside the picture.
constexpr long long kMargin = 4;

// The attributes the drawing styles are resolved from, passed through as the
// input gave them.
constexpr std::array<const char*, 16> styleAttributes{
    "color",
    "style",
    "fillcolor",
    "fontname",
    "fontsize",
    "fontcolor",
    "labelfontname",
    "labelfontsize",
    "labelfontcolor",
    "_mfg_penstyle",
    "_mfg_penwidth",
    "_mfg_fillstyle",
    "_mfg_fontfamily",
    "_mfg_fontstyle",
    "_mfg_labelfontfamily",
    "_mfg_labelfontstyle",
};

constexpr std::array<const char*, 2> graphDrawings{"_draw_", "_ldraw_"};
constexpr std::array<const char*, 2> nodeDrawings{"_draw_", "_ldraw_"};
constexpr std::array<const char*, 6> edgeDrawings{"_draw_", "_ldraw_", "_hdraw_", "_tdraw_", "_hldraw_", "_tldraw_"};

// The attribute symbols of one object kind that the graph declares.
struct Symbols
{
    std::vector<Agsym_t*> drawings;
    std::vector<Agsym_t*> styles;
};

// Walks the kind's declared attributes once rather than looking each wanted
// name up: the graph declares few, and every lookup compares names along a
// search tree.
template <std::size_t N>
Symbols FindSymbols(Agraph_t* graph, int kind, const std::array<const char*, N>& drawings)
{
    std::array<Agsym_t*, N> drawingFound{};
    std::array<Agsym_t*, styleAttributes.size()> styleFound{};
    const auto find = [](const auto& names, auto& found, Agsym_t* symbol) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (std::strcmp(names[i], symbol->name) == 0)
            {
                found[i] = symbol;
                return true;
            }
        return false;
    };
    for (Agsym_t* symbol = agnxtattr(graph, kind, nullptr); symbol; symbol = agnxtattr(graph, kind, symbol))
        if (!find(drawings, drawingFound, symbol))
            find(styleAttributes, styleFound, symbol);
    Symbols symbols;
    for (Agsym_t* symbol : drawingFound)
        if (symbol != nullptr)
            symbols.drawings.push_back(symbol);
    for (Agsym_t* symbol : styleFound)
        if (symbol != nullptr)
            symbols.styles.push_back(symbol);
    return symbols;
}

// Graphviz names anonymous graphs and subgraphs itself, with this prefix.
bool IsAnonymous(const char* name)
{
    return name == nullptr || name[0] == '%';
}

struct BoundingBox
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// "llx,lly,urx,ury" as Graphviz writes it, in floating point.
bool ParseBoundingBox(std::string_view text, BoundingBox& box)
{
    std::array<double*, 4> fields{&box.x1, &box.y1, &box.x2, &box.y2};
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
        {
            if (p == end || *p != ',')
                return false;
            ++p;
        }
        const auto result = std::from_chars(p, end, *fields[i]);
        if (result.ec != std::errc())
            return false;
        p = result.ptr;
    }
    return p == end;
}

void AppendNumber(std::string& out, long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Whether a graph's "style" asks for a fill.
bool HasFilledStyle(void* graph)
{
    const char* style = agget(graph, const_cast<char*>("style"));
    if (style == nullptr)
        return false;
    const std::string_view words(style);
    for (std::size_t start = 0; start < words.size();)
    {
        const std::size_t end = std::min(words.find_first_of(", ", start), words.size());
        if (words.substr(start, end - start) == "filled")
            return true;
        start = end + 1;
    }
    return false;
}

enum class Owner
{
    Root,
    Subgraph,
    Other
};

class Writer
{
public:
    Writer(Agraph_t* root, std::string& out)
        : m_root(root), m_out(out), m_graphSymbols(FindSymbols(root, AGRAPH, graphDrawings)),
          m_nodeSymbols(FindSymbols(root, AGNODE, nodeDrawings)), m_edgeSymbols(FindSymbols(root, AGEDGE, edgeDrawings))
    {
    }

    bool Run()
    {
        ReadBoundingBox();
        AssignNodeIds();

        if (agisstrict(m_root))
            m_out += "strict ";
        m_out += agisdirected(m_root) ? "digraph" : "graph";
        if (!IsAnonymous(agnameof(m_root)))
        {
            m_out += ' ';
            AppendId(m_out, agnameof(m_root));
        }
        m_out += " {\n";

        for (Agnode_t* node = agfstnode(m_root); node; node = agnxtnode(m_root, node))
        {
            m_out += '\t';
            m_out += NodeId(node);
            AppendAttributes(node, m_nodeSymbols);
            m_out += ";\n";
        }
        for (Agraph_t* child : SubgraphsInInputOrder(m_root))
            WriteSubgraph(child, 1);
        const std::string_view edgeOp = agisdirected(m_root) ? " -> " : " -- ";
        for (Agedge_t* edge : EdgesInInputOrder())
        {
            m_out += '\t';
            m_out += NodeId(agtail(edge));
            m_out += edgeOp;
            m_out += NodeId(aghead(edge));
            AppendAttributes(edge, m_edgeSymbols);
            m_out += ";\n";
        }

        // The graph's own attributes come last: the reader copies a graph's
        // attributes into every subgraph opened after them, and the
        // subgraphs must not draw the graph's drawing again.
        m_out += "\tgraph [bb=\"0,0,";
        AppendNumber(m_out, m_width);
        m_out += ',';
        AppendNumber(m_out, m_height);
        m_out += '"';
        AppendAttributeEntries(m_root, m_graphSymbols, Owner::Root, true);
        m_out += "];\n}\n";
        return m_intact;
    }

private:
    void ReadBoundingBox()
    {
        BoundingBox box;
        const char* text = agget(m_root, const_cast<char*>("bb"));
        if (text == nullptr || !ParseBoundingBox(text, box))
            return;
        m_width = std::llround(box.x2 - box.x1);
        m_height = std::llround(box.y2 - box.y1);
        // Nothing drawn stays an empty picture rather than a blank square.
        if (m_width == 0 && m_height == 0)
        {
            m_origin = Origin{box.x1, box.y1};
            return;
        }
        m_origin = Origin{box.x1 - kMargin, box.y1 - kMargin};
        m_width += 2 * kMargin;
        m_height += 2 * kMargin;
    }

    // Graphviz keeps subgraphs ordered by name; they are painted in the
    // order the input gave them.
    static std::vector<Agraph_t*> SubgraphsInInputOrder(Agraph_t* parent)
    {
        std::vector<Agraph_t*> subgraphs;
        for (Agraph_t* child = agfstsubg(parent); child; child = agnxtsubg(child))
            subgraphs.push_back(child);
        std::sort(subgraphs.begin(), subgraphs.end(), [](Agraph_t* a, Agraph_t* b) { return AGSEQ(a) < AGSEQ(b); });
        return subgraphs;
    }

    // Graphviz keeps a node's out-edges ordered by their heads; the edges are
    // painted in the order the input gave them, so a later one lies on top.
    std::vector<Agedge_t*> EdgesInInputOrder() const
    {
        std::vector<Agedge_t*> edges;
        edges.reserve(static_cast<std::size_t>(agnedges(m_root)));
        for (Agnode_t* node = agfstnode(m_root); node; node = agnxtnode(m_root, node))
            for (Agedge_t* edge = agfstout(m_root, node); edge; edge = agnxtout(m_root, edge))
                edges.push_back(edge);
        std::sort(edges.begin(), edges.end(), [](Agedge_t* a, Agedge_t* b) { return AGSEQ(a) < AGSEQ(b); });
        return edges;
    }

    // Names are unique in Graphviz but need not stay so once spelt for the
    // reader (a double quote gains a backslash): a clash would merge two
    // nodes, so a clashing name gets a number. A bare name is spelt as it is
    // and a quoted one begins with a quote, so only quoted ones can clash.
    void AssignNodeIds()
    {
        std::unordered_set<std::string> taken;
        for (Agnode_t* node = agfstnode(m_root); node; node = agnxtnode(m_root, node))
        {
            const std::string_view name = agnameof(node);
            std::string id;
            AppendId(id, name);
            if (!id.empty() && id.front() == '"')
            {
                for (int n = 2; taken.count(id) != 0; ++n)
                {
                    id.clear();
                    AppendId(id, std::string(name) + "~" + std::to_string(n));
                }
                taken.insert(id);
            }
            const auto seq = static_cast<std::size_t>(AGSEQ(node));
            if (seq >= m_nodeIds.size())
                m_nodeIds.resize(seq + 1);
            m_nodeIds[seq] = std::move(id);
        }
    }

    const std::string& NodeId(Agnode_t* node) const { return m_nodeIds[static_cast<std::size_t>(AGSEQ(node))]; }

    void WriteSubgraph(Agraph_t* subgraph, int depth)
    {
        const std::string indent(static_cast<std::size_t>(depth), '\t');
        m_out += indent;
        m_out += "subgraph";
        if (!IsAnonymous(agnameof(subgraph)))
        {
            m_out += ' ';
            AppendId(m_out, agnameof(subgraph));
        }
        m_out += " {\n";
        for (Agraph_t* child : SubgraphsInInputOrder(subgraph))
            WriteSubgraph(child, depth + 1);
        for (Agnode_t* node = agfstnode(subgraph); node; node = agnxtnode(subgraph, node))
        {
            m_out += indent;
            m_out += '\t';
            m_out += NodeId(node);
            m_out += ";\n";
        }
        const std::size_t before = m_out.size();
        m_out += indent;
        m_out += "\tgraph [";
        const std::size_t opened = m_out.size();
        AppendAttributeEntries(subgraph, m_graphSymbols, Owner::Subgraph, false);
        if (m_out.size() == opened)
            m_out.resize(before);
        else
            m_out += "];\n";
        m_out += indent;
        m_out += "}\n";
    }

    void AppendAttributes(void* object, const Symbols& symbols)
    {
        const std::size_t before = m_out.size();
        m_out += " [";
        const std::size_t opened = m_out.size();
        AppendAttributeEntries(object, symbols, Owner::Other, false);
        if (m_out.size() == opened)
            m_out.resize(before);
        else
            m_out += ']';
    }

    void AppendAttributeEntries(void* object, const Symbols& symbols, Owner kind, bool comma)
    {
        for (Agsym_t* symbol : symbols.drawings)
        {
            const char* value = agxget(object, symbol);
            if (value == nullptr || value[0] == '\0')
                continue;
            Reduction how;
            how.origin = m_origin;
            how.dropBackground = kind == Owner::Root && std::string_view(symbol->name) == "_draw_";
            how.hollow = kind == Owner::Subgraph && !HasFilledStyle(object);
            // Reduced in place; an attribute left with no operations is
            // taken back out whole.
            const std::size_t before = m_out.size();
            const bool commaBefore = comma;
            AppendSeparator(comma);
            m_out += symbol->name;
            m_out += "=\"";
            const std::size_t opened = m_out.size();
            if (!ReduceXdot(value, how, m_out))
                m_intact = false;
            if (m_out.size() == opened)
            {
                m_out.resize(before);
                comma = commaBefore;
                continue;
            }
            m_out += '"';
        }
        for (Agsym_t* symbol : symbols.styles)
        {
            const char* value = agxget(object, symbol);
            if (value == nullptr || value[0] == '\0')
                continue;
            AppendSeparator(comma);
            m_out += symbol->name;
            m_out += '=';
            AppendId(m_out, value);
        }
    }

    void AppendSeparator(bool& comma)
    {
        if (comma)
            m_out += ", ";
        comma = true;
    }

    Agraph_t* m_root;
    std::string& m_out;
    Symbols m_graphSymbols;
    Symbols m_nodeSymbols;
    Symbols m_edgeSymbols;
    Origin m_origin;
    long long m_width = 0;
    long long m_height = 0;
    bool m_intact = true;
    // Each node's spelling, by its sequence number in the root.
    std::vector<std::string> m_nodeIds;
};

} // namespace

bool WriteLaidOut(Agraph_t* graph, std::string& out)
{
    return Writer(graph, out).Run();
}

} // namespace dotlib
