/*
 * Checks how the text attributes of a graph object turn into a DrawStyle. Attribs builds an
 * attribute list, StyleFromAttribs converts it with the slot attribute's name and the owner's
 * kind, and DrawInfo keeps such a style for its slot. The slot name decides which font attributes
 * are read, and the owner's kind decides the fill colour when no colour is given. The pen
 * attributes _mfg_penstyle and _mfg_penwidth win over the general style attribute. Expected values
 * stand in tables, so a changed default has to be changed in several of them.
 */
#include "graph/drawing/drawstyle.h"

#include "graph/drawing/color.h"
#include "graph/drawing/drawinfo.h"
#include "graph/model/attriblist.h"
#include "graph/model/object.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace mfg
{
namespace
{

constexpr ColorValue kBlack = MakeColor(0, 0, 0);
constexpr ColorValue kWhite = MakeColor(255, 255, 255);
constexpr ColorValue kRed = MakeColor(255, 0, 0);
constexpr ColorValue kBlue = MakeColor(0, 0, 255);
constexpr ColorValue kLightGrey = MakeColor(211, 211, 211);

// An empty list stands for an object without attributes, which is not the same as an attribute
// with empty text: a node with color set to "" is filled black, one without color light grey.
AttribList Attribs(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    AttribList list;
    for (const auto& [name, value] : entries)
        list[name] = value;
    return list;
}

TEST(DrawStyle, ANewSlotHasTheDefaults)
{
    const DrawInfo info(nullptr, OBJECT_KIND_EDGE, 0);
    const DrawStyle& style = info.GetStyle();
    EXPECT_EQ(style.penColor, kBlack);
    EXPECT_EQ(style.penStyle, PEN_STYLE_SOLID);
    EXPECT_EQ(style.penWidth, 1);
    EXPECT_EQ(style.fillColor, kWhite);
    EXPECT_EQ(style.fillStyle, FILL_STYLE_CLEAR);
    EXPECT_EQ(style.fontFamily, FONT_FAMILY_ROMAN);
    EXPECT_EQ(style.fontName, "");
    EXPECT_EQ(style.fontColor, kBlack);
    EXPECT_EQ(style.fontSize, 14);
    EXPECT_EQ(style.fontStyle, FONT_STYLE_REGULAR);
}

// Converting an empty list is not the same as leaving the slot alone: the fill becomes solid and
// coloured by the owner's kind, where a new slot has a white, clear one. Pen colour and font size
// keep the slot's defaults.
TEST(DrawStyle, WithoutAttributesTheFillIsSolidBlackExceptForNodes)
{
    const AttribList none;
    struct Row
    {
        int ownerKind;
        ColorValue fill;
    };
    for (const Row row :
         {Row{OBJECT_KIND_NODE, kLightGrey}, Row{OBJECT_KIND_EDGE, kBlack}, Row{OBJECT_KIND_SUBGRAPH, kBlack}})
    {
        SCOPED_TRACE(row.ownerKind);
        const DrawStyle style = StyleFromAttribs(none, "_draw_", row.ownerKind);
        EXPECT_EQ(style.fillColor, row.fill);
        EXPECT_EQ(style.fillStyle, FILL_STYLE_SOLID);
        EXPECT_EQ(style.penColor, kBlack);
        EXPECT_EQ(style.fontSize, 14);
    }
}

TEST(DrawStyle, ColoursOfPenFillAndFont)
{
    struct Row
    {
        const char* name;
        AttribList attribs;
        int ownerKind;
        // In this slot the fill is taken from fillcolor, else from color, else from the owner's
        // kind; the pen looks at color and the font at fontcolor.
        ColorValue pen, fill, font;
    };
    // Colours may be names, hash-prefixed hex digits or hue, saturation and value from 0 to 1,
    // where "0 1 1" is pure red. A colour that is present but unreadable still counts as given, so
    // the node in those rows turns black and not light grey.
    const std::vector<Row> rows = {
        {"color fills too", Attribs({{"color", "red"}}), OBJECT_KIND_NODE, kRed, kRed, kBlack},
        {"fillcolor wins", Attribs({{"color", "red"}, {"fillcolor", "blue"}}), OBJECT_KIND_EDGE, kRed, kBlue, kBlack},
        {"fillcolor alone", Attribs({{"fillcolor", "#0000ff"}}), OBJECT_KIND_NODE, kBlack, kBlue, kBlack},
        {"hsv colour", Attribs({{"color", "0 1 1"}}), OBJECT_KIND_SUBGRAPH, kRed, kRed, kBlack},
        {"unknown colour is black", Attribs({{"color", "no such colour"}}), OBJECT_KIND_NODE, kBlack, kBlack, kBlack},
        {"empty colour is black", Attribs({{"color", ""}}), OBJECT_KIND_NODE, kBlack, kBlack, kBlack},
        {"font colour", Attribs({{"fontcolor", "blue"}}), OBJECT_KIND_EDGE, kBlack, kBlack, kBlue},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const DrawStyle style = StyleFromAttribs(row.attribs, "_draw_", row.ownerKind);
        EXPECT_EQ(style.penColor, row.pen);
        EXPECT_EQ(style.fillColor, row.fill);
        EXPECT_EQ(style.fontColor, row.font);
    }
}

TEST(DrawStyle, PenFromStyleWordsAndTheDrawersOwnAttributes)
{
    struct Row
    {
        AttribList attribs;
        // _mfg_penstyle replaces what the style words gave even when its text is no member name:
        // with style dashed, the lower-case "pen_style_dot" gives solid, the parser's fallback,
        // and not dash.
        int penStyle;
        // The word bold makes the width 3 and _mfg_penwidth overrides it. That text is read as a
        // leading integer: blanks are skipped, " 7px" stops after 7, "abc" gives 0 and a number
        // too large for int gives INT_MAX.
        int penWidth;
    };
    // Style words are split at commas and blanks, empty pieces are passed over, and a later solid
    // undoes dashed. Unknown words, setlinewidth(4) among them, change nothing, and case matters,
    // so "Dashed" leaves a solid pen.
    const std::vector<Row> rows = {
        {Attribs({{"style", "dashed,bold"}}), PEN_STYLE_DASH, 3},
        {Attribs({{"style", "dashed,bold"}, {"_mfg_penwidth", "5"}}), PEN_STYLE_DASH, 5},
        {Attribs({{"style", "dotted"}}), PEN_STYLE_DOT, 1},
        {Attribs({{"style", "dashed, solid"}}), PEN_STYLE_SOLID, 1},
        {Attribs({{"style", "bold dotted"}}), PEN_STYLE_DOT, 3},
        {Attribs({{"style", ",,dashed,,"}}), PEN_STYLE_DASH, 1},
        {Attribs({{"style", "filled,rounded,setlinewidth(4)"}}), PEN_STYLE_SOLID, 1},
        {Attribs({{"style", "Dashed"}}), PEN_STYLE_SOLID, 1},
        {Attribs({{"style", "dashed"}, {"_mfg_penstyle", "PEN_STYLE_DASH_DOT"}}), PEN_STYLE_DASH_DOT, 1},
        {Attribs({{"style", "dashed"}, {"_mfg_penstyle", "pen_style_dot"}}), PEN_STYLE_SOLID, 1},
        {Attribs({{"_mfg_penstyle", "PEN_STYLE_NULL"}}), PEN_STYLE_NULL, 1},
        {Attribs({{"_mfg_penwidth", "abc"}}), PEN_STYLE_SOLID, 0},
        {Attribs({{"_mfg_penwidth", " 7px"}}), PEN_STYLE_SOLID, 7},
        {Attribs({{"_mfg_penwidth", "99999999999"}}), PEN_STYLE_SOLID, INT_MAX},
    };
    for (const Row& row : rows)
    {
        std::string trace;
        for (const auto& [name, value] : row.attribs)
            trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);
        const DrawStyle style = StyleFromAttribs(row.attribs, "_draw_", OBJECT_KIND_EDGE);
        EXPECT_EQ(style.penStyle, row.penStyle);
        EXPECT_EQ(style.penWidth, row.penWidth);
    }
}

// A missing attribute and an unreadable one differ: without _mfg_fillstyle the fill is solid, but
// "cross", which is not a member name, gives ParseFillStyle's fallback of clear.
TEST(DrawStyle, FillStyleIsSolidUnlessTheDrawerIsToldOtherwise)
{
    EXPECT_EQ(StyleFromAttribs(Attribs({}), "_draw_", OBJECT_KIND_NODE).fillStyle, FILL_STYLE_SOLID);
    EXPECT_EQ(StyleFromAttribs(Attribs({{"_mfg_fillstyle", "FILL_STYLE_CROSS"}}), "_draw_", OBJECT_KIND_NODE).fillStyle,
              FILL_STYLE_CROSS);
    EXPECT_EQ(StyleFromAttribs(Attribs({{"_mfg_fillstyle", "cross"}}), "_draw_", OBJECT_KIND_NODE).fillStyle,
              FILL_STYLE_CLEAR);
}

TEST(DrawStyle, EndLabelsHaveTheirOwnFontAttributesAndSize)
{
    struct Row
    {
        // _hldraw_ and _tldraw_ select the labelfont attributes and a default size of 11; the
        // other slots tested, _hdraw_ included, have a default of 14, and _ldraw_ reads the plain
        // font attributes.
        const char* slotAttribute;
        AttribList attribs;
        int size;
        std::string name;
        ColorValue color;
        int family;
        int style;
    };
    // Each font property appears in both sets with different values, so reading from the wrong set
    // shows up in every field.
    const AttribList both = Attribs({{"fontname", "Helvetica"},
                                     {"fontsize", "20"},
                                     {"fontcolor", "red"},
                                     {"_mfg_fontfamily", "FONT_FAMILY_SWISS"},
                                     {"_mfg_fontstyle", "FONT_STYLE_BOLD"},
                                     {"labelfontname", "Courier"},
                                     {"labelfontsize", "9"},
                                     {"labelfontcolor", "blue"},
                                     {"_mfg_labelfontfamily", "FONT_FAMILY_MODERN"},
                                     {"_mfg_labelfontstyle", "FONT_STYLE_ITALIC"}});
    // The end labels do not fall back on the plain set: fontsize 20 leaves a _hldraw_ label at 11.
    // A fractional size loses its fraction, so 10.5 becomes 10, and the short texts "swiss" and
    // "bold" fall back to roman and regular.
    const std::vector<Row> rows = {
        {"_hldraw_", Attribs({}), 11, "", kBlack, FONT_FAMILY_ROMAN, FONT_STYLE_REGULAR},
        {"_tldraw_", Attribs({}), 11, "", kBlack, FONT_FAMILY_ROMAN, FONT_STYLE_REGULAR},
        {"_ldraw_", Attribs({}), 14, "", kBlack, FONT_FAMILY_ROMAN, FONT_STYLE_REGULAR},
        {"_hdraw_", Attribs({}), 14, "", kBlack, FONT_FAMILY_ROMAN, FONT_STYLE_REGULAR},
        {"_ldraw_", Attribs({{"fontsize", "10.5"}}), 10, "", kBlack, FONT_FAMILY_ROMAN, FONT_STYLE_REGULAR},
        {"_hldraw_", Attribs({{"fontsize", "20"}}), 11, "", kBlack, FONT_FAMILY_ROMAN, FONT_STYLE_REGULAR},
        {"_ldraw_", both, 20, "Helvetica", kRed, FONT_FAMILY_SWISS, FONT_STYLE_BOLD},
        {"_hldraw_", both, 9, "Courier", kBlue, FONT_FAMILY_MODERN, FONT_STYLE_ITALIC},
        {"_tldraw_", both, 9, "Courier", kBlue, FONT_FAMILY_MODERN, FONT_STYLE_ITALIC},
        {"_ldraw_", Attribs({{"_mfg_fontfamily", "swiss"}, {"_mfg_fontstyle", "bold"}}), 14, "", kBlack,
         FONT_FAMILY_ROMAN, FONT_STYLE_REGULAR},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.slotAttribute);
        DrawInfo info(nullptr, OBJECT_KIND_EDGE, 0);
        info.SetStyleFromAttribs(row.attribs, row.slotAttribute);
        const DrawStyle& style = info.GetStyle();
        EXPECT_EQ(style.fontSize, row.size);
        EXPECT_EQ(style.fontName, row.name);
        EXPECT_EQ(style.fontColor, row.color);
        EXPECT_EQ(style.fontFamily, row.family);
        EXPECT_EQ(style.fontStyle, row.style);
    }
}

