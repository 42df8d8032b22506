// Paths: building, the arc constructions, iteration, sub-path selection and the mutability model.

#include "engine/graphics/layer/path.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Holds a copy of the points, so a test can look at them after the iteration that delivered them
// is over.
struct Segment
{
    ZtGPathCommand command;
    std::vector<ZtGPoint> points;
};

// The callback handed to ZtGPathIterate. The context must be the address of a
// std::vector<Segment>, since the cast checks nothing.
bool Record(void* context, ZtGPathCommand command, const ZtGPoint* points, uint32_t count)
{
    static_cast<std::vector<Segment>*>(context)->push_back(
        Segment{command, std::vector<ZtGPoint>(points, points + count)});
    return true;
}

// Runs a whole iteration and returns what Record gathered. The end command is recorded like the
// rest, so the sizes the tests expect are one more than the drawing commands: a closed triangle
// gives five entries, not four.
std::vector<Segment> Segments(ZtGPathRef path)
{
    std::vector<Segment> t_segments;
    EXPECT_TRUE(ZtGPathIterate(path, Record, &t_segments));
    return t_segments;
}

std::vector<ZtGPathCommand> Commands(ZtGPathRef path)
{
    std::vector<ZtGPathCommand> t_commands;
    for (const Segment& t_segment : Segments(path))
        t_commands.push_back(t_segment.command);
    return t_commands;
}

// The tolerance is absolute and applies to x and y separately. Points that come out of arc
// calculations are mostly compared with a looser 1e-3.
void ExpectPoint(const ZtGPoint& actual, float x, float y, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

class PathTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ZtGPathCreateMutable(m_path)); }
    void TearDown() override { ZtGPathRelease(m_path); }
    ZtGPathRef m_path = nullptr;
};

constexpr ZtGPathCommand kMove = kZtGPathCommandMoveTo, kLine = kZtGPathCommandLineTo,
                         kCubic = kZtGPathCommandCubicTo, kQuad = kZtGPathCommandQuadraticTo,
                         kClose = kZtGPathCommandCloseSubpath, kEnd = kZtGPathCommandEnd;

TEST_F(PathTest, ClosedTriangleIteratesWithoutItsClosingLine)
{
    ZtGPathMoveTo(m_path, 0, 0);
    ZtGPathLineTo(m_path, 10, 0);
    ZtGPathLineTo(m_path, 0, 10);
    ZtGPathCloseSubpath(m_path);
    // There is no third line back to (0, 0): the close command alone stands for that edge.
    EXPECT_EQ(Commands(m_path), (std::vector<ZtGPathCommand>{kMove, kLine, kLine, kClose, kEnd}));
}

TEST_F(PathTest, SegmentsWithoutASubpathStartOne)
{
    // A first segment starts at the origin; one after a close starts where the closed one began.
    ZtGPathQuadraticTo(m_path, 1, 1, 2, 0);
    ZtGPathMoveTo(m_path, 5, 5);
    ZtGPathLineTo(m_path, 6, 5);
    ZtGPathCloseSubpath(m_path);
    ZtGPathLineTo(m_path, 9, 9);
    std::vector<Segment> t_segments = Segments(m_path);
    // The eight are the implied move to (0, 0), the curve, the move to (5, 5), the line, the
    // close, the implied move back to (5, 5), the line to (9, 9) and the end.
    ASSERT_EQ(t_segments.size(), 8u);
    EXPECT_EQ(t_segments[0].command, kMove);
    ExpectPoint(t_segments[0].points[0], 0, 0);
    EXPECT_EQ(t_segments[1].command, kQuad);
    ASSERT_EQ(t_segments[1].points.size(), 2u);
    EXPECT_EQ(t_segments[5].command, kMove);
    ExpectPoint(t_segments[5].points[0], 5, 5);
    EXPECT_EQ(t_segments[6].command, kLine);
}

