// Density-mapped images: the suffix table, path splitting, choosing a density, files found by their
// suffixes and shared under canonical keys, logical sizes and frame scales, and the path helpers.

#include "engine/graphics/image/density_image.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/system/system.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// Makes an engine string that the caller owns and must give up with ZtValueRelease. A failed
// creation is recorded as a test failure, but the test goes on, with whatever reference the call
// left.
ZtStringRef Str(const std::string& text)
{
    ZtStringRef t_string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text.c_str(), t_string));
    return t_string;
}

// The converted text is a buffer of the caller's, so it is copied into a std::string and freed
// here; callers have nothing to release. "?" stands for a failed conversion and equals none of the
// expected texts, so the failure shows up in the comparison.
std::string Std(ZtStringRef string)
{
    char* t_text = nullptr;
    if (!ZtStringConvertToCString(string, t_text)) return "?";
    std::string t_result = t_text;
    ZtMemoryDeallocate(t_text);
    return t_result;
}

TEST(DensityImageTest, SuffixTable)
{
    struct Case
    {
        const char* suffix;
        bool known;
        // Meaningful only where known is true; the loop does not look at it for unknown suffixes.
        float density;
    };
    // The match is exact: "@2X" and "@MEDIUM" are refused although "@2x" and "@medium" are known.
    // The empty suffix counts as known and means density 1, which is why a file without any suffix
    // takes part in density mapping.
    const Case kCases[] = {
        {"@ultra-low", true, 0.25f}, {"@extra-low", true, 0.5f}, {"@low", true, 0.75f},
        {"@medium", true, 1.0f},     {"", true, 1.0f},           {"@high", true, 1.5f},
        {"@extra-high", true, 2.0f}, {"@2x", true, 2.0f},        {"@ultra-high", true, 4.0f},
        {"@2X", false, 0},           {"@3x", false, 0},          {"@MEDIUM", false, 0},
    };
    for (const Case& t_case : kCases) {
        ZtStringRef t_suffix = Str(t_case.suffix);
        // No suffix has a density of -1, so a lookup that reports success without writing its
        // result fails the comparison below.
        float t_density = -1;
        EXPECT_EQ(ZtImageDensitySuffixFind(t_suffix, t_density), t_case.known) << t_case.suffix;
        if (t_case.known) {
            EXPECT_EQ(t_density, t_case.density) << t_case.suffix;
        }
        ZtValueRelease(t_suffix);
    }
    const char* const* t_suffixes = nullptr;
    // One density can have several spellings, listed up to a null pointer. The order matters: the
    // first spelling is the one that appears in the search keys checked in PlainAndDoubleDensity,
    // so swapping the two would change those keys.
    ASSERT_TRUE(ZtImageDensitySuffixesForDensity(2.0f, t_suffixes));
    EXPECT_STREQ(t_suffixes[0], "@extra-high");
    EXPECT_STREQ(t_suffixes[1], "@2x");
    EXPECT_EQ(t_suffixes[2], nullptr);
    // Only densities of the table have a list. 3 is not rounded to a neighbour such as 2 or 4.
    EXPECT_FALSE(ZtImageDensitySuffixesForDensity(3.0f, t_suffixes));
}

TEST(DensityImageTest, PathSplit)
{
    struct Case
    {
        const char* path;
        bool ok;
        const char* base;
        const char* extension;
        bool has_suffix;
        float density;
    };
    const Case kCases[] = {
        {"/a/b.png", true, "/a/b", ".png", false, 1.0f},
        {"/a/b@2x.png", true, "/a/b", ".png", true, 2.0f},
        {"/a/b@ultra-low.gif", true, "/a/b", ".gif", true, 0.25f},
        {"/a/b@3x.png", true, "/a/b@3x", ".png", false, 1.0f},
        {"/a/b.tar.gz", true, "/a/b", ".tar.gz", false, 1.0f},
        {"/a/b@2x.tar.gz", true, "/a/b", ".tar.gz", true, 2.0f},
        {"/a.d/b", true, "/a.d/b", "", false, 1.0f},
        {"/a/b@high", true, "/a/b", "", true, 1.5f},
        {"/x@2x/b.png", true, "/x@2x/b", ".png", false, 1.0f},
        {"b@2x@low.png", true, "b@2x", ".png", true, 0.75f},
        {"", false, "", "", false, 0},
    };
    for (const Case& t_case : kCases) {
        ZtStringRef t_path = Str(t_case.path), t_base = nullptr, t_extension = nullptr;
        bool t_has_suffix = false;
        float t_density = 0;
        ASSERT_EQ(ZtImageFilePathSplit(t_path, t_base, t_extension, t_has_suffix, t_density), t_case.ok)
            << t_case.path;
        // After a refused path the outputs carry no promised values, so they are compared only for
        // a successful split.
        if (t_case.ok) {
            EXPECT_EQ(Std(t_base), t_case.base) << t_case.path;
            EXPECT_EQ(Std(t_extension), t_case.extension) << t_case.path;
            EXPECT_EQ(t_has_suffix, t_case.has_suffix) << t_case.path;
            EXPECT_EQ(t_density, t_case.density) << t_case.path;
        }
        ZtValueRelease(t_base);
        ZtValueRelease(t_extension);
        ZtValueRelease(t_path);
    }
}

