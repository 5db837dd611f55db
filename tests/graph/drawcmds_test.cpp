#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawinfo.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mfg
{
namespace
{

// Copies the four numbers, in the order minimum x, minimum y, maximum x, maximum y, because
// comparing the returned pointers would compare addresses. The copy is also made while a temporary
// command passed in by a test is still alive.
std::array<int, 4> BoundsOf(const DrawCmd& cmd)
{
    const int* b = cmd.GetBounds();
    return {b[0], b[1], b[2], b[3]};
}

// A point, the tolerance it is tested with, and whether it must hit.
struct HitCase
{
    Point p;
    int tolerance;
    bool hit;
};

void ExpectHits(const DrawCmd& cmd, const std::vector<HitCase>& cases)
{
    for (const HitCase& c : cases)
    {
        SCOPED_TRACE("point " + std::to_string(c.p.x) + " " + std::to_string(c.p.y) + " tolerance " +
                     std::to_string(c.tolerance));
        EXPECT_EQ(cmd.HitTest(c.p, c.tolerance), c.hit);
    }
}

// The minimum and maximum are taken per axis over the points: x runs over 5, -2, 4 and y over -3,
// 7, 4, giving -2, -3, 5, 7. A Bezier curve uses its control points for this, not the curve
// itself.
TEST(DrawCmd, PointCommandsComputeTheirBoundsOnce)
{
    const std::vector<Point> points = {{5, -3}, {-2, 7}, {4, 4}};
    EXPECT_EQ(BoundsOf(DrawCmdPolygon(points, true)), (std::array<int, 4>{-2, -3, 5, 7}));
    EXPECT_EQ(BoundsOf(DrawCmdPolyline(points)), (std::array<int, 4>{-2, -3, 5, 7}));
    EXPECT_EQ(BoundsOf(DrawCmdBezier(points)), (std::array<int, 4>{-2, -3, 5, 7}));
    // Without points the bounds stay inverted, minimum above maximum. Merging such a box by
    // minimum and maximum leaves the other box unchanged.
    EXPECT_EQ(BoundsOf(DrawCmdPolyline({})), (std::array<int, 4>{INT_MAX, INT_MAX, INT_MIN, INT_MIN}));
    EXPECT_EQ(BoundsOf(DrawCmdEllipse(1, 2, 3, 4, false)), (std::array<int, 4>{1, 2, 3, 4}));
}

// The position and the extent are separate: setting the extent must leave x, y and the
// justification as they were built.
TEST(DrawCmd, TextIsUnmeasuredUntilTheDrawerGivesItsExtent)
{
    DrawCmdText text(100, 50, "Hello", DrawCmdText::JUSTIFY_CENTER);
    EXPECT_FALSE(text.IsMeasured());
    EXPECT_EQ(BoundsOf(text), (std::array<int, 4>{0, 0, 0, 0}));
    text.SetExtent(80, 46, 121, 63);
    EXPECT_TRUE(text.IsMeasured());
    EXPECT_EQ(BoundsOf(text), (std::array<int, 4>{80, 46, 121, 63}));
    EXPECT_EQ(text.GetText(), "Hello");
    EXPECT_EQ(text.GetX(), 100);
    EXPECT_EQ(text.GetY(), 50);
    EXPECT_EQ(text.GetJustification(), 0);
}

// Each copy is made through the base class and cast back, which proves that the concrete type
// survives as well as the fields.
TEST(DrawCmd, CloneIsADeepCopyOfEveryField)
{
    DrawCmdText text(1, 2, "label", 1);
    text.SetExtent(1, 2, 30, 12);
    const std::unique_ptr<DrawCmd> textCopy = text.CloneOwned();
    const auto* t = dynamic_cast<const DrawCmdText*>(textCopy.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetText(), "label");
    EXPECT_EQ(t->GetJustification(), 1);
    EXPECT_TRUE(t->IsMeasured());
    EXPECT_EQ(BoundsOf(*t), (std::array<int, 4>{1, 2, 30, 12}));

    const DrawCmdPolygon polygon({{0, 0}, {10, 0}, {5, 8}}, false);
    const std::unique_ptr<DrawCmd> polygonCopy = polygon.CloneOwned();
    const auto* p = dynamic_cast<const DrawCmdPolygon*>(polygonCopy.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPoints(), polygon.GetPoints());
    // Equal points at different addresses: the clone owns its own storage.
    EXPECT_NE(p->GetPoints().data(), polygon.GetPoints().data());
    EXPECT_FALSE(p->IsFilled());

    // The source is a temporary that is gone after this statement, so the checks below also show
    // that the clone does not depend on it.
    const std::unique_ptr<DrawCmd> ellipseCopy = DrawCmdEllipse(0, 0, 54, 36, true).CloneOwned();
    const auto* e = dynamic_cast<const DrawCmdEllipse*>(ellipseCopy.get());
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsFilled());
    EXPECT_EQ(BoundsOf(*e), (std::array<int, 4>{0, 0, 54, 36}));

    const std::unique_ptr<DrawCmd> lineCopy = DrawCmdPolyline({{1, 1}, {2, 2}}).CloneOwned();
    // A cast to a reference throws on the wrong type, which fails the test, so no null check is
    // needed here.
    EXPECT_EQ(dynamic_cast<const DrawCmdPolyline&>(*lineCopy).GetPoints(), (std::vector<Point>{{1, 1}, {2, 2}}));
    const std::unique_ptr<DrawCmd> curveCopy = DrawCmdBezier({{1, 1}, {2, 2}, {3, 3}, {4, 4}}).CloneOwned();
    EXPECT_EQ(dynamic_cast<const DrawCmdBezier&>(*curveCopy).GetPoints().size(), 4u);
}

// The tolerance is added to both half axes. Here they are 27 and 18 around the centre 27, 18: the
// point 27, 40 lies 22 above the centre and hits with 18 + 4 = 22, while 27, 41 lies 23 above and
// misses. The corner of the bounds misses because it is outside the curve. The flag for filling is
// false, yet the inside hits.
TEST(DrawCmd, EllipseHitsInsideItsOutlineEnlargedByTheTolerance)
{
    ExpectHits(DrawCmdEllipse(0, 0, 54, 36, false), {
                                                        {{27, 18}, 0, true},
                                                        {{0, 18}, 0, true},
                                                        {{54, 18}, 0, true},
                                                        {{27, 36}, 0, true},
                                                        {{0, 0}, 0, false},
                                                        {{-2, 18}, 1, false},
                                                        {{-2, 18}, 2, true},
                                                        {{27, 40}, 4, true},
                                                        {{27, 41}, 4, false},
                                                    });
    // An ellipse of no size has zero half axes and cannot be hit until a tolerance gives it some.
    ExpectHits(DrawCmdEllipse(5, 5, 5, 5, false), {{{5, 5}, 0, false}, {{5, 5}, 1, true}, {{7, 5}, 1, false}});
}

// The box grows by the tolerance on every side, and left and bottom count as inside while right
// and top do not. With the extent 10 to 20, x = 20 misses at tolerance 0 but hits at 1, where the
// box runs from 9 up to, but not including, 21.
TEST(DrawCmd, TextHitsItsExtentWithRightAndTopEdgesExclusive)
{
    DrawCmdText text(0, 0, "x", 0);
    // An unmeasured text has the box 0, 0, 0, 0, which with exclusive edges contains nothing until
    // the tolerance widens it.
    ExpectHits(text, {{{0, 0}, 0, false}, {{0, 0}, 1, true}});
    text.SetExtent(10, 10, 20, 20);
    ExpectHits(text, {
                         {{10, 10}, 0, true},
                         {{19, 19}, 0, true},
                         {{20, 15}, 0, false},
                         {{15, 20}, 0, false},
                         {{20, 15}, 1, true},
                         {{9, 15}, 0, false},
                         {{9, 15}, 1, true},
                     });
}

// The distance is measured to the segment, not to the endless line through it. The point 13, 13 is
// nearest to the end 10, 10, at about 4.24, and so hits at 5. The point 5, 5 is 5 away from both
// segments and misses at 3.
TEST(DrawCmd, PolylineHitsNearOneOfItsSegments)
{
    ExpectHits(DrawCmdPolyline({{0, 0}, {10, 0}, {10, 10}}), {
                                                                 {{5, 0}, 0, true},
                                                                 {{5, 2}, 2, true},
                                                                 {{5, 2}, 1, false},
                                                                 {{10, 5}, 0, true},
                                                                 {{12, 0}, 2, true},
                                                                 {{12, 0}, 1, false},
                                                                 {{5, 5}, 3, false},
                                                                 {{13, 13}, 5, true},
                                                             });
    // A single point acts as a segment of no length; no points at all can never hit, whatever the
    // tolerance.
    ExpectHits(DrawCmdPolyline({{3, 3}}), {{{3, 3}, 0, true}, {{4, 3}, 0, false}});
    ExpectHits(DrawCmdPolyline({}), {{{0, 0}, 100, false}});
}

// The tolerance plays no part for polygons: -1, 5 is one unit outside and still misses with 5.
// Filled and unfilled polygons alike are hit on their inside.
TEST(DrawCmd, PolygonHitsInsideByTheCrossingRule)
{
    ExpectHits(DrawCmdPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true), {
                                                                               {{5, 5}, 0, true},
                                                                               {{1, 9}, 0, true},
                                                                               {{15, 5}, 0, false},
                                                                               {{-1, 5}, 5, false},
                                                                           });
    // A concave shape: the notch is outside although it is inside the bounds.
    ExpectHits(DrawCmdPolygon({{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}}, false),
               {{{5, 1}, 0, true}, {{5, 8}, 0, false}, {{9, 8}, 0, true}});
    ExpectHits(DrawCmdPolygon({}, true), {{{0, 0}, 100, false}});
}