// The second call gives an empty list, so red, width 3 and size 30 from the first must all vanish;
// attributes are not merged onto the slot's earlier style.
TEST(DrawStyle, SettingAgainStartsFromTheDefaults)
{
    DrawInfo info(nullptr, OBJECT_KIND_EDGE, 0);
    info.SetStyleFromAttribs(Attribs({{"color", "red"}, {"style", "bold"}, {"fontsize", "30"}}), "_draw_");
    info.SetStyleFromAttribs(Attribs({}), "_draw_");
    EXPECT_EQ(info.GetStyle().penColor, kBlack);
    EXPECT_EQ(info.GetStyle().penWidth, 1);
    EXPECT_EQ(info.GetStyle().fontSize, 14);
}

// Lookalikes such as col, colorscheme, fontnames and styles sit among the real names, so matching
// by prefix or stopping a search too early would give a wrong value here.
TEST(DrawStyle, EveryStyleAttributeIsFoundAmongOthers)
{
    const AttribList list = Attribs({{"_draw_", "e 1 1 1 1"},
                                     {"_mfg_fillstyle", "FILL_STYLE_VERT"},
                                     {"_mfg_fontfamily", "FONT_FAMILY_SCRIPT"},
                                     {"_mfg_fontstyle", "FONT_STYLE_ITALIC"},
                                     {"_mfg_id", "a"},
                                     {"_mfg_penstyle", "PEN_STYLE_DASH_DOT_DOT"},
                                     {"_mfg_penwidth", "6"},
                                     {"_mfg_uid", "3"},
                                     {"col", "x"},
                                     {"color", "navy"},
                                     {"colorscheme", "x11"},
                                     {"fillcolor", "0 1 1"},
                                     {"fixedsize", "true"},
                                     {"fontcolor", "#0000ff"},
                                     {"fontname", "Courier New"},
                                     {"fontnames", "ps"},
                                     {"fontsize", "16"},
                                     {"height", "0.5"},
                                     {"style", "dotted"},
                                     {"styles", "dashed"},
                                     {"width", "0.75"}});
    const DrawStyle style = StyleFromAttribs(list, "_ldraw_", OBJECT_KIND_NODE);
    EXPECT_EQ(style.penColor, MakeColor(0, 0, 128));
    EXPECT_EQ(style.penStyle, PEN_STYLE_DASH_DOT_DOT);
    EXPECT_EQ(style.penWidth, 6);
    EXPECT_EQ(style.fillColor, kRed);
    EXPECT_EQ(style.fillStyle, FILL_STYLE_VERT);
    EXPECT_EQ(style.fontFamily, FONT_FAMILY_SCRIPT);
    EXPECT_EQ(style.fontName, "Courier New");
    EXPECT_EQ(style.fontColor, kBlue);
    EXPECT_EQ(style.fontSize, 16);
    EXPECT_EQ(style.fontStyle, FONT_STYLE_ITALIC);

    AttribList dotted = Attribs({{"style", "dotted"}, {"styles", "dashed"}});
    EXPECT_EQ(StyleFromAttribs(dotted, "_draw_", OBJECT_KIND_EDGE).penStyle, PEN_STYLE_DOT);
    // With style gone the list still holds styles, which must not be taken in its place, so the
    // pen returns to solid.
    dotted.Erase("style");
    EXPECT_EQ(StyleFromAttribs(dotted, "_draw_", OBJECT_KIND_EDGE).penStyle, PEN_STYLE_SOLID);
}

