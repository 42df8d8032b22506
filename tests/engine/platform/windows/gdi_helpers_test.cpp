// GDI helpers: DIB layouts, alpha reconstruction, bitmaps for pages, arcs, regions and the mask's
// window region, and the byte array and character helpers.

#include "engine/platform/windows/gdi_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/image/image_bitmap.h"
#include "engine/platform/windows/windows_screen.h"
#include "tests/support/alloc_failure.h"

namespace {

// GetObject fills in the whole DIBSECTION for a DIB section only; for other bitmaps it returns the
// smaller size of a BITMAP. The size check therefore also proves which kind of bitmap it is.
DIBSECTION Section(HBITMAP bitmap)
{
    DIBSECTION t_section{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof t_section, &t_section), int(sizeof t_section));
    return t_section;
}

// A memory context with a 32-bit DIB of black pixels selected.
struct Canvas
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    uint32_t* pixels = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t width;
    // The context is created by its member initialiser, so it already exists when the body makes
    // the bitmap for it.
    Canvas(uint32_t w, uint32_t h) : width(w)
    {
        void* t_bits = nullptr;
        EXPECT_TRUE(ZtWindowsCreateTopDownDIB(dc, w, h, bitmap, t_bits));
        pixels = static_cast<uint32_t*>(t_bits);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while it is selected, so the context's first bitmap goes back
        // in before the rest is torn down.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Rows of 32-bit pixels have no padding, so the width is also the stride. The top byte is
    // masked off because GDI's drawing does not maintain an alpha there.
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[y * width + x] & 0xFFFFFF; }
};

TEST(GdiHelpers, DIBsHaveTheirLayouts)
{
    HDC t_dc = CreateCompatibleDC(nullptr);
    HBITMAP t_color = nullptr, t_mask = nullptr;
    void* t_pixels = nullptr;
    void* t_bits = nullptr;
    ASSERT_TRUE(ZtWindowsCreateTopDownDIB(t_dc, 3, 2, t_color, t_pixels));
    // 33 pixels need 5 bytes, and DIB rows are padded to multiples of 4, so a row takes 8 bytes. A
    // width of 32 would not show the padding.
    ASSERT_TRUE(ZtWindowsCreateMaskDIB(t_dc, 33, 2, t_mask, t_bits));

    DIBSECTION t_section = Section(t_color);
    EXPECT_EQ(t_section.dsBmih.biWidth, 3);
    // A negative height is how a DIB says that its first row in memory is the top one.
    EXPECT_EQ(t_section.dsBmih.biHeight, -2);
    EXPECT_EQ(t_section.dsBmih.biBitCount, 32);
    EXPECT_EQ(t_section.dsBm.bmBits, t_pixels);
    t_section = Section(t_mask);
    EXPECT_EQ(t_section.dsBmih.biBitCount, 1);
    EXPECT_EQ(t_section.dsBm.bmWidthBytes, 8);

    // The first row in memory is the top one; in the mask black is a set bit, white a clear one.
    HGDIOBJ t_old = SelectObject(t_dc, t_color);
    RECT t_top{0, 0, 3, 1};
    FillRect(t_dc, &t_top, GetStockObject(WHITE_BRUSH));
    const uint32_t* t_rows = static_cast<const uint32_t*>(t_pixels);
    EXPECT_EQ(t_rows[0] & 0xFFFFFF, 0xFFFFFFu);
    // With three pixels to a row, index 3 is the first pixel of the second row, just below the
    // filled one.
    EXPECT_EQ(t_rows[3], 0u);
    SelectObject(t_dc, t_mask);
    // Nine pixels of the second row, which starts at byte 8: eight of them fill that byte with
    // 0xFF and the ninth sets the top bit of the next, 0x80.
    RECT t_left{0, 1, 9, 2};
    FillRect(t_dc, &t_left, GetStockObject(BLACK_BRUSH));
    const uint8_t* t_mask_rows = static_cast<const uint8_t*>(t_bits);
    EXPECT_EQ(t_mask_rows[0], 0u);
    EXPECT_EQ(t_mask_rows[8], 0xFFu);
    EXPECT_EQ(t_mask_rows[9], 0x80u);
    // Both bitmaps must be out of the context here, or the deletions checked below would fail.
    SelectObject(t_dc, t_old);
    EXPECT_TRUE(DeleteObject(t_color));
    EXPECT_TRUE(DeleteObject(t_mask));

    // No pixels, no DIB.
    EXPECT_FALSE(ZtWindowsCreateTopDownDIB(t_dc, 0, 2, t_color, t_pixels));
    DeleteDC(t_dc);
}

