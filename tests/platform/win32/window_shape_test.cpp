// Window regions, layered windows, enabling and screen capture of the host layer, with and without
// an X display.

#include "platform/win32/include/zt_win32_window_shape.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"

// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

// Exercises window shapes, layered windows, enabling and screen capture on real popup windows. The
// fixture registers one window class, Make creates and shows windows and remembers them, and
// TearDown destroys them and removes the class. Results are read back through hit tests, through
// the window's surface pixels with SurfacePixel and, where an X display exists, through the
// bounding shape of the X window. Without a display those X checks are skipped and the capture is
// expected to fail.
class WindowShapeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.lpszClassName = u"ZtShapeTestWindow";
        ASSERT_NE(RegisterClassExW(&window_class), 0);
    }
    void TearDown() override
    {
        // Windows go first and their leftover messages next, because the class cannot be
        // unregistered while one of its windows exists.
        for (HWND window : windows_)
            DestroyWindow(window);
        Drain();
        EXPECT_TRUE(UnregisterClassW(u"ZtShapeTestWindow", nullptr));
    }
    HWND Make(DWORD ex_style, RECT rect)
    {
        // A popup style, so the client area is the whole rectangle and surface coordinates match
        // window coordinates.
        HWND window = CreateWindowExW(ex_style, u"ZtShapeTestWindow", u"shape", WS_POPUP, rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                      nullptr, nullptr);
        // On failure nothing is remembered and the caller gets null. SW_SHOWNA shows the window
        // without activating it.
        if (window != nullptr) {
            windows_.push_back(window);
            ShowWindow(window, SW_SHOWNA);
        }
        return window;
    }
    static void Drain()
    {
        MSG message;
        // The null window takes messages for every window of this thread, and the loop ends when
        // the queue is empty.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    static uint32_t SurfacePixel(HWND window, int x, int y)
    {
        void* bits = nullptr;
        RECT client;
        // 0xDEAD marks a failed read and equals none of the pixels the tests expect, so the
        // failure shows up in the comparison.
        if (ZtWin32GetWindowSurface(window, &bits) == nullptr || !GetClientRect(window, &client))
            return 0xDEAD;
        // The surface is stored row by row from the top, with the client width as its stride.
        // There is no range check, so x and y must lie inside the client area.
        return static_cast<uint32_t*>(bits)[size_t(y) * size_t(client.right) + size_t(x)];
    }

    // Filled by Make and emptied of live windows by TearDown, so a test does not destroy its
    // windows itself.
    std::vector<HWND> windows_;
};

TEST_F(WindowShapeTest, AWindowRegionShapesHitTestsAndTheXWindow)
{
    HWND window = Make(0, RECT{500, 400, 540, 420});
    ASSERT_NE(window, nullptr);
    // Region coordinates count from the window's corner. Together the two parts cover columns 0 to
    // 9 and 30 to 39 of a window 40 wide, with a gap between them.
    HRGN region = CreateRectRgn(0, 0, 10, 20);
    HRGN right = CreateRectRgn(30, 0, 40, 20);
    CombineRgn(region, region, right, RGN_OR);
    DeleteObject(right);
    // A successful call hands the region to the window, so it is not deleted here, unlike `right`,
    // which was only combined into it.
    ASSERT_EQ(SetWindowRgn(window, region, TRUE), 1);
    struct Case
    {
        POINT point;
        bool hits;
    };
    // The window starts at 500, 400. Column 505 is 5 inside the first part, 520 falls in the gap
    // at 20, and 535, 419 is the bottom row of the second part. 540 is the right edge, which no
    // longer belongs to the window.
    const Case kCases[] = {{{505, 405}, true}, {{520, 405}, false}, {{535, 419}, true}, {{540, 405}, false}};
    for (const Case& c : kCases)
        EXPECT_EQ(WindowFromPoint(c.point) == window, c.hits) << c.point.x << "," << c.point.y;
    // GetWindowRgn fills an existing region, so an empty one is made to receive the copy. Two
    // separate rectangles make it a complex region.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, copy), COMPLEXREGION);
    DeleteObject(copy);

    if (Display* display = zt_win32::X11Display()) {
        int count = 0, ordering = 0;
        XRectangle* rectangles =
            XShapeGetRectangles(display, ZtWin32GetXWindow(window), ShapeBounding, &count, &ordering);
        // The count is asserted first because the lines below index the second rectangle.
        ASSERT_EQ(count, 2);
        EXPECT_EQ(rectangles[1].x, 30);
        EXPECT_EQ(rectangles[1].width, 10);
        XFree(rectangles);
    }
    // No region: the whole rectangle again. A handle that is no region is refused.
    ASSERT_EQ(SetWindowRgn(window, nullptr, TRUE), 1);
    // The same point was in the gap before, so hitting it shows that the old shape is gone.
    EXPECT_EQ(WindowFromPoint(POINT{520, 405}), window);
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, none), RGN_ERROR);
    DeleteObject(none);
    EXPECT_EQ(SetWindowRgn(window, reinterpret_cast<HRGN>(uintptr_t(0x12345)), TRUE), 0);
}

