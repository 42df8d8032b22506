// Points and rectangles between a stack and its window: through the scroll, the view's scale and
// centring, and the view's place on the screen; points rounded and clamped to 16 bits.

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/stack.h"

namespace {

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
            stack.ApplyRequestedRect(ZtRectangle{0, 0, 400, 300});
        } else {
            stack.ApplyRequestedRect(ZtRectangle{100, 50, 400, 300});
        }
        stack.SetScroll(c.scroll);
        ZtPoint view = stack.StackToViewPoint(c.stack_point);
        EXPECT_EQ(view.x, c.view_point.x) << c.what;
        EXPECT_EQ(view.y, c.view_point.y) << c.what;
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
        stack.FinalizeView();
    }
    g_screen = saved;
    ZtGraphicsFinalize();
}

} // namespace
