#include "graph/drawing/xdotdecoder.h"

#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawinfo.h"
#include "graph/model/attriblist.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace mfg
{
namespace
{

std::string Join(const std::vector<Point>& points)
{
    std::string out;
    for (const Point& p : points)
    {
        if (!out.empty())
            out += ", ";
        out += std::to_string(p.x) + " " + std::to_string(p.y);
    }
    return out;
}

// One line per command, so that a table row reads like the xdot it came from.
std::vector<std::string> Describe(const DrawInfo& info)
{
    std::vector<std::string> lines;
    for (int i = 0; i < info.GetCommandCount(); ++i)
    {
        const DrawCmd* cmd = info.GetCommand(i);
        // Smallest x and y come first, then the largest: centre 27 18 with radii 27 18 gives 0 0
        // 54 36.
        const int* b = cmd->GetBounds();
        switch (info.GetCommandType(i))
        {
        case DRAW_CMD_ELLIPSE:
        {
            const auto* e = dynamic_cast<const DrawCmdEllipse*>(cmd);
            lines.push_back("ellipse " + std::to_string(b[0]) + " " + std::to_string(b[1]) + " " +
                            std::to_string(b[2]) + " " + std::to_string(b[3]) +
                            (e && e->IsFilled() ? " filled" : " hollow"));
            break;
        }
        case DRAW_CMD_POLYGON:
        {
            const auto* p = dynamic_cast<const DrawCmdPolygon*>(cmd);
            lines.push_back(std::string("polygon ") + (p->IsFilled() ? "filled" : "hollow") + ": " +
                            Join(p->GetPoints()));
            break;
        }
        case DRAW_CMD_POLYLINE:
            lines.push_back("polyline: " + Join(dynamic_cast<const DrawCmdPolyline*>(cmd)->GetPoints()));
            break;
        // A bezier line does not say whether it is filled, so "b" and "B" read the same here.
        case DRAW_CMD_BEZIER:
            lines.push_back("bezier: " + Join(dynamic_cast<const DrawCmdBezier*>(cmd)->GetPoints()));
            break;
        case DRAW_CMD_TEXT:
        {
            const auto* t = dynamic_cast<const DrawCmdText*>(cmd);
            lines.push_back("text " + std::to_string(t->GetX()) + " " + std::to_string(t->GetY()) + " " +
                            std::to_string(t->GetJustification()) + " [" + t->GetText() + "]");
            break;
        }
        default:
            lines.push_back("unknown type " + std::to_string(info.GetCommandType(i)));
        }
    }
    return lines;
}

// Copies the four numbers out, because comparing the returned pointers would compare addresses.
std::array<int, 4> BoundsOf(const DrawInfo& info)
{
    const int* b = info.GetBounds();
    return {b[0], b[1], b[2], b[3]};
}

struct DecodeCase
{
    const char* name;
    std::string xdot;
    std::vector<std::string> commands;
    std::array<int, 4> bounds;
};

void ExpectDecodes(const std::vector<DecodeCase>& cases)
{
    for (const DecodeCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + ": \"" + c.xdot + "\"");
        DrawInfo info(nullptr, 0, 0);
        DecodeXdot(c.xdot, info);
        EXPECT_EQ(Describe(info), c.commands);
        EXPECT_EQ(BoundsOf(info), c.bounds);
        // A slot counts as empty by its commands and not by its box: with only a text in it the
        // box is still four zeros, yet IsBoundsEmpty must be false.
        EXPECT_EQ(info.IsBoundsEmpty(), c.commands.empty());
    }
}

// Case chooses filled or hollow for ellipses and polygons and makes no visible difference for the
// other operations. A text's count covers the bytes after the dash, blanks included, so a count of
// 2 takes "a " and leaves the next operation intact. Ellipse edges are clamped to int: 2147483647
// plus radius 2 stays 2147483647. A polygon without points has a box with its minimum at INT_MAX
// and its maximum at INT_MIN.
TEST(XdotDecoder, DrawingOperations)
{
    ExpectDecodes({
        {"empty", "", {}, {0, 0, 0, 0}},
        {"blanks only", "  \t\n ", {}, {0, 0, 0, 0}},
        {"hollow ellipse", "e 27 18 27 18", {"ellipse 0 0 54 36 hollow"}, {0, 0, 54, 36}},
        {"filled ellipse", "E 27 18 27 18", {"ellipse 0 0 54 36 filled"}, {0, 0, 54, 36}},
        {"filled polygon", "P 3 0 0 10 0 5 8", {"polygon filled: 0 0, 10 0, 5 8"}, {0, 0, 10, 8}},
        {"hollow polygon", "p 3 0 0 10 0 5 8", {"polygon hollow: 0 0, 10 0, 5 8"}, {0, 0, 10, 8}},
        {"polyline", "L 2 0 0 5 -5", {"polyline: 0 0, 5 -5"}, {0, -5, 5, 0}},
        {"lower-case polyline", "l 2 1 1 2 2", {"polyline: 1 1, 2 2"}, {1, 1, 2, 2}},
        {"bezier", "B 4 0 0 1 1 2 2 3 3", {"bezier: 0 0, 1 1, 2 2, 3 3"}, {0, 0, 3, 3}},
        {"filled bezier", "b 4 0 0 1 1 2 2 3 3", {"bezier: 0 0, 1 1, 2 2, 3 3"}, {0, 0, 3, 3}},
        {"centred text", "T 27 20 0 40 5 -Hello", {"text 27 20 0 [Hello]"}, {0, 0, 0, 0}},
        {"text keeps its blanks", "T 1 2 -1 40 11 -Hello World", {"text 1 2 -1 [Hello World]"}, {0, 0, 0, 0}},
        {"text may end in a blank",
         "T 1 2 1 40 2 -a  e 5 5 1 1",
         {"text 1 2 1 [a ]", "ellipse 4 4 6 6 hollow"},
         {4, 4, 6, 6}},
        {"lower-case text", "t 5 6 1 10 2 -ab", {"text 5 6 1 [ab]"}, {0, 0, 0, 0}},
        {"empty text", "T 5 6 0 0 0 - E 1 1 1 1", {"text 5 6 0 []", "ellipse 0 0 2 2 filled"}, {0, 0, 2, 2}},
        {"empty polygon keeps an inverted box", "P 0", {"polygon filled: "}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}},
        {"ellipse at the ends of the number range",
         "e 2147483647 -2147483648 2 -1",
         {"ellipse 2147483645 -2147483647 2147483647 -2147483648 hollow"},
         {2147483645, -2147483647, 2147483647, -2147483648}},
    });
}

