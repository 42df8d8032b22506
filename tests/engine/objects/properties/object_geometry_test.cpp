// Geometry properties of objects: sizes keep the centre or, locked, the corner; edges, corners and
// the location move the rectangle; effective forms go through the effective rectangle.

#include <gtest/gtest.h>

#include "engine/objects/control.h"
#include "tests/support/property_test_access.h"

namespace {

// Property numbers passed to the property calls unchanged; the failure messages print them as
// numbers too.
enum : uint32_t
{
    kHeight = 255,
    kLeft = 256,
    kLocation = 257,
    kLockLoc = 258,
    kRectangle = 262,
    kRight = 263,
    kTop = 267,
    kBottom = 226,
    kTopLeft = 268,
    kTopRight = 269,
    kBottomLeft = 227,
    kBottomRight = 228,
    kWidth = 272,
};

// A control drawn 3 pixels beyond its rectangle on every side.
class Outset : public ZtControl
{
public:
    int32_t GetEffectiveOutset() const override { return 3; }
};

// Prints left, top, right and bottom, the form the rectangle property takes, with right as x +
// width and bottom as y + height.
std::string Rect(const ZtObject& object)
{
    ZtRectangle r = object.GetRect();
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.x + r.width) + "," +
           std::to_string(r.y + r.height);
}

TEST(ObjectGeometry, SettersBuildTheNewRectangle)
{
    ZtPropertyTestAccess access;
    ZtObject object;
    struct Case
    {
        uint32_t property;
        const char* value;
        const char* rect;
    };
    // Each case starts from the rectangle the one before left. A new size moves the near edge by
    // half the difference, rounded down: 50 to 30 wide moves left from 100 to 110, 51 to 50 moves
    // it by 0, and 50 to 51 moves it from 99 to 98. Width 0 becomes 1. The location is the centre:
    // 200 less half of 51, rounded down to 25, gives left 175. Edges and corners move the
    // rectangle and keep its size.
    const Case cases[] = {
        {kRectangle, "100,0,150,20", "100,0,150,20"},
        {kWidth, "30", "110,0,140,20"},
        {kWidth, "0", "124,0,125,20"},
        {kWidth, "51", "99,0,150,20"},
        {kWidth, "50", "99,0,149,20"},
        {kWidth, "51", "98,0,149,20"},
        {kHeight, "10", "98,5,149,15"},
        {kLocation, "200,100", "175,95,226,105"},
        {kLeft, "0", "0,95,51,105"},
        {kTop, "0", "0,0,51,10"},
        {kRight, "100", "49,0,100,10"},
        {kBottom, "100", "49,90,100,100"},
        {kTopLeft, "1,2", "1,2,52,12"},
        {kTopRight, "100,2", "49,2,100,12"},
        {kBottomLeft, "1,100", "1,90,52,100"},
        {kBottomRight, "60,60", "9,50,60,60"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(object, c.property, c.value), "ok") << c.property;
        EXPECT_EQ(Rect(object), c.rect) << c.property << " " << c.value;
    }
    const uint32_t reads[] = {kLeft, kTop, kRight, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight,
                              kLocation, kWidth, kHeight};
    // Values in the order of reads, taken from the last rectangle, 9,50,60,60. The loop's count of
    // 11 has to change together with both arrays.
    const char* expected[] = {"9", "50", "60", "60", "9,50", "60,50", "9,60", "60,60", "34,55", "51", "10"};
    for (uint32_t i = 0; i < 11; i++) EXPECT_EQ(access.Get(object, reads[i]), expected[i]) << reads[i];

    // Locked, a new size keeps the top-left corner.
    EXPECT_EQ(access.Set(object, kLockLoc, "true"), "ok");
    EXPECT_EQ(access.Get(object, kLockLoc), "true");
    EXPECT_EQ(access.Set(object, kWidth, "20"), "ok");
    EXPECT_EQ(access.Set(object, kHeight, "40"), "ok");
    // Unlocked, the width of 20 would have moved left from 9 to 24, and the height of 40 would
    // have moved top from 50 to 35.
    EXPECT_EQ(Rect(object), "9,50,29,90");
}

TEST(ObjectGeometry, EffectiveFormsWorkOnTheEffectiveRectangle)
{
    ZtPropertyTestAccess access;
    Outset control;
    // SetRect takes x, y, width and height, so this is 10,10,30,30 as text; the outset of 3 then
    // gives 7,7,33,33.
    control.SetRect({10, 10, 20, 20});
    EXPECT_EQ(access.Get(control, kRectangle, true), "7,7,33,33");
    EXPECT_EQ(access.Set(control, kRectangle, "0,0,100,100", true), "ok");
    // A set through the effective form takes the outset off again before storing: 0 becomes 3 and
    // 100 becomes 97.
    EXPECT_EQ(Rect(control), "3,3,97,97");
    EXPECT_EQ(access.Set(control, kLeft, "10", true), "ok");
    // Effective left 10 means a plain left of 13. The width stays 94, so right becomes 107.
    EXPECT_EQ(Rect(control), "13,3,107,97");
    EXPECT_EQ(access.Get(control, kLeft, true), "10");
    EXPECT_EQ(access.Get(control, kLeft), "13");
}

} // namespace