TEST(GdiHelpers, CoverageGivesAlphaFromTwoDrawings)
{
    struct Case
    {
        RECT fill;
        bool has_mask;
    };
    const Case kCases[] = {{{0, 0, 2, 2}, true}, {{0, 0, 4, 2}, false}};
    for (const Case& c : kCases) {
        // The lambda captures nothing, so it can be passed as a plain function pointer, and the
        // rectangle travels through context. It must paint the same on every call, since the alpha
        // is worked out from two drawings.
        auto t_draw = [](HDC dc, void* context) {
            HBRUSH t_brush = CreateSolidBrush(RGB(200, 100, 50));
            FillRect(dc, static_cast<const RECT*>(context), t_brush);
            DeleteObject(t_brush);
        };
        RECT t_fill = c.fill;
        ZtImageBitmap* t_bitmap = nullptr;
        ASSERT_TRUE(ZtWindowsRenderWithCoverage(4, 2, t_draw, &t_fill, t_bitmap));
        // RGB(200, 100, 50) is C8, 64, 32 in hex. A COLORREF keeps red in its lowest byte, while
        // the bitmap has it above green and blue, with full alpha on top.
        EXPECT_EQ(t_bitmap->pixels[0], 0xFFC86432u);
        // Pixel 7 is the bottom right one of the 4 by 2 bitmap. The 2 by 2 fill misses it, so it
        // stays transparent and the bitmap needs a mask; the full fill needs none.
        EXPECT_EQ(t_bitmap->pixels[7], c.has_mask ? 0u : 0xFFC86432u);
        EXPECT_EQ(bool(t_bitmap->has_mask), c.has_mask);
        EXPECT_FALSE(t_bitmap->has_alpha);
        ZtImageBitmapDestroy(t_bitmap);
    }
}

TEST(GdiHelpers, BitmapsAreFlattenedOntoWhiteWithAMask)
{
    ZtImageBitmap* t_bitmap = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(3, 1, t_bitmap));
    t_bitmap->pixels[0] = 0x80404040u;
    t_bitmap->pixels[1] = 0;
    t_bitmap->pixels[2] = 0xFF102030u;
    // The transparency flags describe the pixels, so they are worked out after the pixels are
    // written, and again below when these change.
    ZtImageBitmapCheckTransparency(t_bitmap);
    HDC t_dc = CreateCompatibleDC(nullptr);
    HBITMAP t_color = nullptr, t_mask = nullptr;
    ASSERT_TRUE(ZtWindowsBitmapToDIBs(t_dc, t_bitmap, t_color, &t_mask));
    ASSERT_NE(t_mask, nullptr);
    const uint32_t* t_pixels = static_cast<const uint32_t*>(Section(t_color).dsBm.bmBits);
    // The colour is premultiplied, so white adds only what the alpha leaves over: 0x40 + (0xFF -
    // 0x80) = 0xBF.
    EXPECT_EQ(t_pixels[0], 0xFFBFBFBFu);
    EXPECT_EQ(t_pixels[1], 0xFFFFFFFFu);
    EXPECT_EQ(t_pixels[2], 0xFF102030u);
    const uint8_t* t_bits = static_cast<const uint8_t*>(Section(t_mask).dsBm.bmBits);
    // The three pixels are the top three bits, and the rest is padding. 0xA0 is 101: the half
    // transparent and the opaque pixel are set, the empty one is clear.
    EXPECT_EQ(t_bits[0] & 0xE0, 0xA0);
    DeleteObject(t_color);
    DeleteObject(t_mask);

    // An opaque bitmap needs no mask.
    t_bitmap->pixels[0] = t_bitmap->pixels[1] = 0xFF000000u;
    ZtImageBitmapCheckTransparency(t_bitmap);
    // A value that is not null going in, so that the null coming out shows that the function wrote
    // it.
    t_mask = reinterpret_cast<HBITMAP>(1);
    ASSERT_TRUE(ZtWindowsBitmapToDIBs(t_dc, t_bitmap, t_color, &t_mask));
    EXPECT_EQ(t_mask, nullptr);
    DeleteObject(t_color);
    ZtImageBitmapDestroy(t_bitmap);
    DeleteDC(t_dc);
}

