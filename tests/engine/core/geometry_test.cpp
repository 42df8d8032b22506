// Rectangle and point arithmetic, point lists and arc outlines.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/geometry.h"
#include "engine/core/globals.h"

namespace {

// Checks the integer geometry helpers against results worked out by hand. A rectangle's right and
// bottom edges lie just outside it, and Same with EXPECT_RECT compares all four fields. Most of
// the helpers depend on their arguments alone. Grid rounding also reads two globals, which its
// test restores, and the arc builder keeps its buffer from call to call through the pointer and
// capacity passed to it.
bool Same(ZtRectangle a, ZtRectangle b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The parentheses around the braced rectangle are needed: braces alone do not stop its commas from
// splitting the macro's arguments.
#define EXPECT_RECT(actual, x, y, w, h)                                                                      \
    EXPECT_PRED2(Same, actual, (ZtRectangle{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)}))

TEST(UtilRect, IntersectUnionAndEmptyInputs)
{
    // Rectangles that do not meet give zero size at the second one's corner, not at 0,0.
    EXPECT_RECT(ZtUtilRectIntersect({0, 0, 10, 10}, {20, 20, 5, 5}), 20, 20, 0, 0);
    EXPECT_RECT(ZtUtilRectIntersect({0, 0, 10, 10}, {5, -5, 10, 10}), 5, 0, 5, 5);
    // An empty input comes back unchanged, with its own corner and its other dimension.
    EXPECT_RECT(ZtUtilRectIntersect({3, 4, 0, 10}, {0, 0, 100, 100}), 3, 4, 0, 10);
    EXPECT_RECT(ZtUtilRectIntersect({0, 0, 100, 100}, {7, 8, 5, 0}), 7, 8, 5, 0);
    EXPECT_RECT(ZtUtilRectUnion({0, 0, 10, 10}, {20, 20, 5, 5}), 0, 0, 25, 25);
    // A union ignores an empty input, so 0,0 does not stretch the result.
    EXPECT_RECT(ZtUtilRectUnion({0, 0, 0, 10}, {20, 20, 5, 5}), 20, 20, 5, 5);
    // The right edge is 32000 + 767 = 32767, and 32767 + 32768 = 65535 is the largest width the
    // field holds. The sums need more than 16 bits.
    EXPECT_RECT(ZtUtilRectUnion({-32768, 0, 1, 1}, {32000, 0, 767, 1}), -32768, 0, 65535, 1);
}

TEST(UtilRect, ContainmentAndCorners)
{
    const ZtRectangle r{10, 10, 5, 5};
    EXPECT_TRUE(ZtUtilRectContainsPoint(r, 10, 14));
    EXPECT_FALSE(ZtUtilRectContainsPoint(r, 15, 10));
    EXPECT_TRUE(ZtUtilRectIsInside({10, 10, 5, 5}, r));
    EXPECT_FALSE(ZtUtilRectIsInside({10, 10, 6, 5}, r));
    // Both points belong to the rectangle, in whichever order they come: 5 - 2 + 1 = 4 wide and 9
    // - 3 + 1 = 7 high.
    EXPECT_RECT(ZtUtilRectFromPoints({5, 9}, {2, 3}), 2, 3, 4, 7);
    // A size larger than the box sticks out evenly: (10 - 20) / 2 = -5.
    EXPECT_RECT(ZtUtilRectCenter({0, 0, 10, 10}, 4, 20), 3, -5, 4, 20);
}

TEST(UtilRect, ConstrainClipSubtractInsetScale)
{
    // Constraining moves a rectangle without shrinking it: 95 becomes 100 - 10 = 90. One that is
    // too wide, as on the next line, keeps its size.
    EXPECT_RECT(ZtUtilRectConstrain({95, -5, 10, 10}, 0, 0, 100, 100), 90, 0, 10, 10);
    EXPECT_RECT(ZtUtilRectConstrain({0, 0, 200, 10}, 0, 0, 100, 100), 0, 0, 200, 10);
    EXPECT_RECT(ZtUtilRectClip({-5, -5, 10, 10}, 0, 0, 100, 100), 0, 0, 5, 5);
    EXPECT_RECT(ZtUtilRectClip({200, 0, 10, 10}, 0, 0, 100, 100), 200, 0, 0, 10);
    // Subtraction has to leave one rectangle, so it cuts only where the second covers a whole
    // side. Here -5 + 8 = 3 rows go from the top, while the hole at 2,2 changes nothing.
    EXPECT_RECT(ZtUtilRectSubtract({0, 0, 10, 10}, {0, -5, 10, 8}), 0, 3, 10, 7);
    EXPECT_RECT(ZtUtilRectSubtract({0, 0, 10, 10}, {0, 6, 10, 8}), 0, 0, 10, 6);
    EXPECT_RECT(ZtUtilRectSubtract({0, 0, 10, 10}, {7, 0, 5, 10}), 0, 0, 7, 10);
    EXPECT_RECT(ZtUtilRectSubtract({0, 0, 10, 10}, {2, 2, 5, 5}), 0, 0, 10, 10);
    // The height would be 4 - 6 and stops at 0; in an unsigned field it would otherwise wrap to a
    // huge value.
    EXPECT_RECT(ZtUtilRectInset({0, 0, 10, 4}, 3), 3, 3, 4, 0);
    EXPECT_RECT(ZtUtilRectScale({1, 2, 3, 4}, 2), 2, 4, 6, 8);
    // A negative factor divides.
    EXPECT_RECT(ZtUtilRectScale({10, 20, 30, 40}, -10), 1, 2, 3, 4);
    EXPECT_RECT(ZtUtilRectOffset({1, 2, 3, 4}, -1, 10), 0, 12, 3, 4);
}

TEST(UtilRect, IntersectsCountsAZeroSizeAsOne)
{
    EXPECT_TRUE(ZtUtilRectIntersects({0, 0, 10, 10}, {5, 5, 0, 0}));
    // Counted as one pixel, the point at 10 lies just past the right edge, whose last column is 9.
    EXPECT_FALSE(ZtUtilRectIntersects({0, 0, 10, 10}, {10, 5, 0, 0}));
    EXPECT_FALSE(ZtUtilRectIntersects({0, 0, 10, 10}, {10, 0, 5, 5}));
    EXPECT_TRUE(ZtUtilRectIntersects({0, 0, 10, 10}, {9, 9, 5, 5}));
}

TEST(UtilAlignToGrid, RoundsToTheNearestMultiple)
{
    const bool grid = g_grid;
    const uint16_t size = g_gridSize;
    g_grid = true;
    g_gridSize = 4;
    // Halfway values go up, also below zero: -6 lies between -8 and -4 and gives -4.
    const int32_t cases[][2] = {{0, 0}, {1, 0}, {2, 4}, {5, 4}, {6, 8}, {-1, 0}, {-2, 0}, {-3, -4}, {-6, -4}};
    for (const auto& c : cases)
        EXPECT_EQ(ZtUtilAlignToGrid(c[0]), c[1]) << c[0];
    g_grid = false;
    EXPECT_EQ(ZtUtilAlignToGrid(5), 5);
    g_grid = grid;
    g_gridSize = size;
}

TEST(UtilPoints, DistancesAndPolylines)
{
    const ZtPoint segment[2] = {{0, 0}, {10, 0}};
    EXPECT_EQ(ZtUtilSquaredDistanceToSegment(segment, {5, 3}), 9);
    // Past an end, the distance is to the end point itself: 3 * 3 + 4 * 4 = 25.
    EXPECT_EQ(ZtUtilSquaredDistanceToSegment(segment, {-3, 4}), 25);
    EXPECT_EQ(ZtUtilSquaredDistanceToSegment(segment, {13, 4}), 25);
    const ZtPoint line[] = {{0, 0}, {10, 0}, {-32768, -32768}, {100, 100}, {110, 100}};
    // The tolerance is inclusive: a point 2 away is near at 2.
    EXPECT_TRUE(ZtUtilPointNearPolyline(line, 5, 5, 2, 2));
    EXPECT_FALSE(ZtUtilPointNearPolyline(line, 5, 50, 50, 2)); // no segment crosses the break
    EXPECT_TRUE(ZtUtilPointNearPolyline(line, 5, 105, 101, 1));
    ZtPoint moved[] = {{1, 1}, {-32768, -32768}, {2, 2}};
    ZtUtilOffsetPoints(moved, 3, 10, -1);
    EXPECT_EQ(moved[0].x, 11);
    // The break must not move. Offset to -32758 it would become an ordinary point and join the two
    // lines.
    EXPECT_EQ(moved[1].x, -32768);
    EXPECT_EQ(moved[2].y, 1);
}

TEST(UtilPoints, PointInPolygon)
{
    const ZtPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(ZtUtilPointInPolygon(square, 4, 5, 5));
    EXPECT_FALSE(ZtUtilPointInPolygon(square, 4, 15, 5));
    EXPECT_FALSE(ZtUtilPointInPolygon(square, 4, -1, 5));
    EXPECT_FALSE(ZtUtilPointInPolygon(square, 1, 5, 5));
}

TEST(UtilParsePoints, LinesBreaksAndTheEnd)
{
    ZtStringRef text = nullptr;
    // 3.6 rounds to 4, the empty line becomes a break, and the line that is no point ends the
    // list, so 7,8 is not among the four.
    ASSERT_TRUE(ZtStringCreateWithCString("1,2\n3.6,4\n\n5,6\nnot a point\n7,8", text));
    ZtPoint* points = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(ZtUtilParsePoints(text, points, count));
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(points[1].x, 4);
    EXPECT_TRUE(ZtPointIsBreak(points[2]));
    EXPECT_EQ(points[3].y, 6);
    ZtMemoryDeleteArray(points);
    ZtValueRelease(text);
}

TEST(UtilQuarterCircle, TableEnds)
{
    const ZtPoint* table = ZtUtilQuarterCircle();
    EXPECT_EQ(table[0].x, 0);
    EXPECT_EQ(table[0].y, 0);
    EXPECT_EQ(table[90].x, 32767);
    EXPECT_EQ(table[90].y, 32767);
    // The table is indexed in whole degrees and truncated: at 30 the sine gives 16383.5, stored as
    // 16383.
    EXPECT_EQ(table[30].x, int16_t(std::trunc(std::sin(30 * 0.017453292519943295) * 32767)));
}

TEST(UtilBuildArcPoints, OvalsRoundedRectanglesAndWedges)
{
    // A null buffer with a capacity of 0 makes the first call allocate. The later calls reuse that
    // buffer, and the caller deletes it.
    ZtPoint* points = nullptr;
    uint32_t capacity = 0;
    const ZtRectangle box{10, 20, 101, 51};
    uint32_t count = ZtUtilBuildArcPoints(points, capacity, box, 1000, 0, 0, 0);
    ASSERT_GT(count, 100u);
    EXPECT_EQ(capacity, 361u);
    // The outline starts at the right edge and stays inside the box, never repeating a point.
    EXPECT_EQ(points[0].x, 110);
    EXPECT_EQ(points[0].y, 45);
    for (uint32_t i = 0; i < count; i++) {
        EXPECT_TRUE(ZtUtilRectContainsPoint(box, points[i].x, points[i].y)) << i;
        if (i > 0) {
            EXPECT_FALSE(points[i].x == points[i - 1].x && points[i].y == points[i - 1].y) << i;
        }
    }
    ZtPoint* same = points;
    uint32_t corners = ZtUtilBuildArcPoints(points, capacity, box, 0, 0, 0, 0);
    EXPECT_EQ(points, same) << "a 361-point buffer is reused";
    EXPECT_EQ(corners, 4u) << "a radius of 0 leaves the four corners";
    // A quarter arc without the wedge flag, and with it (the centre closes the wedge).
    uint32_t quarter = ZtUtilBuildArcPoints(points, capacity, box, 1000, 0, 90, 0);
    uint32_t wedge = ZtUtilBuildArcPoints(points, capacity, box, 1000, 0, 90, kZtArcFlagWedge);
    EXPECT_LT(quarter, count / 2);
    EXPECT_EQ(wedge, quarter + 1);
    // The wedge's extra point comes last and is the centre of the box, 10 + 50 and 20 + 25.
    EXPECT_EQ(points[wedge - 1].x, 60);
    EXPECT_EQ(points[wedge - 1].y, 45);
    delete[] points;
}

} // namespace
