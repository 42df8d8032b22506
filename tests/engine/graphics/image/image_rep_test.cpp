// Image representations and the frame cache: bytes charged, trims over several representations,
// locks, counts, shared paths, pixel formats, resampling and geometry retries.

#include "engine/graphics/image/image_rep.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "foundation/include/zt_string_encoding.h"

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/graphics/codecs/png_codec.h"
#include "engine/script/exec_context.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"

namespace {

// A representation of `frames` frames of one colour each, counting its decodes.
class TestRep : public ZtCachedImageRep
{
public:
    TestRep(uint32_t width, uint32_t height, uint32_t frames) : m_w(width), m_h(height), m_frames(frames) {}

    uint32_t GetType() override { return 99; }
    uint32_t GetDataCompression() override { return 0; }
    // Notes the density asked for, then leaves the locking to the base class; the resampling test
    // reads it back.
    bool LockBitmapFrame(uint32_t index, double density, ZtImageBitmap*& r_bitmap) override
    {
        last_density = density;
        return ZtCachedImageRep::LockBitmapFrame(index, density, r_bitmap);
    }

    // How many of the next CalculateGeometry calls fail before one succeeds.
    int geometry_failures = 0;
    int loads = 0;
    // Starts at -1, a density no test asks for, so a value left unset stands out.
    double last_density = -1;

protected:
    bool CalculateGeometry(uint32_t& r_width, uint32_t& r_height, uint32_t& r_count) override
    {
        if (geometry_failures > 0) {
            geometry_failures--;
            return false;
        }
        r_width = m_w;
        r_height = m_h;
        r_count = m_frames;
        return true;
    }
    // On success the frame array passes to the caller through r_frames. On failure it is freed
    // here and the out parameters stay unwritten.
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override
    {
        // Counted before anything can fail, so failed attempts are included.
        loads++;
        ZtBitmapFrame* t_frames;
        if (!ZtMemoryNewArray(m_frames, t_frames)) return false;
        for (uint32_t i = 0; i < m_frames; i++) {
            if (!ZtImageBitmapCreate(m_w, m_h, t_frames[i].bitmap)) {
                // Frames made before the failing one are released together with the array.
                ZtImageFramesFree(t_frames, m_frames);
                return false;
            }
            // The frame index sits in the lowest colour bits, so a pixel tells which frame it came
            // from: frame 1 is 0xFF000001.
            ZtImageBitmapFill(t_frames[i].bitmap, 0xFF000000 | i);
            // Durations differ as well: 10 for frame 0, 20 for frame 1.
            t_frames[i].duration = 10 * (i + 1);
            t_frames[i].x_scale = t_frames[i].y_scale = 1.0f;
        }
        r_frames = t_frames;
        r_count = m_frames;
        r_premultiplied = false;
        return true;
    }

private:
    uint32_t m_w, m_h, m_frames;
};

TestRep* MakeRep(uint32_t width, uint32_t height, uint32_t frames)
{
    TestRep* t_rep = new (std::nothrow) TestRep(width, height, frames);
    // Gives the caller its one reference, which a final Release has to return. The counts checked
    // in the tests start from this 1.
    t_rep->Retain();
    return t_rep;
}

// Locks and unlocks an image frame: decodes the representation into the cache.
bool Decode(ZtImageRep* rep, uint32_t index = 0)
{
    ZtGImageFrame t_frame = {};
    // A failed lock holds nothing, so there is no unlock on this path.
    if (!rep->LockImageFrame(index, 1.0, t_frame)) return false;
    rep->UnlockImageFrame(index, t_frame);
    return true;
}

// The cache is shared by the whole process. The fixture saves its limit, restores it, and checks
// that each test leaves the cache empty, so a test must release all the representations it makes.
class ImageRepTest : public ::testing::Test
{
protected:
    void SetUp() override { m_limit = ZtImageRepCacheGetLimit(); }
    void TearDown() override
    {
        ZtImageRepCacheSetLimit(m_limit);
        EXPECT_EQ(ZtImageRepCacheGetHead(), nullptr) << "a representation was left alive";
        EXPECT_EQ(ZtImageRepCacheGetUsage(), 0u);
    }
    uint64_t m_limit = 0;
};

TEST_F(ImageRepTest, ChargesEveryFrameOfADecode)
{
    TestRep* t_rep = MakeRep(4, 3, 2);
    EXPECT_EQ(t_rep->GetFrameCount(), 2u);
    ASSERT_TRUE(Decode(t_rep));
    // Each frame costs 4 * 4 = 16 bytes a row, times 3 rows, plus 32: 80 bytes. Both frames are
    // charged, 160 in all, although just frame 0 was locked.
    EXPECT_EQ(ZtImageRepCacheGetUsage(), 2u * (16 * 3 + 32));
    EXPECT_EQ(t_rep->GetMemoryUsage(), 2u * (16 * 3 + 32));
    uint32_t t_duration = 0;
    ASSERT_TRUE(t_rep->GetFrameInfo(1, t_duration));
    EXPECT_EQ(t_duration, 20u);
    // With two frames the valid indices are 0 and 1.
    EXPECT_FALSE(t_rep->GetFrameInfo(2, t_duration));
    t_rep->FlushCache();
    EXPECT_EQ(ZtImageRepCacheGetUsage(), 0u);
    // Geometry and durations stay; the next lock decodes again.
    ASSERT_TRUE(t_rep->GetFrameInfo(0, t_duration));
    EXPECT_EQ(t_duration, 10u);
    ASSERT_TRUE(Decode(t_rep, 1));
    // One load for the first decode and one after the flush. Asking for frame 1 the second time
    // still loads the whole set once.
    EXPECT_EQ(t_rep->loads, 2);
    t_rep->Release();
}

TEST_F(ImageRepTest, TrimsReachTheOldestRepresentationsEveryTime)
{
    // Each of these decodes to 1 × 1 × 1: 4 + 32 bytes.
    ZtImageRepCacheSetLimit(36 * 2);
    // Five representations against room for two, so from the third decode on each one has to push
    // out an older one: 3 * 36 = 108 bytes against a limit of 72.
    TestRep* t_reps[5];
    for (TestRep*& t_rep : t_reps)
        t_rep = MakeRep(1, 1, 1);
    // Decoding in list order; every trim must find the least recently used frames, also after the
    // earlier trims.
    for (int t_round = 0; t_round < 3; t_round++)
        for (TestRep* t_rep : t_reps) {
            ASSERT_TRUE(Decode(t_rep));
            EXPECT_LE(ZtImageRepCacheGetUsage(), 36u * 2) << t_round;
            // The trim must not take the frames that were just decoded.
            EXPECT_TRUE(t_rep->HasImageFrames());
        }
    // The list still ends at its true tail.
    ZtCacheableImageRep* t_tail = ZtImageRepCacheGetTail();
    ASSERT_NE(t_tail, nullptr);
    EXPECT_EQ(t_tail->m_next, nullptr);

    // With a limit of 0 a decode flushes every other representation and keeps its own frames.
    ZtImageRepCacheSetLimit(0);
    // The rounds ended with the last two representations cached, so this one has to decode again.
    ASSERT_TRUE(Decode(t_reps[2]));
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(t_reps[i]->HasImageFrames(), i == 2) << i;
    // The surviving frames exceed the limit of 0: a limit does not stop the latest decode from
    // being kept.
    EXPECT_EQ(ZtImageRepCacheGetUsage(), 36u);
    // The most recently used representation is at the head, and trims work from the tail.
    EXPECT_EQ(ZtImageRepCacheGetHead(), t_reps[2]);
    for (TestRep* t_rep : t_reps)
        t_rep->Release();
}

TEST_F(ImageRepTest, BitmapLocksSurviveFlushesAndHoldAReference)
{
    // A limit of 0 makes each decode trim as hard as it can, the harshest setting for the locks
    // below.
    ZtImageRepCacheSetLimit(0);
    TestRep* t_rep = MakeRep(2, 2, 2);
    TestRep* t_other = MakeRep(2, 2, 1);
    ZtImageBitmap* t_first = nullptr;
    ZtImageBitmap* t_second = nullptr;
    ASSERT_TRUE(t_rep->LockBitmapFrame(0, 1.0, t_first));
    ASSERT_TRUE(t_rep->LockBitmapFrame(1, 1.0, t_second));
    // One reference from MakeRep and one for each of the two bitmap locks.
    EXPECT_EQ(t_rep->GetReferenceCount(), 3u);
    // Another decode trims with the limit at 0; the locked bitmaps stay.
    ASSERT_TRUE(Decode(t_rep));
    ASSERT_TRUE(Decode(t_other));
    EXPECT_EQ(ZtImageBitmapGetPixel(t_first, 1, 1), 0xFF000000u);
    EXPECT_EQ(ZtImageBitmapGetPixel(t_second, 1, 1), 0xFF000001u);
    // A pointer that is not the locked frame's changes nothing.
    t_rep->UnlockBitmapFrame(0, t_second);
    EXPECT_EQ(t_rep->GetReferenceCount(), 3u);
    t_rep->UnlockBitmapFrame(0, t_first);
    EXPECT_EQ(t_rep->GetReferenceCount(), 2u);
    // The other lock still holds its bitmap.
    EXPECT_TRUE(t_rep->HasBitmapFrames());
    EXPECT_EQ(ZtImageBitmapGetPixel(t_second, 0, 0), 0xFF000001u);
    t_rep->UnlockBitmapFrame(1, t_second);
    EXPECT_EQ(t_rep->GetReferenceCount(), 1u);
    // The last unlock ends the bitmap frames; the count is back to the test's own reference.
    EXPECT_FALSE(t_rep->HasBitmapFrames());
    // Index 2 is past the last frame, so the lock fails and needs no unlock.
    EXPECT_FALSE(t_rep->LockBitmapFrame(2, 1.0, t_first));
    t_other->Release();
    t_rep->Release();
}

TEST_F(ImageRepTest, UnlockingTheLastBitmapLockMakesTheImageFrames)
{
    TestRep* t_rep = MakeRep(3, 1, 1);
    ZtImageBitmap* t_bitmap = nullptr;
    ASSERT_TRUE(t_rep->LockBitmapFrame(0, 1.0, t_bitmap));
    // Changes the locked bitmap itself. A fresh decode would give 0xFF000000 again, so finding
    // this colour later proves that the image was made from this bitmap.
    ZtImageBitmapSetPixel(t_bitmap, 0, 0, 0xFF123456);
    t_rep->UnlockBitmapFrame(0, t_bitmap);
    EXPECT_TRUE(t_rep->HasImageFrames());
    // One row of 3 pixels, 12 bytes, plus 32 for the frame.
    EXPECT_EQ(ZtImageRepCacheGetUsage(), 12u + 32);
    ZtGImageFrame t_frame = {};
    ASSERT_TRUE(t_rep->LockImageFrame(0, 1.0, t_frame));
    uint32_t t_pixel = 0;
    ASSERT_TRUE(ZtGImageGetPixel(t_frame.image, 0, 0, t_pixel));
    EXPECT_EQ(t_pixel, 0xFF123456u);
    // The image lock was served from the cache, without a second load.
    EXPECT_EQ(t_rep->loads, 1);
    t_rep->UnlockImageFrame(0, t_frame);
    t_rep->Release();
}

TEST_F(ImageRepTest, GeometryFailuresAreRetried)
{
    TestRep* t_rep = MakeRep(5, 6, 1);
    // The first query fails and the second must calculate afresh: a failure is not remembered,
    // unlike the failed fetch of a referenced image.
    t_rep->geometry_failures = 1;
    uint32_t t_width = 0, t_height = 0;
    EXPECT_FALSE(t_rep->GetGeometry(t_width, t_height));
    ASSERT_TRUE(t_rep->GetGeometry(t_width, t_height));
    EXPECT_EQ(t_width, 5u);
    EXPECT_EQ(t_height, 6u);
    t_rep->Release();
}

TEST_F(ImageRepTest, PixelFormats)
{
    struct Case
    {
        uint32_t format;
        uint32_t expected;
    };
    // The bytes 0x11 0x22 0x33 0x44 in each order.
    const Case kCases[] = {{0, 0x44332211}, {1, 0x44112233}, {2, 0x11443322}, {3, 0x11223344}};
    // Two whole pixels and two bytes over, for a picture that needs 16 bytes.
    const uint8_t kBytes[10] = {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    ZtDataRef t_data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(kBytes, sizeof kBytes, t_data));
    for (const Case& t_case : kCases) {
        ZtImageRep* t_rep = nullptr;
        ASSERT_TRUE(ZtImageRepCreateWithPixels(t_data, 2, 2, t_case.format, false, t_rep));
        EXPECT_EQ(t_rep->GetType(), uint32_t(kZtImageRepTypePixels));
        EXPECT_EQ(t_rep->GetFrameCount(), 1u);
        ZtImageBitmap* t_bitmap = nullptr;
        ASSERT_TRUE(t_rep->LockBitmapFrame(0, 1.0, t_bitmap));
        // Ten bytes make two pixels; the rest are 0x01000000.
        EXPECT_EQ(ZtTestPixels(t_bitmap),
                  (std::vector<uint32_t>{t_case.expected, t_case.expected, 0x01000000, 0x01000000}))
            << t_case.format;
        t_rep->UnlockBitmapFrame(0, t_bitmap);
        t_rep->Release();
    }
    ZtImageRep* t_rep = nullptr;
    // Format 4 is accepted when the representation is made; it fails when the pixels are decoded.
    ASSERT_TRUE(ZtImageRepCreateWithPixels(t_data, 2, 2, 4, false, t_rep));
    EXPECT_FALSE(Decode(t_rep));
    t_rep->Release();
    // Sizes beyond the engine's geometry make no frame.
    ASSERT_TRUE(ZtImageRepCreateWithPixels(t_data, 100000, 100000, 0, false, t_rep));
    uint32_t t_width, t_height;
    EXPECT_FALSE(t_rep->GetGeometry(t_width, t_height));
    EXPECT_FALSE(Decode(t_rep));
    t_rep->Release();
    ZtValueRelease(t_data);
}

TEST_F(ImageRepTest, ResampledRepresentationsLockTheSourceAtTheirDensity)
{
    TestRep* t_source = MakeRep(100, 50, 2);
    ZtImageRep* t_rep = nullptr;
    ASSERT_TRUE(ZtImageRepCreateResampled(200, 50, true, false, t_source, t_rep));
    ASSERT_EQ(t_rep->GetType(), uint32_t(kZtImageRepTypeDecoder));
    // The cast relies on the type checked just above.
    auto t_decoder = static_cast<ZtDecoderImageRep*>(t_rep);
    EXPECT_TRUE(t_decoder->Matches(200, 50, true, false, t_source));
    // A match needs the same flags and the same source: here one flag differs, and in the next
    // check the source does.
    EXPECT_FALSE(t_decoder->Matches(200, 50, false, false, t_source));
    EXPECT_FALSE(t_decoder->Matches(200, 50, true, false, t_rep));
    EXPECT_EQ(t_rep->GetFrameCount(), 2u);
    uint32_t t_width = 0, t_height = 0;
    ASSERT_TRUE(t_rep->GetGeometry(t_width, t_height));
    EXPECT_EQ(t_width, 200u);
    ZtImageBitmap* t_bitmap = nullptr;
    ASSERT_TRUE(t_rep->LockBitmapFrame(1, 1.0, t_bitmap));
    // The width doubles, 200 / 100 = 2, while the height stays, 50 / 50 = 1. The source is asked
    // for 2, not for the 1.0 passed to the resampled representation.
    EXPECT_EQ(t_source->last_density, 2.0);
    EXPECT_EQ(t_bitmap->width, 200u);
    // Column 150 lies outside the 100-pixel source, so the pixel can come only from a scaled
    // picture, and its low bits show frame 1.
    EXPECT_EQ(ZtImageBitmapGetPixel(t_bitmap, 150, 20), 0xFF000001u);
    uint32_t t_duration = 0;
    ASSERT_TRUE(t_rep->GetFrameInfo(1, t_duration));
    // Durations come through from the source: 10 * (1 + 1).
    EXPECT_EQ(t_duration, 20u);
    t_rep->UnlockBitmapFrame(1, t_bitmap);
    // The test's reference and the one the resampled representation keeps. The lock taken on the
    // source while resampling is already gone.
    EXPECT_EQ(t_source->GetReferenceCount(), 2u);
    t_rep->Release();
    EXPECT_EQ(t_source->GetReferenceCount(), 1u);
    t_source->Release();
}

std::vector<uint8_t> SmallPng()
{
    ZtTestPngSpec t_spec;
    t_spec.width = 3;
    t_spec.height = 2;
    // 3 pixels * 3 bytes * 2 rows.
    t_spec.rows = std::vector<uint8_t>(18, 0x40);
    t_spec.phys_unit = 1;
    // PNG counts pixels per metre here: 2835 * 0.0254 is about 72.01 per inch, which the loader
    // reports as a density of exactly 72.
    t_spec.phys_x = 2835;
    return ZtTestEncodePng(t_spec);
}

TEST_F(ImageRepTest, EncodedDataDecodesThroughItsLoader)
{
    std::vector<uint8_t> t_png = SmallPng();
    ZtImageRep* t_rep = nullptr;
    ASSERT_TRUE(ZtImageRepCreateWithData(t_png.data(), t_png.size(), t_rep));
    EXPECT_EQ(t_rep->GetType(), uint32_t(kZtImageRepTypeEncoded));
    EXPECT_EQ(t_rep->GetDataCompression(), uint32_t(kZtImageCompressionPng));
    ZtImageMetadata t_metadata = {};
    ASSERT_TRUE(t_rep->GetMetadata(t_metadata));
    EXPECT_EQ(t_metadata.density, 72.0);
    ZtGImageFrame t_frame = {};
    ASSERT_TRUE(t_rep->LockImageFrame(0, 1.0, t_frame));
    EXPECT_EQ(ZtGImageGetWidth(t_frame.image), 3u);
    EXPECT_EQ(t_frame.x_scale, 1.0f);
    t_rep->UnlockImageFrame(0, t_frame);
    t_rep->Release();

    // The function reports false as soon as a step fails. Each lock that succeeded is undone and
    // the representation is released on both paths, so the fixture's check for an empty cache also
    // covers the failing runs.
    ZtTestFailEachAllocation([&] {
        ZtImageRep* t_each = nullptr;
        if (!ZtImageRepCreateWithData(t_png.data(), t_png.size(), t_each)) return false;
        ZtGImageFrame t_locked = {};
        ZtImageBitmap* t_bitmap = nullptr;
        bool t_ok = t_each->LockImageFrame(0, 1.0, t_locked);
        if (t_ok) t_each->UnlockImageFrame(0, t_locked);
        if (t_ok) t_ok = t_each->LockBitmapFrame(0, 1.0, t_bitmap);
        if (t_ok) t_each->UnlockBitmapFrame(0, t_bitmap);
        t_each->Release();
        return t_ok;
    });
}

TEST_F(ImageRepTest, MetafilesAreSizedButNotDecoded)
{
    std::vector<uint8_t> t_wmf(64, 0);
    const uint8_t kHeader[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x40, 0x0B, 0xA0, 0x05, 0xA0, 0x05};
    std::copy(std::begin(kHeader), std::end(kHeader), t_wmf.begin());
    ZtImageRep* t_rep = nullptr;
    ASSERT_TRUE(ZtImageRepCreateWithCompressedData(t_wmf.data(), t_wmf.size(), t_rep));
    uint32_t t_width = 0, t_height = 0;
    // The size is read without decoding a picture, so it is available although the decode below
    // fails.
    ASSERT_TRUE(t_rep->GetGeometry(t_width, t_height));
    EXPECT_EQ(t_width, 144u);
    EXPECT_EQ(t_height, 72u);
    EXPECT_EQ(t_rep->GetDataCompression(), uint32_t(kZtImageCompressionMetafile));
    EXPECT_FALSE(Decode(t_rep));
    t_rep->Release();
}

// Doubles of the system layer's file opening and the network layer's URL fetch.
std::vector<uint8_t> s_file_bytes;
// The last path opened and the last URL fetched, as plain text.
std::string s_opened, s_fetched;
int s_fetches = 0;

ZtSystemFileHandle* OpenTestFile(ZtStringRef path)
{
    char* t_text = nullptr;
    ZtStringConvertToCString(path, t_text);
    s_opened = t_text;
    ZtMemoryDeallocate(t_text);
    // rfind with a start position of 0 can match at the very beginning only, so this is a prefix
    // test: "/pics/a.png" opens and "/elsewhere/a.png" does not.
    if (s_opened.rfind("/pics/", 0) != 0) return nullptr;
    return ZtFileCreateMemoryReader(s_file_bytes.data(), s_file_bytes.size());
}

bool FetchTestUrl(ZtStringRef url, ZtDataRef& r_data)
{
    char* t_text = nullptr;
    ZtStringConvertToCString(url, t_text);
    s_fetched = t_text;
    ZtMemoryDeallocate(t_text);
    // Counted before the check below, so a refused request counts as a fetch too.
    s_fetches++;
    // Like the network layer, it has nothing to give for a plain path.
    if (s_fetched.find(':') == std::string::npos) return false;
    return ZtDataCreateWithBytes(s_file_bytes.data(), uint32_t(s_file_bytes.size()), r_data);
}

ZtStringRef Text(const char* text)
{
    ZtStringRef t_string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, t_string));
    return t_string;
}

