/*
 * Checks region handles by building small regions, combining or copying them and reading the
 * result back as rectangles. Most checks rest on two conventions: right and bottom edges are
 * exclusive, and a region is stored as horizontal bands listed from top to bottom, with the
 * rectangles of a band from left to right. Region data is a 32-byte header followed by the
 * rectangles, which Rects unpacks for the combination test. The last test selects a region as a
 * clip and looks at pixels to see where drawing got through.
 */
#include "platform/win32/include/zt_win32_region.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Returns the rectangles in stored order. The first call, without a buffer, yields the byte size;
// the second must then fill exactly that many.
std::vector<RECT> Rects(HRGN region)
{
    DWORD t_size = GetRegionData(region, 0, nullptr);
    std::vector<char> t_buffer(t_size);
    EXPECT_EQ(GetRegionData(region, t_size, reinterpret_cast<LPRGNDATA>(t_buffer.data())), t_size);
    RGNDATAHEADER t_header;
    // Copied out because a char buffer promises neither the type nor the alignment of the header.
    std::memcpy(&t_header, t_buffer.data(), sizeof t_header);
    EXPECT_EQ(t_header.dwSize, 32u);
    EXPECT_EQ(t_header.iType, RDH_RECTANGLES);
    std::vector<RECT> t_rects(t_header.nCount);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!t_rects.empty()) std::memcpy(t_rects.data(), t_buffer.data() + 32, t_rects.size() * sizeof(RECT));
    return t_rects;
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A band starts wherever the set of covered columns changes. For OR, rows 0-5 hold only A (0 to
// 10), rows 5-10 hold both, merged to 0 to 15, and rows 10-15 hold only B (5 to 15). For XOR the
// middle band splits into 0 to 5 and 10 to 15, as the shared part drops out.
TEST(Region, CombinationsGiveBandedRectangles)
{
    // Two overlapping squares: A = [0,10)x[0,10), B = [5,15)x[5,15).
    struct Case
    {
        int mode;
        int kind;
        std::vector<RECT> rects;
    };
    const Case kCases[] = {
        {RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        {RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        {RGN_XOR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}},
    };
    for (const Case& c : kCases) {
        // The destination must already be a region, so an empty one is made first. Fresh handles
        // for each case keep one result from leaking into the next.
        HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15),
             result = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.kind) << c.mode;
        std::vector<RECT> t_rects = Rects(result);
        // Stops the test on a different count, since the loop below indexes both lists.
        ASSERT_EQ(t_rects.size(), c.rects.size()) << c.mode;
        for (size_t i = 0; i < t_rects.size(); ++i)
            EXPECT_TRUE(Same(t_rects[i], c.rects[i])) << c.mode << " rect " << i;
        for (HRGN r : {a, b, result})
            EXPECT_TRUE(DeleteObject(r));
    }
}

TEST(Region, DestinationMayBeASource)
{
    // Columns 0 to 4 and 2 to 8 over the same rows join to one rectangle, 0 to 8, hence a simple
    // region. The result must not be spoiled by overwriting a source while it is read.
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 0, 8, 4);
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION);
    RECT t_box;
    EXPECT_EQ(GetRgnBox(a, &t_box), SIMPLEREGION);
    EXPECT_TRUE(Same(t_box, RECT{0, 0, 8, 4}));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(Region, DataRoundTripsThroughExtCreateRegion)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(20, 3, 30, 7);
    // The second square spans rows 3 to 7 only, so the union has bands 0-3, 3-7 and 7-10 with 1, 2
    // and 1 rectangles: four in all, or 32 + 4 * 16 = 96 bytes.
    CombineRgn(a, a, b, RGN_OR);
    DWORD t_size = GetRegionData(a, 0, nullptr);
    std::vector<char> t_buffer(t_size);
    GetRegionData(a, t_size, reinterpret_cast<LPRGNDATA>(t_buffer.data()));
    HRGN t_copy = ExtCreateRegion(nullptr, t_size, reinterpret_cast<const RGNDATA*>(t_buffer.data()));
    ASSERT_NE(t_copy, nullptr);
    EXPECT_TRUE(EqualRgn(a, t_copy));

    // A translation moves it; a count beyond the data, or a scaling, is refused.
    XFORM t_move{1, 0, 0, 1, 3, -2};
    HRGN t_moved = ExtCreateRegion(&t_move, t_size, reinterpret_cast<const RGNDATA*>(t_buffer.data()));
    EXPECT_EQ(OffsetRgn(t_copy, 3, -2), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(t_moved, t_copy));
    // Cuts off the last 16-byte rectangle while the header still counts it.
    EXPECT_EQ(ExtCreateRegion(nullptr, t_size - 16, reinterpret_cast<const RGNDATA*>(t_buffer.data())),
              nullptr);
    XFORM t_scale{2, 0, 0, 2, 0, 0};
    EXPECT_EQ(ExtCreateRegion(&t_scale, t_size, reinterpret_cast<const RGNDATA*>(t_buffer.data())), nullptr);
    for (HRGN r : {a, b, t_copy, t_moved})
        DeleteObject(r);
}