TEST(DensityImageTest, ChooseIndex)
{
    struct Case
    {
        std::vector<float> densities;
        double request;
        uint32_t index;
    };
    // The choice is the smallest density that is not below the request, or the largest one when
    // all are below it. With {1, 2, 4}, a request of 3 gives 4 (index 2), 1.5 gives 2 (index 1),
    // and 5 falls back to 4. The entries need no order: {4, 2, 1} gives index 1 for 1.5 as well.
    // Among equal densities the first wins, so {2, 2, 1} gives index 0 for 2.
    const Case kCases[] = {
        {{1, 2, 4}, 3.0, 2}, {{1, 2, 4}, 5.0, 2}, {{1, 2, 4}, 0.1, 0}, {{1, 2, 4}, 2.0, 1},
        {{1, 2, 4}, 1.5, 1}, {{4, 2, 1}, 1.5, 1}, {{4, 2, 1}, 0.1, 2}, {{2, 2, 1}, 2.0, 0},
        {{2}, 0.5, 0},       {{0.5, 4}, 1.0, 1},
    };
    uint8_t t_pixel[4] = {};
    for (const Case& t_case : kCases) {
        std::vector<ZtDensityItem> t_items;
        for (float t_density : t_case.densities) {
            ZtDataRef t_data;
            ASSERT_TRUE(ZtDataCreateWithBytes(t_pixel, 4, t_data));
            ZtImageRep* t_rep = nullptr;
            ASSERT_TRUE(ZtImageRepCreateWithPixels(t_data, 1, 1, 0, false, t_rep));
            ZtValueRelease(t_data);
            // The item carries the creation reference of the representation, which remains the
            // test's to release after the mapped representation is gone.
            t_items.push_back({t_rep, t_density});
        }
        ZtImageRep* t_rep = nullptr;
        ASSERT_TRUE(
            ZtDensityMappedImageRep::Create(kZtEmptyString, t_items.data(), uint32_t(t_items.size()), t_rep));
        // 99 lies beyond every list above, so an index that was never written cannot pass for a
        // valid choice.
        uint32_t t_index = 99;
        EXPECT_TRUE(static_cast<ZtDensityMappedImageRep*>(t_rep)->ChooseIndex(t_case.request, t_index));
        EXPECT_EQ(t_index, t_case.index) << t_case.request;
        t_rep->Release();
        for (ZtDensityItem& t_item : t_items)
            t_item.rep->Release();
    }
    // No entries: every request fails.
    ZtImageRep* t_empty = nullptr;
    // A null item array is accepted with a count of 0. The result is a real object that has no
    // frames and no geometry, so callers must check these calls instead of counting on creation to
    // fail.
    ASSERT_TRUE(ZtDensityMappedImageRep::Create(kZtEmptyString, nullptr, 0, t_empty));
    uint32_t t_width, t_height, t_index;
    EXPECT_FALSE(static_cast<ZtDensityMappedImageRep*>(t_empty)->ChooseIndex(1.0, t_index));
    EXPECT_FALSE(t_empty->GetGeometry(t_width, t_height));
    EXPECT_EQ(t_empty->GetFrameCount(), 0u);
    t_empty->Release();
}

// Has the signature of the opener hook and goes straight to the system's file layer, so that image
// lookup in these tests reads the real files of the temporary folder.
ZtSystemFileHandle* OpenFile(ZtStringRef path)
{
    return ZtSystemOpenFile(path, 0, false, false, 0);
}

// A folder of PNG files of given sizes, removed at the end.
class DensityFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders. Tests within one process reuse the name, which works because TearDown removes
        // the folder.
        m_folder = std::filesystem::temp_directory_path() / ("zt_density_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        g_imageRepFileOpener = OpenFile;
    }
    void TearDown() override
    {
        // The hook is global, so the usual opener has to be put back or later tests in this
        // process would go on using the one above.
        g_imageRepFileOpener = ZtImageRepOpenFile;
        std::filesystem::remove_all(m_folder);
    }
    // Writes a picture with three bytes per pixel, each byte holding the low eight bits of the
    // width: 10 by 6 becomes 180 bytes of value 10. The product is computed as size_t, so it does
    // not wrap in 32 bits. Returns the full path of the file.
    std::string Write(const std::string& name, uint32_t width, uint32_t height)
    {
        ZtTestPngSpec t_spec;
        t_spec.width = width;
        t_spec.height = height;
        t_spec.rows.assign(size_t(width) * height * 3, uint8_t(width));
        std::vector<uint8_t> t_bytes = ZtTestEncodePng(t_spec);
        std::string t_path = (m_folder / name).string();
        // The stream is a temporary that is destroyed at the end of this statement. That flushes
        // and closes the file, so it is complete before any lookup opens it.
        std::ofstream(t_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(t_bytes.data()), std::streamsize(t_bytes.size()));
        return t_path;
    }
    std::filesystem::path m_folder;
};

