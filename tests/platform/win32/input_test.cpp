// Keyboard state tables, the mouse-button swap and input method contexts of the host layer.

#include "platform/win32/include/zt_win32_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/include/zt_win32_display.h"

namespace {

class InputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        window_ = CreateWindowExW(0, u"InputTestClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        for (int key : {int(VK_SHIFT), int('A'), int(VK_CAPITAL)})
            ZtWin32SimulateKey(key, FALSE);
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        SwapMouseButton(FALSE);
    }
    static void SetUpTestSuite()
    {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.lpszClassName = u"InputTestClass";
        RegisterClassExW(&window_class);
    }

    static std::u16string Composition(HIMC context, DWORD index)
    {
        char16_t buffer[64] = {};
        LONG bytes = ImmGetCompositionStringW(context, index, buffer, sizeof buffer);
        return bytes < 0 ? u"<error>" : std::u16string(buffer, size_t(bytes) / 2);
    }

    HWND window_ = nullptr;
};

TEST_F(InputTest, SimulatedKeysReachEveryStateTable)
{
    ZtWin32SimulateKey(VK_SHIFT, TRUE);
    ZtWin32SimulateKey(VK_CAPITAL, TRUE);
    ZtWin32SimulateKey(VK_CAPITAL, FALSE);
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0x80);
    // Caps Lock was pressed and released: up, but toggled on.
    EXPECT_EQ(keys[VK_CAPITAL], 0x01);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CAPITAL) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);

    keys[VK_SHIFT] = 0;
    ASSERT_TRUE(SetKeyboardState(keys));
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_FALSE(GetKeyboardState(nullptr));
}

TEST_F(InputTest, SwappingTheButtonsShowsInTheSystemMetrics)
{
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
    EXPECT_FALSE(SwapMouseButton(TRUE));
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    EXPECT_TRUE(SwapMouseButton(FALSE));
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

TEST_F(InputTest, CompositionsAreCancelledOrCompleted)
{
    EXPECT_EQ(ImmGetContext(reinterpret_cast<HWND>(uintptr_t(0x7777))), nullptr);
    HIMC context = ImmGetContext(window_);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(ZtWin32SetImeComposition(window_, u"\u306B\u307B", 1, nullptr));
    EXPECT_EQ(Composition(context, GCS_COMPSTR), u"\u306B\u307B");
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0), 1);
    // A buffer too small is only measured.
    char16_t small[1] = {u'x'};
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, small, sizeof small), 4);
    EXPECT_EQ(small[0], u'x');

    struct Case
    {
        DWORD action;
        std::u16string composition, result;
    };
    const Case kCases[] = {{CPS_CANCEL, u"", u""}, {CPS_COMPLETE, u"", u"\u306B\u307B"}};
    for (const Case& c : kCases) {
        ZtWin32SetImeComposition(window_, u"\u306B\u307B", 2, nullptr);
        EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, c.action, 0));
        EXPECT_EQ(Composition(context, GCS_COMPSTR), c.composition);
        EXPECT_EQ(Composition(context, GCS_RESULTSTR), c.result);
        EXPECT_EQ(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0), 0);
    }
    EXPECT_FALSE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CONVERT, 0));
    EXPECT_FALSE(ImmNotifyIME(context, 0x11, CPS_CANCEL, 0));
    EXPECT_TRUE(ImmReleaseContext(window_, context));
    // The same window keeps its context.
    EXPECT_EQ(ImmGetContext(window_), context);
    ImmReleaseContext(window_, context);
}

} // namespace
