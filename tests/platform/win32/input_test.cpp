// Keyboard state tables, the mouse-button swap and input method contexts of the host layer.

#include "platform/win32/include/zt_win32_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_window_messages.h"

namespace {

// Gives each test a window and a keyboard with all keys up and toggles off. Keyboard and mouse
// button state outlives a test, so it is put back at both ends.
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
        // In Win32, SetKeyboardState does not change what GetAsyncKeyState reports, so the keys
        // the tests press are also released one by one.
        for (int key : {int(VK_SHIFT), int('A'), int(VK_CAPITAL)})
            ZtWin32SimulateKey(key, FALSE);
        // Releasing Caps Lock leaves its toggle on, so the cleared table has to come after the
        // releases.
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        SwapMouseButton(FALSE);
    }
    // Runs once before the first test, since SetUp can create its window only from a registered
    // class.
    static void SetUpTestSuite()
    {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.lpszClassName = u"InputTestClass";
        RegisterClassExW(&window_class);
    }

    // The call returns a length in bytes, so 4 bytes make 2 UTF-16 units; a negative value is an
    // error code. The text must fit the 64 units of the buffer.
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
    // The high bit tells that a key is down, the low bit that it is toggled.
    EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0x80);
    // Caps Lock was pressed and released: up, but toggled on.
    EXPECT_EQ(keys[VK_CAPITAL], 0x01);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CAPITAL) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);

    // Writing the table back is enough to make GetKeyState report Shift as up, though no release
    // was simulated.
    keys[VK_SHIFT] = 0;
    ASSERT_TRUE(SetKeyboardState(keys));
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_FALSE(GetKeyboardState(nullptr));
}

TEST_F(InputTest, SwappingTheButtonsShowsInTheSystemMetrics)
{
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
    // The return value is the previous setting: FALSE on the first call, TRUE on the one that
    // swaps back.
    EXPECT_FALSE(SwapMouseButton(TRUE));
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    EXPECT_TRUE(SwapMouseButton(FALSE));
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

TEST_F(InputTest, CompositionsAreCancelledOrCompleted)
{
    // A handle that names no window gets no context.
    EXPECT_EQ(ImmGetContext(reinterpret_cast<HWND>(uintptr_t(0x7777))), nullptr);
    HIMC context = ImmGetContext(window_);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(ZtWin32SetImeComposition(window_, u"\u306B\u307B", 1, nullptr));
    EXPECT_EQ(Composition(context, GCS_COMPSTR), u"\u306B\u307B");
    // The cursor position is the return value itself, so no buffer is needed.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0), 1);
    // A buffer too small is only measured.
    char16_t small[1] = {u'x'};
    // Two units need 4 bytes and the buffer has 2: the needed length comes back and the buffer
    // keeps its 'x'.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, small, sizeof small), 4);
    EXPECT_EQ(small[0], u'x');

    struct Case
    {
        DWORD action;
        std::u16string composition, result;
    };
    // Cancelling drops the text, completing moves it to the result string. Both leave an empty
    // composition with the cursor at 0.
    const Case kCases[] = {{CPS_CANCEL, u"", u""}, {CPS_COMPLETE, u"", u"\u306B\u307B"}};
    for (const Case& c : kCases) {
        // Set again in each round, because the action before it emptied the composition.
        ZtWin32SetImeComposition(window_, u"\u306B\u307B", 2, nullptr);
        EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, c.action, 0));
        EXPECT_EQ(Composition(context, GCS_COMPSTR), c.composition);
        EXPECT_EQ(Composition(context, GCS_RESULTSTR), c.result);
        EXPECT_EQ(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0), 0);
    }
    // Refused are both an action other than cancel or complete and a notification other than
    // NI_COMPOSITIONSTR.
    EXPECT_FALSE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CONVERT, 0));
    EXPECT_FALSE(ImmNotifyIME(context, 0x11, CPS_CANCEL, 0));
    EXPECT_TRUE(ImmReleaseContext(window_, context));
    // The same window keeps its context.
    EXPECT_EQ(ImmGetContext(window_), context);
    ImmReleaseContext(window_, context);
}

// What the composition hook's messages carry: the parts that changed and the last character.
std::vector<std::pair<WPARAM, LPARAM>> s_compositions;

// The 7 is an arbitrary answer that the test looks for, to show that the hook returns what the
// window procedure returned. Other messages get the default handling, which window creation needs.
LRESULT CALLBACK RecordComposition(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_IME_COMPOSITION) return DefWindowProcW(window, message, wparam, lparam);
    s_compositions.emplace_back(wparam, lparam);
    return 7;
}

