// Regions: set operations, band-order iteration and mapping through transforms.

#include "engine/graphics/layer/region.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Builds small regions from rectangles, combines or maps them, and checks the result in two ways:
// by walking their rectangles or by asking whether single points lie inside. For a walk,
// ZtGRegionIterate passes Collect a Walk as its context, and Collect gathers rectangles there
// until the limit in stop_after is reached. Contains asks pixman directly, which suits shapes
// whose split into rectangles does not matter. Regions from MakeRegion and from the transform copy
// belong to the test, which destroys them.
struct Walk
{
    std::vector<ZtGIntegerRectangle> rectangles;
    size_t stop_after = SIZE_MAX;
};

// The rectangle is stored before the limit is tested, so the one that ends the walk is kept: with
// stop_after 1 the list holds one entry and the answer is false. The default limit lets a walk run
// to its end.
bool Collect(void* context, const ZtGIntegerRectangle& rectangle)
{
    Walk* t_walk = static_cast<Walk*>(context);
    t_walk->rectangles.push_back(rectangle);
    return t_walk->rectangles.size() < t_walk->stop_after;
}

bool Contains(ZtGRegionRef region, int32_t x, int32_t y)
{
    // Pixman regions leave out their right and bottom edges: a 10 by 10 rectangle at the origin
    // holds (9, 9) but not (10, 10).
    return pixman_region32_contains_point(ZtGRegionGetRasterizerRegion(region), x, y, nullptr) != 0;
}

// Uses EXPECT because the fatal ASSERT macros need a function returning void. An empty list gives
// an empty region, not a null one.
ZtGRegionRef MakeRegion(std::initializer_list<ZtGIntegerRectangle> rectangles)
{
    ZtGRegionRef t_region = nullptr;
    EXPECT_TRUE(ZtGRegionCreate(t_region));
    for (const ZtGIntegerRectangle& t_rect : rectangles)
        EXPECT_TRUE(ZtGRegionAddRect(t_region, t_rect));
    return t_region;
}

TEST(RegionTest, IterationFollowsBandsAndStops)
{
    // The right rectangle is added first. Both lie in the band from y 0 to 10, so the walk must
    // give the left one first.
    ZtGRegionRef t_region = MakeRegion({{20, 0, 10, 10}, {0, 0, 10, 10}});
    Walk t_walk;
    EXPECT_TRUE(ZtGRegionIterate(t_region, Collect, &t_walk));
    ASSERT_EQ(t_walk.rectangles.size(), 2u);
    EXPECT_EQ(t_walk.rectangles[0].x, 0);
    EXPECT_EQ(t_walk.rectangles[1].x, 20);

    Walk t_stopped;
    t_stopped.stop_after = 1;
    // Iterate answers false when the callback stops it, even though nothing failed.
    EXPECT_FALSE(ZtGRegionIterate(t_region, Collect, &t_stopped));
    EXPECT_EQ(t_stopped.rectangles.size(), 1u);
    ZtGRegionDestroy(t_region);

    ZtGRegionRef t_empty = MakeRegion({});
    // With no rectangles there is nothing to stop the walk, so it counts as complete.
    EXPECT_TRUE(ZtGRegionIterate(t_empty, Collect, &t_walk));
    ZtGRegionDestroy(t_empty);
}

TEST(RegionTest, NilIsEmptyAndRefused)
{
    // Asking whether null is empty is allowed and answers yes; the operations on it below fail
    // instead.
    EXPECT_TRUE(ZtGRegionIsEmpty(nullptr));
    EXPECT_FALSE(ZtGRegionAddRect(nullptr, ZtGIntegerRectangle{0, 0, 1, 1}));
    EXPECT_FALSE(ZtGRegionIterate(nullptr, Collect, nullptr));
    EXPECT_FALSE(ZtGRegionDestroy(nullptr));
    ZtGRegionRef t_copy = nullptr;
    EXPECT_FALSE(ZtGRegionCopy(nullptr, t_copy));
}

