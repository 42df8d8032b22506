// Metafiles of the host's GDI: hand-made enhanced and Windows metafiles played into a bitmap and
// read back, and data whose sizes lie refused or skipped without reading past it.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/win32/include/zt_win32_gdi.h"
#include "platform/win32/include/zt_win32_region.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu, kRed = 0xFF0000u, kBlue = 0x0000FFu;

// Little-endian bytes of 32-bit or 16-bit words.
struct Bytes
{
    std::vector<uint8_t> data;
    Bytes& Words(std::initializer_list<uint32_t> words)
    {
        for (uint32_t w : words)
            for (int i = 0; i < 4; ++i)
                data.push_back(uint8_t(w >> (8 * i)));
        return *this;
    }
    Bytes& Shorts(std::initializer_list<uint32_t> shorts)
    {
        for (uint32_t s : shorts) {
            data.push_back(uint8_t(s));
            data.push_back(uint8_t(s >> 8));
        }
        return *this;
    }
    // An enhanced record of the type with its words.
    Bytes& Record(uint32_t type, std::initializer_list<uint32_t> words)
    {
        Words({type, uint32_t(8 + 4 * words.size())});
        return Words(words);
    }
    // A Windows record of the function with its 16-bit parameters.
    Bytes& WindowsRecord(uint32_t function, std::initializer_list<uint32_t> params)
    {
        Words({uint32_t(3 + params.size())});
        Shorts({function});
        return Shorts(params);
    }
};

// An enhanced metafile whose frame is (0, 0)-(100, 100) reference pixels: a red filled rectangle
// (0, 0, 50, 50) with no pen, then `extra` records.
std::vector<uint8_t> Enhanced(const std::vector<uint8_t>& extra = {})
{
    Bytes b;
    // Header: bounds, frame (hundredths of a millimetre), signature, version, bytes, records,
    // handles, reserved, description, palette, device pixels and millimetres.
    b.Words({1, 88, 0, 0, 99, 99, 0, 0, 100, 100, 0x464D4520u, 0x10000, 0, 0});
    b.Shorts({4, 0}).Words({0, 0, 0, 100, 100, 1, 1});
    b.Record(39, {1, 0, 0x0000FF, 0}); // CREATEBRUSHINDIRECT 1: solid red
    b.Record(37, {1});                 // SELECTOBJECT 1
    b.Record(37, {0x80000008u});       // SELECTOBJECT stock null pen
    b.Record(43, {0, 0, 50, 50});      // RECTANGLE
    b.data.insert(b.data.end(), extra.begin(), extra.end());
    b.Record(14, {0, 16, 16});
    return b.data;
}

// A Windows metafile (without its placeable header) whose window is (0, 0) by 100: a blue filled
// rectangle (0, 0, 50, 50) with a null pen, then `extra` records.
std::vector<uint8_t> Windows(const std::vector<uint8_t>& extra = {})
{
    Bytes b;
    b.Shorts({1, 9, 0x300}).Words({0}).Shorts({2}).Words({0}).Shorts({0});
    b.WindowsRecord(0x020B, {0, 0});                 // SETWINDOWORG
    b.WindowsRecord(0x020C, {100, 100});             // SETWINDOWEXT
    b.WindowsRecord(0x02FC, {0, 0x0000, 0x00FF, 0}); // CREATEBRUSHINDIRECT solid blue (colour 0x00FF0000)
    b.WindowsRecord(0x012D, {0});                    // SELECTOBJECT 0
    b.WindowsRecord(0x02FA, {5, 0, 0, 0, 0});        // CREATEPENINDIRECT null
    b.WindowsRecord(0x012D, {1});
    b.WindowsRecord(0x041B, {50, 50, 0, 0}); // RECTANGLE bottom, right, top, left
    b.data.insert(b.data.end(), extra.begin(), extra.end());
    b.WindowsRecord(0, {});
    return b.data;
}

class Metafile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 20, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_pixels = static_cast<uint32_t*>(bits);
        std::memset(m_pixels, 0xFF, 20 * 20 * 4);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    void TearDown() override
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    uint32_t At(int x, int y) const { return m_pixels[y * 20 + x] & 0xFFFFFFu; }
    // Plays the picture onto (0, 0)-(20, 20); false when it is refused.
    bool Play(HENHMETAFILE picture)
    {
        if (picture == nullptr) return false;
        RECT rect{0, 0, 20, 20};
        EXPECT_TRUE(PlayEnhMetaFile(m_dc, picture, &rect));
        EXPECT_TRUE(DeleteEnhMetaFile(picture));
        return true;
    }
    bool PlayEnhanced(const std::vector<uint8_t>& bytes)
    {
        return Play(SetEnhMetaFileBits(UINT(bytes.size()), bytes.data()));
    }
    bool PlayWindows(const std::vector<uint8_t>& bytes)
    {
        METAFILEPICT picture{MM_ANISOTROPIC, 2540, 2540, nullptr};
        return Play(SetWinMetaFileBits(UINT(bytes.size()), bytes.data(), nullptr, &picture));
    }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_pixels = nullptr;
};

