// Lines, rectangles, geometric pens, pattern brushes, the page mapping and the bitmap copies of the
// host's GDI, read back from the pixels of a DIB section.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/include/zt_win32_gdi.h"
#include "platform/win32/include/zt_win32_region.h"
#include "tests/platform/win32/gdi_page.h"

namespace {

using zt_test::Page;
using zt_test::Tools;

// Colours as read from the DIB, with red in the high byte of the three. RGB() builds a COLORREF
// with red in the low byte, so RGB(255, 0, 0) is drawn but 0xFF0000 is read back.
constexpr uint32_t kWhite = 0xFFFFFFu, kRed = 0xFF0000u, kBlue = 0x0000FFu;

TEST(GdiShapes, RectanglesFillTheirBoxUnderTheMapping)
{
    // Each mapping and the device box the logical rectangle (10, 10, 20, 30) must fill.
    struct Case
    {
        int mode;
        POINT window_org;
        SIZE window_ext;
        POINT viewport_org;
        SIZE viewport_ext;
        RECT expected;
    };
    // Device = (logical - window origin) * viewport extent / window extent + viewport origin. In
    // the second case x 10 becomes 10 - 5 = 5 and y 10 becomes 10 + 2 = 12. In the fourth the
    // scale is 20 / 10 = 2, so the right edge is (20 - 10) * 2 + 3 = 23. The isotropic case has
    // scales 3 and 2 and uses the smaller for both axes, giving 20, 20, 40, 60.
    const Case cases[] = {
        {MM_TEXT, {0, 0}, {1, 1}, {0, 0}, {1, 1}, {10, 10, 20, 30}},
        {MM_TEXT, {5, 0}, {1, 1}, {0, 2}, {1, 1}, {5, 12, 15, 32}},
        {MM_ANISOTROPIC, {0, 0}, {72, 72}, {0, 0}, {144, 72}, {20, 10, 40, 30}},
        {MM_ANISOTROPIC, {10, 10}, {10, 10}, {3, 4}, {20, 20}, {3, 4, 23, 44}},
        {MM_ISOTROPIC, {0, 0}, {10, 10}, {0, 0}, {30, 20}, {20, 20, 40, 60}},
    };
    for (const Case& c : cases) {
        Page page(64, 64);
        // The mode comes first because MM_TEXT ignores extents. For MM_ISOTROPIC the window extent
        // must also be set before the viewport extent, which is adjusted to it.
        ASSERT_NE(SetMapMode(page.dc(), c.mode), 0);
        SetWindowOrgEx(page.dc(), c.window_org.x, c.window_org.y, nullptr);
        SetWindowExtEx(page.dc(), c.window_ext.cx, c.window_ext.cy, nullptr);
        SetViewportOrgEx(page.dc(), c.viewport_org.x, c.viewport_org.y, nullptr);
        SetViewportExtEx(page.dc(), c.viewport_ext.cx, c.viewport_ext.cy, nullptr);
        Tools tools(page.dc(), RGB(255, 0, 0));
        ASSERT_TRUE(Rectangle(page.dc(), 10, 10, 20, 30));
        int filled = 0;
        for (int y = 0; y < page.height(); ++y)
            filled += page.CountInRow(y, 0, page.width(), kRed);
        const RECT& e = c.expected;
        // The area alone would also fit a box in the wrong place, so two opposite corners are
        // probed as well. Right and bottom are exclusive, hence the minus one.
        EXPECT_EQ(filled, (e.right - e.left) * (e.bottom - e.top)) << c.mode << " " << e.left;
        EXPECT_EQ(page.At(e.left, e.top), kRed);
        EXPECT_EQ(page.At(e.right - 1, e.bottom - 1), kRed);
        POINT corner{10, 10};
        LPtoDP(page.dc(), &corner, 1);
        EXPECT_EQ(corner.x, e.left);
        // Converts the device point from the call above back again, so the two conversions must
        // undo each other.
        DPtoLP(page.dc(), &corner, 1);
        EXPECT_EQ(corner.x, 10);
    }
}

TEST(GdiShapes, ZeroExtentsAreRefusedAndTextModeIgnoresExtents)
{
    Page page(8, 8);
    SIZE previous{};
    // The call reports success although the extent stays 1, as the next check shows.
    EXPECT_TRUE(SetWindowExtEx(page.dc(), 5, 5, &previous)); // MM_TEXT keeps one to one
    SIZE extent{};
    GetWindowExtEx(page.dc(), &extent);
    EXPECT_EQ(extent.cx, 1);
    SetMapMode(page.dc(), MM_ANISOTROPIC);
    // The window extent is the divisor of the mapping, so zero cannot be accepted.
    EXPECT_FALSE(SetWindowExtEx(page.dc(), 0, 5, nullptr));
    EXPECT_FALSE(SetViewportExtEx(page.dc(), 5, 0, nullptr));
    EXPECT_EQ(SetMapMode(page.dc(), 99), 0);
}

TEST(GdiShapes, PensDrawLinesWithTheirWidthAndDashes)
{
    Page page(64, 16);
    // A user-styled geometric pen of width 2: dashes of 4 and gaps of 4 along the row.
    LOGBRUSH brush = {BS_SOLID, RGB(0, 0, 255), 0};
    // Lengths alternate between dash and gap, in logical units here, which are pixels under the
    // default mapping.
    const DWORD dashes[] = {4, 4};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 2, &brush, 2, dashes);
    ASSERT_NE(pen, nullptr);
    {
        // Tools takes over the pen and deletes it at the end of the block, so it must not be used
        // after that.
        Tools tools(page.dc(), RGB(255, 255, 255), pen);
        MoveToEx(page.dc(), 0, 4, nullptr);
        ASSERT_TRUE(LineTo(page.dc(), 32, 4));
    }
    // A width of 2 about y 4 covers rows 3 and 4. The dashes over 32 pixels are 0-3, 8-11, 16-19
    // and 24-27, 16 in each row and 32 in both.
    EXPECT_EQ(page.CountInRow(3, 0, 64, kBlue) + page.CountInRow(4, 0, 64, kBlue), 32);
    EXPECT_EQ(page.At(1, 4), kBlue);
    EXPECT_EQ(page.At(5, 4), kWhite);
    EXPECT_EQ(page.At(9, 4), kBlue);
    EXPECT_EQ(page.At(40, 4), kWhite); // past the end
    // A cosmetic pen is one pixel wide and stops before the end point.
    {
        Tools tools(page.dc(), RGB(255, 255, 255), CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        MoveToEx(page.dc(), 2, 10, nullptr);
        LineTo(page.dc(), 12, 10);
    }
    // From x 2 up to but not including x 12 makes 10 pixels.
    EXPECT_EQ(page.CountInRow(10, 0, 64, kRed), 10);
    EXPECT_EQ(page.CountInRow(9, 0, 64, kRed) + page.CountInRow(11, 0, 64, kRed), 0);
    EXPECT_EQ(page.At(12, 10), kWhite);
}

TEST(GdiShapes, BadPensAreRefused)
{
    LOGBRUSH solid = {BS_SOLID, 0, 0};
    LOGBRUSH hatched = {2, 0, 0};
    // One entry more than the 16 a pen style may have.
    const DWORD lengths[17] = {};
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &solid, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &solid, 17, lengths), nullptr);
    // Style lengths belong to PS_USERSTYLE only; without that flag the count must be zero.
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC, 1, &solid, 2, lengths), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC, 1, &hatched, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC, 1, nullptr, 0, nullptr), nullptr);
}