TEST(GdiHelpers, PiesCoverTheirAngles)
{
    struct Case
    {
        int32_t first, second;
        bool top_right, bottom_left;
    };
    // Angles are in degrees, counter-clockwise from the right. The rows {90, 90} and {360, 0} show
    // that a whole turn must not be reduced to equal angles, which would draw nothing.
    const Case kCases[] = {
        {0, 90, true, false},    // the quarter from the right to the top
        {90, 90, false, false},  // equal angles draw nothing
        {360, 0, true, true},    // a whole turn is the ellipse
        {180, 360, false, true}, // the lower half
    };
    for (const Case& c : kCases) {
        Canvas t_canvas(100, 100), t_mask(100, 100);
        ZtWindowsDrawArc(t_canvas.dc, t_mask.dc, true, 0, 0, 99, 99, c.first, c.second);
        // Both test points lie about 35 pixels from the centre, well within the radius of about
        // 49, so they tell whether the inside of their quarter was painted, whatever the edge
        // looks like.
        EXPECT_EQ(t_canvas.At(75, 25) == 0xFFFFFF, c.top_right) << c.first << " to " << c.second;
        EXPECT_EQ(t_canvas.At(25, 75) == 0xFFFFFF, c.bottom_left) << c.first << " to " << c.second;
        EXPECT_EQ(t_mask.At(75, 25), t_canvas.At(75, 25));
    }
}

TEST(GdiHelpers, UnrecognisedOrShortMetafilesDrawNothing)
{
    const uint8_t kPlaceableKey[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0};
    // As long as a whole placeable header, but everything after the key is zero, the units per
    // inch included, so no size can be worked out from it.
    std::vector<uint8_t> t_no_units(22, 0);
    std::memcpy(t_no_units.data(), kPlaceableKey, 4);
    std::vector<uint8_t> t_enhanced(44, 0);
    t_enhanced[40] = 0x20, t_enhanced[41] = 0x45, t_enhanced[42] = 0x4D, t_enhanced[43] = 0x46;
    struct Case
    {
        const uint8_t* data;
        size_t size;
    };
    // The third case cuts the enhanced signature one byte short; the fourth has it whole, but the
    // header around it is all zeros. Either way the 4 by 4 canvas must stay black.
    const Case kCases[] = {{kPlaceableKey, sizeof kPlaceableKey},
                           {t_no_units.data(), t_no_units.size()},
                           {t_enhanced.data(), 43},
                           {t_enhanced.data(), t_enhanced.size()}};
    for (const Case& c : kCases) {
        Canvas t_canvas(4, 4);
        ZtWindowsPlayMetafile(t_canvas.dc, nullptr, c.data, c.size, ZtRectangle{0, 0, 4, 4});
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(t_canvas.pixels[i], 0u);
    }
}

