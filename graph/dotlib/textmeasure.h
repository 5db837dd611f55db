#pragma once

#include <string>
#include <string_view>

namespace dotlib
{

// The font a text of the graph is set in, as the layout knows it.
struct TextFont
{
    // The "fontname" as the graph gives it; empty where the graph names none.
    std::string name;
    // The "fontsize" in points.
    double size = 14.0;
    // Bold and italic parts of HTML-like labels.
    bool bold = false;
    bool italic = false;
};

// The room one line of text takes, in layout units (points).
struct TextBox
{
    double width = 0.0;
    // From the descent line to the ascent line.
    double height = 0.0;
    // The baseline's distance from the top of the line.
    double ascent = 0.0;
};

// Measures texts for the layout the way they will be painted, so that the
// layout makes each text exactly the room its painting takes.
class TextMeasure
{
public:
    virtual ~TextMeasure() = default;
    virtual TextBox Measure(const TextFont& font, std::string_view text) const = 0;
};

} // namespace dotlib
