/*
 * Checks how colour text becomes a packed ColorValue from three kinds of input: hex fields after a
 * number sign, hue-saturation-value triples, and names. The first tests are tables of text and
 * expected value that ExpectColors feeds to ParseColor; the later ones call LookupColorName
 * directly and walk the table returned by ColorNames. Text that fits no form is expected to give
 * 0. Black is 0 as well, so an expected 0 cannot tell an unknown name from black, and tests that
 * need to prove a name exists compare against nonzero colours.
 */
#include "graph/drawing/color.h"
#include "graph/drawing/colornames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace mfg
{
namespace
{

// One row of a table: the input and the packed value it must give. MakeColor with three arguments
// leaves the alpha byte 0, so red is plain 255.
struct ColorCase
{
    const char* text;
    ColorValue expected;
};

// Expectations here are not fatal, so one wrong row does not hide the rows after it. The text must
// not be null because it is joined to a std::string for the trace; null input is therefore checked
// outside the tables.
void ExpectColors(const std::vector<ColorCase>& cases)
{
    for (const ColorCase& c : cases)
    {
        SCOPED_TRACE(std::string("text: \"") + c.text + "\"");
        EXPECT_EQ(ParseColor(c.text), c.expected);
    }
}

// Fields are read two digits at a time as red, green, blue and alpha, then packed from the low
// byte up. For 12345678 that gives red 0x12, green 0x34, blue 0x56 and alpha 0x78, hence
// 0x78563412.
TEST(ParseColor, HexadecimalFieldsPutRedLowAndAlphaHigh)
{
    ExpectColors({
        {"#ff0000", 255},
        {"#00ff00", 0x00FF00},
        {"#0000ff", 0xFF0000},
        {"#00ff0080", 0x8000FF00},
        {"#12345678", 0x78563412},
        {"#FFfFfF", 0xFFFFFF},
        {"#fffff", MakeColor(255, 255, 15)},        // the third field has one digit
        {"#ff0000ff00", MakeColor(255, 0, 0, 255)}, // a fifth field is ignored
        {"#ff0000zz", 255},                         // trailing text is ignored
    });
}

// Three digits are not a short form of six: fff splits into the fields ff and f, one too few, and
// no colour has that name. A blank ends the fields too, so spaced pairs do not count as three.
TEST(ParseColor, FewerThanThreeHexFieldsFallBackToTheNameTable)
{
    ExpectColors({
        {"#fff", 0},
        {"#ff00", 0},
        {"#", 0},
        {"#gg0000", 0},
        {"#ff 00 00", 0},
    });
}

// The hue is scaled to six sectors and the channels are cut, not rounded, to whole numbers. For
// 0.1 1 1 the hue lands at 0.6 of sector 0, so green is 0.6 * 255 = 153; for 0.75 1 1 it lands at
// 4.5, so red is 127.5, stored as 127.
TEST(ParseColor, HueSaturationValueTriples)
{
    ExpectColors({
        {"0 0 1", MakeColor(255, 255, 255)},
        {"0 1 1", MakeColor(255, 0, 0)},
        {"0.5 1 1", MakeColor(0, 255, 255)},
        {"2 -1 0.5", MakeColor(127, 127, 127)}, // clamped to 1, 0, 0.5
        {"1 1 1", MakeColor(255, 0, 0)},        // a hue of 1 is a hue of 0
        {"0 0 0", MakeColor(0, 0, 0)},
        {"0.3333333 1 1", MakeColor(0, 255, 0)},
        {"0.6666667 1 1", MakeColor(0, 0, 255)},
        {"0.1 1 1", MakeColor(255, 153, 0)},
        {"0.75 1 1", MakeColor(127, 0, 255)},
        {"0.5 0.5 1", MakeColor(127, 255, 255)},
        {"  0.5\t1  1", MakeColor(0, 255, 255)}, // blanks of any width
        {"+0.5 +1 +1", MakeColor(0, 255, 255)},
        {"nan 1 1", MakeColor(255, 0, 0)}, // an unreadable hue is 0, never undefined
        {"inf -inf 1", MakeColor(255, 255, 255)},
        {"1e0 1e0 1e0", MakeColor(255, 0, 0)},
    });
}

// With only two readable numbers the text is treated as a name, and none of these names exists.
TEST(ParseColor, IncompleteTriplesAreLookedUpAsNames)
{
    ExpectColors({
        {"0 1", 0},
        {"0.5", 0},
        {"1 1 x", 0},
        {"", 0},
    });
}

// The name is reduced to lower-case letters and digits before the lookup, so Light Grey,
// light_grey and LIGHT-GRAY meet at one or the other spelling of the same colour. The match is on
// the whole name: redd does not fall back to red.
TEST(ParseColor, NamesIgnoreCaseBlanksAndPunctuation)
{
    ExpectColors({
        {"red", 255},
        {"Red", 255},
        {"RED", 255},
        {"redd", 0},
        {"transparent", MakeColor(255, 255, 255)},
        {"Light Grey", MakeColor(211, 211, 211)},
        {"light_grey", MakeColor(211, 211, 211)},
        {"LIGHT-GRAY", MakeColor(211, 211, 211)},
        {"Dark Slate Gray 4", MakeColor(82, 139, 139)},
        {"Dark Slate Grey 4", 0}, // only the unnumbered compound greys have both spellings
        {"-", 0},
        {"\xE9red", 255}, // bytes that are not ASCII letters or digits are dropped too
    });
    // Null must give 0 through both entry points.
    EXPECT_EQ(ParseColor(nullptr), 0u);
    EXPECT_EQ(LookupColorName(nullptr), 0u);
}

// Pins rows whose values are easy to get wrong when editing the table. Plain cyan is 0, 255, 252
// and plain gold 255, 210, 0, while the next test expects cyan1 and gold1 to differ from them, so
// a plain name must not be merged with its numbered variant. Each row goes through both functions,
// which must agree.
TEST(LookupColorName, TellingRows)
{
    struct Row
    {
        const char* name;
        unsigned red, green, blue;
    };
    const Row rows[] = {
        {"black", 0, 0, 0},        {"white", 255, 255, 255},     {"transparent", 255, 255, 255},
        {"red", 255, 0, 0},        {"green", 0, 255, 0},         {"blue", 0, 0, 255},
        {"navy", 0, 0, 128},       {"lightgrey", 211, 211, 211}, {"lightgray", 211, 211, 211},
        {"grey", 192, 192, 192},   {"gray", 192, 192, 192},      {"grey50", 127, 127, 127},
        {"gray50", 127, 127, 127}, {"aliceblue", 240, 248, 255}, {"tan", 210, 179, 140},
        {"yellow", 255, 252, 0},   {"yellow1", 255, 252, 0},     {"yellow2", 238, 235, 0},
        {"cyan", 0, 255, 252},     {"gold", 255, 210, 0},        {"orange", 255, 162, 0},
        {"purple", 159, 31, 240},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LookupColorName(row.name), MakeColor(row.red, row.green, row.blue));
        EXPECT_EQ(ParseColor(row.name), MakeColor(row.red, row.green, row.blue));
    }
}

TEST(LookupColorName, PublishedValuesOfOtherNames)
{
    const ColorCase cases[] = {
        {"crimson", MakeColor(220, 20, 60)},         {"indigo", MakeColor(75, 0, 130)},
        {"cyan1", MakeColor(0, 255, 255)},           {"gold1", MakeColor(255, 215, 0)},
        {"yellow3", MakeColor(205, 205, 0)},         {"yellowgreen", MakeColor(154, 205, 50)},
        {"antiquewhite4", MakeColor(139, 131, 120)}, {"gray0", 0},
        {"grey100", MakeColor(255, 255, 255)},       {"gray1", MakeColor(3, 3, 3)},
        {"maroon", MakeColor(176, 48, 96)},          {"navyblue", MakeColor(0, 0, 128)},
    };
    for (const ColorCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LookupColorName(c.text), c.expected);
    }
}