TEST(GdiHelpers, PlaceableAndEnhancedMetafilesPlayIntoTheRectangleAndTheMask)
{
    // Little-endian bytes of 16-bit and 32-bit words.
    auto put16 = [](std::vector<uint8_t>& out, std::initializer_list<int> values) {
        for (int v : values)
            out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
    };
    auto put32 = [](std::vector<uint8_t>& out, std::initializer_list<uint32_t> values) {
        for (uint32_t v : values)
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(v >> (8 * i)));
    };
    // A placeable metafile of a 100 by 100 window: a filled rectangle over its top-left quarter.
    std::vector<uint8_t> placeable;
    put32(placeable, {0x9AC6CDD7u});
    // Nine words that complete the 22-byte header: bounds 0, 0, 100, 100 and 1440 units per inch.
    // The checksum at the end is left at zero, and the picture is still expected to play.
    put16(placeable, {0, 0, 0, 100, 100, 1440, 0, 0, 0});
    put16(placeable, {1, 9, 0x300, 0, 0, 2, 0, 0, 0});
    // A record's size counts 16-bit words: two for the size itself, one for the function and one
    // for each parameter, hence 3 plus their number.
    auto record = [&](int function, std::initializer_list<int> params) {
        put32(placeable, {uint32_t(3 + params.size())});
        put16(placeable, {function});
        put16(placeable, params);
    };
    record(0x020B, {0, 0});
    record(0x020C, {100, 100});
    record(0x02FC, {0, 0x00FF, 0x0000, 0}); // a red brush
    // Objects are numbered in the order of their creation, so the brush is 0 and the pen made
    // after it is 1.
    record(0x012D, {0});
    record(0x02FA, {5, 0, 0, 0, 0}); // no pen
    record(0x012D, {1});
    // Rectangle parameters are stored in reverse: bottom, right, top, left. The window of 100
    // units is played into 20 pixels, so the edge at 50 lands at pixel 10.
    record(0x041B, {50, 50, 0, 0});
    record(0, {});
    // The same picture as an enhanced metafile of frame 100 by 100 reference pixels.
    std::vector<uint8_t> enhanced;
    // The 22 values make up the 88 bytes that the header states as its size. The device is 100
    // pixels over 1 millimetre, so a frame of 100 hundredths of a millimetre is 100 pixels wide.
    put32(enhanced,
          {1, 88, 0, 0, 99, 99, 0, 0, 100, 100, 0x464D4520u, 0x10000, 0, 0, 3, 0, 0, 0, 100, 100, 1, 1});
    put32(enhanced, {39, 24, 1, 0, 0x0000FF, 0,  37, 12, 1, 37, 12, 0x80000008u,
                     43, 24, 0, 0, 50,       50, 14, 20, 0, 16, 16});
    // The same placeable picture with a header of the widest extent at one unit per inch: its size
    // in hundredths of a millimetre is far past 32 bits, and is held to what a picture can carry.
    std::vector<uint8_t> widest = placeable;
    const uint8_t kWidest[] = {0x00, 0x80, 0x00, 0x80, 0xFF, 0x7F, 0xFF, 0x7F, 0x01, 0x00};
    // The bounds start at byte 6, after the key and one word. They become -32768 to 32767 both
    // ways, with one unit per inch. The window records further on are untouched, so the drawing
    // lands where it did before.
    std::memcpy(widest.data() + 6, kWidest, sizeof kWidest);
    for (const std::vector<uint8_t>* picture : {&placeable, &enhanced, &widest}) {
        Canvas t_canvas(20, 20), t_mask(20, 20);
        ZtWindowsPlayMetafile(t_canvas.dc, t_mask.dc, picture->data(), picture->size(),
                              ZtRectangle{0, 0, 20, 20});
        EXPECT_EQ(t_canvas.At(2, 2), 0xFF0000u);
        EXPECT_EQ(t_canvas.At(9, 9), 0xFF0000u);
        // Just past the quarter's edge at 10, so a picture played too large would show here.
        EXPECT_EQ(t_canvas.At(12, 12), 0u);
        EXPECT_EQ(t_mask.At(5, 5), 0xFFFFFFu);
        EXPECT_EQ(t_mask.At(15, 15), 0u);
    }
}

TEST(GdiHelpers, ScaledFontHeightTruncates)
{
    struct Case
    {
        LONG height;
        double factor;
        int32_t expected;
    };
    // The factor counts in 256ths and the sign of the height is turned round. -15 at 384 is 22.5,
    // which truncates to 22, and a positive height of 12 gives -12.
    const Case kCases[] = {{-16, 256, 16}, {-15, 384, 22}, {-10, 128, 5}, {12, 256, -12}};
    for (const Case& c : kCases) {
        LOGFONTW t_logfont{};
        t_logfont.lfHeight = c.height;
        // Four letters and the terminator in 16-bit units are 10 bytes. The u prefix fixes the
        // unit's size, which wchar_t would leave to the platform.
        std::memcpy(t_logfont.lfFaceName, u"Sans", 10);
        HFONT t_font = CreateFontIndirectW(&t_logfont);
        EXPECT_EQ(ZtWindowsScaledFontHeight(c.factor, t_font), c.expected) << c.height << " x " << c.factor;
        DeleteObject(t_font);
    }
}

bool CollectRect(void* context, const ZtRectangle& rect)
{
    static_cast<std::vector<ZtRectangle>*>(context)->push_back(rect);
    // True asks the walk to go on to the next rectangle.
    return true;
}