TEST_F(WindowShapeTest, ALayeredWindowTakesAConstantAlphaOrTheBitmapsOwn)
{
    HWND plain = Make(0, RECT{0, 0, 4, 2});
    HWND layered = Make(WS_EX_LAYERED, RECT{600, 500, 604, 502});
    ASSERT_NE(layered, nullptr);
    // Refused because the window lacks WS_EX_LAYERED. The next call is refused for its colour key,
    // though the window is layered.
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 100, LWA_ALPHA));
    EXPECT_FALSE(SetLayeredWindowAttributes(layered, 0, 100, LWA_COLORKEY));
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 100, LWA_ALPHA));
    BYTE alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(layered, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 100);

    // A bitmap of premultiplied pixels: the first clear, then half and fully opaque red.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 3;
    // A negative height puts the first row at the top, and one row of three pixels is all the
    // bitmap has.
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    pixels[0] = 0;
    pixels[1] = 0x80800000u;
    pixels[2] = 0xFFFF0000u;
    HDC source = CreateCompatibleDC(nullptr);
    SelectObject(source, bitmap);
    // The position and size also move and resize the window, from 4 by 2 at 600, 500 to 3 by 1 at
    // 610, 510, hence the right edge at 613.
    POINT position{610, 510}, origin{0, 0};
    SIZE size{3, 1};
    // A constant alpha of 255 leaves the bitmap's own pixels as they are, so the surface must hold
    // them unchanged.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_FALSE(
        UpdateLayeredWindow(plain, nullptr, &position, &size, source, &origin, 0, &blend, ULW_ALPHA));
    ASSERT_TRUE(
        UpdateLayeredWindow(layered, nullptr, &position, &size, source, &origin, 0, &blend, ULW_ALPHA));
    RECT rect;
    GetWindowRect(layered, &rect);
    EXPECT_EQ(rect.left, 610);
    EXPECT_EQ(rect.right, 613);
    EXPECT_EQ(SurfacePixel(layered, 0, 0), 0u);
    EXPECT_EQ(SurfacePixel(layered, 1, 0), 0x80800000u);
    EXPECT_EQ(SurfacePixel(layered, 2, 0), 0xFFFF0000u);
    // The constant alpha scales every channel.
    blend.SourceConstantAlpha = 128;
    // Null position and size keep the window where it is and as large as it is.
    ASSERT_TRUE(
        UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, source, &origin, 0, &blend, ULW_ALPHA));
    // Opaque red scaled by 128 of 255: alpha and red both go from 255 to 128, which is 0x80, since
    // the pixels are premultiplied.
    EXPECT_EQ(SurfacePixel(layered, 2, 0), 0x80800000u);
    // With pixels of its own a window has no constant alpha to report.
    EXPECT_FALSE(GetLayeredWindowAttributes(layered, nullptr, &alpha, nullptr));
    if (Display* display = zt_win32::X11Display()) {
        // The clear pixel is cut out of the X window.
        int count = 0, ordering = 0;
        XRectangle* rectangles =
            XShapeGetRectangles(display, ZtWin32GetXWindow(layered), ShapeBounding, &count, &ordering);
        ASSERT_EQ(count, 1);
        // Columns 1 and 2 remain. The half clear pixel stays in the shape, as only a fully clear
        // one is cut out.
        EXPECT_EQ(rectangles[0].x, 1);
        EXPECT_EQ(rectangles[0].width, 2);
        XFree(rectangles);
    }
    // The DC goes first, because the bitmap is still selected into it.
    DeleteDC(source);
    DeleteObject(bitmap);
}

