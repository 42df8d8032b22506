// Cursors and icons of the host layer: system cursors, cursors made from bitmaps with their hot
// spots, and the cursor shown.

#include "platform/win32/include/zt_win32_cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// A top-down 32-bit DIB section of the size, every pixel `pixel`.
HBITMAP ColourBitmap(int width, int height, uint32_t pixel)
{
    // The vector is gone once the function returns, so the bitmap must hold its own copy of the
    // pixels; a later test reads them back.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), pixel);
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

TEST(CursorTest, SystemCursorsAreSharedAndUnknownOnesFail)
{
    struct Case
    {
        LPCSTR name;
        bool known;
    };
    // The names are small integers carried in a pointer, not strings. The last row is a number
    // that matches no system cursor.
    const Case kCases[] = {{IDC_ARROW, true},           {IDC_IBEAM, true}, {IDC_WAIT, true},
                           {IDC_CROSS, true},           {IDC_SIZE, true},  {IDC_HELP, true},
                           {MAKEINTRESOURCEA(1), false}};
    for (const Case& c : kCases) {
        HCURSOR cursor = LoadCursorA(nullptr, c.name);
        // Printing the name as a number matters: streamed as a char pointer, it would be followed
        // as if it were text.
        EXPECT_EQ(cursor != nullptr, c.known) << uintptr_t(c.name);
        if (cursor == nullptr) continue;
        // Sharing means that a second load returns the very same handle.
        EXPECT_EQ(LoadCursorA(nullptr, c.name), cursor);
        // Destroying a shared cursor leaves it usable.
        EXPECT_TRUE(DestroyCursor(cursor));
        ICONINFO info;
        ASSERT_TRUE(GetIconInfo(ZtWin32IconOfCursor(cursor), &info));
        // System cursors report no colour bitmap, unlike those made from bitmaps below.
        EXPECT_EQ(info.hbmColor, nullptr);
    }
}

TEST(CursorTest, CursorsAndIconsKeepTheBitmapsSizeAndTheCursorsHotSpot)
{
    HBITMAP colour = ColourBitmap(24, 16, 0xFF102030);
    HBITMAP mask = CreateBitmap(24, 16, 1, 1, nullptr);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(mask, nullptr);
    struct Case
    {
        BOOL icon;
        DWORD hot_x, hot_y;
        DWORD expected_x, expected_y;
    };
    // The same hot spot goes in twice; a cursor keeps 5, 7 while an icon reports 0, 0.
    const Case kCases[] = {{FALSE, 5, 7, 5, 7}, {TRUE, 5, 7, 0, 0}};
    for (const Case& c : kCases) {
        ICONINFO in = {c.icon, c.hot_x, c.hot_y, mask, colour};
        HICON icon = CreateIconIndirect(&in);
        ASSERT_NE(icon, nullptr);
        ICONINFO out;
        ASSERT_TRUE(GetIconInfo(icon, &out));
        EXPECT_EQ(out.fIcon, c.icon);
        EXPECT_EQ(out.xHotspot, c.expected_x);
        EXPECT_EQ(out.yHotspot, c.expected_y);
        DIBSECTION section;
        // Getting the full structure size back shows that the colour bitmap is a DIB section, so
        // its pixels can be read through bmBits.
        ASSERT_EQ(GetObjectA(out.hbmColor, sizeof section, &section), int(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidth, 24);
        EXPECT_EQ(section.dsBm.bmHeight, 16);
        // Index 383 is the last of 24 * 16 pixels, so a copy that stopped early would show here.
        EXPECT_EQ(static_cast<const uint32_t*>(section.dsBm.bmBits)[24 * 16 - 1], 0xFF102030u);
        // GetIconInfo hands out bitmaps that the caller owns, so they are deleted apart from the
        // icon.
        DeleteObject(out.hbmColor);
        DeleteObject(out.hbmMask);
        EXPECT_TRUE(DestroyIcon(icon));
        EXPECT_FALSE(DestroyIcon(icon));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
    }
    // The icon took copies: the bitmaps are the caller's to delete.
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_TRUE(DeleteObject(mask));
}

TEST(CursorTest, AnIconNeedsAColourBitmap)
{
    HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
    ICONINFO in = {FALSE, 0, 0, mask, nullptr};
    EXPECT_EQ(CreateIconIndirect(&in), nullptr);
    // A one-bit mask in the colour slot is refused just like a null one.
    in.hbmColor = mask;
    EXPECT_EQ(CreateIconIndirect(&in), nullptr);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
    DeleteObject(mask);
    // Bitmap creation has its own limits: a zero width fails, and so does a depth of 8 bits.
    EXPECT_EQ(CreateBitmap(0, 8, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(8, 8, 1, 8, nullptr), nullptr);
}

TEST(CursorTest, TheShownCursorIsTheOneLastSet)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HBITMAP colour = ColourBitmap(16, 16, 0xFF000000);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO in = {FALSE, 1, 1, mask, colour};
    HCURSOR own = ZtWin32CursorOfIcon(CreateIconIndirect(&in));
    // Both bitmaps go before the cursor is first shown, so it has to work from its own copies.
    DeleteObject(colour);
    DeleteObject(mask);
    ASSERT_NE(own, nullptr);
    // SetCursor returns the cursor shown before, so clearing it first makes the next answer null
    // whatever ran earlier.
    SetCursor(nullptr);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(own), arrow);
    EXPECT_EQ(GetCursor(), own);
    // Destroying the cursor shown leaves none shown.
    EXPECT_TRUE(DestroyCursor(own));
    EXPECT_EQ(GetCursor(), nullptr);
}

} // namespace