TEST_F(PathTest, SectorIsAPieSlice)
{
    // Centre (0, 0), both radii 10, no rotation, from 0° to 90°. The outline runs from the centre
    // to (10, 0), along the arc to (0, 10) and back by the close.
    ZtGPathAddSector(m_path, 0, 0, 10, 10, 0, 0, 90);
    std::vector<Segment> t_segments = Segments(m_path);
    ASSERT_EQ(t_segments.size(), 5u);
    EXPECT_EQ(t_segments[0].command, kMove);
    ExpectPoint(t_segments[0].points[0], 0, 0);
    EXPECT_EQ(t_segments[1].command, kLine);
    ExpectPoint(t_segments[1].points[0], 10, 0);
    EXPECT_EQ(t_segments[2].command, kCubic);
    ExpectPoint(t_segments[2].points[2], 0, 10);
    // The controls of a quarter circle sit at k = 4/3 · tan(π/8) of the radius.
    ExpectPoint(t_segments[2].points[0], 10, 5.5228f, 1e-3f);
    EXPECT_EQ(t_segments[3].command, kClose);
}

TEST_F(PathTest, RotatedFullEllipseIsFourCubics)
{
    ZtGPathAddFullEllipse(m_path, 5, 5, 20, 10, 30);
    std::vector<Segment> t_segments = Segments(m_path);
    EXPECT_EQ(Commands(m_path),
              (std::vector<ZtGPathCommand>{kMove, kCubic, kCubic, kCubic, kCubic, kClose, kEnd}));
    // The start lies on the major axis turned by 30°.
    float t_rotation = 30 * 3.14159265f / 180;
    ExpectPoint(t_segments[0].points[0], 5 + 20 * std::cos(t_rotation), 5 + 20 * std::sin(t_rotation));
    // The fourth cubic must come back to the start, about (22.32, 15): 20 · cos 30° is 17.32 and
    // 20 · sin 30° is 10, each added to the centre's 5.
    ExpectPoint(t_segments[4].points[2], 5 + 20 * std::cos(t_rotation), 5 + 20 * std::sin(t_rotation), 1e-3f);
}

TEST_F(PathTest, ArcTo)
{
    struct Case
    {
        float rx, ry;
        bool large, sweep;
        float x, y;
        std::vector<ZtGPathCommand> commands; // after the move to (0, 0)
        ZtGPoint mid;                         // a point the arc passes at the end of its first piece
    };
    // A chord of 10 with radius 5 puts the centre at (5, 0), and the half circle is split into two
    // quarters, so the first cubic ends at (5, -5) or (5, 5). In the last case radii of 1 are
    // scaled up to 5 and give the same arc.
    const Case kCases[] = {
        {0, 5, false, true, 10, 0, {kLine, kEnd}, {10, 0}},
        {5, 5, false, true, 0, 0, {kEnd}, {0, 0}}, // ends where it starts: nothing
        // A half circle over the chord (0,0)-(10,0), bulging up (sweep set) or down.
        {5, 5, false, true, 10, 0, {kCubic, kCubic, kEnd}, {5, -5}},
        {5, 5, false, false, 10, 0, {kCubic, kCubic, kEnd}, {5, 5}},
        // Radii too small for the chord grow until the arc fits.
        {1, 1, false, true, 10, 0, {kCubic, kCubic, kEnd}, {5, -5}},
    };
    for (const Case& t_case : kCases) {
        // A path of its own for each case, so that the arc starts at (0, 0) and not where the
        // previous case ended.
        ZtGPathRef t_path;
        ASSERT_TRUE(ZtGPathCreateMutable(t_path));
        ZtGPathMoveTo(t_path, 0, 0);
        ZtGPathArcTo(t_path, t_case.rx, t_case.ry, 0, t_case.large, t_case.sweep, t_case.x, t_case.y);
        std::vector<Segment> t_segments = Segments(t_path);
        std::vector<ZtGPathCommand> t_commands;
        // Starts at 1 to leave out the move, which the expected lists do not contain.
        for (size_t i = 1; i < t_segments.size(); i++)
            t_commands.push_back(t_segments[i].command);
        EXPECT_EQ(t_commands, t_case.commands);
        // When the arc adds nothing, the path holds just the move and the end, and there is no
        // piece whose last point could be compared with mid.
        if (t_segments.size() > 2)
            ExpectPoint(t_segments[1].points.back(), t_case.mid.x, t_case.mid.y, 1e-3f);
        ZtGPathRelease(t_path);
    }
}