TEST(GdiShapes, PatternBrushesRepeatFromTheBrushOrigin)
{
    Page page(16, 4);
    // One row of alternating bits: zero bits take the text colour, set bits the background colour.
    const uint8_t bits[] = {0x55, 0x55};
    // Rows of such a bitmap are padded to 16 bits, so 8 pixels take two bytes. The leftmost pixel
    // is the high bit: 0x55 is 01010101, so even pixels are clear and odd ones set.
    HBITMAP pattern = CreateBitmap(8, 1, 1, 1, bits);
    ASSERT_NE(pattern, nullptr);
    HBRUSH brush = CreatePatternBrush(pattern);
    ASSERT_NE(brush, nullptr);
    SetTextColor(page.dc(), RGB(255, 0, 0));
    SetBkColor(page.dc(), RGB(0, 0, 255));
    // With the origin at 1, page pixel x shows pattern pixel (x - 1) modulo 8: x 1 shows pixel 0,
    // x 2 shows pixel 1, and x 0 wraps round to pixel 7.
    SetBrushOrgEx(page.dc(), 1, 0, nullptr);
    HGDIOBJ old_brush = SelectObject(page.dc(), brush);
    HGDIOBJ old_pen = SelectObject(page.dc(), GetStockObject(NULL_PEN));
    Rectangle(page.dc(), 0, 0, 16, 4);
    // The brush must leave the context before it is deleted.
    SelectObject(page.dc(), old_brush);
    SelectObject(page.dc(), old_pen);
    DeleteObject(brush);
    DeleteObject(pattern);
    // Shifted right by one, pixel 1 shows the pattern's first (zero) bit.
    EXPECT_EQ(page.At(1, 0), kRed);
    EXPECT_EQ(page.At(2, 0), kBlue);
    EXPECT_EQ(page.At(0, 0), kBlue);
    // The pattern is one row high, so every page row repeats it and half of the 16 pixels are red.
    EXPECT_EQ(page.CountInRow(2, 0, 16, kRed), 8);
}