// Texts must match to the last character: a trailing blank, another case or a missing underscore
// leads to the fallback. The fallbacks are solid for pens, clear for fills, roman for families and
// regular for font styles, the same values a new slot has.
TEST(DrawStyle, EnumerationTextsAreExactMemberNames)
{
    struct Row
    {
        int (*parse)(const char*);
        const char* text;
        // Plain numbers and not enumerators, so reordering an enumeration fails here.
        int value;
    };
    const Row rows[] = {
        {ParsePenStyle, "PEN_STYLE_SOLID", 0},
        {ParsePenStyle, "PEN_STYLE_DASH", 1},
        {ParsePenStyle, "PEN_STYLE_DOT", 2},
        {ParsePenStyle, "PEN_STYLE_DASH_DOT", 3},
        {ParsePenStyle, "PEN_STYLE_DASH_DOT_DOT", 4},
        {ParsePenStyle, "PEN_STYLE_NULL", 5},
        {ParsePenStyle, "PEN_STYLE_DASH ", 0},
        {ParsePenStyle, "", 0},
        {ParsePenStyle, nullptr, 0},
        {ParseFillStyle, "FILL_STYLE_SOLID", 0},
        {ParseFillStyle, "FILL_STYLE_CLEAR", 1},
        {ParseFillStyle, "FILL_STYLE_DIAG", 2},
        {ParseFillStyle, "FILL_STYLE_BACK_DIAG", 3},
        {ParseFillStyle, "FILL_STYLE_CROSS", 4},
        {ParseFillStyle, "FILL_STYLE_DIAG_CROSS", 5},
        {ParseFillStyle, "FILL_STYLE_HORZ", 6},
        {ParseFillStyle, "FILL_STYLE_VERT", 7},
        {ParseFillStyle, "fill_style_solid", 1},
        {ParseFillStyle, "", 1},
        {ParseFontFamily, "FONT_FAMILY_DECORATIVE", 0},
        {ParseFontFamily, "FONT_FAMILY_MODERN", 1},
        {ParseFontFamily, "FONT_FAMILY_ROMAN", 2},
        {ParseFontFamily, "FONT_FAMILY_SCRIPT", 3},
        {ParseFontFamily, "FONT_FAMILY_SWISS", 4},
        {ParseFontFamily, "FONT_FAMILY", 2},
        {ParseFontStyle, "FONT_STYLE_REGULAR", 0},
        {ParseFontStyle, "FONT_STYLE_BOLD", 1},
        {ParseFontStyle, "FONT_STYLE_ITALIC", 2},
        {ParseFontStyle, "FONT_STYLE_BOLD_ITALIC", 3},
        {ParseFontStyle, "FONT_STYLE_BOLDITALIC", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text ? row.text : "(null)");
        EXPECT_EQ(row.parse(row.text), row.value);
    }
}

} // namespace
} // namespace mfg
