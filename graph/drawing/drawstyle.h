#pragma once

#include <array>
#include <string>
#include <string_view>

#include "graph/drawing/color.h"

namespace mfg
{

class AttribList;

// The drawer's own pen, fill and font options, selected by the "_mfg_" style
// attributes through their upper-case names.
enum PenStyle : int
{
    PEN_STYLE_SOLID = 0,
    PEN_STYLE_DASH = 1,
    PEN_STYLE_DOT = 2,
    PEN_STYLE_DASH_DOT = 3,
    PEN_STYLE_DASH_DOT_DOT = 4,
    PEN_STYLE_NULL = 5,
};

enum FillStyle : int
{
    FILL_STYLE_SOLID = 0,
    FILL_STYLE_CLEAR = 1,
    FILL_STYLE_DIAG = 2,
    FILL_STYLE_BACK_DIAG = 3,
    FILL_STYLE_CROSS = 4,
    FILL_STYLE_DIAG_CROSS = 5,
    FILL_STYLE_HORZ = 6,
    FILL_STYLE_VERT = 7,
};

enum FontFamily : int
{
    FONT_FAMILY_DECORATIVE = 0,
    FONT_FAMILY_MODERN = 1,
    FONT_FAMILY_ROMAN = 2,
    FONT_FAMILY_SCRIPT = 3,
    FONT_FAMILY_SWISS = 4,
};

enum FontStyle : int
{
    FONT_STYLE_REGULAR = 0,
    FONT_STYLE_BOLD = 1,
    FONT_STYLE_ITALIC = 2,
    FONT_STYLE_BOLD_ITALIC = 3,
};

// Exact, case-sensitive member names; any other text gives the member a
// slot has when nothing is said (solid pen, clear fill, roman, regular).
int ParsePenStyle(const char* text);
int ParseFillStyle(const char* text);
int ParseFontFamily(const char* text);
int ParseFontStyle(const char* text);

// The pen, fill and font with which every command of one slot is painted.
struct DrawStyle
{
    ColorValue penColor = MakeColor(0, 0, 0);
    int penStyle = PEN_STYLE_SOLID;
    int penWidth = 1;
    ColorValue fillColor = MakeColor(255, 255, 255);
    int fillStyle = FILL_STYLE_CLEAR;
    int fontFamily = FONT_FAMILY_ROMAN;
    std::string fontName;
    ColorValue fontColor = MakeColor(0, 0, 0);
    int fontSize = 14;
    int fontStyle = FONT_STYLE_REGULAR;

    friend bool operator==(const DrawStyle&, const DrawStyle&) = default;
};

// The attributes of one object that decide its slots' styles, found in one
// pass over its attribute list, so that the slots of an object share the
// look-ups.
class StyleAttribs
{
public:
    explicit StyleAttribs(const AttribList& list);

    // The style of a slot of an object of kind `ownerKind`; `endLabel` for an
    // edge's head or tail label, which has font attributes of its own.
    DrawStyle StyleOf(bool endLabel, int ownerKind) const;

    enum Name : int
    {
        MFG_FILLSTYLE,
        MFG_FONTFAMILY,
        MFG_FONTSTYLE,
        MFG_LABELFONTFAMILY,
        MFG_LABELFONTSTYLE,
        MFG_PENSTYLE,
        MFG_PENWIDTH,
        COLOR,
        FILLCOLOR,
        FONTCOLOR,
        FONTNAME,
        FONTSIZE,
        LABELFONTCOLOR,
        LABELFONTNAME,
        LABELFONTSIZE,
        STYLE,
        NAME_COUNT
    };

private:
    const std::string* Find(Name name) const { return mValues[name]; }

    std::array<const std::string*, NAME_COUNT> mValues{};
};

// True for the slots of an edge's head and tail labels.
bool IsEndLabelAttribute(std::string_view attribute);

// The style of the slot filled from xdot attribute `attribute` of an object
// of kind `ownerKind` whose own attributes are `list`.
DrawStyle StyleFromAttribs(const AttribList& list, std::string_view attribute, int ownerKind);

} // namespace mfg
