// Points and rectangles between a stack and its window: through the scroll, the view's scale and
// centring, and the view's place on the screen; points rounded and clamped to 16 bits.

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/stack.h"

namespace {

// Reports one display of 1600 by 900 at scale 1, so that the letterbox scale and offset in the
// tests are fixed numbers. The array is allocated anew on each call, and a failed allocation is
// answered with false.
class OneDisplay : public ZtScreen
{
public:
    bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
    {
        if (!ZtMemoryNewArray(1, r_displays)) return false;
        r_displays[0] = ZtDisplayInfo{0, ZtRectangle{0, 0, 1600, 900}, ZtRectangle{0, 0, 1600, 900}, 1};
        r_count = 1;
        return true;
    }
};

TEST(StackTransforms, PointsAndRectanglesGoThroughTheScrollTheViewAndItsPlace)
{
    ASSERT_TRUE(ZtGraphicsInitialize());
    OneDisplay screen;
    ZtScreen* saved = g_screen;
    g_screen = &screen;
    // The rectangles are given in stack and window coordinates, the points in stack and view
    // coordinates, so the two pairs differ by the view's place: (100, 50) in the plain rows.
    struct Case
    {
        const char* what;
        bool letterbox;
        int32_t scroll;
        ZtPoint stack_point, view_point;
        ZtRectangle stack_rect, window_rect;
    };
    // A window at (100, 50), 400 by 300; in letterbox it fills the display, scaled by 3 and moved
    // 200 right.
    const Case kCases[] = {
        {"plain", false, 0, {5, 5}, {5, 5}, {10, 10, 20, 20}, {110, 60, 20, 20}},
        {"scrolled", false, 20, {5, 25}, {5, 5}, {10, 30, 20, 20}, {110, 60, 20, 20}},
        {"letterbox", true, 0, {10, 10}, {230, 30}, {10, 10, 20, 20}, {230, 30, 60, 60}},
        {"clamped", true, 0, {20000, -20000}, {32767, -32768}, {0, 0, 1, 1}, {200, 0, 3, 3}},
    };
    for (const Case& c : kCases) {
        ZtStack stack;
        stack.InitializeView();
        if (c.letterbox) {
            stack.SetFullscreen(true);
            stack.SetFullscreenMode(kZtStackFullscreenModeLetterbox);
            // Letterbox takes the smaller of 1600 / 400 = 4 and 900 / 300 = 3. At 3 the stack is
            // 1200 wide, and half of the 400 left over moves it 200 right. Point (10, 10) thus
            // lands at (230, 30).
            stack.ApplyRequestedRect(ZtRectangle{0, 0, 400, 300});
        } else {
            stack.ApplyRequestedRect(ZtRectangle{100, 50, 400, 300});
        }
        // The scroll is taken off y on the way to the view: with a scroll of 20, y 25 shows at 5,
        // and the rectangle at y 30 shows in the window at 30 - 20 + 50 = 60.
        stack.SetScroll(c.scroll);
        ZtPoint view = stack.StackToViewPoint(c.stack_point);
        EXPECT_EQ(view.x, c.view_point.x) << c.what;
        EXPECT_EQ(view.y, c.view_point.y) << c.what;
        // The clamped row is left out of the way back: 20000 * 3 + 200 = 60200 was cut to 32767,
        // so the starting point cannot be recovered.
        if (c.stack_point.x < 1000) {
            ZtPoint back = stack.ViewToStackPoint(c.view_point);
            EXPECT_EQ(back.x, c.stack_point.x) << c.what;
            EXPECT_EQ(back.y, c.stack_point.y) << c.what;
        }
        ZtRectangle window = stack.StackToWindowRect(c.stack_rect);
        EXPECT_EQ(window.x, c.window_rect.x) << c.what;
        EXPECT_EQ(window.y, c.window_rect.y) << c.what;
        EXPECT_EQ(window.width, c.window_rect.width) << c.what;
        EXPECT_EQ(window.height, c.window_rect.height) << c.what;
        // The window forms agree with the view forms moved by the view's place.
        ZtPoint in_window = stack.StackToWindowPoint(c.stack_point);
        if (c.stack_point.x < 1000) {
            EXPECT_EQ(in_window.x, view.x + stack.GetViewRect().x) << c.what;
            EXPECT_EQ(in_window.y, view.y + stack.GetViewRect().y) << c.what;
            ZtPoint back = stack.WindowToStackPoint(in_window);
            EXPECT_EQ(back.x, c.stack_point.x) << c.what;
            EXPECT_EQ(back.y, c.stack_point.y) << c.what;
            ZtRectangle stack_rect = stack.WindowToStackRect(window);
            EXPECT_EQ(stack_rect.x, c.stack_rect.x) << c.what;
            EXPECT_EQ(stack_rect.width, c.stack_rect.width) << c.what;
        }
        stack.FinalizeView();
    }
    g_screen = saved;
    ZtGraphicsFinalize();
}

TEST(StackTransforms, PointsPassBetweenStacksThroughTheirWindowsAndScaleByTheDevice)
{
    ASSERT_TRUE(ZtGraphicsInitialize());
    OneDisplay screen;
    ZtScreen* saved = g_screen;
    g_screen = &screen;
    ZtStack menu, owner;
    menu.InitializeView();
    owner.InitializeView();
    owner.ApplyRequestedRect(ZtRectangle{100, 50, 400, 300});
    menu.ApplyRequestedRect(ZtRectangle{300, 200, 80, 60});
    owner.SetScroll(10);
    // The point goes through owner's scroll and window place to the screen, then into menu's
    // window, which gives (10, 10). The scroll of 10 counts once, as menu has none.
    ZtPoint mapped = owner.MapPointToStack(&menu, ZtPoint{210, 170});
    EXPECT_EQ(mapped.x, 210 + 100 - 300);
    EXPECT_EQ(mapped.y, 170 - 10 + 50 - 200);
    ZtRectangle visible = owner.GetVisibleRect();
    EXPECT_EQ(visible.y, owner.GetVisibleStackRect().y + 10) << "moved down by the scroll";
    EXPECT_FLOAT_EQ(owner.GetMaxScale(), 1.0f);
    // -17.5 rounds away from zero to -18, and 50000 is cut to the largest 16-bit value.
    ZtPoint scaled = ZtStack::ScalePointByFactor(ZtPoint{-7, 20000}, 2.5f);
    EXPECT_EQ(scaled.x, -18);
    EXPECT_EQ(scaled.y, 32767) << "clamped to 16 bits";
    // A null window is refused and leaves the stack without one.
    EXPECT_FALSE(owner.AdoptWindow(nullptr));
    EXPECT_FALSE(owner.HasWindow());
    menu.FinalizeView();
    owner.FinalizeView();
    g_screen = saved;
    ZtGraphicsFinalize();
}

} // namespace
