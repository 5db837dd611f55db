#pragma once

#include "graph/dotlib/textmeasure.h"

// Measures the layout's texts as the graph drawer paints them: in the face
// the drawer resolves the font name to, at the pixel size it paints the font
// size at, one layout unit to the pixel.
class CDrawnTextMeasure : public dotlib::TextMeasure
{
public:
    dotlib::TextBox Measure(const dotlib::TextFont& font, std::string_view text) const override;

    // The one measure of the process; it holds nothing of its own.
    static const CDrawnTextMeasure& Instance();
};