TEST_F(WindowShapeTest, AWindowTransparentToTheMouseIsNeverHit)
{
    HWND window = Make(WS_EX_LAYERED, RECT{700, 600, 720, 620});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowFromPoint(POINT{710, 610}), window);
    // This replaces the whole extended style, so WS_EX_LAYERED has to be repeated to survive.
    SetWindowLongPtrW(window, GWL_EXSTYLE, WS_EX_LAYERED | WS_EX_TRANSPARENT);
    // Compared with this window and not with null, since another window may lie at that point.
    EXPECT_NE(WindowFromPoint(POINT{710, 610}), window);
    EXPECT_TRUE(IsWindowEnabled(window));
    // EnableWindow answers whether the window was disabled before the call, not whether it
    // succeeded: false here, and true when it is enabled again below.
    EXPECT_FALSE(EnableWindow(window, FALSE));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_TRUE(EnableWindow(window, TRUE));
}

TEST_F(WindowShapeTest, FramesAddNothing)
{
    RECT rect{10, 20, 110, 70};
    // Caption and sizing border take no room, so a client rectangle and its window rectangle are
    // the same.
    ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_DLGMODALFRAME));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 70);
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, 0, FALSE, 0));
}

TEST_F(WindowShapeTest, TheCaptureReadsWhatTheDisplayShows)
{
    HWND window = Make(0, RECT{300, 200, 340, 220});
    ASSERT_NE(window, nullptr);
    PAINTSTRUCT paint;
    void* bits = nullptr;
    ASSERT_NE(ZtWin32GetWindowSurface(window, &bits), nullptr);
    ASSERT_NE(BeginPaint(window, &paint), nullptr);
    // The window is 40 wide, so i % 40 is the column: the first 20 columns become blue and the
    // rest green.
    for (int i = 0; i < 40 * 20; ++i)
        static_cast<uint32_t*>(bits)[i] = i % 40 < 20 ? 0x0000FF : 0x00FF00;
    EndPaint(window, &paint);
    // The painted pixels have to reach the display before the capture reads it back.
    ZtWin32SyncDisplay();
    Drain();
    RECT area{300, 200, 340, 220};
    // Two pixels for an area of 40 by 20, so each covers a square of 20 by 20 of one colour.
    std::vector<uint32_t> pixels(2 * 1);
    const BOOL taken = ZtWin32CaptureScreen(&area, 2, 1, pixels.data());
    // The capture is tried before this check, so its failure without a display is tested too.
    if (zt_win32::X11Display() == nullptr) {
        EXPECT_FALSE(taken);
        return;
    }
    ASSERT_TRUE(taken);
    // Each captured pixel stands for half of the area.
    EXPECT_EQ(pixels[0], 0x0000FFu);
    EXPECT_EQ(pixels[1], 0x00FF00u);
    // Lies wholly above and to the left of the screen, so there is nothing to capture.
    RECT off_screen{-100, -100, -50, -50};
    EXPECT_FALSE(ZtWin32CaptureScreen(&off_screen, 1, 1, pixels.data()));
}

} // namespace