TEST(GdiShapes, PolygonsFillAndPolylinesOutline)
{
    Page page(32, 32);
    const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    {
        Tools tools(page.dc(), RGB(255, 0, 0));
        ASSERT_TRUE(Polygon(page.dc(), triangle, 3));
    }
    EXPECT_EQ(page.At(2, 2), kRed);
    // The slanted edge runs along x + y = 20, which leaves (18, 18) well outside and (2, 2)
    // inside.
    EXPECT_EQ(page.At(18, 18), kWhite);
    // One point makes no line; at least two are needed.
    EXPECT_FALSE(Polyline(page.dc(), triangle, 1));
    {
        Tools tools(page.dc(), RGB(255, 255, 255), CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
        const POINT corner[] = {{25, 5}, {25, 25}, {5, 25}};
        ASSERT_TRUE(Polyline(page.dc(), corner, 3));
    }
    EXPECT_EQ(page.At(25, 10), kBlue);
    EXPECT_EQ(page.At(10, 25), kBlue);
    EXPECT_EQ(page.At(20, 20), kWhite);
}

TEST(GdiShapes, ClipRegionsLimitShapes)
{
    Page page(32, 32);
    HRGN clip = CreateRectRgn(10, 0, 32, 32);
    SelectClipRgn(page.dc(), clip);
    // The context keeps its own copy of the region, so this one can go before anything is drawn.
    DeleteObject(clip);
    {
        Tools tools(page.dc(), RGB(255, 0, 0));
        RoundRect(page.dc(), 0, 0, 32, 32, 8, 8);
    }
    SelectClipRgn(page.dc(), nullptr);
    EXPECT_EQ(page.At(9, 16), kWhite);
    // The left edge of a region is inclusive: column 10 is drawn and column 9 is not.
    EXPECT_EQ(page.At(10, 16), kRed);
    EXPECT_EQ(page.At(31, 0), kWhite); // a rounded corner
    EXPECT_EQ(page.At(31, 16), kRed);
}

TEST(GdiBlit, CopiesAndStretchesBetweenContexts)
{
    Page source(2, 2);
    {
        Tools tools(source.dc(), RGB(255, 0, 0));
        // Only the left column turns red; the right one keeps the white a page starts with.
        Rectangle(source.dc(), 0, 0, 1, 2);
    }
    Page page(16, 16);
    ASSERT_TRUE(BitBlt(page.dc(), 3, 3, 2, 2, source.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(page.At(3, 3), kRed);
    EXPECT_EQ(page.At(4, 3), kWhite);
    EXPECT_EQ(page.At(2, 3), kWhite);
    // Each source pixel becomes a 4 by 4 block, so red covers x 8 to 11 and white x 12 to 15.
    ASSERT_TRUE(StretchBlt(page.dc(), 8, 8, 8, 8, source.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(page.CountInRow(12, 8, 16, kRed), 4);
    EXPECT_EQ(page.At(9, 9), kRed);
    EXPECT_EQ(page.At(14, 9), kWhite);
    EXPECT_FALSE(BitBlt(page.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 0x00EE0086u));
    // A copy needs a source context; a null one is refused.
    EXPECT_FALSE(BitBlt(page.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(GdiBlit, DIBsOfEachDepthDrawWithTheirRowOrder)
{
    // A 2 by 2 bottom-up DIB whose first stored row is the bottom one.
    struct
    {
        BITMAPINFOHEADER header;
        // BITMAPINFO declares room for one colour only, so this struct carries two and is cast
        // where a header is expected.
        RGBQUAD colours[2];
    } info{};
    info.header = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    // The members run blue, green, red, so the 255 in third place is red.
    info.colours[0] = RGBQUAD{0, 0, 255, 0}; // red
    info.colours[1] = RGBQUAD{255, 0, 0, 0}; // blue
    // Rows are padded to four bytes: two palette indices, then two bytes of filler. The first row,
    // all index 0, is the bottom one and red.
    const uint8_t rows[] = {0, 0, 0, 0, 1, 1, 0, 0};
    const BITMAPINFO* header = reinterpret_cast<const BITMAPINFO*>(&info);
    Page page(4, 4);
    // The result counts source rows, 2, not the 4 rows drawn.
    EXPECT_EQ(StretchDIBits(page.dc(), 0, 0, 4, 4, 0, 0, 2, 2, rows, header, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(page.At(0, 0), kBlue);
    EXPECT_EQ(page.At(3, 3), kRed);
    // Headers this layer cannot read are refused before any pixel is touched.
    struct Bad
    {
        LONG width, height;
        WORD bits;
        DWORD compression, colours;
    };
    // In turn: no width, no height, a width too large, an unsupported depth, a compressed format,
    // and three colours where one bit can index only two.
    const Bad bad[] = {{0, 2, 8, BI_RGB, 2},  {2, 0, 8, BI_RGB, 2},  {40000, 2, 8, BI_RGB, 2},
                       {2, 2, 16, BI_RGB, 0}, {2, 2, 8, BI_JPEG, 2}, {2, 2, 1, BI_RGB, 3}};
    for (const Bad& b : bad) {
        // A fresh copy for each case keeps one bad header from leaking into the next.
        auto copy = info;
        copy.header.biWidth = b.width, copy.header.biHeight = b.height, copy.header.biBitCount = b.bits;
        copy.header.biCompression = b.compression, copy.header.biClrUsed = b.colours;
        EXPECT_EQ(StretchDIBits(page.dc(), 0, 0, 4, 4, 0, 0, 2, 2, rows, reinterpret_cast<BITMAPINFO*>(&copy),
                                DIB_RGB_COLORS, SRCCOPY),
                  0)
            << b.width << " " << b.bits;
    }
}

TEST(GdiBlit, GetDIBitsReadsRowsInTheAskedOrder)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
        Tools tools(dc, RGB(255, 0, 0));
        Rectangle(dc, 0, 0, 3, 1);
    }
    // GetDIBits wants the bitmap selected into no context, so it is taken out first.
    SelectObject(dc, old);
    BITMAPINFO info{};
    // A negative height asks for top-down rows, so pixels[0] starts the top row and pixels[3] the
    // second, three pixels on.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t pixels[6] = {};
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 2, pixels, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, kRed);
    EXPECT_EQ(pixels[3] & 0xFFFFFFu, 0u); // a new bitmap is black
    info.bmiHeader.biHeight = 2;          // bottom-up: the first row out is the bottom one
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 2, pixels, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0u);
    EXPECT_EQ(pixels[3] & 0xFFFFFFu, kRed);
    // A width other than the bitmap's 3 is refused. Two rows of 4 would also need 8 pixels, and
    // the buffer holds 6.
    info.bmiHeader.biWidth = 4;
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 2, pixels, &info, DIB_RGB_COLORS), 0);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