TEST_F(ImageRepTest, ReferencedFilesAndUrls)
{
    s_file_bytes = SmallPng();
    g_imageRepFileOpener = OpenTestFile;
    g_imageRepUrlFetcher = FetchTestUrl;
    s_fetches = 0;
    struct Case
    {
        const char* path;
        bool secure;
        bool decodes;
        // Fetches expected for the whole row, over two geometry queries and a decode.
        int fetches;
    };
    // With the disk barred, the three file prefixes fail without any fetch, in mixed case too,
    // while a bare path still reaches the fetcher. In the last row the opener refuses the path, so
    // the name goes to the fetcher, which does have bytes for it.
    const Case kCases[] = {
        {"/pics/a.png", false, true, 0},
        {"/pics/a.png", true, false, 1}, // secure mode bars the disk; the path is asked for as a URL
        {"http://example.com/a.png", false, true, 1},
        {"http://example.com/a.png", true, true, 1},
        {"file:/pics/a.png", true, false, 0},
        {"BinFile:/pics/a.png", true, false, 0},
        {"resfile:/pics/a.png", true, false, 0},
        {"binfile:/elsewhere/a.png", false, true, 1},
    };
    // The flags are global, so they are saved here and restored after the loop.
    uint32_t t_flags = g_secureModeFlags;
    for (const Case& t_case : kCases) {
        s_fetches = 0;
        g_secureModeFlags = t_case.secure ? uint32_t(kZtSecureModeDisk) : 0u;
        ZtStringRef t_path = Text(t_case.path);
        ZtImageRep* t_rep = nullptr;
        ASSERT_TRUE(ZtImageRepGetReferenced(t_path, t_rep));
        ZtImageRep* t_again = nullptr;
        ASSERT_TRUE(ZtImageRepGetReferenced(t_path, t_again));
        // Asking twice for one path gives the same representation with a second reference, not a
        // second copy.
        EXPECT_EQ(t_again, t_rep);
        EXPECT_EQ(t_rep->GetReferenceCount(), 2u);
        t_again->Release();
        uint32_t t_width = 0, t_height = 0;
        EXPECT_EQ(t_rep->GetGeometry(t_width, t_height), t_case.decodes) << t_case.path;
        EXPECT_EQ(Decode(t_rep), t_case.decodes) << t_case.path;
        // A failed fetch is not tried again.
        EXPECT_FALSE(t_rep->GetGeometry(t_width, t_height) && !t_case.decodes);
        // For the barred "/pics/a.png" this is still 1 after three attempts, so the failure was
        // remembered.
        EXPECT_EQ(s_fetches, t_case.fetches) << t_case.path;
        // The last reference has to go before the next row: rows share paths but differ in secure
        // mode, and a representation still alive would be handed out again with its old result.
        t_rep->Release();
        ZtValueRelease(t_path);
    }
    g_secureModeFlags = t_flags;
    g_imageRepFileOpener = ZtImageRepOpenFile;
    g_imageRepUrlFetcher = ZtImageRepFetchUrl;
}

