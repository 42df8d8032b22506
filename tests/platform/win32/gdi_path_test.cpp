// Paths, Béziers, clip regions and DIB pattern brushes of the host's GDI, read back from the pixels
// of a DIB section.

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/include/zt_win32_gdi.h"
#include "platform/win32/include/zt_win32_region.h"
#include "tests/platform/win32/gdi_page.h"

namespace {

using zt_test::Page;
using zt_test::Tools;

constexpr uint32_t kWhite = 0xFFFFFFu, kRed = 0xFF0000u, kBlue = 0x0000FFu;

// A geometric pen of flat caps.
HPEN WidePen(DWORD width, COLORREF colour)
{
    LOGBRUSH brush{BS_SOLID, colour, 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, width, &brush, 0, nullptr);
}

struct Probe
{
    int x, y;
    uint32_t colour;
};

TEST(GdiPath, ShapesRecordedIntoAPathDrawOnlyWhenFilledOrStroked)
{
    const POINT triangle[] = {{10, 10}, {30, 10}, {10, 30}};
    const POINT curve[] = {{10, 20}, {10, 10}, {30, 10}, {30, 20}};
    struct Case
    {
        const char* what;
        void (*record)(HDC dc, const POINT* triangle, const POINT* curve);
        std::vector<Probe> probes; // after FillPath with a red brush
    };
    const Case cases[] = {
        {"rectangle", [](HDC dc, const POINT*, const POINT*) { Rectangle(dc, 10, 10, 30, 30); },
         {{10, 10, kRed}, {29, 29, kRed}, {30, 30, kWhite}, {9, 20, kWhite}}},
        {"polygon", [](HDC dc, const POINT* t, const POINT*) { Polygon(dc, t, 3); },
         {{12, 12, kRed}, {27, 27, kWhite}, {28, 11, kRed}}},
        {"ellipse", [](HDC dc, const POINT*, const POINT*) { Ellipse(dc, 10, 10, 30, 30); },
         {{20, 20, kRed}, {11, 11, kWhite}, {20, 11, kRed}, {31, 20, kWhite}}},
        {"lines closed as a figure",
         [](HDC dc, const POINT*, const POINT*) {
             MoveToEx(dc, 10, 10, nullptr);
             LineTo(dc, 30, 10);
             LineTo(dc, 30, 30);
             CloseFigure(dc);
         },
         {{28, 12, kRed}, {12, 28, kWhite}}},
        {"a Bézier closed by a line",
         [](HDC dc, const POINT*, const POINT* c) {
             PolyBezier(dc, c, 4);
             LineTo(dc, 10, 20);
             CloseFigure(dc);
         },
         {{20, 15, kRed}, {20, 21, kWhite}, {20, 11, kWhite}}},
        {"two figures, the alternate rule",
         [](HDC dc, const POINT*, const POINT*) {
             Rectangle(dc, 5, 5, 35, 35);
             Rectangle(dc, 15, 15, 25, 25);
         },
         {{7, 7, kRed}, {20, 20, kWhite}}},
    };
    for (const Case& c : cases) {
        Page page(40, 40);
        Tools tools(page.dc(), RGB(255, 0, 0), CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
        ASSERT_TRUE(BeginPath(page.dc())) << c.what;
        c.record(page.dc(), triangle, curve);
        ASSERT_TRUE(EndPath(page.dc())) << c.what;
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(page.CountInRow(y, 0, 40, kWhite), 40) << c.what << ": drawn while recorded, row " << y;
        ASSERT_TRUE(FillPath(page.dc())) << c.what;
        for (const Probe& p : c.probes)
            EXPECT_EQ(page.At(p.x, p.y), p.colour) << c.what << " at " << p.x << ", " << p.y;
        // Filling discards the path.
        EXPECT_FALSE(FillPath(page.dc())) << c.what;
    }
}

TEST(GdiPath, StrokingAndBothUseThePenAndTheBrush)
{
    Page page(40, 40);
    Tools tools(page.dc(), RGB(255, 0, 0), WidePen(4, RGB(0, 0, 255)));
    BeginPath(page.dc());
    Rectangle(page.dc(), 10, 10, 30, 30);
    EndPath(page.dc());
    ASSERT_TRUE(StrokeAndFillPath(page.dc()));
    EXPECT_EQ(page.At(10, 20), kBlue); // the outline, over the fill
    EXPECT_EQ(page.At(8, 20), kBlue);  // four wide about the edge
    EXPECT_EQ(page.At(20, 20), kRed);
    EXPECT_EQ(page.At(6, 20), kWhite);

    BeginPath(page.dc());
    MoveToEx(page.dc(), 0, 36, nullptr);
    LineTo(page.dc(), 40, 36);
    EndPath(page.dc());
    ASSERT_TRUE(StrokePath(page.dc()));
    EXPECT_EQ(page.At(20, 35), kBlue);
    EXPECT_EQ(page.At(20, 33), kWhite);
}

TEST(GdiPath, BeziersDrawWithThePenAndMoveTheCurrentPosition)
{
    Page page(40, 40);
    Tools tools(page.dc(), RGB(255, 0, 0), CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
    // A straight Bézier along y = 5, then one from the current position down x = 30.
    const POINT straight[] = {{0, 5}, {10, 5}, {20, 5}, {30, 5}};
    ASSERT_TRUE(PolyBezier(page.dc(), straight, 4));
    EXPECT_EQ(page.At(15, 5), kBlue);
    EXPECT_EQ(page.At(15, 7), kWhite);
    MoveToEx(page.dc(), 30, 10, nullptr);
    const POINT down[] = {{30, 15}, {30, 20}, {30, 30}};
    ASSERT_TRUE(PolyBezierTo(page.dc(), down, 3));
    EXPECT_EQ(page.At(30, 20), kBlue);
    POINT at;
    MoveToEx(page.dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 30);
    // Counts that are no run of curves are refused.
    for (DWORD count : {0u, 2u, 3u, 5u})
        EXPECT_FALSE(PolyBezier(page.dc(), straight, count)) << count;
    EXPECT_FALSE(PolyBezierTo(page.dc(), straight, 2));
    // A path must be ended before it is used.
    BeginPath(page.dc());
    Rectangle(page.dc(), 0, 0, 5, 5);
    EXPECT_FALSE(FillPath(page.dc()));
    EXPECT_FALSE(SelectClipPath(page.dc(), RGN_AND));
    EXPECT_FALSE(WidenPath(page.dc()));
    AbortPath(page.dc());
    EXPECT_FALSE(CloseFigure(page.dc()));
}

TEST(GdiPath, PathsAndWidenedPathsClip)
{
    // An ellipse as the clip: a fill of everything lands inside it only.
    Page page(40, 40);
    Tools tools(page.dc(), RGB(255, 0, 0), WidePen(6, 0));
    BeginPath(page.dc());
    Ellipse(page.dc(), 0, 0, 40, 40);
    EndPath(page.dc());
    ASSERT_TRUE(SelectClipPath(page.dc(), RGN_COPY));
    Rectangle(page.dc(), -10, -10, 50, 50);
    EXPECT_EQ(page.At(20, 20), kRed);
    EXPECT_EQ(page.At(20, 1), kRed);
    EXPECT_EQ(page.At(1, 1), kWhite);
    EXPECT_EQ(page.At(38, 38), kWhite);
    SelectClipRgn(page.dc(), nullptr);

    // A widened line clips to the band its pen covers; the clip is anded with the one in force.
    Page band(40, 40);
    Tools band_tools(band.dc(), RGB(0, 0, 255), WidePen(6, 0));
    HRGN left = CreateRectRgn(0, 0, 20, 40);
    SelectClipRgn(band.dc(), left);
    DeleteObject(left);
    BeginPath(band.dc());
    MoveToEx(band.dc(), 0, 20, nullptr);
    LineTo(band.dc(), 40, 20);
    EndPath(band.dc());
    ASSERT_TRUE(WidenPath(band.dc()));
    ASSERT_TRUE(SelectClipPath(band.dc(), RGN_AND));
    RECT box;
    EXPECT_EQ(GetClipBox(band.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 17);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 23);
    RECT all{0, 0, 40, 40};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(band.dc(), &all, blue);
    DeleteObject(blue);
    EXPECT_EQ(band.At(10, 20), kBlue);
    EXPECT_EQ(band.At(10, 17), kBlue);
    EXPECT_EQ(band.At(10, 16), kWhite);
    EXPECT_EQ(band.At(10, 23), kWhite);
    EXPECT_EQ(band.At(30, 20), kWhite);
}

TEST(GdiClip, RegionsCombineIntoTheClipByMode)
{
    // The clip (0, 0)-(20, 40) combined with the region (10, 0)-(30, 40), then the whole page filled;
    // probes at x 5, 15 and 25.
    struct Case
    {
        int mode;
        int kind;
        uint32_t at5, at15, at25;
    };
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, kWhite, kRed, kWhite}, {RGN_OR, SIMPLEREGION, kRed, kRed, kRed},
        {RGN_DIFF, SIMPLEREGION, kRed, kWhite, kWhite}, {RGN_XOR, COMPLEXREGION, kRed, kWhite, kRed},
        {RGN_COPY, SIMPLEREGION, kWhite, kRed, kRed},
    };
    for (const Case& c : cases) {
        Page page(40, 40);
        HRGN first = CreateRectRgn(0, 0, 20, 40), second = CreateRectRgn(10, 0, 30, 40);
        SelectClipRgn(page.dc(), first);
        EXPECT_EQ(ExtSelectClipRgn(page.dc(), second, c.mode), c.kind) << c.mode;
        DeleteObject(first);
        DeleteObject(second);
        RECT all{0, 0, 40, 40};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(page.dc(), &all, red);
        DeleteObject(red);
        EXPECT_EQ(page.At(5, 5), c.at5) << c.mode;
        EXPECT_EQ(page.At(15, 5), c.at15) << c.mode;
        EXPECT_EQ(page.At(25, 5), c.at25) << c.mode;
        EXPECT_EQ(page.At(35, 5), kWhite) << c.mode;
    }
    Page page(40, 40);
    // No region removes the clip only by copy; an unknown mode is refused.
    EXPECT_EQ(ExtSelectClipRgn(page.dc(), nullptr, RGN_AND), RGN_ERROR);
    EXPECT_EQ(ExtSelectClipRgn(page.dc(), nullptr, RGN_COPY), SIMPLEREGION);
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(ExtSelectClipRgn(page.dc(), region, 9), RGN_ERROR);
    DeleteObject(region);
    // Without a clip the box is the bitmap's, in logical units under the mapping.
    SetMapMode(page.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(page.dc(), 1, 1, nullptr);
    SetViewportExtEx(page.dc(), 2, 2, nullptr);
    RECT box;
    EXPECT_EQ(GetClipBox(page.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 20);
}

TEST(GdiBrush, DIBPatternBrushesTileFromTheBrushOrigin)
{
    // A 2 by 2 bottom-up 24-bit DIB: bottom row red, blue; top row blue, red.
    struct Packed
    {
        BITMAPINFOHEADER header;
        uint8_t rows[2][8];
    } packed{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
             {{0, 0, 255, 255, 0, 0, 0, 0}, {255, 0, 0, 0, 0, 255, 0, 0}}};
    HBRUSH brush = CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS);
    ASSERT_NE(brush, nullptr);
    Page page(8, 8);
    SetBrushOrgEx(page.dc(), 1, 0, nullptr);
    HGDIOBJ old_brush = SelectObject(page.dc(), brush);
    HGDIOBJ old_pen = SelectObject(page.dc(), GetStockObject(NULL_PEN));
    Rectangle(page.dc(), 0, 0, 8, 8);
    SelectObject(page.dc(), old_pen);
    SelectObject(page.dc(), old_brush);
    DeleteObject(brush);
    // The top row of the pattern starts at x 1.
    EXPECT_EQ(page.At(1, 0), kBlue);
    EXPECT_EQ(page.At(2, 0), kRed);
    EXPECT_EQ(page.At(1, 1), kRed);
    EXPECT_EQ(page.At(0, 0), kRed);
    EXPECT_EQ(page.At(3, 2), kBlue);
    // Headers no brush can be made of.
    packed.header.biWidth = 5000;
    EXPECT_EQ(CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS), nullptr);
    packed.header.biWidth = 2;
    EXPECT_EQ(CreateDIBPatternBrushPt(&packed, 1), nullptr);
    EXPECT_EQ(CreateDIBPatternBrushPt(nullptr, DIB_RGB_COLORS), nullptr);
}

} // namespace