// Boxes are joined: 5 5 15 15 with 20 20 30 30 gives 5 5 30 30. A box without extent is replaced
// and not joined, so the point at 3 3 does not pull the result to 3 3 15 15, and a text at 100 100
// does not stretch it.
TEST(XdotDecoder, SlotBoundsAreTheUnionOfTheCommands)
{
    ExpectDecodes({
        {"two shapes",
         "e 10 10 5 5 P 3 20 20 30 20 25 30",
         {"ellipse 5 5 15 15 hollow", "polygon filled: 20 20, 30 20, 25 30"},
         {5, 5, 30, 30}},
        {"an unmeasured text adds nothing",
         "T 0 0 0 10 1 -x e 10 10 5 5",
         {"text 0 0 0 [x]", "ellipse 5 5 15 15 hollow"},
         {5, 5, 15, 15}},
        {"nor after a shape",
         "e 10 10 5 5 T 100 100 0 10 1 -x",
         {"ellipse 5 5 15 15 hollow", "text 100 100 0 [x]"},
         {5, 5, 15, 15}},
        {"a point shape gives way",
         "e 3 3 0 0 e 10 10 5 5",
         {"ellipse 3 3 3 3 hollow", "ellipse 5 5 15 15 hollow"},
         {5, 5, 15, 15}},
        {"negative coordinates",
         "L 2 -10 -20 10 20 e 0 0 30 5",
         {"polyline: -10 -20, 10 20", "ellipse -30 -5 30 5 hollow"},
         {-30, -20, 30, 20}},
    });
}

// An operation is added only once all its operands are read, and nothing after a failed one is
// decoded: in the first row the last ellipse, though well formed, never appears. A text count may
// reach the end but not pass it, so "short" works with 5 and fails with 6, and a negative or huge
// point count yields nothing.
TEST(XdotDecoder, StopsAtTheFirstOperandItCannotReadKeepingWhatCameBefore)
{
    ExpectDecodes({
        {"letter for a number", "e 1 1 1 1 E x 2 3 4 e 5 5 5 5", {"ellipse 0 0 2 2 hollow"}, {0, 0, 2, 2}},
        {"number glued to letters", "e 12abc 1 1 1", {}, {0, 0, 0, 0}},
        {"operands run out", "e 1 1 1 1 E 1 2 3", {"ellipse 0 0 2 2 hollow"}, {0, 0, 2, 2}},
        {"too few points", "P 3 0 0 10 0 e 1 1 1 1", {}, {0, 0, 0, 0}},
        {"negative point count", "P -1 e 1 1 1 1", {}, {0, 0, 0, 0}},
        {"huge point count", "B 2000000000 1 2 3 4", {}, {0, 0, 0, 0}},
        {"number out of range", "e 1 1 1 1 e 99999999999 0 1 1", {"ellipse 0 0 2 2 hollow"}, {0, 0, 2, 2}},
        {"sign without digits", "e - 1 1 1", {}, {0, 0, 0, 0}},
        {"text count past the end", "e 1 1 1 1 T 0 0 0 10 20 -short", {"ellipse 0 0 2 2 hollow"}, {0, 0, 2, 2}},
        {"text count one past the end", "T 0 0 0 10 6 -short", {}, {0, 0, 0, 0}},
        {"text count exactly to the end", "T 0 0 0 10 5 -short", {"text 0 0 0 [short]"}, {0, 0, 0, 0}},
        {"negative text count", "T 0 0 0 10 -1 -x e 1 1 1 1", {}, {0, 0, 0, 0}},
        {"text without its dash", "T 0 0 0 10 3", {}, {0, 0, 0, 0}},
    });
}