TEST(Region, PointTestsAndEmptyRegions)
{
    HRGN t_region = CreateRectRgn(2, 2, 5, 5);
    // For the region from 2 to 5, coordinate 2 is inside and 5 is already outside, so 4 is the
    // last one in.
    struct
    {
        int x, y;
        bool inside;
    } const kPoints[] = {{2, 2, true}, {4, 4, true}, {5, 4, false}, {1, 3, false}};
    for (const auto& p : kPoints)
        EXPECT_EQ(PtInRegion(t_region, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
    HRGN t_empty = CreateRectRgn(5, 5, 2, 2);
    // Filled with ones so that the zeros expected below must have been written by the call.
    RECT t_box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(t_empty, &t_box), NULLREGION);
    EXPECT_TRUE(Same(t_box, RECT{0, 0, 0, 0}));
    // Only the header, with no rectangles after it.
    EXPECT_EQ(GetRegionData(t_empty, 0, nullptr), 32u);
    // A handle that is no region fails.
    EXPECT_EQ(CombineRgn(t_region, t_region, nullptr, RGN_OR), RGN_ERROR);
    DeleteObject(t_region);
    DeleteObject(t_empty);
}

TEST(Region, ClipLimitsDrawing)
{
    HDC t_dc = CreateCompatibleDC(nullptr);
    BITMAPINFO t_info{};
    t_info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    t_info.bmiHeader.biWidth = 8;
    // A negative height puts the top row first in memory, so pixel (x, y) is at index y * 8 + x.
    t_info.bmiHeader.biHeight = -8;
    t_info.bmiHeader.biPlanes = 1;
    t_info.bmiHeader.biBitCount = 32;
    void* t_bits = nullptr;
    HBITMAP t_bitmap = CreateDIBSection(t_dc, &t_info, DIB_RGB_COLORS, &t_bits, nullptr, 0);
    HGDIOBJ t_old = SelectObject(t_dc, t_bitmap);
    HRGN t_clip = CreateRectRgn(2, 2, 4, 4);
    EXPECT_EQ(SelectClipRgn(t_dc, t_clip), SIMPLEREGION);
    // Deleted before anything is drawn: the context must go on clipping without this handle.
    DeleteObject(t_clip);
    RECT t_all{0, 0, 8, 8};
    EXPECT_NE(FillRect(t_dc, &t_all, GetStockObject(WHITE_BRUSH)), 0);
    const uint32_t* t_pixels = static_cast<const uint32_t*>(t_bits);
    EXPECT_EQ(t_pixels[2 * 8 + 2] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(t_pixels[3 * 8 + 3] & 0xFFFFFF, 0xFFFFFFu);
    // The first pixel past the clip's corner still has the zero that a new bitmap section starts
    // with.
    EXPECT_EQ(t_pixels[4 * 8 + 4], 0u);
    EXPECT_EQ(t_pixels[0], 0u);

    // Saved states bring the clip back; without a clip the whole bitmap is drawn.
    EXPECT_EQ(SaveDC(t_dc), 1);
    // Removes the clip after saving, so that the restore has something to bring back.
    SelectClipRgn(t_dc, nullptr);
    EXPECT_TRUE(RestoreDC(t_dc, 1));
    // Restoring level 1 also discards it, so a second restore finds no saved state.
    EXPECT_FALSE(RestoreDC(t_dc, 1));
    FillRect(t_dc, &t_all, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(t_pixels[0], 0u);
    // White before, so this black pixel shows that the fill did reach the inside of the restored
    // clip.
    EXPECT_EQ(t_pixels[2 * 8 + 2] & 0xFFFFFF, 0u);
    // The bitmap must be out of the context before it can be deleted, and t_pixels is not valid
    // after that.
    SelectObject(t_dc, t_old);
    EXPECT_TRUE(DeleteObject(t_bitmap));
    DeleteDC(t_dc);
}

} // namespace