TEST_F(DensityFiles, PlainAndDoubleDensity)
{
    std::string t_plain = Write("pic.png", 10, 6);
    std::string t_double = Write("pic@2x.png", 20, 12);
    ZtStringRef t_path = Str(t_plain);
    ZtImageRep* t_rep = nullptr;
    ASSERT_TRUE(ZtImageRepGetForPath(t_path, t_rep));
    ASSERT_NE(t_rep, nullptr);
    auto* t_mapped = dynamic_cast<ZtDensityMappedImageRep*>(t_rep);
    ASSERT_NE(t_mapped, nullptr);
    ASSERT_EQ(t_mapped->GetCount(), 2u);
    EXPECT_EQ(t_mapped->GetDensity(0), 1.0f);
    EXPECT_EQ(t_mapped->GetDensity(1), 2.0f);
    uint32_t t_width = 0, t_height = 0;
    // The geometry is the logical size, not a pixel count: 10 by 6 follows from the plain file and
    // equally from the double one, 20 / 2 by 12 / 2.
    ASSERT_TRUE(t_rep->GetGeometry(t_width, t_height));
    EXPECT_EQ(t_width, 10u);
    EXPECT_EQ(t_height, 6u);
    EXPECT_EQ(Std(static_cast<ZtCacheableImageRep*>(t_mapped->GetSubRep(1))->GetSearchKey()),
              (m_folder / "pic@extra-high.png").string());
    EXPECT_EQ(Std(static_cast<ZtCacheableImageRep*>(t_mapped->GetSubRep(0))->GetSearchKey()),
              (m_folder / "pic@medium.png").string());

    struct Case
    {
        double density;
        uint32_t pixels;
        float scale;
    };
    // A request of 1.5 takes the density 2 file, so the frame is 20 pixels wide with scale 2. A
    // request of 0.5 is below both densities and takes the smallest, 10 pixels with scale 1. Image
    // frames and bitmap frames have to make the same choice, and each lock is paired with its own
    // unlock.
    for (const Case& t_case : {Case{1.5, 20, 2.0f}, Case{1.0, 10, 1.0f}, Case{0.5, 10, 1.0f}}) {
        ZtGImageFrame t_frame = {nullptr, 0, 0};
        ASSERT_TRUE(t_rep->LockImageFrame(0, t_case.density, t_frame));
        EXPECT_EQ(ZtGImageGetWidth(t_frame.image), t_case.pixels);
        EXPECT_EQ(t_frame.x_scale, t_case.scale);
        EXPECT_EQ(t_frame.y_scale, t_case.scale);
        t_rep->UnlockImageFrame(0, t_frame);
        ZtImageBitmap* t_bitmap = nullptr;
        ASSERT_TRUE(t_rep->LockBitmapFrame(0, t_case.density, t_bitmap));
        EXPECT_EQ(t_bitmap->width, t_case.pixels);
        t_rep->UnlockBitmapFrame(0, t_bitmap);
    }

    // The same path gives the same representation; the suffixed path gives the shared file alone.
    ZtImageRep* t_again = nullptr;
    ASSERT_TRUE(ZtImageRepGetForPath(t_path, t_again));
    EXPECT_EQ(t_again, t_rep);
    t_again->Release();
    ZtStringRef t_suffixed = Str(t_double);
    ZtImageRep* t_single = nullptr;
    ASSERT_TRUE(ZtImageRepGetForPath(t_suffixed, t_single));
    EXPECT_EQ(t_single, t_mapped->GetSubRep(1));
    t_single->Release();
    ZtValueRelease(t_suffixed);
    // Held until here because the comparisons above rely on this representation and on its
    // sub-representations still being alive.
    t_rep->Release();
    ZtValueRelease(t_path);
}