TEST(GdiHelpers, RegionsConvertBothWays)
{
    HRGN t_region = CreateRectRgn(0, 0, 10, 10);
    HRGN t_other = CreateRectRgn(20, 5, 25, 30);
    // The union is stored in t_region itself; t_other stays a region of its own and is deleted
    // separately.
    CombineRgn(t_region, t_region, t_other, RGN_OR);
    ZtGRegionRef t_gregion = nullptr;
    ASSERT_TRUE(ZtWindowsRegionToGRegion(t_region, t_gregion));
    HRGN t_back = nullptr;
    ASSERT_TRUE(ZtWindowsRegionFromGRegion(t_gregion, t_back));
    EXPECT_TRUE(EqualRgn(t_region, t_back));

    std::vector<ZtRectangle> t_rects;
    EXPECT_TRUE(ZtWindowsRegionIterate(t_back, CollectRect, &t_rects));
    // Bands: the square alone, the square beside the bar, the bar alone.
    struct Expected
    {
        int16_t x, y;
        uint16_t width, height;
    };
    // The square spans y 0 to 10 and the bar 5 to 30, so the bands break at 5 and 10. The last
    // piece of the bar is 30 - 10 = 20 high.
    const Expected kRects[] = {{0, 0, 10, 5}, {0, 5, 10, 5}, {20, 5, 5, 5}, {20, 10, 5, 20}};
    EXPECT_EQ(t_rects.size(), 4u);
    // A wrong count does not stop the test, so the loop is also bounded by the rectangles that
    // were really collected.
    for (size_t i = 0; i < 4 && i < t_rects.size(); ++i) {
        EXPECT_EQ(t_rects[i].x, kRects[i].x) << i;
        EXPECT_EQ(t_rects[i].y, kRects[i].y) << i;
        EXPECT_EQ(t_rects[i].width, kRects[i].width) << i;
        EXPECT_EQ(t_rects[i].height, kRects[i].height) << i;
    }
    // The walk stops at the first false.
    int t_calls = 0;
    auto t_stop = [](void* context, const ZtRectangle&) {
        ++*static_cast<int*>(context);
        return false;
    };
    EXPECT_FALSE(ZtWindowsRegionIterate(t_back, t_stop, &t_calls));
    EXPECT_EQ(t_calls, 1);

    EXPECT_TRUE(ZtWindowsRegionOffset(t_back, 5, 5));
    // This point was 9, 9 before the shift, inside the square; without the shift 14, 14 lies
    // outside both shapes.
    EXPECT_TRUE(PtInRegion(t_back, 14, 14));
    EXPECT_FALSE(ZtWindowsRegionOffset(nullptr, 1, 1));
    ZtGRegionDestroy(t_gregion);
    for (HRGN r : {t_region, t_other, t_back})
        ZtWindowsRegionDelete(r);
    // Deleting no region must be accepted.
    ZtWindowsRegionDelete(nullptr);
}

