#include "graph/drawer/svgwriter.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "graph/drawer/fontresolver.h"
#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "graph/drawing/drawinfo.h"
#include "graph/drawing/drawstyle.h"
#include "graph/model/attriblist.h"

namespace mfg
{
namespace
{

constexpr int kNodeSlotCount = 2;
constexpr int kSubgraphSlotCount = 2;

// Text for XML character data and attribute values in double quotes: the
// markup characters escaped, bytes that are not UTF-8 replaced, and the control characters XML
// does not allow left out.
std::string Escaped(const std::string& text)
{
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const std::string utf8 = decoded.toStdString();
    std::string escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                escaped += c;
            break;
        }
    }
    return escaped;
}

// An id as XML takes it: what a name cannot hold (a blank, a quote)
// becomes '_'; letters beyond ASCII stay.
std::string IdText(const std::string& id)
{
    std::string text = id;
    for (char& c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && !std::isalnum(byte) && c != '-' && c != '_' && c != '.')
            c = '_';
    }
    return text;
}

std::string Number(double value)
{
    return QString::number(value, 'g', 10).toStdString();
}

std::string ColorText(ColorValue color)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (const unsigned part : {RedOf(color), GreenOf(color), BlueOf(color)})
    {
        text += digits[(part >> 4) & 0xf];
        text += digits[part & 0xf];
    }
    return text;
}

// One family name as CSS writes it: quoted unless it is a single word, with
// the characters that would end the quotes left out.
std::string FamilyText(const QString& family)
{
    std::string name;
    bool plain = !family.isEmpty();
    for (const QChar c : family)
    {
        if (c == u'\'' || c == u'"' || c == u'\\' || c == u',' || c == u';' || c.unicode() < 0x20)
            continue;
        if (!c.isLetterOrNumber() && c != u'-')
            plain = false;
        name += QString(c).toStdString();
    }
    return plain ? name : "'" + name + "'";
}

// The generic family of the PostScript names Graphviz users write, known
// even where this machine has none of their faces.
const char* PostScriptGeneric(const QString& name)
{
    static const std::pair<const char*, const char*> families[] = {
        {"Courier", "monospace"}, {"Helvetica", "sans-serif"}, {"AvantGarde", "sans-serif"},
        {"Times", "serif"},       {"Bookman", "serif"},        {"NewCenturySchlbk", "serif"},
        {"Palatino", "serif"},    {"ZapfChancery", "cursive"},
    };
    for (const auto& [prefix, generic] : families)
        if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return generic;
    return nullptr;
}

std::string GenericFamily(const QString& name, const QString& resolved, int fontFamily)
{
    if (const char* generic = PostScriptGeneric(name))
        return generic;
    if (fontFamily == FONT_FAMILY_MODERN || QFontDatabase::isFixedPitch(resolved))
        return "monospace";
    switch (fontFamily)
    {
    case FONT_FAMILY_SWISS:
        return "sans-serif";
    case FONT_FAMILY_SCRIPT:
        return "cursive";
    case FONT_FAMILY_DECORATIVE:
        return "fantasy";
    default:
        return "serif";
    }
}

// The face the drawer paints in, then the name the graph asked for, then the
// generic family: a viewer without the first face still finds one of the
// same kind.
std::string FontFamilies(const DrawStyle& style)
{
    const QString name =
        QString::fromUtf8(style.fontName.data(), static_cast<qsizetype>(style.fontName.size())).left(31);
    const ResolvedFont resolved = ResolveFont(name.toStdString(), style.fontFamily, style.fontStyle);
    const std::string generic = GenericFamily(name, resolved.family, style.fontFamily);
    std::vector<std::string> families;
    const auto add = [&families](const std::string& family) {
        if (!family.empty() && family != "''" && std::find(families.begin(), families.end(), family) == families.end())
            families.push_back(family);
    };
    // Without any face the resolver answers with a generic family, which
    // says nothing of this name.
    static const QStringList generics = {"serif", "sans-serif", "monospace", "cursive", "fantasy"};
    if (!generics.contains(resolved.family))
        add(FamilyText(resolved.family));
    add(FamilyText(name));
    add(generic);
    std::string text;
    for (const std::string& family : families)
    {
        if (!text.empty())
            text += ", ";
        text += family;
    }
    return text;
}

// The path of a hatch fill in an 8 x 8 tile, as the drawer's brushes draw them.
const char* HatchPath(int fillStyle)
{
    switch (fillStyle)
    {
    case FILL_STYLE_DIAG:
        return "M0,0 L8,8 M-1,7 L1,9 M7,-1 L9,1";
    case FILL_STYLE_BACK_DIAG:
        return "M0,8 L8,0 M-1,1 L1,-1 M7,9 L9,7";
    case FILL_STYLE_CROSS:
        return "M0,4 H8 M4,0 V8";
    case FILL_STYLE_DIAG_CROSS:
        return "M0,0 L8,8 M0,8 L8,0";
    case FILL_STYLE_HORZ:
        return "M0,4 H8";
    case FILL_STYLE_VERT:
        return "M4,0 V8";
    default:
        return nullptr;
    }
}

