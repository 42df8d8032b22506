// Holding the pointer for a window and inverted frames: the hold keeps other programs from taking
// the pointer until it ends or its window goes, and a frame drawn twice leaves the display as it
// was. Without a display both are only recorded.

#include "platform/win32/include/zt_win32_pointer_grab.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_time.h"
#include "platform/win32/include/zt_win32_window_shape.h"
#include "platform/win32/src/host.h"

#include <X11/Xlib.h>

namespace {

class PointerGrabTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.lpszClassName = u"ZtGrabTestWindow";
        ASSERT_NE(RegisterClassExW(&window_class), 0);
    }
    void TearDown() override
    {
        ZtWin32UngrabPointer();
        for (HWND window : windows_)
            DestroyWindow(window);
        Drain();
        EXPECT_TRUE(UnregisterClassW(u"ZtGrabTestWindow", nullptr));
    }
    HWND Make(RECT rect, HWND parent = nullptr)
    {
        HWND window = CreateWindowExW(
            0, u"ZtGrabTestWindow", u"grab", parent != nullptr ? WS_CHILD : WS_POPUP, rect.left, rect.top,
            rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
        if (window != nullptr) {
            windows_.push_back(window);
            ShowWindow(window, SW_SHOWNA);
        }
        return window;
    }
    static void Drain()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Whether another program can take the pointer: tried for a while, as other programs on the
    // display may hold it for a moment.
    static bool OthersCanGrab(bool expected)
    {
        Display* other = XOpenDisplay(nullptr);
        if (other == nullptr) return true;
        bool answer = !expected;
        for (int attempt = 0; attempt < 200 && answer != expected; ++attempt) {
            if (attempt > 0) Sleep(10);
            answer = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
            XUngrabPointer(other, CurrentTime);
            XSync(other, False);
        }
        XCloseDisplay(other);
        return answer;
    }
    // Grabs for the window, waiting for a hold another program has for a moment to end.
    static bool GrabFor(HWND window)
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (ZtWin32GrabPointer(window)) return true;
            if (GetLastError() != ERROR_ACCESS_DENIED) return false;
            Sleep(10);
        }
        return false;
    }

    std::vector<HWND> windows_;
};

TEST_F(PointerGrabTest, TheWindowHoldsThePointerUntilTheHoldEndsOrTheWindowGoes)
{
    HWND window = Make(RECT{100, 100, 160, 140});
    ASSERT_NE(window, nullptr);
    const bool display = zt_win32::X11Display() != nullptr;
    ASSERT_TRUE(GrabFor(window));
    EXPECT_EQ(ZtWin32GetPointerGrab(), window);
    if (display) {
        EXPECT_FALSE(OthersCanGrab(false));
    }
    ZtWin32UngrabPointer();
    EXPECT_EQ(ZtWin32GetPointerGrab(), nullptr);
    if (display) {
        EXPECT_TRUE(OthersCanGrab(true));
    }

    // The hold ends with its window.
    HWND gone = Make(RECT{200, 100, 220, 120});
    ASSERT_TRUE(GrabFor(gone));
    DestroyWindow(gone);
    EXPECT_EQ(ZtWin32GetPointerGrab(), nullptr);
    if (display) {
        EXPECT_TRUE(OthersCanGrab(true));
    }

    // Only a top-level window can hold it.
    HWND child = Make(RECT{0, 0, 10, 10}, window);
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(ZtWin32GrabPointer(child));
    EXPECT_FALSE(ZtWin32GrabPointer(nullptr));
    EXPECT_EQ(ZtWin32GetPointerGrab(), nullptr);
}

TEST_F(PointerGrabTest, AFrameDrawnTwiceLeavesTheDisplayAsItWas)
{
    HWND window = Make(RECT{300, 300, 340, 330});
    ASSERT_NE(window, nullptr);
    void* bits = nullptr;
    ASSERT_NE(ZtWin32GetWindowSurface(window, &bits), nullptr);
    PAINTSTRUCT paint;
    ASSERT_NE(BeginPaint(window, &paint), nullptr);
    for (int i = 0; i < 40 * 30; ++i)
        static_cast<uint32_t*>(bits)[i] = 0xFF0000;
    EndPaint(window, &paint);
    ZtWin32SyncDisplay();
    Drain();
    const bool display = zt_win32::X11Display() != nullptr;
    // The frame's corners and a point inside it, on the screen.
    auto pixel = [](int x, int y) {
        RECT area{x, y, x + 1, y + 1};
        uint32_t value = 0xDEAD;
        return ZtWin32CaptureScreen(&area, 1, 1, &value) ? value : 0xDEADu;
    };
    const RECT frame{5, 5, 25, 15};
    struct Step
    {
        int frames;
        uint32_t edge;
    };
    // Drawn, then drawn again.
    const Step kSteps[] = {{1, 0x00FFFF}, {0, 0xFF0000}};
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.frames);
        ASSERT_TRUE(ZtWin32InvertFrame(window, &frame));
        RECT drawn[2];
        ASSERT_EQ(ZtWin32GetInvertedFrames(window, drawn, 2), step.frames);
        if (step.frames == 1) {
            EXPECT_EQ(drawn[0].right, 25);
        }
        if (!display) continue;
        EXPECT_EQ(pixel(305, 305), step.edge);
        EXPECT_EQ(pixel(324, 314), step.edge);
        EXPECT_EQ(pixel(325, 315), 0xFF0000u);
        EXPECT_EQ(pixel(315, 310), 0xFF0000u);
    }
    const RECT reversed{10, 10, 5, 5};
    EXPECT_FALSE(ZtWin32InvertFrame(window, &reversed));
    EXPECT_FALSE(ZtWin32InvertFrame(nullptr, &frame));
    EXPECT_EQ(ZtWin32GetInvertedFrames(window, nullptr, 0), 0);
}

} // namespace
