// A window's icons: what WM_SETICON keeps and WM_GETICON answers, and the pictures as the desktop is
// told them in _NET_WM_ICON (straight alpha, the mask for a picture without alpha, several sizes).

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/include/zt_win32_cursor.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_window.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/x11_window_icon.h"

// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using zt_win32::IconPicture;
using zt_win32::NetWmIconEntry;
using zt_win32::NetWmIconValue;

// Checks window icons from the pixel conversion up to the property on the X server. NetWmIconEntry
// turns one picture into width, height and straight-alpha pixels, NetWmIconValue joins the big and
// the small entry, and the last test sends WM_SETICON to a real window and compares both
// WM_GETICON and _NET_WM_ICON. MakeIcon supplies icons of a single colour, and NetWmIconOf reads
// the property back. Without an X display the property checks are skipped, but the message checks
// still run.
TEST(WindowIconTest, PicturesBecomeStraightAlphaOrTakeTheMaskWithoutAlpha)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> pixels;
        std::vector<uint8_t> mask;
        std::vector<long> pixels_told;
    };
    // Straight alpha is channel * 255 / alpha, rounded and capped at 255. For 0x80400020 the alpha
    // is 128, so red 64 gives 127.5, told as 0x80, and blue 32 gives 63.75, told as 0x40. With
    // alpha 0x10 a red of 0xFF would go far above 255 and stays 0xFF. One pixel with alpha is
    // enough to make the alpha count for the whole picture: in the last row 0x00445566 becomes
    // clear although its mask bit is 0.
    const Case kCases[] = {
        {"opaque pixels are as they are", {0xFF123456, 0xFFFFFFFF}, {0, 0}, {0xFF123456, 0xFFFFFFFF}},
        {"half clear pixels lose their premultiplication",
         {0x80800000, 0x80400020, 0xFF000000},
         {0, 0, 0},
         {0x80FF0000, 0x80800040, 0xFF000000}},
        {"clear pixels are clear black", {0x00000000, 0xFF00FF00}, {0, 0}, {0x00000000, 0xFF00FF00}},
        {"a channel above its alpha is full", {0x10FF0000, 0xFF000000}, {0, 0}, {0x10FF0000, 0xFF000000}},
        {"the mask clears a picture without alpha",
         {0x00112233, 0x00445566},
         {0, 1},
         {0xFF112233, 0x00000000}},
        {"the alpha rules over the mask", {0xFF112233, 0x00445566}, {1, 0}, {0xFF112233, 0x00000000}},
    };
    for (const Case& c : kCases) {
        IconPicture picture;
        // The picture is a single row, so its width is the number of pixels in the case.
        picture.width = int32_t(c.pixels.size());
        picture.height = 1;
        picture.pixels = c.pixels;
        picture.mask = c.mask;
        // An entry starts with its width and height, and the pixels follow row by row.
        std::vector<long> expected{long(c.pixels.size()), 1};
        expected.insert(expected.end(), c.pixels_told.begin(), c.pixels_told.end());
        EXPECT_EQ(NetWmIconEntry(picture), expected) << c.what;
    }
    // A picture without pixels, or with fewer than its size, tells nothing.
    IconPicture empty;
    EXPECT_TRUE(NetWmIconEntry(empty).empty());
    IconPicture short_one;
    short_one.width = 2;
    short_one.height = 2;
    short_one.pixels = {0xFF000000, 0xFF000000};
    // Two by two needs four pixels and only two are there.
    EXPECT_TRUE(NetWmIconEntry(short_one).empty());
}

TEST(WindowIconTest, TheBigAndTheSmallIconAreBothToldUnlessOfOneSize)
{
    // These are finished entries, width and height first. other_small differs from big in its
    // pixels but shares its 2 by 1 size, which alone decides that it is dropped.
    const std::vector<long> big{2, 1, 0xFF0000FF, 0xFF00FF00}, small{1, 1, 0xFFFF0000},
        other_small{2, 1, 0xFF000000, 0xFF000000}, none;
    struct Case
    {
        const char* what;
        // References to the vectors above, which outlive the table.
        const std::vector<long>& big;
        const std::vector<long>& small;
        std::vector<long> value;
    };
    // The big entry comes first whenever there is one, and an absent icon adds nothing, not even a
    // zero size.
    const Case kCases[] = {
        {"both", big, small, {2, 1, 0xFF0000FF, 0xFF00FF00, 1, 1, 0xFFFF0000}},
        {"the small one of the big one's size", big, other_small, big},
        {"only the small one", none, small, small},
        {"only the big one", big, none, big},
        {"neither", none, none, none},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(NetWmIconValue(c.big, c.small), c.value) << c.what;
}

// An icon of `width` by `height` pixels of one premultiplied colour.
HICON MakeIcon(int width, int height, uint32_t pixel)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), pixel);
    HBITMAP colour = CreateBitmap(width, height, 1, 32, pixels.data());
    // The mask gets no bits of its own. The colours passed in this file have a nonzero alpha, and
    // for such pictures the alpha decides, not the mask.
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    // TRUE makes it an icon and not a cursor, and the two zeros are the hotspot.
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are released here and the caller owns only
    // the icon.
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