std::vector<DrawInfo*> SlotsOf(DrawObject& object, int count)
{
    std::vector<DrawInfo*> filled;
    for (int slot = 0; slot < count; ++slot)
        if (object.HasSlot(slot) && object.GetDrawInfo(slot).GetCommandCount() > 0)
            filled.push_back(&object.GetDrawInfo(slot));
    return filled;
}

class SvgDocument
{
public:
    SvgDocument(DrawGraph& graph, const SvgGroupNames& names) : mNames(names) { mDrawing = mDrawer.Measure(graph); }

    std::string Write(DrawGraph& graph, const QSize& size)
    {
        if (Subgraph* root = graph.GetRoot())
            WriteSubgraph(*root);
        std::map<std::pair<std::string, std::string>, int> pairs;
        for (Edge* edge : graph.GetEdges())
        {
            auto* drawable = dynamic_cast<DrawEdge*>(edge);
            if (drawable == nullptr)
                continue;
            const std::string tail = edge->GetTail() != nullptr ? edge->GetTail()->GetAttribs().Get("_mfg_id") : "";
            const std::string head = edge->GetHead() != nullptr ? edge->GetHead()->GetAttribs().Get("_mfg_id") : "";
            const int count = ++pairs[{tail, head}];
            std::string id = mNames.edge + "-" + tail + "-" + head;
            if (count > 1)
                id += '-' + std::to_string(count);
            WriteGroup(id, mNames.edge, tail + "->" + head, SlotsOf(*drawable, kDrawSlotCount));
        }

        std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
        const int width = std::max(mDrawing.width(), 1);
        const int height = std::max(mDrawing.height(), 1);
        document += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                    std::to_string(size.width()) + "\" height=\"" + std::to_string(size.height()) +
                    "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\">\n";
        document += "<title>State machine</title>\n";
        if (!mDefinitions.empty())
            document += "<defs>\n" + mDefinitions + "</defs>\n";
        document += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\" fill=\"#ffffff\" stroke=\"none\"/>\n";
        document += mBody;
        document += "</svg>\n";
        return document;
    }

private:
    void WriteSubgraph(Subgraph& subgraph)
    {
        if (auto* drawable = dynamic_cast<DrawSubgraph*>(&subgraph))
            for (DrawInfo* slot : SlotsOf(*drawable, kSubgraphSlotCount))
                WriteSlot(*slot);
        for (Subgraph* child : subgraph.GetSubgraphs())
            WriteSubgraph(*child);
        for (Node* node : subgraph.GetNodes())
            if (auto* drawable = dynamic_cast<DrawNode*>(node))
            {
                const std::string name = node->GetAttribs().Get("_mfg_id");
                WriteGroup(mNames.node + "-" + name, mNames.node, name, SlotsOf(*drawable, kNodeSlotCount));
            }
    }

    void WriteGroup(const std::string& id, const std::string& kind, const std::string& title,
                    const std::vector<DrawInfo*>& groupSlots)
    {
        mBody += "<g id=\"" + Escaped(IdText(id)) + "\" class=\"" + Escaped(kind) + "\">\n<title>" + Escaped(title) +
                 "</title>\n";
        for (DrawInfo* slot : groupSlots)
            WriteSlot(*slot);
        mBody += "</g>\n";
    }

    // The point's place in the picture; shapes drawn with a pen of odd width
    // sit on pixel centres, as the drawer puts them.
    std::string PointText(const Point& p, double offset) const
    {
        const QPoint device = mDrawer.Transform(p);
        return Number(device.x() + offset) + "," + Number(device.y() + offset);
    }

    std::string FillOf(const DrawStyle& style)
    {
        if (style.fillStyle == FILL_STYLE_SOLID)
            return ColorText(style.fillColor);
        const char* hatch = HatchPath(style.fillStyle);
        if (hatch == nullptr)
            return "none";
        const std::string color = ColorText(style.fillColor);
        const std::string key = std::to_string(style.fillStyle) + color;
        auto found = mPatterns.find(key);
        if (found == mPatterns.end())
        {
            const std::string id = "hatch" + std::to_string(mPatterns.size() + 1);
            found = mPatterns.emplace(key, id).first;
            mDefinitions += "<pattern id=\"" + id +
                            "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\"><path d=\"" + hatch +
                            "\" stroke=\"" + color + "\" stroke-width=\"1\" fill=\"none\"/></pattern>\n";
        }
        return "url(#" + found->second + ")";
    }

    std::string StrokeOf(const DrawStyle& style) const
    {
        if (style.penStyle == PEN_STYLE_NULL)
            return " stroke=\"none\"";
        const int width = std::max(1, style.penWidth);
        std::string text = " stroke=\"" + ColorText(style.penColor) + "\" stroke-width=\"" + std::to_string(width) +
                           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        std::vector<int> dashes;
        switch (style.penStyle)
        {
        case PEN_STYLE_DASH:
            dashes = {4, 2};
            break;
        case PEN_STYLE_DOT:
            dashes = {1, 2};
            break;
        case PEN_STYLE_DASH_DOT:
            dashes = {4, 2, 1, 2};
            break;
        case PEN_STYLE_DASH_DOT_DOT:
            dashes = {4, 2, 1, 2, 1, 2};
            break;
        default:
            break;
        }
        if (!dashes.empty())
        {
            text += " stroke-dasharray=\"";
            for (std::size_t i = 0; i < dashes.size(); ++i)
            {
                if (i != 0)
                    text += ',';
                text += std::to_string(dashes[i] * width);
            }
            text += "\"";
        }
        return text;
    }