TEST_F(PathTest, ArcToBestFitContinuesThePreviousSegment)
{
    // Coming in rightwards along y = 0, the arc to (10, 10) around (0, 10) turns down smoothly.
    ZtGPathMoveTo(m_path, -10, 0);
    ZtGPathLineTo(m_path, 0, 0);
    // Two circles of radius 10 pass through (0, 0) and (10, 10), with centres (0, 10) and (10, 0).
    // The first has a horizontal tangent at (0, 0) and fits the incoming line; the second would
    // leave vertically.
    ZtGPathArcToBestFit(m_path, 10, 10, 0, 10, 10);
    std::vector<Segment> t_segments = Segments(m_path);
    ASSERT_EQ(t_segments[2].command, kCubic);
    // The first control point continues the line's direction.
    EXPECT_GT(t_segments[2].points[0].x, 0);
    // Together with x > 0 this fixes the direction: y near 0 rules out the circle around (10, 0),
    // and a positive x rules out setting off backwards.
    EXPECT_NEAR(t_segments[2].points[0].y, 0, 1e-3f);
    ZtGPoint t_last;
    ASSERT_TRUE(ZtGPathGetLastPoint(m_path, t_last));
    ExpectPoint(t_last, 10, 10, 1e-3f);
}

TEST_F(PathTest, TangentArcTo)
{
    ZtGPathMoveTo(m_path, 0, 0);
    // The corner is (10, 0) and the radius 3. At a right angle the arc touches both legs 3 away
    // from the corner, so the line stops at (7, 0), the arc ends at (10, 3), and the path still
    // goes on to (10, 10).
    ZtGPathTangentArcTo(m_path, 10, 0, 10, 10, 3);
    std::vector<Segment> t_segments = Segments(m_path);
    ASSERT_GE(t_segments.size(), 4u);
    EXPECT_EQ(t_segments[1].command, kLine);
    ExpectPoint(t_segments[1].points[0], 7, 0, 1e-3f);
    EXPECT_EQ(t_segments[2].command, kCubic);
    ExpectPoint(t_segments[2].points[2], 10, 3, 1e-3f);
    ZtGPoint t_last;
    ASSERT_TRUE(ZtGPathGetLastPoint(m_path, t_last));
    ExpectPoint(t_last, 10, 10);
}

TEST_F(PathTest, SubpathsAreSelectedByNumber)
{
    for (int i = 0; i < 3; i++)
        ZtGPathAddRectangle(m_path, float(i * 10), 0, 5, 5);
    ZtGPathRef t_second;
    // Sub-paths are numbered from zero: number 1 is the rectangle at x = 10, between those at 0
    // and 20.
    ASSERT_TRUE(ZtGPathGetSubpaths(m_path, 1, 1, t_second));
    std::vector<Segment> t_segments = Segments(t_second);
    EXPECT_EQ(Commands(t_second), (std::vector<ZtGPathCommand>{kMove, kLine, kLine, kLine, kClose, kEnd}));
    ExpectPoint(t_segments[0].points[0], 10, 0);
    ZtGRectangle t_bounds;
    ASSERT_TRUE(ZtGPathGetBoundingBox(t_second, t_bounds));
    // A width of 5 shows that neither neighbour came along; with one of them the box would be 15
    // wide.
    EXPECT_EQ(t_bounds.x, 10);
    EXPECT_EQ(t_bounds.width, 5);
    ZtGPathRelease(t_second);
}

