#include "app/pipeline/drawntextmeasure.h"

#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawstyle.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

struct Case
{
    const char* name;
    double size;
    bool bold;
    bool italic;
    const char* text;
};

// Texts that share a text but not a font, and fonts that share all but one
// part, each after the other, so that a measure kept for one can only be
// given for another where they would be measured the same.
const std::vector<Case> kCases{
    {"Courier", 8, false, false, "Init: 0.000"},  {"Courier", 16, false, false, "Init: 0.000"},
    {"Times", 8, false, false, "Init: 0.000"},    {"", 8, false, false, "Init: 0.000"},
    {"Helvetica", 14, false, false, "Wave Tea"},  {"Helvetica", 14, true, false, "Wave Tea"},
    {"Helvetica", 14, false, true, "Wave Tea"},   {"Helvetica", 14, true, true, "Wave Tea"},
    {"Helvetica", 14, false, false, "Wave Tea!"}, {"Helvetica", 14.5, false, false, "Wave Tea"},
    {"Helvetica", 14, false, false, ""},          {"Courier", 8, false, false, "Z\xc3\xbcrich \xce\xb1\xce\xb2"},
};

// What the drawer measures for the text of a case, as the layout gets it.
dotlib::TextBox Drawn(const Case& c)
{
    mfg::DrawStyle style;
    style.fontName = c.name;
    style.fontSize = static_cast<int>(c.size);
    style.fontStyle = c.bold && c.italic ? mfg::FONT_STYLE_BOLD_ITALIC
                      : c.bold           ? mfg::FONT_STYLE_BOLD
                      : c.italic         ? mfg::FONT_STYLE_ITALIC
                                         : mfg::FONT_STYLE_REGULAR;
    const mfg::GraphDrawer::TextExtent extent = mfg::GraphDrawer::MeasureText(style, c.text);
    return dotlib::TextBox{static_cast<double>(extent.width), static_cast<double>(extent.height),
                           static_cast<double>(extent.ascent)};
}

dotlib::TextBox Measured(const Case& c)
{
    dotlib::TextFont font;
    font.name = c.name;
    font.size = c.size;
    font.bold = c.bold;
    font.italic = c.italic;
    return CDrawnTextMeasure::Instance().Measure(font, c.text);
}

void ExpectSame(const dotlib::TextBox& measured, const dotlib::TextBox& drawn, const Case& c, const char* when)
{
    EXPECT_EQ(measured.width, drawn.width) << when << ": " << c.name << " " << c.size << " " << c.text;
    EXPECT_EQ(measured.height, drawn.height) << when << ": " << c.name << " " << c.size << " " << c.text;
    EXPECT_EQ(measured.ascent, drawn.ascent) << when << ": " << c.name << " " << c.size << " " << c.text;
}

} // namespace

// Measured again, on this thread or a layout's own, a text keeps the room
// the drawer gives it in its own font, and no other font's.
TEST(DrawnTextMeasure, EveryMeasureOfATextIsTheDrawersInItsOwnFont)
{
    // The cases must differ where they are meant to, or the test shows nothing.
    ASSERT_NE(Drawn(kCases[0]).width, Drawn(kCases[1]).width);
    ASSERT_NE(Drawn(kCases[4]).width, Drawn(kCases[8]).width);
    for (const char* when : {"first", "again"})
        for (const Case& c : kCases)
            ExpectSame(Measured(c), Drawn(c), c, when);
    std::vector<dotlib::TextBox> elsewhere;
    std::thread layout([&elsewhere] {
        for (auto c = kCases.rbegin(); c != kCases.rend(); ++c)
            elsewhere.push_back(Measured(*c));
    });
    layout.join();
    for (std::size_t i = 0; i < kCases.size(); ++i)
        ExpectSame(elsewhere[kCases.size() - 1 - i], Drawn(kCases[i]), kCases[i], "on another thread");
}
