// The stacking order of top-level windows on the X display follows SetWindowPos: to the top, to
// the bottom, and just below another window. Without a display only the layer's own order is kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_time.h"
#include "platform/win32/include/zt_win32_window.h"

#include <X11/Xlib.h>

namespace {

class WindowStackingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.lpszClassName = u"ZtStackingTestWindow";
        ASSERT_NE(RegisterClassExW(&window_class), 0);
        for (int i = 0; i < 3; i++) {
            HWND window = CreateWindowExW(0, u"ZtStackingTestWindow", u"stacking", WS_POPUP, 40 + 20 * i,
                                          40 + 20 * i, 100, 100, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(window, nullptr);
            ShowWindow(window, SW_SHOWNA);
            windows_.push_back(window);
        }
    }
    void TearDown() override
    {
        for (HWND window : windows_)
            DestroyWindow(window);
        EXPECT_TRUE(UnregisterClassW(u"ZtStackingTestWindow", nullptr));
    }
    // The test's windows as the X server stacks them, bottom first, named "A", "B", "C" in the order
    // they were made; empty without a display.
    std::string XOrder() const
    {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return "";
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        std::string order;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count; i++)
                for (size_t w = 0; w < windows_.size(); w++)
                    if (ZtWin32GetXWindow(windows_[w]) == children[i]) order += char('A' + w);
            XFree(children);
        }
        XCloseDisplay(display);
        return order;
    }
    // XOrder once it is `expected`, asked for a while: the requests of the layer's own connection
    // reach the server in their own time.
    std::string XOrderOnce(const std::string& expected) const
    {
        std::string order = XOrder();
        for (int attempt = 0; attempt < 100 && order != expected; attempt++) {
            Sleep(20);
            order = XOrder();
        }
        return order;
    }

    std::vector<HWND> windows_;
};

TEST_F(WindowStackingTest, TheDisplayStacksTopLevelWindowsAsTheyArePlaced)
{
    const UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    struct
    {
        int window;
        int insert_after; // another of the windows, or -1 top, -2 bottom
        const char* order;
    } const kSteps[] = {
        {0, -1, "BCA"}, {1, -2, "BCA"}, {2, -2, "CBA"}, {2, 0, "BCA"}, {0, 1, "ABC"}, {1, -1, "ACB"},
    };
    // With a display each window has an X window, shown above the ones made before it.
    const bool shown = ZtWin32GetXWindow(windows_[0]) != 0;
    if (shown) {
        EXPECT_EQ(XOrderOnce("ABC"), "ABC");
    }
    for (const auto& step : kSteps) {
        HWND after = step.insert_after == -1   ? HWND_TOP
                     : step.insert_after == -2 ? HWND_BOTTOM
                                               : windows_[size_t(step.insert_after)];
        ASSERT_TRUE(SetWindowPos(windows_[size_t(step.window)], after, 0, 0, 0, 0, kKeep));
        if (shown) {
            EXPECT_EQ(XOrderOnce(step.order), step.order)
                << "window " << step.window << " after " << step.insert_after;
        }
    }
}

} // namespace