TEST(GdiHelpers, ClipRegionsAreMappedToDevicePixels)
{
    Canvas t_canvas(8, 4);
    // A world transform can be set only in the advanced graphics mode, so the mode comes first.
    ASSERT_NE(SetGraphicsMode(t_canvas.dc, GM_ADVANCED), 0);
    XFORM t_shift{1, 0, 0, 1, 4, 0};
    ASSERT_TRUE(SetWorldTransform(t_canvas.dc, &t_shift));
    ZtGRegionRef t_region = nullptr;
    ASSERT_TRUE(ZtGRegionCreate(t_region));
    ZtGRegionAddRect(t_region, ZtGIntegerRectangleMake(0, 0, 2, 2));
    // GDI takes clip regions in device pixels and does not apply the world transform to them. The
    // square from 0 to 2 must therefore be moved by 4 to cover columns 4 and 5.
    EXPECT_TRUE(ZtWindowsSelectClipGRegion(t_region, t_canvas.dc));
    // Shifted by 4 this still covers the whole canvas, so whatever stays black was held back by
    // the clip.
    RECT t_all{-10, -10, 20, 20};
    FillRect(t_canvas.dc, &t_all, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(t_canvas.At(4, 0), 0xFFFFFFu);
    EXPECT_EQ(t_canvas.At(5, 1), 0xFFFFFFu);
    EXPECT_EQ(t_canvas.At(0, 0), 0u);
    EXPECT_EQ(t_canvas.At(6, 0), 0u);
    EXPECT_EQ(t_canvas.At(4, 2), 0u);
    ZtGRegionDestroy(t_region);
}

TEST(GdiHelpers, MaskRegionCoversTheOpaqueRuns)
{
    ZtWindowsScreen t_screen;
    EXPECT_EQ(t_screen.CreateRegionFromMask(nullptr), nullptr);

    // Rows: "##.#", "....", ".##.".
    ZtImageBitmap* t_bitmap = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(4, 3, t_bitmap));
    // Any alpha above zero counts as opaque here: 0x01 and 0x80 make runs just as 0xFF does.
    const uint32_t kPixels[12] = {0xFF000000, 0x01000000, 0, 0x80000000, 0,          0,
                                  0,          0,          0, 0xFF000000, 0xFF000000, 0};
    std::memcpy(t_bitmap->pixels, kPixels, sizeof kPixels);
    HRGN t_region = t_screen.CreateRegionFromMask(t_bitmap);
    ASSERT_NE(t_region, nullptr);
    HRGN t_expected = CreateRectRgn(0, 0, 2, 1);
    HRGN t_part = CreateRectRgn(3, 0, 4, 1);
    CombineRgn(t_expected, t_expected, t_part, RGN_OR);
    DeleteObject(t_part);
    t_part = CreateRectRgn(1, 2, 3, 3);
    CombineRgn(t_expected, t_expected, t_part, RGN_OR);
    EXPECT_TRUE(EqualRgn(t_region, t_expected));
    for (HRGN r : {t_region, t_expected, t_part})
        DeleteObject(r);
    ZtImageBitmapDestroy(t_bitmap);

    // 2001 runs that cannot merge: one batch of 2000 and one of 1, none lost.
    ASSERT_TRUE(ZtImageBitmapCreate(2, 2001, t_bitmap));
    // Opaque pixels alternate between the two columns, column 0 in even rows and column 1 in odd
    // ones, so no run has a neighbour above or below to merge with.
    for (uint32_t y = 0; y < 2001; ++y) {
        t_bitmap->pixels[y * 2 + (y & 1)] = 0xFF000000u;
        t_bitmap->pixels[y * 2 + 1 - (y & 1)] = 0;
    }
    t_region = t_screen.CreateRegionFromMask(t_bitmap);
    ASSERT_NE(t_region, nullptr);
    // A region's data is a header of 32 bytes and 16 bytes for each rectangle, so the size gives
    // away a lost or merged run.
    EXPECT_EQ(GetRegionData(t_region, 0, nullptr), 32u + 2001u * 16u);
    // Row 2000 is the single run of the second batch, and row 1999, checked below, is the last of
    // the first.
    EXPECT_TRUE(PtInRegion(t_region, 0, 2000));
    EXPECT_FALSE(PtInRegion(t_region, 1, 2000));
    EXPECT_TRUE(PtInRegion(t_region, 1, 1999));
    DeleteObject(t_region);
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(GdiHelpers, MaskRegionFailsCleanlyWhenItsBufferCannotGrow)
{
    // 250 runs: the buffer grows twice on the way.
    ZtImageBitmap* t_bitmap = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(1, 500, t_bitmap));
    // Every second row is opaque, so the 500 rows give 250 separate runs.
    for (uint32_t y = 0; y < 500; ++y)
        t_bitmap->pixels[y] = (y & 1) == 0 ? 0xFF000000u : 0;
    ZtWindowsScreen t_screen;
    // False reports an attempt that ended without a region, true one that succeeded. A region that
    // comes back must hold all 250 runs, 4032 bytes of data, so one cut short by a failed
    // allocation does not pass.
    ZtTestFailEachAllocation([&] {
        HRGN t_region = t_screen.CreateRegionFromMask(t_bitmap);
        if (t_region == nullptr) return false;
        EXPECT_EQ(GetRegionData(t_region, 0, nullptr), 32u + 250u * 16u);
        DeleteObject(t_region);
        return true;
    });
    ZtImageBitmapDestroy(t_bitmap);
}

TEST(GdiHelpers, ByteArraysResizeAndCharactersFold)
{
    uint8_t* t_bytes = nullptr;
    uint32_t t_count = 0;
    // A null array with a count of 0 is a valid start, so the same call both creates and grows.
    ASSERT_TRUE(ZtByteArrayResize(t_bytes, t_count, 3));
    EXPECT_EQ(t_count, 3u);
    t_bytes[2] = 7;
    ASSERT_TRUE(ZtByteArrayResize(t_bytes, t_count, 5));
    EXPECT_EQ(t_bytes[2], 7);
    // Growing keeps the old bytes and clears the added ones.
    EXPECT_EQ(t_bytes[4], 0);
    ZtMemoryDeleteArray(t_bytes);

    struct Case
    {
        uint32_t code, folded;
    };
    // Only the letters A to Z fold, by adding 0x20, either plain or with 0x01000000 set. 0xC4
    // stays as it is in both forms, and 0x41 with 0x02000000 set is not treated as a letter.
    const Case kCases[] = {
        {'A', 'a'},
        {'z', 'z'},
        {'!', '!'},
        {0x01000041, 0x01000061},
        {0x010000C4, 0x010000C4},
        {0xC4, 0xC4},
        {0x41 | 0x02000000, 0x41 | 0x02000000},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ZtNativeCharFold(c.code), c.folded) << std::hex << c.code;
}

} // namespace