TEST_F(Metafile, FilledRectanglesArePlayedOntoTheRectangle)
{
    ASSERT_TRUE(PlayEnhanced(Enhanced()));
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(9, 9), kRed);
    EXPECT_EQ(At(10, 10), kWhite);
    std::memset(m_pixels, 0xFF, 20 * 20 * 4);
    ASSERT_TRUE(PlayWindows(Windows()));
    EXPECT_EQ(At(0, 0), kBlue);
    EXPECT_EQ(At(9, 9), kBlue);
    EXPECT_EQ(At(10, 10), kWhite);
    // The context's own pen and brush are back afterwards.
    HBRUSH probe = CreateSolidBrush(0);
    HGDIOBJ previous = SelectObject(m_dc, probe);
    EXPECT_NE(previous, nullptr);
    SelectObject(m_dc, previous);
    DeleteObject(probe);
}

TEST_F(Metafile, ClipsTransformsAndUnknownRecordsApply)
{
    Bytes extra;
    extra.Record(30, {0, 0, 100, 20});     // INTERSECTCLIPRECT: the top fifth only
    extra.Record(39, {2, 0, 0xFF0000, 0}); // a blue brush
    extra.Record(37, {2});
    extra.Record(0x7FFF, {1, 2, 3});                                    // a record the player does not know
    extra.Record(35, {0x3F800000u, 0, 0, 0x3F800000u, 0x42480000u, 0}); // world: move right by 50
    extra.Record(43, {0, 0, 50, 100}); // lands at (50, 0)-(100, 100), clipped to y < 20
    ASSERT_TRUE(PlayEnhanced(Enhanced(extra.data)));
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(15, 2), kBlue);
    EXPECT_EQ(At(15, 5), kWhite); // below the clip
    // The clip ended with the picture.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 20, 20};
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
    EXPECT_EQ(At(15, 15), kBlue);
}

TEST_F(Metafile, CoordinatesFarOutsideTheDrawingAreHeldToIt)
{
    // Each record carries coordinates at the ends of 32 bits (or a scale that takes them there);
    // the picture plays, and what lies inside the drawing is drawn.
    const uint32_t kLow = 0x80000001u, kHigh = 0x7FFFFFFFu;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> extra;
        uint32_t centre;
    };
    auto records = [](std::initializer_list<std::pair<uint32_t, std::vector<uint32_t>>> list) {
        Bytes b;
        for (const auto& record : list) {
            b.Words({record.first, uint32_t(8 + 4 * record.second.size())});
            for (uint32_t word : record.second)
                b.Words({word});
        }
        return b.data;
    };
    const std::pair<uint32_t, std::vector<uint32_t>> kBlueBrush = {39, {2, 0, 0xFF0000, 0}},
                                                     kSelect = {37, {2}};
    const Case kCases[] = {
        {"a clip of everything",
         records({{30, {kLow, kLow, kHigh, kHigh}}, kBlueBrush, kSelect, {43, {0, 0, 100, 100}}}), kBlue},
        {"a rectangle of everything", records({kBlueBrush, kSelect, {43, {kLow, kLow, kHigh, kHigh}}}),
         kBlue},
        {"an ellipse of everything", records({kBlueBrush, kSelect, {42, {kLow, kLow, kHigh, kHigh}}}), kBlue},
        {"a rounded rectangle of everything",
         records({kBlueBrush, kSelect, {44, {kLow, kLow, kHigh, kHigh, kHigh, kHigh}}}), kBlue},
        // A world transform that scales by 2^100 takes ordinary coordinates past every bound.
        {"a vast scale",
         records({kBlueBrush, kSelect, {35, {0x71800000u, 0, 0, 0x71800000u, 0, 0}}, {43, {0, 0, 50, 50}}}),
         kBlue},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::memset(m_pixels, 0xFF, 20 * 20 * 4);
        ASSERT_TRUE(PlayEnhanced(Enhanced(c.extra)));
        EXPECT_EQ(At(10, 10), c.centre);
    }
}

