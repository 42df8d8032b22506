// Displays of the Windows screen: the pixel-scale conversions, the display list, keeping windows on
// a display, DPI awareness and the machine's addresses.

#include "engine/platform/windows/displays.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <string>

#include "engine/core/mode_hooks.h"
#include "engine/platform/windows/windows_screen.h"
#include "foundation/include/zt_foundation.h"
#include "foundation/include/zt_string_encoding.h"

namespace {

// Checks scaling, display geometry and address listing by calling the functions directly and
// comparing with worked values or with the host's own desktop size. The scaling cases run each
// value to screen units and then feed that result back, so they pin down the loss on a round trip
// as well. The display tests take their expected sizes from Desktop, which lets them run with or
// without an X display. Arrays and strings handed out by the engine are freed by the test that
// asked for them.
bool SameRect(const ZtRectangle& a, const ZtRectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(Displays, ScaleConversionsRoundAsWindowsDoes)
{
    struct RectCase
    {
        float scale;
        ZtRectangle logical, screen, back;
    };
    // Position and size are scaled separately, down on the way to the screen and up on the way
    // back. At 1.25, x = -3 gives -3.75 and so -4, then -3.2 and so -3; width 3 gives 3.75 and so
    // 3, then 2.4 and so 3. Results outside 16 bits are clamped: 20000 at 2.0 stops at 32767,
    // which returns as 16384 and not as 20000.
    const RectCase kRects[] = {
        {1.5f, {10, 10, 101, 101}, {15, 15, 151, 151}, {10, 10, 101, 101}},
        {1.25f, {-3, 7, 3, 0}, {-4, 8, 3, 0}, {-3, 7, 3, 0}},
        {2.0f, {20000, -20000, 40000, 1}, {32767, -32768, 65535, 2}, {16384, -16384, 32768, 1}},
        {1.0f, {5, 6, 7, 8}, {5, 6, 7, 8}, {5, 6, 7, 8}},
    };
    for (const RectCase& c : kRects) {
        ZtRectangle t_screen = ZtWindowsScaleRectToScreen(c.logical, c.scale);
        EXPECT_TRUE(SameRect(t_screen, c.screen)) << c.scale << ": " << t_screen.x << "," << t_screen.y << ","
                                                  << t_screen.width << "," << t_screen.height;
        ZtRectangle t_back = ZtWindowsScaleRectToLogical(t_screen, c.scale);
        EXPECT_TRUE(SameRect(t_back, c.back))
            << c.scale << ": " << t_back.x << "," << t_back.y << "," << t_back.width << "," << t_back.height;
    }

    struct PointCase
    {
        float scale;
        ZtPoint logical, screen, back;
    };
    // Points lose their fraction towards zero, unlike rectangles: -3 at 1.5 is -4.5 and gives -4,
    // and back -2.67 gives -2. A point therefore need not survive the round trip.
    const PointCase kPoints[] = {
        {1.5f, {3, -3}, {4, -4}, {2, -2}},
        {1.5f, {30000, -30000}, {32767, -32768}, {21844, -21845}},
    };
    for (const PointCase& c : kPoints) {
        ZtPoint t_screen = ZtWindowsScalePointToScreen(c.logical, c.scale);
        EXPECT_EQ(t_screen.x, c.screen.x);
        EXPECT_EQ(t_screen.y, c.screen.y);
        ZtPoint t_back = ZtWindowsScalePointToLogical(t_screen, c.scale);
        EXPECT_EQ(t_back.x, c.back.x);
        EXPECT_EQ(t_back.y, c.back.y);
    }
}

// The desktop this host reports: the X screen with a display, 1024 by 768 without one.
ZtRectangle Desktop()
{
    const char* t_display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no display, just like an unset one.
    if (t_display == nullptr || *t_display == '\0') return ZtRectangle{0, 0, 1024, 768};
    return ZtRectangle{0, 0, uint16_t(GetSystemMetrics(SM_CXSCREEN)),
                       uint16_t(GetSystemMetrics(SM_CYSCREEN))};
}

TEST(Displays, OneDisplayTheSizeOfTheDesktop)
{
    ZtWindowsScreen t_screen;
    ZtDisplayInfo* t_displays = nullptr;
    uint32_t t_count = 0;
    ASSERT_TRUE(t_screen.PlatformGetDisplays(false, t_displays, t_count));
    ASSERT_EQ(t_count, 1u);
    EXPECT_EQ(t_displays[0].index, 0u);
    EXPECT_EQ(t_displays[0].pixel_scale, 1.0f);
    EXPECT_TRUE(SameRect(t_displays[0].viewport, Desktop()));
    EXPECT_TRUE(SameRect(t_displays[0].workarea, Desktop()));
    // The array belongs to the caller, and the second request below makes a new one, so each is
    // freed after its checks.
    ZtMemoryDeleteArray(t_displays);
    EXPECT_EQ(t_screen.PlatformGetWidth(), Desktop().width);
    EXPECT_EQ(t_screen.PlatformGetHeight(), Desktop().height);

    // With the taskbar hidden every working area is its display.
    t_screen.SetTaskbarHidden(true);
    ASSERT_TRUE(t_screen.PlatformGetDisplays(false, t_displays, t_count));
    EXPECT_TRUE(SameRect(t_displays[0].workarea, t_displays[0].viewport));
    ZtMemoryDeleteArray(t_displays);
}

// Windows are moved, never resized. On a desktop 1024 wide, a window at 924 with width 200 moves
// to 824. When it is too large to fit, the left and top edges win: width 1074 ends at x = 0 and
// not at -50. With a title bar to keep, y is at least 16, otherwise at least 0.
TEST(Displays, WindowsAreKeptOnTheirDisplay)
{
    const int16_t w = int16_t(Desktop().width), h = int16_t(Desktop().height);
    struct Case
    {
        ZtRectangle rect;
        bool keep_title_bar;
        uint32_t mode;
        int16_t x, y;
    };
    const Case kCases[] = {
        {{-50, 100, 200, 100}, true, 1, 0, 100},                             // left of the area
        {{int16_t(w - 100), 100, 200, 100}, true, 1, int16_t(w - 200), 100}, // past the right edge
        {{10, 10, uint16_t(w + 50), 100}, true, 5, 0, 16},                   // wider than the area
        {{10, -30, 200, 100}, true, 5, 10, 16},                              // above the title bar's room
        {{10, -30, 200, 100}, false, 5, 10, 0},                              // without a title bar
        {{10, int16_t(h - 50), 200, 100}, true, 1, 10, int16_t(h - 100)},    // past the bottom
        {{10, 10, 200, uint16_t(h + 100)}, true, 1, 10, 16},                 // taller than the area
        {{100, 100, 200, 100}, true, 1, 100, 100},                           // inside
    };
    ZtWindowsScreen t_screen;
    for (const Case& c : kCases) {
        // A copy, because the rectangle is changed in place and the original is needed for the
        // size checks and messages.
        ZtRectangle t_rect = c.rect;
        t_screen.ConstrainWindowRect(t_rect, c.keep_title_bar, c.mode);
        EXPECT_EQ(t_rect.x, c.x) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(t_rect.y, c.y) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(t_rect.width, c.rect.width);
        EXPECT_EQ(t_rect.height, c.rect.height);
    }
}

// The expected value comes from the mode hook, so the test holds whether or not the mode allows
// awareness. Enabling has to come before the query.
TEST(Displays, DpiAwarenessFollowsTheMode)
{
    ZtWindowsEnableDpiAwareness();
    EXPECT_EQ(ZtWindowsIsDpiAware(), ZtModeAllowsDpiAwareness());
}

TEST(Displays, AddressesAreDottedQuadsOnePerLine)
{
    ZtStringRef t_text = nullptr;
    ASSERT_TRUE(ZtWindowsListIPAddresses(t_text));
    char* t_bytes = nullptr;
    ASSERT_TRUE(ZtStringConvertToCString(t_text, t_bytes));
    std::string t_list(t_bytes);
    ZtMemoryDeallocate(t_bytes);
    ZtValueRelease(t_text);
    if (t_list.empty()) return; // a machine without an adapter lists nothing
    size_t t_start = 0;
    // The <= makes a newline at the end count as an error: it leaves one more, empty line, which
    // inet_pton rejects. Newlines may only separate addresses.
    while (t_start <= t_list.size()) {
        size_t t_end = t_list.find('\n', t_start);
        std::string t_line =
            t_list.substr(t_start, t_end == std::string::npos ? std::string::npos : t_end - t_start);
        in_addr t_address;
        EXPECT_EQ(inet_pton(AF_INET, t_line.c_str(), &t_address), 1) << "\"" << t_line << "\"";
        // Loopback addresses must not be listed; rfind from position 0 matches only at the start
        // of the line.
        EXPECT_NE(t_line.rfind("127.", 0), 0u) << t_line;
        if (t_end == std::string::npos) break;
        t_start = t_end + 1;
    }
}

} // namespace