// The window's _NET_WM_ICON as the server holds it (Xlib widens each item to a long, sign and all);
// empty when it has none.
std::vector<long> NetWmIconOf(Display* display, HWND window)
{
    XSync(display, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> value;
    // The length is counted in 32-bit units, so up to 4 MiB is read in one call, far more than
    // these small icons need.
    if (XGetWindowProperty(display, Window(ZtWin32GetXWindow(window)),
                           XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        // A property that does not exist comes back with type None and format 0, which leaves the
        // result empty.
        if (type == XA_CARDINAL && format == 32) {
            // Xlib hands out format 32 data as an array of long, even where a long has 64 bits, so
            // stepping by uint32_t would misread it.
            const long* items = reinterpret_cast<const long*>(data);
            value.assign(items, items + count);
        }
        // Xlib allocated the data, so it is freed even when its type was not the expected one.
        XFree(data);
    }
    return value;
}

TEST(WindowIconTest, AWindowKeepsItsIconsAndTellsTheDesktopWhatTheyShow)
{
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.lpszClassName = u"ZtIconTestWindow";
    ASSERT_NE(RegisterClassExW(&window_class), 0);
    HWND window = CreateWindowExW(0, u"ZtIconTestWindow", u"icons", WS_OVERLAPPEDWINDOW, 10, 10, 100, 80,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HICON big = MakeIcon(4, 4, 0x80800000), small = MakeIcon(2, 2, 0xFF00FF00),
          second_big = MakeIcon(4, 4, 0xFF0000FF);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(second_big, nullptr);
    // Returns the icon that was set before for this kind, which is what each step compares with
    // `replaced`.
    auto set = [window](WPARAM kind, HICON icon) {
        return reinterpret_cast<HICON>(
            SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon)));
    };
    auto get = [window](WPARAM kind) {
        return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0));
    };
    Display* display = zt_win32::X11Display();
    // What the desktop is told: the big icon's picture, then the small one's (sizes and first pixels).
    auto told = [&](std::vector<long> heads) {
        // Without a display there is no property to read, so the expectation is passed over.
        if (display == nullptr) return;
        const std::vector<long> value = NetWmIconOf(display, window);
        std::vector<long> seen;
        // Hops from entry to entry: a 4 by 4 icon at 0 takes 2 + 16 items, so the next starts at
        // 18, and a 2 by 2 one ends at 24. The bounds check keeps the first pixel inside the
        // value, and the size checks stop the walk at a zero or negative size. Masking to 32 bits
        // undoes the sign extension, so 0x80FF0000 compares equal.
        for (size_t at = 0; at + 2 < value.size() && value[at] > 0 && value[at + 1] > 0;
             at += 2 + size_t(value[at]) * size_t(value[at + 1]))
            seen.insert(seen.end(), {value[at], value[at + 1], value[at + 2] & 0xFFFFFFFFL});
        EXPECT_EQ(seen, heads);
    };

    EXPECT_EQ(get(ICON_BIG), nullptr);
    told({});
    struct Step
    {
        const char* what;
        WPARAM kind;
        HICON icon;
        HICON replaced;
        // What the window answers for the three kinds after the step. ICON_SMALL2 gives the small
        // icon if one is set, otherwise the big one.
        HICON big, small, small2;
        std::vector<long> heads;
    };
    // The steps build on each other, so their order matters: `replaced` is whatever an earlier
    // step left in that slot. The first icon's premultiplied 0x80800000 is told as 0x80FF0000.
    // Kind 7 changes nothing and answers null.
    const Step kSteps[] = {
        {"a big icon", ICON_BIG, big, nullptr, big, nullptr, big, {4, 4, 0x80FF0000}},
        {"a small icon", ICON_SMALL, small, nullptr, big, small, small, {4, 4, 0x80FF0000, 2, 2, 0xFF00FF00}},
        {"another big icon",
         ICON_BIG,
         second_big,
         big,
         second_big,
         small,
         small,
         {4, 4, 0xFF0000FF, 2, 2, 0xFF00FF00}},
        {"a kind of icon there is not",
         7,
         big,
         nullptr,
         second_big,
         small,
         small,
         {4, 4, 0xFF0000FF, 2, 2, 0xFF00FF00}},
        {"no small icon", ICON_SMALL, nullptr, small, second_big, nullptr, second_big, {4, 4, 0xFF0000FF}},
        {"no big icon", ICON_BIG, nullptr, second_big, nullptr, nullptr, nullptr, {}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(set(step.kind, step.icon), step.replaced);
        EXPECT_EQ(get(ICON_BIG), step.big);
        EXPECT_EQ(get(ICON_SMALL), step.small);
        EXPECT_EQ(get(ICON_SMALL2), step.small2);
        told(step.heads);
    }
    // The icons stay the program's: the window destroys none of them.
    EXPECT_EQ(set(ICON_BIG, big), nullptr);
    // The window still holds the big icon here, so the DestroyIcon calls below show that its
    // handle outlives the window.
    EXPECT_TRUE(DestroyWindow(window));
    for (HICON icon : {big, small, second_big})
        EXPECT_TRUE(DestroyIcon(icon));
    // A class can only be unregistered once its windows are gone, so this comes after
    // DestroyWindow.
    EXPECT_TRUE(UnregisterClassW(u"ZtIconTestWindow", nullptr));
}

} // namespace
