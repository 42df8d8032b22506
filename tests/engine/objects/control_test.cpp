// The pointer tool's resize of a control: handles, the dragged edges with mirroring, proportions
// (also from a side of 0), squares and centred resizes.

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"

namespace {

class Mirrored : public ZtControl
{
public:
    void FlipHorizontal() override { ++flips_x; }
    void FlipVertical() override { ++flips_y; }
    int flips_x = 0;
    int flips_y = 0;
};

struct ResizeCase
{
    const char* what;
    ZtRectangle start;
    int32_t grab_x, grab_y; // the point pressed (on a handle)
    int32_t to_x, to_y;     // the point the mouse moves to
    bool proportional, square, centered;
    ZtRectangle expected;
    int flips_x, flips_y;
};

TEST(ControlResize, EdgesFollowTheMouse)
{
    const ResizeCase kCases[] = {
        {"right edge", {10, 10, 100, 50}, 110, 35, 150, 80, false, false, false, {10, 10, 140, 50}, 0, 0},
        {"shift keeps the proportions",
         {0, 0, 100, 50},
         100,
         25,
         200,
         25,
         true,
         false,
         false,
         {0, 0, 200, 100},
         0,
         0},
        {"shift from a height of 0", {0, 0, 100, 0}, 100, 0, 50, 0, true, false, false, {0, 0, 50, 1}, 0, 0},
        {"shift from a width of 0", {0, 0, 0, 40}, 0, 20, 30, 20, true, false, false, {0, 0, 30, 40}, 0, 0},
        {"alt makes a square", {0, 0, 100, 50}, 100, 50, 180, 60, false, true, false, {0, 0, 60, 60}, 0, 0},
        {"top-left past bottom-right mirrors both ways",
         {10, 10, 20, 20},
         10,
         10,
         50,
         60,
         false,
         false,
         false,
         {30, 30, 20, 30},
         1,
         1},
        {"left past right", {10, 10, 20, 20}, 10, 20, 40, 20, false, false, false, {30, 10, 10, 20}, 1, 0},
        {"centred about the middle",
         {100, 100, 100, 40},
         200,
         120,
         220,
         120,
         false,
         false,
         true,
         {80, 100, 140, 40},
         0,
         0},
        {"to a width of 0", {10, 10, 20, 20}, 30, 20, 10, 20, false, false, false, {10, 10, 0, 20}, 0, 0},
    };
    bool grid = g_grid;
    g_grid = false;
    for (const ResizeCase& c : kCases) {
        Mirrored control;
        control.SetRect(c.start);
        g_resizeAspect = ZtControlResizeAspect(c.start);
        ASSERT_TRUE(control.HitResizeHandle(c.grab_x, c.grab_y)) << c.what;
        control.ResizeToPoint(c.to_x, c.to_y, c.proportional, c.square, c.centered);
        ZtRectangle r = control.GetRect();
        EXPECT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_EQ(r.width, c.expected.width) << c.what;
        EXPECT_EQ(r.height, c.expected.height) << c.what;
        EXPECT_EQ(control.flips_x, c.flips_x) << c.what;
        EXPECT_EQ(control.flips_y, c.flips_y) << c.what;
    }
    g_grid = grid;
}

TEST(ControlResize, HandlesAndLockedLocations)
{
    ZtControl control;
    control.SetRect({0, 0, 100, 60});
    EXPECT_FALSE(control.HitResizeHandle(50, 30)) << "inside, on no handle";
    EXPECT_TRUE(control.HitResizeHandle(100, 60));
    EXPECT_EQ(control.GetState() & kZtControlStateResizing,
              uint32_t(kZtControlStateResizeRight | kZtControlStateResizeBottom));
    control.SetState(kZtControlStateResizing, false);
    EXPECT_TRUE(control.HitResizeHandle(50, -4)) << "the top centre handle, grown by a pixel";
    EXPECT_EQ(control.GetState() & kZtControlStateResizing, uint32_t(kZtControlStateResizeTop));
    control.SetState(kZtControlStateResizing, false);
    control.ChangeFlags(kZtControlFlagLockLocation, true);
    EXPECT_FALSE(control.HitResizeHandle(100, 60));
    EXPECT_EQ(ZtControlResizeAspect({0, 0, 0, 10}), 0.0);
}

} // namespace