// Skipping must take the counted text as a block. Otherwise the T in the 11 bytes of "Times-Roman"
// or the e in "#fffffe00" could be taken for an operation. A count past the end stops decoding
// even in a skipped operation, so the ellipse after "c 99" is lost.
TEST(XdotDecoder, PassesOverOtherOperationsAndTheirOperands)
{
    ExpectDecodes({
        {"unknown letters", "X Q e 1 1 1 1", {"ellipse 0 0 2 2 hollow"}, {0, 0, 2, 2}},
        {"colours whose digits look like operations",
         "c 9 -#fffffe00 C 7 -#ffffff P 4 0 0 0 123 872 123 872 0",
         {"polygon filled: 0 0, 0 123, 872 123, 872 0"},
         {0, 0, 872, 123}},
        {"font whose name holds a T",
         "F 14 11 -Times-Roman c 7 -#000000 T 27 101 0 24 2 -ab",
         {"text 27 101 0 [ab]"},
         {0, 0, 0, 0}},
        {"style", "S 6 -dashed e 1 1 1 1", {"ellipse 0 0 2 2 hollow"}, {0, 0, 2, 2}},
        {"image", "I 0 0 10 10 8 -Easy.png e 1 1 1 1", {"ellipse 0 0 2 2 hollow"}, {0, 0, 2, 2}},
        {"colour with its count past the end",
         "e 1 1 1 1 c 99 -#000000 e 5 5 1 1",
         {"ellipse 0 0 2 2 hollow"},
         {0, 0, 2, 2}},
    });
}

TEST(XdotDecoder, ReadsTheLayoutsOwnOutput)
{
    // As Graphviz writes it: fractional coordinates, and a quote in a label
    // written as backslash-quote in the DOT value but counted as one byte.
    ExpectDecodes({
        {"rounded ellipse", "c 7 -#000000 e 27.5 18.4 27 18 ", {"ellipse 1 0 55 36 hollow"}, {1, 0, 55, 36}},
        {"arrowhead",
         "S 5 -solid c 7 -#ff0000 C 7 -#ff0000 P 3 30.5 46.18 27 36.18 23.5 46.18 ",
         {"polygon filled: 31 46, 27 36, 24 46"},
         {24, 36, 31, 46}},
        {"quoted label",
         "F 14 11 -Times-Roman c 7 -#000000 T 27 101.3 0 24 3 -x\\\"y ",
         {"text 27 101 0 [x\"y]"},
         {0, 0, 0, 0}},
        {"backslash alone stays", "T 27 14.3 0 23 3 -p\\q ", {"text 27 14 0 [p\\q]"}, {0, 0, 0, 0}},
        {"quote as the last byte",
         "T 1 2 0 9 2 -x\\\" e 5 5 1 1",
         {"text 1 2 0 [x\"]", "ellipse 4 4 6 6 hollow"},
         {4, 4, 6, 6}},
        {"quote in a font name passed over", "F 14 3 -a\\\"b T 1 2 0 9 1 -z", {"text 1 2 0 [z]"}, {0, 0, 0, 0}},
        {"edge spline",
         "c 7 -#ff0000 B 4 27 86.8 27 75.16 27 59.55 27 46.24 ",
         {"bezier: 27 87, 27 75, 27 60, 27 46"},
         {27, 46, 27, 87}},
        {"negative halves round away from zero", "e -2.5 0 1 1", {"ellipse -4 -1 -2 1 hollow"}, {-4, -1, -2, 1}},
    });
}

// The second call clears neither the commands nor the box, so 0 0 2 2 and 9 9 11 11 join to 0 0 11
// 11.
TEST(XdotDecoder, AppendsToWhatTheSlotHolds)
{
    DrawInfo info(nullptr, 0, 0);
    DecodeXdot("e 1 1 1 1", info);
    DecodeXdot("e 10 10 1 1", info);
    EXPECT_EQ(Describe(info), (std::vector<std::string>{"ellipse 0 0 2 2 hollow", "ellipse 9 9 11 11 hollow"}));
    EXPECT_EQ(BoundsOf(info), (std::array<int, 4>{0, 0, 11, 11}));
}

TEST(XdotDecoder, LoadReadsTheAttributeWithoutCreatingIt)
{
    AttribList attribs;
    attribs["_draw_"] = "e 27 18 27 18";
    DrawInfo shape(nullptr, 0, 0);
    shape.Load(attribs, "_draw_");
    EXPECT_EQ(Describe(shape), (std::vector<std::string>{"ellipse 0 0 54 36 hollow"}));

    DrawInfo label(nullptr, 0, 1);
    // A missing attribute has to act like an empty text. Looking it up through the index operator,
    // which added _draw_ above, could leave an empty _ldraw_ behind, and the last check rules that
    // out.
    label.Load(attribs, "_ldraw_");
    EXPECT_EQ(label.GetCommandCount(), 0);
    EXPECT_TRUE(label.IsBoundsEmpty());
    EXPECT_FALSE(attribs.Has("_ldraw_"));
}

} // namespace
} // namespace mfg