    void WriteSlot(DrawInfo& slot)
    {
        const DrawStyle& style = slot.GetStyle();
        const double offset = std::max(1, style.penWidth) % 2 == 1 ? 0.5 : 0.0;
        const std::string stroke = StrokeOf(style);
        const std::string fill = FillOf(style);
        const auto points = [&](const std::vector<Point>& list) {
            std::string text;
            for (const Point& p : list)
            {
                if (!text.empty())
                    text += ' ';
                text += PointText(p, offset);
            }
            return text;
        };
        for (int i = 0; i < slot.GetCommandCount(); ++i)
        {
            DrawCmd* command = slot.GetCommand(i);
            switch (slot.GetCommandType(i))
            {
            case DRAW_CMD_ELLIPSE:
            {
                const auto& ellipse = static_cast<const DrawCmdEllipse&>(*command);
                const int* r = ellipse.GetBounds();
                const QPoint a = mDrawer.Transform(Point{r[0], r[1]});
                const QPoint b = mDrawer.Transform(Point{r[2], r[3]});
                mBody += "<ellipse cx=\"" + Number((a.x() + b.x()) / 2.0 + offset) + "\" cy=\"" +
                         Number((a.y() + b.y()) / 2.0 + offset) + "\" rx=\"" + Number(std::abs(b.x() - a.x()) / 2.0) +
                         "\" ry=\"" + Number(std::abs(b.y() - a.y()) / 2.0) + "\" fill=\"" +
                         (ellipse.IsFilled() ? fill : "none") + "\"" + stroke + "/>\n";
                break;
            }
            case DRAW_CMD_POLYGON:
            {
                const auto& polygon = static_cast<const DrawCmdPolygon&>(*command);
                mBody += "<polygon points=\"" + points(polygon.GetPoints()) + "\" fill=\"" +
                         (polygon.IsFilled() ? fill : "none") + "\"" + stroke + "/>\n";
                break;
            }
            case DRAW_CMD_POLYLINE:
                mBody += "<polyline points=\"" + points(static_cast<const DrawCmdPolyline&>(*command).GetPoints()) +
                         "\" fill=\"none\"" + stroke + "/>\n";
                break;
            case DRAW_CMD_BEZIER:
            {
                // The first point, then three per cubic piece; a short piece
                // at the end is left out.
                const std::vector<Point>& list = static_cast<const DrawCmdBezier&>(*command).GetPoints();
                if (list.size() < 4)
                    break;
                std::string path = "M";
                path += PointText(list[0], offset);
                for (std::size_t k = 1; k + 2 < list.size(); k += 3)
                {
                    path += " C";
                    for (std::size_t j = k; j < k + 3; ++j)
                    {
                        if (j != k)
                            path += ' ';
                        path += PointText(list[j], offset);
                    }
                }
                mBody += "<path d=\"" + path + "\" fill=\"none\"" + stroke + "/>\n";
                break;
            }
            case DRAW_CMD_TEXT:
                WriteText(style, static_cast<const DrawCmdText&>(*command));
                break;
            default:
                break;
            }
        }
    }

    void WriteText(const DrawStyle& style, const DrawCmdText& text)
    {
        const char* anchor = "start";
        if (text.GetJustification() == DrawCmdText::JUSTIFY_CENTER)
            anchor = "middle";
        else if (text.GetJustification() == DrawCmdText::JUSTIFY_RIGHT)
            anchor = "end";
        const QPoint at = mDrawer.Transform(Point{text.GetX(), text.GetY()});
        const QFont font = GraphDrawer::MakeFont(style, 96);
        mBody += "<text x=\"" + std::to_string(at.x()) + "\" y=\"" + std::to_string(at.y()) + "\" text-anchor=\"" +
                 anchor + "\" font-family=\"" + Escaped(FontFamilies(style)) + "\" font-size=\"" +
                 std::to_string(font.pixelSize()) + "\"";
        if (font.bold())
            mBody += " font-weight=\"bold\"";
        if (font.italic())
            mBody += " font-style=\"italic\"";
        mBody += " fill=\"" + ColorText(style.fontColor) + "\" xml:space=\"preserve\">" + Escaped(text.GetText()) +
                 "</text>\n";
    }

    const SvgGroupNames& mNames;
    GraphDrawer mDrawer;
    QSize mDrawing;
    std::string mBody;
    std::string mDefinitions;
    std::map<std::string, std::string> mPatterns;
};

} // namespace

std::string WriteSvg(DrawGraph& graph, const QSize& size, const SvgGroupNames& names)
{
    SvgDocument document(graph, names);
    return document.Write(graph, size);
}

} // namespace mfg
