#include "graph/drawing/drawstyle.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "graph/model/attriblist.h"
#include "graph/model/object.h"

namespace mfg {
namespace {

template <std::size_t N>
int ParseMember(const char* text, const char* const (&names)[N], int otherwise) {
    if (text == nullptr) return otherwise;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(text, names[i]) == 0) return static_cast<int>(i);
    return otherwise;
}

// atoi without its undefined overflow: out-of-range values are held at the
// nearest int.
int ToInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The font attributes of a slot: an edge's head and tail labels have their
// own, so that they can be styled apart from the edge's main label.
struct FontAttribNames {
    const char* name;
    const char* size;
    const char* color;
    const char* family;
    const char* style;
};

constexpr FontAttribNames kFontAttribs = {"fontname", "fontsize", "fontcolor", "_mfg_fontfamily",
                                          "_mfg_fontstyle"};
constexpr FontAttribNames kLabelFontAttribs = {"labelfontname", "labelfontsize", "labelfontcolor",
                                               "_mfg_labelfontfamily", "_mfg_labelfontstyle"};

constexpr int kEndLabelFontSize = 11;

void ApplyStyleWords(const std::string& value, DrawStyle& style) {
    const auto separates = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t pos = 0;
    while (pos < value.size()) {
        while (pos < value.size() && separates(value[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < value.size() && !separates(value[pos])) ++pos;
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

}  // namespace

int ParsePenStyle(const char* text) {
    static const char* const names[] = {"PEN_STYLE_SOLID", "PEN_STYLE_DASH",         "PEN_STYLE_DOT",
                                        "PEN_STYLE_DASH_DOT", "PEN_STYLE_DASH_DOT_DOT", "PEN_STYLE_NULL"};
    return ParseMember(text, names, PEN_STYLE_SOLID);
}

int ParseFillStyle(const char* text) {
    static const char* const names[] = {"FILL_STYLE_SOLID",      "FILL_STYLE_CLEAR", "FILL_STYLE_DIAG",
                                        "FILL_STYLE_BACK_DIAG",  "FILL_STYLE_CROSS", "FILL_STYLE_DIAG_CROSS",
                                        "FILL_STYLE_HORZ",       "FILL_STYLE_VERT"};
    return ParseMember(text, names, FILL_STYLE_CLEAR);
}

int ParseFontFamily(const char* text) {
    static const char* const names[] = {"FONT_FAMILY_DECORATIVE", "FONT_FAMILY_MODERN", "FONT_FAMILY_ROMAN",
                                        "FONT_FAMILY_SCRIPT", "FONT_FAMILY_SWISS"};
    return ParseMember(text, names, FONT_FAMILY_ROMAN);
}

int ParseFontStyle(const char* text) {
    static const char* const names[] = {"FONT_STYLE_REGULAR", "FONT_STYLE_BOLD", "FONT_STYLE_ITALIC",
                                        "FONT_STYLE_BOLD_ITALIC"};
    return ParseMember(text, names, FONT_STYLE_REGULAR);
}

DrawStyle StyleFromAttribs(const AttribList& list, std::string_view attribute, int ownerKind) {
    DrawStyle style;

    const bool hasColor = list.Has("color");
    if (hasColor) style.penColor = ParseColor(list.Get("color").c_str());
    if (list.Has("style")) ApplyStyleWords(list.Get("style"), style);
    if (list.Has("_mfg_penstyle")) style.penStyle = ParsePenStyle(list.Get("_mfg_penstyle").c_str());
    if (list.Has("_mfg_penwidth")) style.penWidth = ToInt(list.Get("_mfg_penwidth"));

    // A node drawn filled without a colour of its own is grey, as the layout
    // draws it; everything else falls back to its pen.
    if (list.Has("fillcolor"))
        style.fillColor = ParseColor(list.Get("fillcolor").c_str());
    else if (hasColor)
        style.fillColor = style.penColor;
    else if (ownerKind == OBJECT_KIND_NODE)
        style.fillColor = LookupColorName("lightgrey");
    else
        style.fillColor = MakeColor(0, 0, 0);

    style.fillStyle = FILL_STYLE_SOLID;
    if (list.Has("_mfg_fillstyle")) style.fillStyle = ParseFillStyle(list.Get("_mfg_fillstyle").c_str());

    const bool endLabel = attribute == "_hldraw_" || attribute == "_tldraw_";
    const FontAttribNames& font = endLabel ? kLabelFontAttribs : kFontAttribs;
    if (endLabel) style.fontSize = kEndLabelFontSize;

    style.fontFamily = FONT_FAMILY_ROMAN;
    if (list.Has(font.family)) style.fontFamily = ParseFontFamily(list.Get(font.family).c_str());
    if (list.Has(font.name)) style.fontName = list.Get(font.name);
    if (list.Has(font.color)) style.fontColor = ParseColor(list.Get(font.color).c_str());
    if (list.Has(font.size)) style.fontSize = ToInt(list.Get(font.size));
    if (list.Has(font.style)) style.fontStyle = ParseFontStyle(list.Get(font.style).c_str());
    return style;
}

}  // namespace mfg