// Without a test's own hooks a referenced image reads its file through the engine: by its path, or
// as a "binfile:" URL when the path names none; a missing file and a barred disk give no picture.
TEST_F(ImageRepTest, ReferencedFilesOpenThroughTheEnginesOwnFileAndUrlReading)
{
    // Both hooks are globals that other tests replace, so this fails if one of them was not put
    // back.
    ASSERT_EQ(g_imageRepFileOpener, &ZtImageRepOpenFile);
    ASSERT_EQ(g_imageRepUrlFetcher, &ZtImageRepFetchUrl);
    const std::string t_file =
        (std::filesystem::temp_directory_path() / ("zt_referenced_" + std::to_string(getpid()) + ".png"))
            .string();
    {
        const std::vector<uint8_t> t_png = SmallPng();
        // The inner block closes the stream, so the file is fully written before the first case
        // reads it.
        std::ofstream t_out(t_file, std::ios::binary);
        t_out.write(reinterpret_cast<const char*>(t_png.data()), std::streamsize(t_png.size()));
    }
    struct Case
    {
        std::string path;
        bool secure;
        bool decodes;
    };
    // The first and last rows use the same existing file and differ in secure mode alone, so the
    // flag is what makes the last one fail.
    const Case kCases[] = {
        {t_file, false, true},
        {"binfile:" + t_file, false, true},
        {t_file + ".missing", false, false},
        {t_file, true, false},
    };
    const uint32_t t_flags = g_secureModeFlags;
    for (const Case& t_case : kCases) {
        g_secureModeFlags = t_case.secure ? uint32_t(kZtSecureModeDisk) : 0u;
        ZtStringRef t_path = Text(t_case.path.c_str());
        ZtImageRep* t_rep = nullptr;
        // The same string serves as the path to read and as the key to list it under.
        ASSERT_TRUE(ZtImageRepCreateReferenced(t_path, t_path, t_rep));
        uint32_t t_width = 0, t_height = 0;
        EXPECT_EQ(t_rep->GetGeometry(t_width, t_height), t_case.decodes) << t_case.path;
        if (t_case.decodes) {
            EXPECT_EQ(t_width, 3u) << t_case.path;
            EXPECT_EQ(t_height, 2u) << t_case.path;
        }
        t_rep->Release();
        ZtValueRelease(t_path);
    }
    g_secureModeFlags = t_flags;
    std::filesystem::remove(t_file);
    // Without a path or a key to list it under there is no representation to make.
    ZtStringRef t_path = Text(t_file.c_str());
    ZtImageRep* t_none = nullptr;
    EXPECT_FALSE(ZtImageRepCreateReferenced(t_path, nullptr, t_none));
    EXPECT_FALSE(ZtImageRepCreateReferenced(nullptr, t_path, t_none));
    // Neither refused call wrote to the out parameter, so there is nothing to release.
    EXPECT_EQ(t_none, nullptr);
    ZtValueRelease(t_path);
}

} // namespace