TEST_F(PathTest, ImmutablePathsRefuseChanges)
{
    ZtGPathAddLine(m_path, 0, 0, 1, 1);
    ZtGPathRef t_frozen = ZtGPathCopyImmutable(m_path);
    ASSERT_NE(t_frozen, m_path);
    EXPECT_TRUE(ZtGPathIsEqual(t_frozen, m_path));
    // A change to an immutable path is not silently dropped: it makes that path invalid, which is
    // why a new frozen copy is made for the checks that follow.
    ZtGPathLineTo(t_frozen, 2, 2);
    EXPECT_FALSE(ZtGPathIsValid(t_frozen));
    ZtGPathRelease(t_frozen);

    t_frozen = ZtGPathCopyImmutable(m_path);
    // Copying a frozen path gives one that can be changed again, and the added line must not reach
    // m_path.
    ZtGPathRef t_thawed = ZtGPathCopy(t_frozen);
    ZtGPathLineTo(t_thawed, 2, 2);
    EXPECT_TRUE(ZtGPathIsValid(t_thawed));
    EXPECT_TRUE(ZtGPathIsMutable(t_thawed));
    EXPECT_FALSE(ZtGPathIsEqual(t_thawed, m_path));
    // Unlike the line above, a refused transform reports failure through its result and leaves the
    // path valid.
    EXPECT_FALSE(ZtGPathTransform(t_frozen, ZtGAffineTransformMakeScale(2, 2)));
    EXPECT_TRUE(ZtGPathIsValid(t_frozen));
    ZtGPathRelease(t_thawed);
    ZtGPathRelease(t_frozen);

    // A path held only by its caller is frozen in place.
    ZtGPathRef t_fresh;
    ASSERT_TRUE(ZtGPathCreateMutable(t_fresh));
    // This takes over the caller's reference. As the same object comes back, there is one
    // reference left, and a single release of t_same ends it.
    ZtGPathRef t_same = ZtGPathCopyImmutableAndRelease(t_fresh);
    EXPECT_EQ(t_same, t_fresh);
    EXPECT_FALSE(ZtGPathIsMutable(t_same));
    ZtGPathRelease(t_same);
}

TEST_F(PathTest, AddingAnInvalidPathInvalidates)
{
    ZtGPathAddPath(m_path, nullptr);
    EXPECT_FALSE(ZtGPathIsValid(m_path));
    // Once invalid, a path takes no more segments, so it stays empty after this line.
    ZtGPathLineTo(m_path, 1, 1);
    EXPECT_TRUE(ZtGPathIsEmpty(m_path));
    // Record would write through the null context, so the iteration has to fail before its first
    // callback.
    EXPECT_FALSE(ZtGPathIterate(m_path, Record, nullptr));
}

TEST_F(PathTest, LastAndPreviousPoints)
{
    ZtGPoint t_point;
    EXPECT_FALSE(ZtGPathGetLastPoint(m_path, t_point));
    ZtGPathMoveTo(m_path, 1, 2);
    // A lone move has no point before it, so there is no previous point yet.
    EXPECT_FALSE(ZtGPathGetPreviousPoint(m_path, t_point));
    ZtGPathCubicTo(m_path, 3, 4, 5, 6, 7, 8);
    // For a cubic the previous point is its second control point, (5, 6), not the point where the
    // curve began.
    ASSERT_TRUE(ZtGPathGetPreviousPoint(m_path, t_point));
    ExpectPoint(t_point, 5, 6);
    // Source and destination are the same path. Exactly one copy of what it held before the call
    // must be appended.
    ZtGPathAddPath(m_path, m_path);
    EXPECT_EQ(Commands(m_path), (std::vector<ZtGPathCommand>{kMove, kCubic, kMove, kCubic, kEnd}));
}

} // namespace