// Comparing neighbours with a strict less-than proves order and uniqueness together; the set is
// kept for the membership checks at the end. Each entry must also be found by its own name with
// its own components.
TEST(ColorNames, HoldsTheSixHundredAndFiftyThreeNamesSortedAndUnique)
{
    const auto names = ColorNames();
    // This check is fatal, so front and back below are never called on an empty table.
    ASSERT_EQ(names.size(), 653u);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const std::string name(names[i].name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen.insert(name).second);
        if (i > 0)
        {
            EXPECT_LT(names[i - 1].name, names[i].name);
        }
        for (char c : name)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        EXPECT_EQ(LookupColorName(name.c_str()), MakeColor(names[i].red, names[i].green, names[i].blue));
    }
    EXPECT_EQ(names.front().name, "aliceblue");
    EXPECT_EQ(names.back().name, "yellowgreen");
    for (const char* extra : {"crimson", "indigo", "transparent"})
        EXPECT_TRUE(seen.count(extra)) << extra;
}

// Covers the 101 numbered greys in both spellings, then the five compound greys that have both.
TEST(ColorNames, GreysRunFromZeroToAHundredInBothSpellings)
{
    for (int i = 0; i <= 100; ++i)
    {
        const std::string gray = "gray" + std::to_string(i);
        const std::string grey = "grey" + std::to_string(i);
        SCOPED_TRACE(gray);
        const ColorValue value = LookupColorName(gray.c_str());
        EXPECT_EQ(LookupColorName(grey.c_str()), value);
        EXPECT_EQ(RedOf(value), GreenOf(value));
        EXPECT_EQ(GreenOf(value), BlueOf(value));
        // gray0 is black and so equals the not-found value; only from 1 upwards does a nonzero
        // result prove that the name exists.
        if (i > 0)
        {
            EXPECT_NE(value, 0u);
        }
    }
    EXPECT_EQ(LookupColorName("gray101"), 0u);
    for (const char* base : {"darkslate", "dim", "light", "lightslate", "slate"})
    {
        SCOPED_TRACE(base);
        const std::string gray = std::string(base) + "gray";
        const std::string grey = std::string(base) + "grey";
        EXPECT_NE(LookupColorName(gray.c_str()), 0u);
        EXPECT_EQ(LookupColorName(gray.c_str()), LookupColorName(grey.c_str()));
    }
}

// None of these variants is black, so nonzero means present, and the name ending in 5 shows that
// the series stops at 4.
TEST(ColorNames, NumberedVariantsRunFromOneToFour)
{
    for (const char* base : {"antiquewhite", "red", "yellow", "thistle", "slategray"})
    {
        for (int i = 1; i <= 4; ++i)
        {
            const std::string name = base + std::to_string(i);
            EXPECT_TRUE(LookupColorName(name.c_str()) != 0u) << name;
        }
        EXPECT_EQ(LookupColorName((base + std::string("5")).c_str()), 0u) << base;
    }
}

} // namespace
} // namespace mfg
