/*
 * Checks ReduceXdot, which strips an xdot attribute down to its drawing operations with
 * whole-number operands. A table compares both the output and the return value for one input at a
 * time; further tests cover the origin shift, the coordinate limits, hollow shapes and appending.
 * Options travel in a dotlib::Reduction, and the result is added to a string the caller owns.
 */
#include "graph/dotlib/xdotreduce.h"

#include <gtest/gtest.h>

namespace
{

struct ReduceCase
{
    const char* name;
    const char* xdot;
    bool dropBackground;
    const char* reduced;
    // The expected return value: false when the reduction stopped at something it could not read.
    // The complete operations before that point are still expected in reduced.
    bool intact;
};

class Reduction : public testing::TestWithParam<ReduceCase>
{};

TEST_P(Reduction, KeepsOnlyTheDrawingWithIntegerOperands)
{
    const ReduceCase& c = GetParam();
    std::string out;
    // Qualified, because plain Reduction names the test fixture here.
    dotlib::Reduction how;
    how.dropBackground = c.dropBackground;
    EXPECT_EQ(dotlib::ReduceXdot(c.xdot, how, out), c.intact);
    EXPECT_EQ(out, c.reduced);
}

// A text runs by its count: the 16 bytes from pebble on reach through "E 1 2 3 4", so that ellipse
// is text and the e after it is the next operation. Written counts are of decoded bytes, so a\"
// goes in as 3 and comes out as 2, while say"hi gains a backslash and stays at 6. Halves go
// outwards: 0.5 becomes 1 and -1.5 becomes -2.
INSTANTIATE_TEST_SUITE_P(
    Operations, Reduction,
    testing::Values(
        ReduceCase{"PageBackgroundDropped", "c 9 -#fffffe00 C 7 -#ffffff P 4 0 0 0 207.45 100.41 207.45 100.41 0 ",
                   true, "", true},
        ReduceCase{"PolygonKeptOutsideTheRootGraph",
                   "c 9 -#fffffe00 C 7 -#ffffff P 4 0 0 0 207.45 100.41 207.45 100.41 0 ", false,
                   "P 4 0 0 0 207 100 207 100 0 ", true},
        ReduceCase{"OnlyAFirstPolygonIsBackground", "e 1 1 1 1 P 3 0 0 1 1 2 2 ", true, "e 1 1 1 1 P 3 0 0 1 1 2 2 ",
                   true},
        ReduceCase{"UnfilledPolygonIsNoBackground", "p 3 0 0 1 1 2 2 ", true, "p 3 0 0 1 1 2 2 ", true},
        ReduceCase{"EllipseRounded", "c 7 -#ff0000 e 50.2 176.34 50.51 31.23 ", false, "e 50 176 51 31 ", true},
        ReduceCase{"FilledEllipse", "C 9 -lightgrey E 27 18 27 18", false, "E 27 18 27 18 ", true},
        ReduceCase{"HalvesRoundAwayFromZero", "S 5 -solid S 6 -dashed L 2 0.5 -0.5 10.5 -1.5 ", false,
                   "L 2 1 -1 11 -2 ", true},
        ReduceCase{"LowerCasePolylineAndBezier", "l 2 0 0 1 1 b 4 0 0 1 1 2 2 3 3 B 4 0 0 1 1 2 2 3 3 ", false,
                   "l 2 0 0 1 1 b 4 0 0 1 1 2 2 3 3 B 4 0 0 1 1 2 2 3 3 ", true},
        ReduceCase{"FontDroppedTextKept", "F 8 7 -Courier c 7 -#000000 T 50.2 187.94 0 19.4 4 -Idle ", false,
                   "T 50 188 0 19 4 -Idle ", true},
        ReduceCase{"TextTakenByItsCount", "T 5 5 -1 40 16 -pebble E 1 2 3 4 e 1 1 1 1 ", false,
                   "T 5 5 -1 40 16 -pebble E 1 2 3 4 e 1 1 1 1 ", true},
        ReduceCase{"TextWithNumbersKeptByteForByte", "T 1 2 1 30 11 -Init: 0.125 ", false,
                   "T 1 2 1 30 11 -Init: 0.125 ", true},
        ReduceCase{"FontCharacteristicsToldApartFromText", "t 1 T 5 5 0 10 1 -t t 0 ", false, "T 5 5 0 10 1 -t ", true},
        ReduceCase{"ImageDropped", "I 1 2 3 4 9 -image.png E 1 1 1 1 ", false, "E 1 1 1 1 ", true},
        ReduceCase{"GradientColourDropped", "C 33 -[0 0 10 10 2 0 #ff0000 1 #0000ff] P 3 0 0 1 1 2 2 ", false,
                   "P 3 0 0 1 1 2 2 ", true},
        ReduceCase{"QuoteInTextGainsABackslashTheCountStays", "T 0 0 0 10 6 -say\"hi ", false,
                   "T 0 0 0 10 6 -say\\\"hi ", true},
        ReduceCase{"BackslashBeforeQuoteIsReadAsTheQuote", "T 0 0 0 10 3 -a\\\" E 1 1 1 1 ", false,
                   "T 0 0 0 10 2 -a\\\" E 1 1 1 1 ", true},
        ReduceCase{"TwoBackslashesAndAQuote", "T 0 0 0 10 3 -\\\\\" ", false, "T 0 0 0 10 3 -\\\\\\\" ", true},
        ReduceCase{"TrailingBackslashKeepsItsBlank", "T 0 0 0 10 2 -a\\", false, "T 0 0 0 10 2 -a\\ ", true},
        ReduceCase{"EmptyText", "T 0 0 0 0 0 - E 1 1 1 1 ", false, "T 0 0 0 0 0 - E 1 1 1 1 ", true},
        ReduceCase{"Empty", "", true, "", true},
        ReduceCase{"UnknownOperationStops", "E 1 2 3 4 Q 5 E 1 1 1 1", false, "E 1 2 3 4 ", false},
        ReduceCase{"CountPastTheEndStops", "E 1 2 3 4 T 1 2 0 3 40 -short", false, "E 1 2 3 4 ", false},
        ReduceCase{"BadNumberStops", "E 1 2 x 4", false, "", false},
        ReduceCase{"NumberGluedToTextStops", "E 1 2 3 4abc", false, "", false},
        ReduceCase{"TooFewPointsStops", "e 1 1 1 1 P 3 1 2", false, "e 1 1 1 1 ", false},
        ReduceCase{"NegativeCountStops", "P -1 1 2", false, "", false},
        ReduceCase{"MissingMinusStops", "c 3 #ff0 E 1 1 1 1", false, "", false},
        ReduceCase{"InfinityStops", "E inf 1 1 1", false, "", false}),
    [](const testing::TestParamInfo<ReduceCase>& info) { return std::string(info.param.name); });

TEST(Reduction, ShiftsEveryCoordinateByTheOriginButNoSize)
{
    std::string out;
    dotlib::Reduction how;
    how.origin = dotlib::Origin{10, 20};
    // Positions lose the origin: 15 - 10 = 5, and 20.6 - 20 rounds to 1. The ellipse's radii and
    // the text's width, all 5, stay as they are.
    ASSERT_TRUE(dotlib::ReduceXdot("E 15 25 5 5 T 10.4 20.6 0 5 1 -a L 2 10 20 11 21 ", how, out));
    EXPECT_EQ(out, "E 5 5 5 5 T 0 1 0 5 1 -a L 2 0 0 1 1 ");
}

TEST(Reduction, KeepsCoordinatesInsideTheDecodersRange)
{
    std::string out;
    // Values out of range are held at the 32-bit limit and do not count as a failure. The lower
    // limit is -2147483647, one above the smallest int, so both sides are symmetric.
    ASSERT_TRUE(dotlib::ReduceXdot("E 1e12 -1e12 1 1", {}, out));
    EXPECT_EQ(out, "E 2147483647 -2147483647 1 1 ");
}

TEST(Reduction, HollowTurnsFillsIntoOutlines)
{
    std::string out;
    dotlib::Reduction how;
    how.hollow = true;
    // P and E become p and e. B stays, since in xdot the capital B is already the unfilled curve
    // and b the filled one.
    ASSERT_TRUE(dotlib::ReduceXdot("C 7 -#ffff00 P 3 0 0 1 1 2 2 E 1 1 1 1 B 4 0 0 1 1 2 2 3 3 ", how, out));
    EXPECT_EQ(out, "p 3 0 0 1 1 2 2 e 1 1 1 1 B 4 0 0 1 1 2 2 3 3 ");
}

TEST(Reduction, AppendsToWhatIsThere)
{
    std::string out = "E 1 1 1 1 ";
    // The input lacks its closing blank but the output has one, so a further operation can be
    // appended directly.
    ASSERT_TRUE(dotlib::ReduceXdot("e 2 2 2 2", {}, out));
    EXPECT_EQ(out, "E 1 1 1 1 e 2 2 2 2 ");
}

} // namespace
