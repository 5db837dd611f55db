/*
 * Turns an object's attributes into the pen, fill and font of a drawing slot. The StyleAttribs
 * constructor merges the list with a sorted table of names and keeps pointers to the values it
 * finds; StyleOf then lays those values over the defaults in a fixed order, later ones overriding
 * earlier ones. StyleFromAttribs does both steps for a single slot. As only pointers are kept, the
 * list must outlive the StyleAttribs and stay unchanged, while the DrawStyle returned owns its
 * data.
 */
#include "graph/drawing/drawstyle.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "graph/model/attriblist.h"
#include "graph/model/object.h"

namespace mfg
{
namespace
{

// Returns the index of the matching name as the enum value, so each table of names must follow the
// order of its enum. Null or unmatched text gives `otherwise`.
template <std::size_t N>
int ParseMember(const char* text, const char* const (&names)[N], int otherwise)
{
    if (text == nullptr)
        return otherwise;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(text, names[i]) == 0)
            return static_cast<int>(i);
    return otherwise;
}

// atoi without its undefined overflow: out-of-range values are held at the
// nearest int.
int ToInt(const std::string& text)
{
    // Reads leading digits and ignores what follows, so "12pt" gives 12 and text without a number
    // gives 0. Where long is no wider than int, strtol itself already holds the value at the
    // limit.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// In the order of StyleAttribs::Name, which is byte order, so that one merge
// with an attribute list finds them all.
constexpr std::string_view kStyleNames[StyleAttribs::NAME_COUNT] = {
    "_mfg_fillstyle",      "_mfg_fontfamily", "_mfg_fontstyle", "_mfg_labelfontfamily",
    "_mfg_labelfontstyle", "_mfg_penstyle",   "_mfg_penwidth",  "color",
    "fillcolor",           "fontcolor",       "fontname",       "fontsize",
    "labelfontcolor",      "labelfontname",   "labelfontsize",  "style",
};
// Also fails when a Name is added without its string: the last element is then an empty view,
// which sorts before the one ahead of it.
static_assert(std::is_sorted(std::begin(kStyleNames), std::end(kStyleNames)));

// The font attributes of a slot: an edge's head and tail labels have their
// own, so that they can be styled apart from the edge's main label.
struct FontNames
{
    StyleAttribs::Name name, size, color, family, style;
};

constexpr FontNames kFont = {StyleAttribs::FONTNAME, StyleAttribs::FONTSIZE, StyleAttribs::FONTCOLOR,
                             StyleAttribs::MFG_FONTFAMILY, StyleAttribs::MFG_FONTSTYLE};
constexpr FontNames kEndLabelFont = {StyleAttribs::LABELFONTNAME, StyleAttribs::LABELFONTSIZE,
                                     StyleAttribs::LABELFONTCOLOR, StyleAttribs::MFG_LABELFONTFAMILY,
                                     StyleAttribs::MFG_LABELFONTSTYLE};

constexpr int kEndLabelFontSize = 11;

// Applies the words from left to right, so the last line style wins: "dashed, bold" gives a dashed
// pen of width 3, and "dashed,dotted" a dotted one. Words not listed here change nothing.
void ApplyStyleWords(const std::string& value, DrawStyle& style)
{
    const auto separates = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t pos = 0;
    while (pos < value.size())
    {
        while (pos < value.size() && separates(value[pos]))
            ++pos;
        const std::size_t start = pos;
        // At least one character is taken here unless the text has ended. Trailing separators
        // leave an empty word, which matches nothing.
        while (pos < value.size() && !separates(value[pos]))
            ++pos;
        const std::string_view word(value.data() + start, pos - start);
        if (word == "solid")
            style.penStyle = PEN_STYLE_SOLID;
        else if (word == "dashed")
            style.penStyle = PEN_STYLE_DASH;
        else if (word == "dotted")
            style.penStyle = PEN_STYLE_DOT;
        else if (word == "bold")
            style.penWidth = 3;
    }
}

} // namespace

int ParsePenStyle(const char* text)
{
    static const char* const names[] = {"PEN_STYLE_SOLID",    "PEN_STYLE_DASH",         "PEN_STYLE_DOT",
                                        "PEN_STYLE_DASH_DOT", "PEN_STYLE_DASH_DOT_DOT", "PEN_STYLE_NULL"};
    return ParseMember(text, names, PEN_STYLE_SOLID);
}

int ParseFillStyle(const char* text)
{
    static const char* const names[] = {"FILL_STYLE_SOLID",     "FILL_STYLE_CLEAR", "FILL_STYLE_DIAG",
                                        "FILL_STYLE_BACK_DIAG", "FILL_STYLE_CROSS", "FILL_STYLE_DIAG_CROSS",
                                        "FILL_STYLE_HORZ",      "FILL_STYLE_VERT"};
    return ParseMember(text, names, FILL_STYLE_CLEAR);
}

int ParseFontFamily(const char* text)
{
    static const char* const names[] = {"FONT_FAMILY_DECORATIVE", "FONT_FAMILY_MODERN", "FONT_FAMILY_ROMAN",
                                        "FONT_FAMILY_SCRIPT", "FONT_FAMILY_SWISS"};
    return ParseMember(text, names, FONT_FAMILY_ROMAN);
}

int ParseFontStyle(const char* text)
{
    static const char* const names[] = {"FONT_STYLE_REGULAR", "FONT_STYLE_BOLD", "FONT_STYLE_ITALIC",
                                        "FONT_STYLE_BOLD_ITALIC"};
    return ParseMember(text, names, FONT_STYLE_REGULAR);
}

StyleAttribs::StyleAttribs(const AttribList& list)
{
    auto entry = list.begin();
    int name = 0;
    while (entry != list.end() && name < NAME_COUNT)
    {
        // Both sequences are in byte order, so whichever is behind moves on. A list entry that
        // sorts before the wanted name is of no interest here; a name that sorts before the entry
        // is absent and keeps its null pointer.
        const int order = std::string_view(entry->first).compare(kStyleNames[name]);
        if (order < 0)
        {
            ++entry;
        }
        else if (order > 0)
        {
            ++name;
        }
        else
        {
            mValues[static_cast<std::size_t>(name)] = &entry->second;
            ++entry;
            ++name;
        }
    }
}

DrawStyle StyleAttribs::StyleOf(bool endLabel, int ownerKind) const
{
    DrawStyle style;

    const std::string* color = Find(COLOR);
    if (color)
        style.penColor = ParseColor(color->c_str());
    // The style words come before the "_mfg_" pen attributes, which are more specific and override
    // them: "bold" sets width 3, but a "_mfg_penwidth" of 2 leaves 2.
    if (const std::string* words = Find(STYLE))
        ApplyStyleWords(*words, style);
    if (const std::string* pen = Find(MFG_PENSTYLE))
        style.penStyle = ParsePenStyle(pen->c_str());
    if (const std::string* width = Find(MFG_PENWIDTH))
        style.penWidth = ToInt(*width);

    // A node drawn filled without a colour of its own is grey, as the layout
    // draws it; everything else falls back to its pen.
    if (const std::string* fill = Find(FILLCOLOR))
        style.fillColor = ParseColor(fill->c_str());
    else if (color)
        style.fillColor = style.penColor;
    else if (ownerKind == OBJECT_KIND_NODE)
        style.fillColor = LookupColorName("lightgrey");
    else
        style.fillColor = MakeColor(0, 0, 0);

    // Replaces the clear fill of a default DrawStyle when the attribute is absent. An attribute
    // with an unknown name still gives clear, through ParseFillStyle.
    style.fillStyle = FILL_STYLE_SOLID;
    if (const std::string* fill = Find(MFG_FILLSTYLE))
        style.fillStyle = ParseFillStyle(fill->c_str());

    const FontNames& font = endLabel ? kEndLabelFont : kFont;
    // Set before the size attribute is read, so it holds only when the end label has no size of
    // its own; other slots keep the 14 of DrawStyle.
    if (endLabel)
        style.fontSize = kEndLabelFontSize;
    style.fontFamily = FONT_FAMILY_ROMAN;
    if (const std::string* family = Find(font.family))
        style.fontFamily = ParseFontFamily(family->c_str());
    if (const std::string* name = Find(font.name))
        style.fontName = *name;
    if (const std::string* fontColor = Find(font.color))
        style.fontColor = ParseColor(fontColor->c_str());
    if (const std::string* size = Find(font.size))
        style.fontSize = ToInt(*size);
    if (const std::string* fontStyle = Find(font.style))
        style.fontStyle = ParseFontStyle(fontStyle->c_str());
    return style;
}

bool IsEndLabelAttribute(std::string_view attribute)
{
    return attribute == "_hldraw_" || attribute == "_tldraw_";
}

DrawStyle StyleFromAttribs(const AttribList& list, std::string_view attribute, int ownerKind)
{
    // Scans the whole list for one slot; to style several slots of an object, build one
    // StyleAttribs and call StyleOf on it, as DrawObject::LoadSlots does.
    return StyleAttribs(list).StyleOf(IsEndLabelAttribute(attribute), ownerKind);
}

} // namespace mfg