// Evenly spaced control points on a line make the curve that line, so the expected distances can
// be read off directly.
TEST(DrawCmd, BezierHitsNearAControlPointOrTheCurve)
{
    const DrawCmdBezier line({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    ExpectHits(line, {
                         {{15, 0}, 1, true},
                         {{15, 5}, 1, false},
                         {{10, 0}, 0, true},
                         {{31, 0}, 0, false},
                         {{31, 0}, 1, true},
                     });
    // The curve bulges towards its control points but does not reach them.
    const DrawCmdBezier arch({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
    // At its middle the curve has y = (3 * 40 + 3 * 40) / 8 = 30, so 20, 30 lies on it, while 20,
    // 39 is 9 above and 20, 20 is 10 below.
    ExpectHits(arch, {{{20, 30}, 1, true}, {{20, 39}, 1, false}, {{20, 20}, 1, false}});
}

// A copied or assigned DrawInfo takes over kind, slot, style and measured state, but must hold its
// own commands, which is why the pointers are expected to differ.
TEST(DrawInfo, CopyingClonesTheCommandsAndKeepsEveryField)
{
    DrawInfo original(nullptr, 1, 4);
    original.AddCommand(DRAW_CMD_ELLIPSE, std::make_unique<DrawCmdEllipse>(0, 0, 54, 36, true));
    original.AddCommand(DRAW_CMD_TEXT, std::make_unique<DrawCmdText>(27, 18, "a", 0));
    original.SetTextMeasured();

    const DrawInfo copy(original);
    ASSERT_EQ(copy.GetCommandCount(), 2);
    EXPECT_NE(copy.GetCommand(0), original.GetCommand(0));
    EXPECT_EQ(copy.GetCommandType(1), DRAW_CMD_TEXT);
    EXPECT_EQ(dynamic_cast<const DrawCmdText*>(copy.GetCommand(1))->GetText(), "a");
    EXPECT_EQ(copy.GetOwnerKind(), 1);
    EXPECT_EQ(copy.GetSlot(), 4);
    EXPECT_TRUE(copy.IsTextMeasured());
    EXPECT_FALSE(copy.IsBoundsEmpty());
    EXPECT_EQ(copy.GetStyle(), original.GetStyle());

    DrawInfo assigned(nullptr, 0, 0);
    // The target starts with another slot and no commands, so both must be replaced.
    assigned = original;
    EXPECT_EQ(assigned.GetCommandCount(), 2);
    EXPECT_EQ(assigned.GetSlot(), 4);
    EXPECT_NE(assigned.GetCommand(1), original.GetCommand(1));
}

TEST(DrawInfo, CommandsKeepTheirOrderAndAnIndexOutsideThemThrows)
{
    DrawInfo info(nullptr, 0, 1);
    std::vector<const DrawCmd*> added;
    for (int i = 0; i < 5; ++i)
    {
        auto text = std::make_unique<DrawCmdText>(i, 0, std::to_string(i), 0);
        added.push_back(text.get());
        info.AddCommand(DRAW_CMD_TEXT, std::move(text));
    }
    ASSERT_EQ(info.GetCommandCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(info.GetCommand(i), added[static_cast<std::size_t>(i)]);
    for (const int outside : {-1, 5})
    {
        EXPECT_THROW(info.GetCommand(outside), std::out_of_range);
        EXPECT_THROW(info.GetCommandType(outside), std::out_of_range);
    }
    EXPECT_THROW(DrawInfo(nullptr, 0, 0).GetCommand(0), std::out_of_range);
}

TEST(DrawInfo, MovingTakesTheCommandsAndLeavesNone)
{
    DrawInfo original(nullptr, 1, 2);
    original.AddCommand(DRAW_CMD_ELLIPSE, std::make_unique<DrawCmdEllipse>(0, 0, 4, 4, false));
    original.AddCommand(DRAW_CMD_TEXT, std::make_unique<DrawCmdText>(1, 1, "b", 0));
    const DrawCmd* first = original.GetCommand(0);
    const DrawCmd* second = original.GetCommand(1);

    DrawInfo moved(std::move(original));
    ASSERT_EQ(moved.GetCommandCount(), 2);
    EXPECT_EQ(moved.GetCommand(0), first);
    EXPECT_EQ(moved.GetCommand(1), second);
    EXPECT_EQ(original.GetCommandCount(), 0); // NOLINT(bugprone-use-after-move): left empty on purpose

    DrawInfo assigned(nullptr, 0, 0);
    assigned.AddCommand(DRAW_CMD_ELLIPSE, std::make_unique<DrawCmdEllipse>(9, 9, 9, 9, false));
    assigned = std::move(moved);
    ASSERT_EQ(assigned.GetCommandCount(), 2);
    EXPECT_EQ(assigned.GetCommand(1), second);
    EXPECT_EQ(assigned.GetSlot(), 2);
    EXPECT_EQ(moved.GetCommandCount(), 0); // NOLINT(bugprone-use-after-move)
}

// After clearing, the bounds read as four zeros, not as the inverted box that an empty polyline
// reports.
TEST(DrawInfo, ClearingForgetsCommandsBoundsAndMeasurement)
{
    DrawInfo info(nullptr, 0, 0);
    info.AddCommand(DRAW_CMD_ELLIPSE, std::make_unique<DrawCmdEllipse>(1, 2, 3, 4, false));
    info.SetTextMeasured();
    info.Clear();
    EXPECT_EQ(info.GetCommandCount(), 0);
    EXPECT_TRUE(info.IsBoundsEmpty());
    EXPECT_FALSE(info.IsTextMeasured());
    const int* b = info.GetBounds();
    EXPECT_EQ((std::array<int, 4>{b[0], b[1], b[2], b[3]}), (std::array<int, 4>{0, 0, 0, 0}));
}

// Extending forms the union per side: the minima stay 0 against 5, and the maxima 10 and 10 grow
// to 40 and 12.
TEST(DrawInfo, AMeasuredTextWidensTheBounds)
{
    DrawInfo info(nullptr, 0, 1);
    info.AddCommand(DRAW_CMD_ELLIPSE, std::make_unique<DrawCmdEllipse>(0, 0, 10, 10, false));
    const int extent[4] = {5, 5, 40, 12};
    info.ExtendBounds(extent);
    const int* b = info.GetBounds();
    EXPECT_EQ((std::array<int, 4>{b[0], b[1], b[2], b[3]}), (std::array<int, 4>{0, 0, 40, 12}));
}

} // namespace
} // namespace mfg