TEST_F(Metafile, LyingSizesAreRefused)
{
    struct Case
    {
        const char* what;
        size_t at; // byte to change
        uint32_t value;
        size_t cut; // bytes to drop from the end
    };
    const Case enhanced[] = {
        {"header shorter than its fields", 4, 40, 0},
        {"header longer than the data", 4, 0x10000, 0},
        {"record running past the data", 88 + 4, 0x1000, 0},
        {"record size not whole words", 88 + 4, 22, 0},
        {"record of no size", 88 + 4, 0, 0},
        {"no end record", 0, 1, 20},
        {"wrong signature", 40, 0x12345678, 0},
        {"truncated header", 0, 1, 0 /* set below */},
    };
    for (const Case& c : enhanced) {
        std::vector<uint8_t> bytes = Enhanced();
        if (c.cut > 0) bytes.resize(bytes.size() - c.cut);
        if (std::strcmp(c.what, "truncated header") == 0) bytes.resize(60);
        for (int i = 0; i < 4 && c.at + 4 <= bytes.size(); ++i)
            bytes[c.at + i] = uint8_t(c.value >> (8 * i));
        EXPECT_EQ(SetEnhMetaFileBits(UINT(bytes.size()), bytes.data()), nullptr) << c.what;
    }
    const Case windows[] = {
        {"not a metafile type", 0, 7, 0},
        {"record of fewer than three words", 18, 2, 0},
        {"record running past the data", 18, 0x10000, 0},
        {"no end record", 0, 0x00090001u, 6},
    };
    for (const Case& c : windows) {
        std::vector<uint8_t> bytes = Windows();
        if (c.cut > 0) bytes.resize(bytes.size() - c.cut);
        for (int i = 0; i < 4; ++i)
            bytes[c.at + i] = uint8_t(c.value >> (8 * i));
        METAFILEPICT picture{MM_ANISOTROPIC, 2540, 2540, nullptr};
        EXPECT_EQ(SetWinMetaFileBits(UINT(bytes.size()), bytes.data(), nullptr, &picture), nullptr) << c.what;
    }
    // A polygon whose count claims more points than its record holds.
    Bytes polygon;
    polygon.WindowsRecord(0x0324, {40, 0, 0, 10, 10});
    std::vector<uint8_t> bytes = Windows(polygon.data);
    METAFILEPICT picture{MM_ANISOTROPIC, 2540, 2540, nullptr};
    EXPECT_EQ(SetWinMetaFileBits(UINT(bytes.size()), bytes.data(), nullptr, &picture), nullptr);
}

TEST_F(Metafile, RecordsWithLyingCountsDrawNothing)
{
    Bytes extra;
    extra.Record(86, {0, 0, 0, 0, 1000, 0, 0}); // POLYGON16 of 1000 points holding one
    extra.Words({84, 80}).Words(
        {0, 0, 0, 0, 1, 0, 0, 0, 0, 5000, 76, 0, 0, 0, 0, 0, 0, 0}); // text past its record
    extra.Words({81, 80}).Words(
        {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 80, 40, 120, 4000, 0, 0xCC0020, 10, 10}); // DIB past it
    ASSERT_TRUE(PlayEnhanced(Enhanced(extra.data)));
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(15, 15), kWhite);
    // Records play only inside their picture's enumeration.
    const std::vector<uint8_t> rectangle = Bytes().Record(43, {0, 0, 10, 10}).data;
    HANDLETABLE table{};
    EXPECT_FALSE(
        PlayEnhMetaFileRecord(m_dc, &table, reinterpret_cast<const ENHMETARECORD*>(rectangle.data()), 1));
    EXPECT_FALSE(DeleteEnhMetaFile(nullptr));
}

