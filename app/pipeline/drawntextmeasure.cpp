#include "app/pipeline/drawntextmeasure.h"

#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawstyle.h"

#include <string>

dotlib::TextBox CDrawnTextMeasure::Measure(const dotlib::TextFont& font, std::string_view text) const
{
    // The style the graph reader will give the text's slot: the size cut to
    // whole points, as the reader reads it.
    mfg::DrawStyle style;
    style.fontName = font.name;
    style.fontSize = static_cast<int>(font.size);
    if (font.bold && font.italic)
        style.fontStyle = mfg::FONT_STYLE_BOLD_ITALIC;
    else if (font.bold)
        style.fontStyle = mfg::FONT_STYLE_BOLD;
    else if (font.italic)
        style.fontStyle = mfg::FONT_STYLE_ITALIC;
    const mfg::GraphDrawer::TextExtent extent = mfg::GraphDrawer::MeasureText(style, std::string(text));
    return dotlib::TextBox{static_cast<double>(extent.width), static_cast<double>(extent.height),
                           static_cast<double>(extent.ascent)};
}

const CDrawnTextMeasure& CDrawnTextMeasure::Instance()
{
    static const CDrawnTextMeasure measure;
    return measure;
}