TEST(RegionTest, SetOperations)
{
    ZtGRegionRef t_region = MakeRegion({{0, 0, 10, 10}});
    ZtGRegionRef t_other = MakeRegion({{5, 5, 10, 10}});
    // The overlap of 0 to 10 and 5 to 15 is 5 to 10 on both axes, so (5, 5) is its first point and
    // (4, 4) is out.
    ASSERT_TRUE(ZtGRegionIntersectRegion(t_region, t_other));
    EXPECT_TRUE(Contains(t_region, 5, 5));
    EXPECT_FALSE(Contains(t_region, 4, 4));
    ASSERT_TRUE(ZtGRegionOffset(t_region, 10, 0));
    EXPECT_TRUE(Contains(t_region, 15, 5));
    // Intersecting with an empty rectangle succeeds and leaves an empty region that can still be
    // set again.
    ASSERT_TRUE(ZtGRegionIntersectRect(t_region, ZtGIntegerRectangle{0, 0, 0, 0}));
    EXPECT_TRUE(ZtGRegionIsEmpty(t_region));
    // Setting replaces the contents: (14, 14) comes from t_other, and is gone again after the next
    // rectangle is set.
    ASSERT_TRUE(ZtGRegionSetRegion(t_region, t_other));
    EXPECT_TRUE(Contains(t_region, 14, 14));
    ASSERT_TRUE(ZtGRegionSetRect(t_region, ZtGIntegerRectangle{-3, -3, 1, 1}));
    EXPECT_TRUE(Contains(t_region, -3, -3));
    EXPECT_FALSE(Contains(t_region, 14, 14));
    ZtGRegionDestroy(t_region);
    ZtGRegionDestroy(t_other);
}

TEST(RegionTest, ScaleAndTranslationMapRectangles)
{
    struct Case
    {
        ZtGAffineTransform transform;
        ZtGIntegerRectangle expected;
    };
    // Edges that fall between pixels are rounded outward: moved by 0.5, the span 0.5 to 10.5
    // becomes 0 to 11, hence the width of 11.
    const Case kCases[] = {
        {ZtGAffineTransformMakeScale(1.5f, 1.5f), {0, 0, 15, 15}},
        {ZtGAffineTransformMakeTranslation(0.5f, 0), {0, 0, 11, 10}},
        // A mirroring scale keeps a positive size.
        {ZtGAffineTransformMakeScale(-1, 1), {-10, 0, 10, 10}},
    };
    for (const Case& t_case : kCases) {
        ZtGRegionRef t_region = MakeRegion({{0, 0, 10, 10}});
        ZtGRegionRef t_mapped = nullptr;
        ASSERT_TRUE(ZtGRegionCopyWithTransform(t_region, t_case.transform, t_mapped));
        Walk t_walk;
        ZtGRegionIterate(t_mapped, Collect, &t_walk);
        ASSERT_EQ(t_walk.rectangles.size(), 1u);
        EXPECT_EQ(t_walk.rectangles[0].x, t_case.expected.x);
        EXPECT_EQ(t_walk.rectangles[0].y, t_case.expected.y);
        EXPECT_EQ(t_walk.rectangles[0].width, t_case.expected.width);
        EXPECT_EQ(t_walk.rectangles[0].height, t_case.expected.height);
        ZtGRegionDestroy(t_mapped);
        ZtGRegionDestroy(t_region);
    }
}

TEST(RegionTest, RotationCoversTheTurnedSquareNotItsBounds)
{
    ZtGRegionRef t_region = MakeRegion({{0, 0, 10, 10}});
    ZtGRegionRef t_mapped = nullptr;
    ASSERT_TRUE(ZtGRegionCopyWithTransform(t_region, ZtGAffineTransformMakeRotation(45), t_mapped));
    // The square turned about the origin is a diamond with corners (0, 0), (7.07, 7.07),
    // (0, 14.14) and (-7.07, 7.07).
    EXPECT_TRUE(Contains(t_mapped, 0, 7));
    EXPECT_TRUE(Contains(t_mapped, -6, 7));
    EXPECT_TRUE(Contains(t_mapped, 5, 7));
    // (-6, 1) and (5, 13) are inside the diamond's bounding box but outside its sloping sides: at
    // y = 1 it reaches just 1 to either side. A mapping that returned the bounds would fail here.
    EXPECT_FALSE(Contains(t_mapped, -6, 1));
    EXPECT_FALSE(Contains(t_mapped, 5, 13));
    EXPECT_FALSE(Contains(t_mapped, 0, 15));
    ZtGRegionDestroy(t_mapped);
    ZtGRegionDestroy(t_region);
}

} // namespace