// A 2 by 2 bottom-up 24-bit DIB (header, then rows): bottom row blue, white; top row white, blue.
std::vector<uint8_t> CheckerDIB()
{
    Bytes b;
    b.Words({40, 2, 2}).Shorts({1, 24}).Words({0, 16, 0, 0, 0, 0});
    b.data.insert(b.data.end(), {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    return b.data;
}

// A region data block (header and rectangles) of the rectangles given as left, top, right, bottom.
Bytes& RegionData(Bytes& b, std::initializer_list<std::initializer_list<uint32_t>> rects)
{
    b.Words({32, 1, uint32_t(rects.size()), uint32_t(rects.size() * 16), 0, 0, 100, 100});
    for (auto r : rects)
        b.Words(r);
    return b;
}

TEST_F(Metafile, CurvesPathsRegionsAndPatternBrushesAreDrawn)
{
    // Each case adds records after the red square (0, 0)-(50, 50) of the picture, which lands on
    // (0, 0)-(10, 10) of the bitmap: one pixel is five units.
    struct Case
    {
        const char* what;
        Bytes extra;
        std::vector<std::pair<std::pair<int, int>, uint32_t>> probes;
    };
    std::vector<Case> cases;
    {
        Case c{"a Bézier of 16-bit points, stroked with a blue pen", {}, {}};
        c.extra.Record(38, {2, 0, 1, 0, 0xFF0000}); // CREATEPEN 2: solid, blue
        c.extra.Record(37, {2});
        c.extra.Words({85, 44, 0, 0, 0, 0, 4}).Shorts({50, 75, 60, 75, 80, 75, 95, 75}); // y = 75
        c.probes = {{{15, 15}, kBlue}, {{15, 13}, kWhite}, {{5, 5}, kRed}};
        cases.push_back(c);
    }
    {
        Case c{"a path filled with a blue brush", {}, {}};
        c.extra.Record(39, {2, 0, 0xFF0000, 0}); // blue brush
        c.extra.Record(37, {2});
        c.extra.Record(59, {});                 // BEGINPATH
        c.extra.Record(43, {50, 50, 100, 100}); // recorded, not drawn
        c.extra.Record(60, {});                 // ENDPATH
        c.extra.Record(62, {0, 0, 0, 0});       // FILLPATH
        c.probes = {{{15, 15}, kBlue}, {{5, 15}, kWhite}, {{5, 5}, kRed}};
        cases.push_back(c);
    }
    {
        Case c{"a path made the clip", {}, {}};
        c.extra.Record(59, {});
        c.extra.Record(42, {0, 0, 100, 100}); // ELLIPSE
        c.extra.Record(60, {});
        c.extra.Record(67, {5}); // SELECTCLIPPATH, copy
        c.extra.Record(39, {2, 0, 0xFF0000, 0});
        c.extra.Record(37, {2});
        c.extra.Record(43, {0, 0, 100, 100});
        c.probes = {{{10, 10}, kBlue}, {{10, 1}, kBlue}, {{1, 1}, kRed}, {{19, 19}, kWhite}};
        cases.push_back(c);
    }
    {
        Case c{"a region clip in the picture's device units", {}, {}};
        Bytes region;
        RegionData(region, {{50, 0, 100, 50}});
        c.extra.Words({75, uint32_t(16 + region.data.size()), uint32_t(region.data.size()), 5});
        c.extra.data.insert(c.extra.data.end(), region.data.begin(), region.data.end());
        c.extra.Record(39, {2, 0, 0xFF0000, 0});
        c.extra.Record(37, {2});
        c.extra.Record(43, {0, 0, 100, 100});
        c.probes = {{{15, 5}, kBlue}, {{15, 15}, kWhite}, {{5, 5}, kRed}};
        cases.push_back(c);
    }
    {
        Case c{"a region filled with a brush of the table", {}, {}};
        c.extra.Record(39, {2, 0, 0xFF0000, 0});
        Bytes region;
        RegionData(region, {{50, 50, 100, 100}});
        c.extra.Words({71, uint32_t(32 + region.data.size()), 0, 0, 0, 0, uint32_t(region.data.size()), 2});
        c.extra.data.insert(c.extra.data.end(), region.data.begin(), region.data.end());
        c.probes = {{{15, 15}, kBlue}, {{15, 5}, kWhite}, {{5, 5}, kRed}};
        cases.push_back(c);
    }
    {
        Case c{"a DIB pattern brush tiling from the origin", {}, {}};
        std::vector<uint8_t> dib = CheckerDIB();
        c.extra.Words({94, uint32_t(32 + dib.size()), 2, 0, 32, 40, 72, 16});
        c.extra.data.insert(c.extra.data.end(), dib.begin(), dib.end());
        c.extra.Record(37, {2});
        c.extra.Record(43, {50, 50, 100, 100});
        // The pattern's top row is white, blue.
        c.probes = {{{10, 10}, kWhite}, {{11, 10}, kBlue}, {{10, 11}, kBlue}, {{11, 11}, kWhite}};
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        std::memset(m_pixels, 0xFF, 20 * 20 * 4);
        ASSERT_TRUE(PlayEnhanced(Enhanced(c.extra.data))) << c.what;
        for (const auto& [at, colour] : c.probes)
            EXPECT_EQ(At(at.first, at.second), colour) << c.what << " at " << at.first << ", " << at.second;
    }
}

TEST_F(Metafile, ClipsOfThePictureStayInsideTheClipItIsPlayedInto)
{
    // The context clips to the left half; the picture's copy of a region, and its reset, keep that.
    HRGN left = CreateRectRgn(0, 0, 10, 20);
    SelectClipRgn(m_dc, left);
    DeleteObject(left);
    Bytes extra, region;
    RegionData(region, {{0, 0, 100, 100}});
    extra.Words({75, uint32_t(16 + region.data.size()), uint32_t(region.data.size()), 5});
    extra.data.insert(extra.data.end(), region.data.begin(), region.data.end());
    extra.Record(39, {2, 0, 0xFF0000, 0});
    extra.Record(37, {2});
    extra.Record(43, {0, 50, 100, 100});
    extra.Words({75, 16, 0, 5}); // no region: back to the clip played into
    extra.Record(43, {0, 0, 100, 20});
    ASSERT_TRUE(PlayEnhanced(Enhanced(extra.data)));
    EXPECT_EQ(At(5, 15), kBlue);
    EXPECT_EQ(At(15, 15), kWhite);
    EXPECT_EQ(At(15, 2), kWhite);
    SelectClipRgn(m_dc, nullptr);
}

TEST_F(Metafile, LyingRegionAndBrushRecordsDrawNothing)
{
    Bytes extra;
    // A region claiming 1000 rectangles and holding one, and one larger than its record.
    Bytes region;
    RegionData(region, {{0, 0, 100, 100}});
    region.data[8] = 0xE8, region.data[9] = 0x03;
    extra.Words({75, uint32_t(16 + region.data.size()), uint32_t(region.data.size()), 5});
    extra.data.insert(extra.data.end(), region.data.begin(), region.data.end());
    extra.Words({75, 16 + 48, 0x1000, 5});
    extra.data.insert(extra.data.end(), region.data.begin(), region.data.end());
    // A pattern brush whose rows run past the record, and one whose header is cut short.
    std::vector<uint8_t> dib = CheckerDIB();
    extra.Words({94, uint32_t(32 + dib.size()), 2, 0, 32, 40, 72, 400});
    extra.data.insert(extra.data.end(), dib.begin(), dib.end());
    extra.Words({94, uint32_t(32 + dib.size()), 3, 0, 32, 20, 72, 16});
    extra.data.insert(extra.data.end(), dib.begin(), dib.end());
    extra.Record(37, {2});
    extra.Record(37, {3});
    // A pattern far wider than a tile: a few bytes that would become a large bitmap.
    Bytes wide;
    wide.Words({40, 2000, 1}).Shorts({1, 1}).Words({0, 252, 0, 0, 2, 0, 0, 0xFFFFFF});
    wide.data.resize(wide.data.size() + 252, 0x55);
    extra.Words({94, uint32_t(32 + wide.data.size()), 4, 0, 32, 48, 80, 252});
    extra.data.insert(extra.data.end(), wide.data.begin(), wide.data.end());
    extra.Record(37, {4});
    extra.Record(43, {50, 0, 100, 50}); // still the red brush
    // A path filled without being ended, then a select of its clip.
    extra.Record(59, {});
    extra.Record(43, {0, 0, 100, 100});
    extra.Record(62, {0, 0, 0, 0});
    extra.Record(67, {1});
    ASSERT_TRUE(PlayEnhanced(Enhanced(extra.data)));
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(15, 5), kRed);
    EXPECT_EQ(At(16, 6), kRed);
    EXPECT_EQ(At(15, 15), kWhite);
    // The picture's open path went with it.
    EXPECT_FALSE(EndPath(m_dc));
}

TEST_F(Metafile, WindowsPatternBrushesBecomeDIBBrushes)
{
    Bytes extra;
    std::vector<uint8_t> dib = CheckerDIB();
    extra.Words({uint32_t(3 + 2 + dib.size() / 2)}).Shorts({0x0142, 5, 0});
    extra.data.insert(extra.data.end(), dib.begin(), dib.end());
    extra.WindowsRecord(0x012D, {2});                // SELECTOBJECT 2: the pattern
    extra.WindowsRecord(0x041B, {100, 100, 50, 50}); // RECTANGLE (50, 50)-(100, 100)
    ASSERT_TRUE(PlayWindows(Windows(extra.data)));
    EXPECT_EQ(At(5, 5), kBlue);
    EXPECT_EQ(At(10, 10), kWhite);
    EXPECT_EQ(At(11, 10), kBlue);
}

TEST_F(Metafile, WindowsRegionsClipAndFill)
{
    // A region object of one scan holding one span.
    auto region = [](Bytes& b, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
        b.WindowsRecord(0x06FF,
                        {0, 6, 0, 0, 34, 1, 2, left, top, right, bottom, 2, top, bottom, left, right, 2});
    };
    Bytes extra;
    region(extra, 50, 0, 100, 50);                       // slot 2
    region(extra, 0, 50, 50, 100);                       // slot 3
    extra.WindowsRecord(0x0228, {3, 0});                 // FILLREGION 3 with the blue brush
    extra.WindowsRecord(0x02FC, {0, 0x00FF, 0x0000, 0}); // slot 4: red
    extra.WindowsRecord(0x012D, {4});
    extra.WindowsRecord(0x012C, {2});              // SELECTCLIPREGION 2
    extra.WindowsRecord(0x041B, {100, 100, 0, 0}); // everything, clipped
    // A region whose scan runs past its record is empty and selects nothing.
    extra.WindowsRecord(0x06FF, {0, 6, 0, 0, 34, 1, 2, 0, 0, 10, 10, 40, 0, 10});
    extra.WindowsRecord(0x012C, {5});
    ASSERT_TRUE(PlayWindows(Windows(extra.data)));
    EXPECT_EQ(At(5, 5), kBlue);
    EXPECT_EQ(At(5, 15), kBlue);
    EXPECT_EQ(At(15, 5), kRed);
    EXPECT_EQ(At(15, 15), kWhite);
}

struct Probe
{
    int x, y;
    uint32_t colour;
};

// An enhanced region record: type, size, bounds, the region's size, `words` after it, the region.
Bytes& RegionRecord(Bytes& b, uint32_t type, std::initializer_list<uint32_t> words,
                    std::initializer_list<std::initializer_list<uint32_t>> rects)
{
    Bytes region;
    RegionData(region, rects);
    b.Words({type, uint32_t(28 + 4 * words.size() + region.data.size()), 0, 0, 0, 0,
             uint32_t(region.data.size())});
    b.Words(words);
    b.data.insert(b.data.end(), region.data.begin(), region.data.end());
    return b;
}

TEST_F(Metafile, RegionsAreFramedAndInverted)
{
    constexpr uint32_t kCyan = 0x00FFFFu, kBlack = 0;
    struct Case
    {
        const char* what;
        Bytes extra;
        std::vector<Probe> probes;
    };
    std::vector<Case> cases;
    {
        Case c{"a frame ten units wide (two pixels) in a brush of the table", {}, {}};
        c.extra.Record(39, {2, 0, 0xFF0000, 0}); // blue brush 2, not selected
        RegionRecord(c.extra, 72, {2, 10, 10}, {{50, 50, 100, 100}});
        c.probes = {{10, 10, kBlue}, {11, 15, kBlue}, {12, 12, kWhite}, {17, 15, kWhite},
                    {19, 19, kBlue}, {15, 18, kBlue}, {5, 5, kRed},     {9, 15, kWhite}};
        cases.push_back(c);
    }
    {
        Case c{"a frame of a stock brush, one pixel at least", {}, {}};
        RegionRecord(c.extra, 72, {0x80000004u, 1, 1}, {{50, 50, 100, 100}}); // stock black brush
        c.probes = {{10, 10, kBlack}, {19, 15, kBlack}, {11, 11, kWhite}, {15, 15, kWhite}};
        cases.push_back(c);
    }
    {
        Case c{"an inverted band over the red square and the white beside it", {}, {}};
        RegionRecord(c.extra, 73, {}, {{0, 0, 100, 50}});
        c.probes = {{5, 5, kCyan}, {15, 5, kBlack}, {5, 15, kWhite}, {15, 15, kWhite}};
        cases.push_back(c);
    }
    {
        Case c{"an inversion inside the picture's clip only", {}, {}};
        c.extra.Record(30, {0, 0, 100, 20}); // the top four pixels
        RegionRecord(c.extra, 73, {}, {{0, 0, 100, 100}});
        c.probes = {{5, 2, kCyan}, {15, 2, kBlack}, {5, 5, kRed}, {15, 15, kWhite}};
        cases.push_back(c);
    }
    {
        Case c{"regions larger than their records, a frame of no width and an unknown brush", {}, {}};
        c.extra.Record(39, {2, 0, 0xFF0000, 0});
        Bytes lying;
        RegionRecord(lying, 72, {2, 10, 10}, {{0, 0, 100, 100}});
        lying.data[24] = 0x00, lying.data[25] = 0x10; // region size 4096
        RegionRecord(lying, 73, {}, {{0, 0, 100, 100}});
        lying.data[lying.data.size() - 48 + 8] = 0xE8; // the inversion's region claims 1000 rectangles
        lying.data[lying.data.size() - 48 + 9] = 0x03;
        c.extra.data.insert(c.extra.data.end(), lying.data.begin(), lying.data.end());
        RegionRecord(c.extra, 72, {2, 0, 10}, {{0, 0, 100, 100}});
        RegionRecord(c.extra, 72, {77, 10, 10}, {{0, 0, 100, 100}});
        c.probes = {{0, 0, kRed}, {5, 5, kRed}, {19, 19, kWhite}, {0, 19, kWhite}};
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        std::memset(m_pixels, 0xFF, 20 * 20 * 4);
        ASSERT_TRUE(PlayEnhanced(Enhanced(c.extra.data))) << c.what;
        for (const Probe& probe : c.probes)
            EXPECT_EQ(At(probe.x, probe.y), probe.colour) << c.what << " at " << probe.x << ", " << probe.y;
    }
    // Into a mask (every drawn pixel white) an inversion draws its whole region white, even where
    // the picture drew before.
    std::memset(m_pixels, 0, 20 * 20 * 4);
    SetROP2(m_dc, R2_WHITE);
    Bytes invert;
    RegionRecord(invert, 73, {}, {{0, 0, 100, 50}});
    ASSERT_TRUE(PlayEnhanced(Enhanced(invert.data)));
    SetROP2(m_dc, R2_COPYPEN);
    EXPECT_EQ(At(5, 5), kWhite);
    EXPECT_EQ(At(15, 5), kWhite);
    EXPECT_EQ(At(15, 15), kBlack);
}

TEST(RegionPaint, FrameAndInvertHonourTheMappingAndRefuseBadHandles)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 32, BI_RGB, 0, 0, 0, 0, 0}; // bottom-up
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    std::memset(pixels, 0xFF, 8 * 8 * 4);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto at = [&](int x, int y) { return pixels[(7 - y) * 8 + x]; };
    // Logical units moved by (2, 1): the region (0, 0)-(3, 3) lands on (2, 1)-(5, 4).
    SetViewportOrgEx(dc, 2, 1, nullptr);
    HRGN region = CreateRectRgn(0, 0, 3, 3);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_TRUE(InvertRgn(dc, region));
    EXPECT_EQ(at(2, 1), 0xFF000000u); // alpha kept, colour inverted
    EXPECT_EQ(at(4, 3), 0xFF000000u);
    EXPECT_EQ(at(5, 4), 0xFFFFFFFFu);
    EXPECT_EQ(at(1, 1), 0xFFFFFFFFu);
    EXPECT_TRUE(InvertRgn(dc, region)); // twice is the start again
    EXPECT_EQ(at(2, 1), 0xFFFFFFFFu);
    EXPECT_TRUE(FrameRgn(dc, region, red, 1, 1));
    EXPECT_EQ(at(2, 1) & 0xFFFFFFu, kRed);
    EXPECT_EQ(at(4, 2) & 0xFFFFFFu, kRed);
    EXPECT_EQ(at(3, 2) & 0xFFFFFFu, kWhite); // the middle is left
    EXPECT_EQ(at(5, 2) & 0xFFFFFFu, kWhite);
    struct Bad
    {
        const char* what;
        HDC dc;
        HRGN region;
        HBRUSH brush;
        int width;
    };
    const Bad bad[] = {
        {"no context", nullptr, region, red, 1},
        {"no region", dc, red, red, 1},
        {"no brush", dc, region, region, 1},
        {"no width", dc, region, red, 0},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(FrameRgn(b.dc, b.region, b.brush, b.width, 1)) << b.what;
        if (b.brush == red && b.width == 1) {
            EXPECT_FALSE(InvertRgn(b.dc, b.region)) << b.what;
        }
    }
    EXPECT_EQ(at(3, 2) & 0xFFFFFFu, kWhite);
    DeleteObject(red);
    DeleteObject(region);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(Metafile, WindowsRegionRecordsPalettesAndBitmapBrushesPlay)
{
    constexpr uint32_t kYellow = 0xFFFF00u, kBlack = 0, kGreen = 0x00FF00u;
    auto region = [](Bytes& b, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
        b.WindowsRecord(0x06FF,
                        {0, 6, 0, 0, 34, 1, 2, left, top, right, bottom, 2, top, bottom, left, right, 2});
    };
    // A device-dependent bitmap brush record of 2 by 2 pixels: header, reserved bytes, rows.
    auto bitmap_brush = [](Bytes& b, uint32_t depth, uint32_t stride, std::initializer_list<uint8_t> rows) {
        b.Words({uint32_t(3 + (32 + rows.size() + 1) / 2)}).Shorts({0x01F9});
        b.Shorts({0, 2, 2, stride, 1 | depth << 8}).Words({0});
        b.data.resize(b.data.size() + 18, 0);
        b.data.insert(b.data.end(), rows);
        if (rows.size() % 2 != 0) b.data.push_back(0);
    };
    struct Case
    {
        const char* what;
        Bytes extra;
        std::vector<Probe> probes;
    };
    std::vector<Case> cases;
    {
        Case c{"a region framed with the blue brush", {}, {}};
        region(c.extra, 50, 50, 100, 100);             // slot 2
        c.extra.WindowsRecord(0x0429, {2, 0, 10, 10}); // FRAMEREGION region, brush, height, width
        c.probes = {{10, 10, kBlue}, {11, 15, kBlue}, {12, 12, kWhite}, {19, 19, kBlue}};
        cases.push_back(c);
    }
    {
        Case c{"a region inverted", {}, {}};
        region(c.extra, 0, 0, 100, 50);
        c.extra.WindowsRecord(0x012A, {2}); // INVERTREGION
        c.probes = {{5, 5, kYellow}, {15, 5, kBlack}, {15, 15, kWhite}};
        cases.push_back(c);
    }
    {
        Case c{"palettes take their slots, selected, realised and deleted", {}, {}};
        c.extra.WindowsRecord(0x00F7, {0x300, 2, 0x00FF, 0, 0xFF00, 0}); // CREATEPALETTE: slot 2
        c.extra.WindowsRecord(0x0234, {2});                              // SELECTPALETTE
        c.extra.WindowsRecord(0x0035, {});                               // REALIZEPALETTE
        c.extra.WindowsRecord(0x00F7, {0x300, 1000, 0x00FF, 0});         // entries past the record: slot 3
        c.extra.WindowsRecord(0x02FC, {0, 0x00FF, 0x0000, 0});           // red: slot 4
        c.extra.WindowsRecord(0x012D, {4});
        c.extra.WindowsRecord(0x041B, {50, 100, 0, 50});       // (50, 0)-(100, 50)
        c.extra.WindowsRecord(0x01F0, {2});                    // DELETEOBJECT the palette
        c.extra.WindowsRecord(0x02FC, {0, 0xFF00, 0x0000, 0}); // green: slot 2 again
        c.extra.WindowsRecord(0x012D, {2});
        c.extra.WindowsRecord(0x041B, {100, 50, 50, 0}); // (0, 50)-(50, 100)
        c.probes = {{15, 5, kRed}, {5, 15, kGreen}, {5, 5, kBlue}, {15, 15, kWhite}};
        cases.push_back(c);
    }
    {
        Case c{"a one-bit bitmap brush in the text and background colours", {}, {}};
        bitmap_brush(c.extra, 1, 2, {0x40, 0, 0x80, 0}); // rows: 0 1, then 1 0
        c.extra.WindowsRecord(0x0209, {0x00FF, 0});      // SETTEXTCOLOR red
        c.extra.WindowsRecord(0x012D, {2});
        c.extra.WindowsRecord(0x041B, {100, 100, 50, 50});
        c.probes = {{10, 10, kRed}, {11, 10, kWhite}, {10, 11, kWhite}, {11, 11, kRed}, {5, 5, kBlue}};
        cases.push_back(c);
    }
    {
        Case c{"a colour bitmap brush of 24-bit rows in whole 16-bit words", {}, {}};
        // Top row blue, red; bottom row red, blue (blue, green, red bytes).
        bitmap_brush(c.extra, 24, 6, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0});
        c.extra.WindowsRecord(0x012D, {2});
        c.extra.WindowsRecord(0x041B, {100, 100, 50, 50});
        c.probes = {{10, 10, kBlue}, {11, 10, kRed}, {10, 11, kRed}, {11, 11, kBlue}};
        cases.push_back(c);
    }
    {
        Case c{"bitmap brushes whose rows do not hold, or of a palette's depth, still take slots", {}, {}};
        bitmap_brush(c.extra, 1, 200, {0x40, 0, 0x80, 0}); // slot 2: rows past the record
        bitmap_brush(c.extra, 8, 2, {1, 2, 3, 4});         // slot 3: device colours
        c.extra.WindowsRecord(0x012D, {2});                // nothing: the blue brush stays
        c.extra.WindowsRecord(0x041B, {50, 100, 0, 50});
        c.extra.WindowsRecord(0x02FC, {0, 0x00FF, 0x0000, 0}); // red: slot 4
        c.extra.WindowsRecord(0x012D, {4});
        c.extra.WindowsRecord(0x041B, {100, 100, 50, 50});
        c.probes = {{15, 5, kBlue}, {15, 15, kRed}, {5, 15, kWhite}};
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        std::memset(m_pixels, 0xFF, 20 * 20 * 4);
        ASSERT_TRUE(PlayWindows(Windows(c.extra.data))) << c.what;
        for (const Probe& probe : c.probes)
            EXPECT_EQ(At(probe.x, probe.y), probe.colour) << c.what << " at " << probe.x << ", " << probe.y;
    }
}

} // namespace