TEST_F(DensityFiles, OnlyDoubleDensityAndUnknownSuffixes)
{
    Write("two@2x.png", 20, 12);
    Write("three@3x.png", 9, 9);
    struct Case
    {
        const char* name;
        bool found;
        bool mapped;
        uint32_t width, height;
    };
    const Case kCases[] = {
        {"two.png", true, true, 10, 6},
        {"two@2x.png", true, false, 20, 12},
        {"two@extra-high.png", true, false, 20, 12},
        {"three@3x.png", true, true, 9, 9},
        {"three.png", false, false, 0, 0},
        {"missing.png", false, false, 0, 0},
    };
    for (const Case& t_case : kCases) {
        ZtStringRef t_path = Str((m_folder / t_case.name).string());
        ZtImageRep* t_rep = nullptr;
        // A missing file is not an error: the call succeeds and leaves a null representation.
        // Callers therefore have to test both the result and the pointer.
        ASSERT_TRUE(ZtImageRepGetForPath(t_path, t_rep)) << t_case.name;
        EXPECT_EQ(t_rep != nullptr, t_case.found) << t_case.name;
        if (t_rep != nullptr) {
            EXPECT_EQ(dynamic_cast<ZtDensityMappedImageRep*>(t_rep) != nullptr, t_case.mapped) << t_case.name;
            uint32_t t_width = 0, t_height = 0;
            ASSERT_TRUE(t_rep->GetGeometry(t_width, t_height));
            EXPECT_EQ(t_width, t_case.width) << t_case.name;
            EXPECT_EQ(t_height, t_case.height) << t_case.name;
            t_rep->Release();
        }
        ZtValueRelease(t_path);
    }
}

TEST_F(DensityFiles, FailingAllocations)
{
    Write("f.png", 4, 4);
    Write("f@2x.png", 8, 8);
    // Made outside the repeated runs, so the allocations made to fail belong to the image lookup
    // alone.
    ZtStringRef t_path = Str((m_folder / "f.png").string());
    ZtTestFailEachAllocation([&] {
        ZtImageRep* t_rep = nullptr;
        if (!ZtImageRepGetForPath(t_path, t_rep)) return false;
        // Success with a null representation means that no file was found. Both files exist, so
        // such a result is not accepted as a completed run; a lost allocation must not pass for a
        // missing file.
        bool t_ok = t_rep != nullptr;
        ZtImageRepRelease(t_rep);
        return t_ok;
    });
    ZtValueRelease(t_path);
}

TEST(DensityImageTest, PathHelpers)
{
    struct Case
    {
        const char* path;
        bool url, absolute, ends_with_separator;
    };
    // The scheme is matched in any case, and "file:" does not count as a URL. A bare drive "c:" is
    // both absolute and ended by a separator, so appending to it adds no slash. The empty path is
    // none of the three.
    const Case kCases[] = {
        {"http://a/b", true, false, false}, {"HTTPS://a", true, false, false},
        {"ftp://x/", true, false, true},    {"file:/a", false, false, false},
        {"/a/b", false, true, false},       {"/a/", false, true, true},
        {"c:", false, true, true},          {"c:/x", false, true, false},
        {"a", false, false, false},         {"", false, false, false},
    };
    for (const Case& t_case : kCases) {
        ZtStringRef t_path = Str(t_case.path);
        EXPECT_EQ(ZtPathIsUrl(t_path), t_case.url) << t_case.path;
        EXPECT_EQ(ZtPathIsAbsolute(t_path), t_case.absolute) << t_case.path;
        EXPECT_EQ(ZtPathEndsWithSeparator(t_path), t_case.ends_with_separator) << t_case.path;
        ZtValueRelease(t_path);
    }
    struct AppendCase
    {
        const char* folder;
        const char* relative;
        const char* result;
    };
    // Exactly one separator ends up at the joint: "/a" with "//b" loses the extra slash, and "/a/"
    // with "b" gains none. An empty part adds no separator, so "/a" with "" stays "/a" and "" with
    // "b/c" stays relative.
    const AppendCase kAppends[] = {
        {"/a", "b", "/a/b"}, {"/a", "//b", "/a/b"}, {"/a/", "b", "/a/b"}, {"c:", "b", "c:b"},
        {"/a", "", "/a"},    {"", "b/c", "b/c"},    {"/a", "/", "/a/"},
    };
    for (const AppendCase& t_case : kAppends) {
        ZtStringRef t_folder = Str(t_case.folder), t_relative = Str(t_case.relative), t_result = nullptr;
        ASSERT_TRUE(ZtPathAppend(t_folder, t_relative, t_result));
        EXPECT_EQ(Std(t_result), t_case.result);
        ZtValueRelease(t_result);
        ZtValueRelease(t_folder);
        ZtValueRelease(t_relative);
    }
    // No module code runs, so no resource path resolves.
    ZtStringRef t_name = Str("icon.png"), t_resolved = nullptr;
    EXPECT_FALSE(ZtImageRepResolveResourcePath(t_name, t_resolved));
    EXPECT_EQ(t_resolved, nullptr);
    ZtValueRelease(t_name);
}

} // namespace