// Needs a window class of its own, since the fixture's window has no procedure that records
// messages.
TEST_F(InputTest, TheCompositionHookTellsTheWindowWhichPartsChanged)
{
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = RecordComposition;
    window_class.lpszClassName = u"CompositionTestClass";
    RegisterClassExW(&window_class);
    HWND window = CreateWindowExW(0, u"CompositionTestClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    struct Case
    {
        const char16_t* composition;
        const char16_t* result;
        WPARAM last;
        LPARAM parts;
    };
    // A null pointer leaves a part out, while an empty string reports it as changed to nothing,
    // with 0 as the last character. When both parts are given the last character is taken from the
    // result: "c" with "XY" gives 'Y'.
    const Case kCases[] = {
        {u"ab", nullptr, u'b', GCS_COMPSTR | GCS_CURSORPOS},
        {nullptr, u"X", u'X', GCS_RESULTSTR},
        {u"c", u"XY", u'Y', GCS_COMPSTR | GCS_CURSORPOS | GCS_RESULTSTR},
        {u"", nullptr, 0, GCS_COMPSTR | GCS_CURSORPOS},
    };
    for (const Case& c : kCases) {
        s_compositions.clear();
        EXPECT_EQ(ZtWin32SendImeComposition(window, c.composition, 0, c.result), 7);
        // One message must carry both parts, even when composition and result change together.
        ASSERT_EQ(s_compositions.size(), 1u);
        EXPECT_EQ(s_compositions[0].first, c.last);
        EXPECT_EQ(s_compositions[0].second, c.parts);
    }
    HIMC context = ImmGetContext(window);
    // The last row passed no result, so the "XY" of the row before it must be gone.
    EXPECT_EQ(Composition(context, GCS_RESULTSTR), u"") << "a part left out is empty";
    ImmReleaseContext(window, context);
    DestroyWindow(window);
    // A destroyed window cannot answer, so 0 comes back instead of the 7.
    EXPECT_EQ(ZtWin32SendImeComposition(window, u"a", 0, nullptr), 0);
}

TEST_F(InputTest, ContextsKeepTheCandidateAndCompositionWindowForms)
{
    EXPECT_EQ(ImmGetProperty(GetKeyboardLayout(0), IGP_PROPERTY) & IME_PROP_AT_CARET, IME_PROP_AT_CARET);
    EXPECT_EQ(ImmGetProperty(GetKeyboardLayout(0), 0x0008), 0u);
    HIMC context = ImmGetContext(window_);
    ASSERT_NE(context, nullptr);
    // A context keeps four candidate forms, with indexes 0 to 3. Only form 2 is set here, so form
    // 1 must still read as the default, and index 4 is refused for both writing and reading.
    CANDIDATEFORM form{2, CFS_CANDIDATEPOS, {30, 40}, {30, 40, 31, 41}};
    ASSERT_TRUE(ImmSetCandidateWindow(context, &form));
    CANDIDATEFORM read{};
    ASSERT_TRUE(ImmGetCandidateWindow(context, 2, &read));
    EXPECT_EQ(read.dwIndex, 2u);
    EXPECT_EQ(read.dwStyle, CFS_CANDIDATEPOS);
    EXPECT_EQ(read.ptCurrentPos.x, 30);
    EXPECT_EQ(read.rcArea.bottom, 41);
    // The same structure is read into again, so its index must change from 2 to 1.
    ASSERT_TRUE(ImmGetCandidateWindow(context, 1, &read));
    EXPECT_EQ(read.dwIndex, 1u) << "the other lists keep their own forms";
    EXPECT_EQ(read.dwStyle, CFS_DEFAULT);
    form.dwIndex = 4;
    EXPECT_FALSE(ImmSetCandidateWindow(context, &form));
    EXPECT_FALSE(ImmGetCandidateWindow(context, 4, &read));

    COMPOSITIONFORM placed{CFS_POINT, {5, 6}, {0, 0, 0, 0}};
    ASSERT_TRUE(ImmSetCompositionWindow(context, &placed));
    COMPOSITIONFORM back{};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &back));
    EXPECT_EQ(back.dwStyle, CFS_POINT);
    EXPECT_EQ(back.ptCurrentPos.y, 6);
    EXPECT_FALSE(ImmSetCompositionWindow(nullptr, &placed));
    ImmReleaseContext(window_, context);
}

} // namespace
