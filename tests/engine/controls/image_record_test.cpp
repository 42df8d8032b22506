// The image record: every kind of stored picture by file version, the object's own colours beside a
// palette, file references, old blend inks, a stack file holding an image, and records that end early.

#include "engine/controls/image.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/controls/compressed_bitmap.h"
#include "engine/core/globals.h"
#include "engine/graphics/codecs/rle_codec.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/codec_test_support.h"
#include "tests/support/record_test_support.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fixture for records written and read back in memory. One ZtStack lives as long as the test and
// is the stack passed to every Load; tests that need an owner while saving set the same stack on
// the image.
class ImageRecordTest : public testing::Test
{
protected:
    // The flag is a global, so TearDown must put it back to false or later tests in the same
    // process would read and write with swapping still on.
    void SetUp() override { g_ioByteSwap = true; }
    void TearDown() override { g_ioByteSwap = false; }

    // The returned bytes begin with the object's tag, so bytes[0] is kZtObjectTagImage and the
    // fields start at index 1. Load takes the same whole vector, tag included.
    static Bytes Save(ZtImage& image, uint32_t version) { return ZtTestSaveRecord(image, version); }
    // Loads the record after its tag; `r_left` gets the bytes it did not read.
    uint32_t Load(ZtImage& image, const Bytes& bytes, uint32_t version, size_t* r_left = nullptr)
    {
        return ZtTestLoadRecord(image, &m_stack, bytes, version, r_left);
    }
    ZtStack m_stack;
};

// A bitmap of `colors` distinct opaque colours (more than 256 forces 32-bit pixels), with a clear
// corner when `masked`.
ZtImageBitmap* Pattern(uint32_t width, uint32_t height, uint32_t colors, bool masked)
{
    // The caller owns the returned bitmap and destroys it. EXPECT is used here because a gtest
    // ASSERT returns without a value and so cannot stand in a function that returns a pointer.
    ZtImageBitmap* bitmap = nullptr;
    EXPECT_TRUE(ZtImageBitmapCreate(width, height, bitmap));
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            // Indexes run on across rows and wrap at `colors`: with width 6 and 8 colours, pixel
            // (2, 1) has index 8 % 8 = 0. A picture with fewer pixels than `colors` holds just as
            // many colours as it has pixels.
            uint32_t i = (y * width + x) % colors;
            // The stride counts bytes, not pixels, so the row address is worked out on a byte
            // pointer before it is read as 32-bit pixels.
            uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) + y * bitmap->stride);
            // The multiplier is odd, so different indexes below 2^24 stay different after the
            // product is cut to 24 bits. Index 2 gives 0x02060E, and the top byte then makes it
            // the opaque 0xFF02060E.
            row[x] = 0xFF000000 | (i * 0x010307u & 0xFFFFFF);
        }
    bitmap->has_mask = masked;
    bitmap->has_alpha = masked;
    // A zero pixel has zero alpha as well as zero colour, which sets it apart from the opaque
    // black 0xFF000000 that index 0 gives.
    if (masked) bitmap->pixels[0] = 0;
    return bitmap;
}

// Shows the run-length record of `bitmap` in the image.
void ShowRle(ZtImage& image, ZtImageBitmap* bitmap)
{
    // The bitmap stays the caller's. The record made from it is freed before returning, so the
    // image must not depend on it afterwards. A failing ASSERT leaves this helper alone; the
    // calling test goes on.
    ZtCompressedBitmap* record = nullptr;
    ASSERT_TRUE(ZtImageBitmapCompressRle(bitmap, record));
    ASSERT_TRUE(image.SetCompressedBitmap(record));
    ZtCompressedBitmapFree(record);
}

// Expands a record to its pixels, row by row without stride padding, so that two records can be
// compared by picture and not by how they were packed. A null record or a failed decode gives an
// empty vector; two such results compare equal, so a test that needs a real picture must also
// check for emptiness.
std::vector<uint32_t> Decoded(const ZtCompressedBitmap* record)
{
    ZtImageBitmap* bitmap = nullptr;
    if (record == nullptr || !ZtCompressedBitmapDecodeRle(record, bitmap)) return {};
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < bitmap->height; y++)
        for (uint32_t x = 0; x < bitmap->width; x++)
            pixels.push_back(reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                                         y * bitmap->stride)[x]);
    ZtImageBitmapDestroy(bitmap);
    return pixels;
}

// Copies out the encoded bytes the image holds, for comparison with the file they came from. An
// image without content, or whose content has no stored data, gives an empty vector.
Bytes StoredBytes(ZtImage& image)
{
    ZtImageRep* rep = image.GetImageRep();
    ZtDataRef data = rep != nullptr ? rep->GetStoredData() : nullptr;
    if (data == nullptr) return {};
    return Bytes(ZtDataGetBytePtr(data), ZtDataGetBytePtr(data) + ZtDataGetLength(data));
}

// A single frame of two pixels with different palette indexes, which is enough to compare stored
// bytes.
Bytes Gif()
{
    ZtTestGifSpec spec;
    spec.width = 2;
    spec.height = 1;
    ZtTestGifFrame frame;
    frame.width = 2;
    frame.indexes = {0, 1};
    spec.frames.push_back(frame);
    return ZtTestEncodeGif(spec);
}

Bytes Png()
{
    ZtTestPngSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.rows = {0, 10, 20, 30};
    return ZtTestEncodePng(spec);
}

// Saves a compressed picture at several versions and loads it into a fresh image. The table picks
// colour counts that lead to different packings, and the check on `planes` before saving makes
// sure the intended form was really produced.
TEST_F(ImageRecordTest, RunLengthPicturesOfEveryFormLoadBackAtEveryVersion)
{
    const struct Case
    {
        uint32_t colors;
        bool masked;
        // The 9 by 4 picture in the 6 by 4 rectangle shows that the record carries the picture's
        // own size: after loading, the record must be 9 wide while the object's rectangle is still
        // 6 wide.
        uint32_t width; // of the picture; the rectangle is 6 by 4
        // The colour count expected when the record is made of bit planes, or 0 when it must have
        // none.
        uint32_t planes;
    } kCases[] = {
        {2, false, 6, 2},    // one bit plane per colour
        {8, true, 6, 8},     // planes and a mask
        {12, false, 6, 0},   // two pixels a byte
        {200, true, 6, 0},   // one byte a pixel
        {24, false, 9, 0},   // a picture of another size than the rectangle
        {24 * 4, true, 6, 0}, // 96 colours: bytes, with a mask
    };
    for (uint32_t version : {2400u, 2700u, 5500u, 7000u, 8000u})
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << version << " colours " << c.colors << " width " << c.width);
            ZtImage image;
            image.SetOwner(&m_stack);
            ZtImageBitmap* bitmap = Pattern(c.width, 4, c.colors, c.masked);
            ShowRle(image, bitmap);
            ZtImageBitmapDestroy(bitmap);
            // The qualified call runs the base version of SetRect directly, passing by any
            // override. It comes after the picture is set, so the rectangle being saved is the one
            // given here.
            image.ZtObject::SetRect({3, 5, 6, 4});
            // Borrowed from the image's content and used until the end of the pass, so `image`
            // must keep this content while it is saved.
            const ZtCompressedBitmap* saved = image.GetImageRep()->GetStoredRecord();
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->planes != nullptr ? saved->color_count : 0u, c.planes);

            Bytes bytes = Save(image, version);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes[0], kZtObjectTagImage);
            ZtImage read;
            // Starts at 1 so that the later 0 can only come from Load having reported that it read
            // the record to its end.
            size_t left = 1;
            ASSERT_EQ(Load(read, bytes, version, &left), 0u);
            EXPECT_EQ(left, 0u);
            ASSERT_NE(read.GetImageRep(), nullptr);
            const ZtCompressedBitmap* loaded = read.GetImageRep()->GetStoredRecord();
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->width, c.width);
            EXPECT_EQ(loaded->height, 4u);
            EXPECT_EQ(loaded->color_count, saved->color_count);
            EXPECT_EQ(Decoded(loaded), Decoded(saved));
            // Guards the comparison above, which would also hold if neither record could be
            // decoded.
            EXPECT_FALSE(Decoded(loaded).empty());
            EXPECT_EQ(read.GetColorCount(), 0u) << "the palette is not the object's colours";
            EXPECT_EQ(read.GetRect().width, 6u);
        }
}

TEST_F(ImageRecordTest, DirectPixelsAndEncodedFilesKeepTheirBytes)
{
    Bytes gif = Gif(), png = Png();
    for (uint32_t version : {2700u, 8000u}) {
        SCOPED_TRACE(version);
        // More colours than a palette holds: 32-bit pixels.
        ZtImage direct;
        // 20 by 20 pixels with 400 colours gives every pixel its own colour. Clearing the corner
        // leaves 399 opaque ones, still above the 256 a palette can index, so the loaded record
        // must report a colour count of 0.
        ZtImageBitmap* bitmap = Pattern(20, 20, 400, true);
        ShowRle(direct, bitmap);
        ZtImageBitmapDestroy(bitmap);
        direct.ZtObject::SetRect({0, 0, 20, 20});
        ZtImage read_direct;
        ASSERT_EQ(Load(read_direct, Save(direct, version), version), 0u);
        ASSERT_NE(read_direct.GetImageRep(), nullptr);
        EXPECT_EQ(read_direct.GetImageRep()->GetStoredRecord()->color_count, 0u);
        EXPECT_EQ(Decoded(read_direct.GetImageRep()->GetStoredRecord()),
                  Decoded(direct.GetImageRep()->GetStoredRecord()));

        const struct
        {
            const Bytes* bytes;
            uint32_t kind;
            // A value of 0 or more is stored together with the flag that marks it as set. With -1
            // neither is touched, and the loaded image must then report -1.
            int16_t repeats; // -1: not set
        } kEncoded[] = {{&gif, kZtImageCompressionGif, 3}, {&png, kZtImageCompressionPng, -1}};
        for (const auto& e : kEncoded) {
            ZtImage image;
            ZtImageRep* rep = nullptr;
            ASSERT_TRUE(ZtImageRepCreateWithData(e.bytes->data(), e.bytes->size(), rep));
            image.SetImageRep(rep);
            // Drops the reference gained at creation. The image goes on using the content, so it
            // holds a reference of its own.
            rep->Release();
            if (e.repeats >= 0) {
                image.m_repeat_count = e.repeats;
                image.ChangeFlags(kZtImageFlagRepeatCountSet, true);
            }
            Bytes bytes = Save(image, version);
            ZtImage read;
            size_t left = 1;
            ASSERT_EQ(Load(read, bytes, version, &left), 0u);
            EXPECT_EQ(left, 0u);
            // Encoded files must come back byte for byte, not merely as the same picture, since
            // they are stored as they are and not packed again.
            EXPECT_EQ(StoredBytes(read), *e.bytes);
            EXPECT_EQ(read.GetImageRep()->GetDataCompression(), e.kind);
            EXPECT_EQ(read.m_repeat_count, e.repeats);
        }
    }
}

// Gives the image colours of its own next to a picture with a 20-colour palette, then checks that
// the two are told apart after loading: GetColorCount must be 2 while the stored record still
// reports 20.
TEST_F(ImageRecordTest, OwnColoursResizeQualityAndCentreTravelInTheExtendedBlock)
{
    for (uint32_t version : {2700u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        ZtImage image;
        image.SetOwner(&m_stack);
        ZtImageBitmap* bitmap = Pattern(5, 5, 20, false);
        ShowRle(image, bitmap);
        ZtImageBitmapDestroy(bitmap);
        image.ZtObject::SetRect({0, 0, 5, 5});
        ZtStringRef name = ZtTestString("plum");
        ASSERT_TRUE(image.SetColor(0, ZtColor{0x1111, 0x2222, 0x3333}, name));
        ZtValueRelease(name);
        // Index 3 follows index 0 directly, so the indexes have a gap and must be saved with the
        // colours. This colour has no name, unlike the first.
        ASSERT_TRUE(image.SetColor(3, ZtColor{0xAAAA, 0xBBBB, 0xCCCC}, nullptr));
        ASSERT_TRUE(image.SetPattern(1, 1234));
        image.m_resize_quality = 2;
        image.m_center_rect[0] = 1, image.m_center_rect[1] = 2, image.m_center_rect[2] = 4, image.m_center_rect[3] = 3;

        Bytes bytes = Save(image, version);
        // Checked on the image that was saved, not on the loaded one: Save must leave the object's
        // own colours as it found them.
        EXPECT_EQ(image.GetColorCount(), 2u) << "saving gives the colours back";
        ZtImage read;
        ASSERT_EQ(Load(read, bytes, version), 0u);
        EXPECT_EQ(read.GetColorCount(), 2u);
        ZtColor color = {};
        ZtStringRef read_name = nullptr;
        ASSERT_TRUE(read.GetColor(0, color, &read_name));
        EXPECT_EQ(color.green, 0x2222);
        EXPECT_EQ(ZtTestUtf8(read_name), "plum");
        // `read_name` still holds "plum" from the call before, so the null expected below shows
        // that GetColor clears the name for an unnamed colour.
        ASSERT_TRUE(read.GetColor(3, color, &read_name));
        EXPECT_EQ(color.blue, 0xCCCC);
        EXPECT_EQ(read_name, nullptr);
        uint32_t pattern = 0;
        ASSERT_TRUE(read.GetPattern(1, pattern));
        EXPECT_EQ(pattern, 1234u);
        EXPECT_EQ(read.m_resize_quality, 2);
        EXPECT_EQ(read.m_center_rect[0], 1);
        EXPECT_EQ(read.m_center_rect[3], 3);
        EXPECT_EQ(read.GetImageRep()->GetStoredRecord()->color_count, 20u);
    }
}

// Covers records with no picture in them. The hot spot must still travel for an empty image, and
// for an image that refers to a file the name is stored in place of content.
TEST_F(ImageRecordTest, EmptyImagesAndFileImagesStoreNoPicture)
{
    for (uint32_t version : {2400u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        ZtImage empty;
        empty.m_xhot = 4;
        empty.m_yhot = 7;
        ZtImage read_empty;
        size_t left = 1;
        ASSERT_EQ(Load(read_empty, Save(empty, version), version, &left), 0u);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(read_empty.GetImageRep(), nullptr);
        EXPECT_EQ(read_empty.m_xhot, 4);
        EXPECT_EQ(read_empty.m_yhot, 7);

        ZtImage file;
        file.SetOwner(&m_stack);
        ZtStringRef path = ZtTestString("/nowhere/picture.png");
        file.SetFileName(path);
        ZtValueRelease(path);
        // Set on purpose although the image shows a file. The loaded image must have the file name
        // flag set and this one clear.
        file.ChangeFlags(kZtImageFlagEncodedContent, true);
        Bytes bytes = Save(file, version);
        ZtImage read;
        ASSERT_EQ(Load(read, bytes, version, &left), 0u);
        EXPECT_EQ(left, 0u);
        EXPECT_NE(read.GetFlags() & kZtImageFlagHasFileName, 0u);
        EXPECT_EQ(read.GetFlags() & kZtImageFlagEncodedContent, 0u);
        EXPECT_EQ(ZtTestUtf8(read.m_file_name), "/nowhere/picture.png");
    }
}

// At version 2400 the ink and the blend level share one byte. With the high bit set, the low bits
// hold 100 minus the blend: a blend of 70 gives 0x80 | 30, and 0 gives 0x80 | 100. A blend of 50
// is written as the plain ink 18.
TEST_F(ImageRecordTest, OldFilesKeepBlendsInTheInkByte)
{
    const struct
    {
        uint8_t blend;
        uint8_t written_ink;
    } kCases[] = {{70, 0x80 | 30}, {50, 18}, {0, 0x80 | 100}};
    for (const auto& c : kCases) {
        // The cast makes the trace show a number; an uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.blend));
        ZtImage image;
        image.StoreInk(29);
        ZtExecContext context;
        image.ZtObject::SetBlendLevel(context, c.blend);
        Bytes bytes = Save(image, 2400);
        // Saving an old version must not leave the shared ink value behind in the live object.
        EXPECT_EQ(image.GetInk(), 29) << "the ink comes back after saving";
        ZtImage read;
        ASSERT_EQ(Load(read, bytes, 2400), 0u);
        // The high bit picks what can be expected back. With it, both the ink 29 and the blend
        // return; without it, the loaded image has ink 18 and the former 29 is gone.
        if (c.written_ink & 0x80) {
            EXPECT_EQ(read.GetInk(), 29);
            EXPECT_EQ(read.GetBlendLevel(), c.blend);
        } else {
            EXPECT_EQ(read.GetInk(), c.written_ink);
        }
    }
}

TEST_F(ImageRecordTest, TruncatedRecordsFailCleanly)
{
    ZtImage image;
    image.SetOwner(&m_stack);
    ZtImageBitmap* bitmap = Pattern(6, 3, 12, true);
    ShowRle(image, bitmap);
    ZtImageBitmapDestroy(bitmap);
    ASSERT_TRUE(image.SetColor(0, ZtColor{1, 2, 3}, nullptr));
    image.m_resize_quality = 1;
    Bytes bytes = Save(image, 8000);
    // Tries every proper prefix, from the tag alone up to one byte short of the whole. Each must
    // give a non-zero status, so no field at the end may be treated as optional when its bytes are
    // missing.
    for (size_t length = 1; length < bytes.size(); length++) {
        ZtImage read;
        Bytes cut(bytes.begin(), bytes.begin() + long(length));
        EXPECT_NE(Load(read, cut, 8000), 0u) << length;
    }
    // A data size beyond the record is refused before it is allocated.
    Bytes huge = bytes;
    ZtImage probe;
    probe.SetOwner(&m_stack);
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(huge.data() + 1, huge.size() - 1);
    // Runs just the base class's part of loading, which leaves the reader where the image's own
    // fields begin. This finds the offset without fixing the length of the control part in the
    // test.
    ASSERT_EQ(probe.ZtControl::Load(handle, 8000), 0u);
    // The reader began after the tag, so its position is one less than the index in `huge`:
    // position 40 would be index 41. It must be read before the handle is closed.
    size_t data_at = size_t(handle->Tell()) + 1;
    ZtFileClose(handle);
    for (int i = 0; i < 4; i++)
        huge[data_at + i] = 0x7F;
    ZtImage read;
    EXPECT_EQ(Load(read, huge, 8000), uint32_t(kZtIOStatusError));
}

TEST_F(ImageRecordTest, LoadingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    ZtImage image;
    image.SetOwner(&m_stack);
    ZtImageBitmap* bitmap = Pattern(6, 3, 5, true);
    ShowRle(image, bitmap);
    ZtImageBitmapDestroy(bitmap);
    ASSERT_TRUE(image.SetColor(2, ZtColor{1, 2, 3}, nullptr));
    // The record is made before the allocations start to fail, so the passes below exercise
    // loading alone.
    Bytes bytes = Save(image, 8000);
    ZtTestFailEachAllocation([&] {
        // The image is created and deleted inside the callback, so every pass starts afresh and
        // also destroys whatever a failed load left half built.
        auto* read = new ZtImage;
        uint32_t status = Load(*read, bytes, 8000);
        delete read;
        // Load may report a failure by its status alone. Raising the error here means that a false
        // result goes with a pending error in both cases.
        if (status != 0 && !ZtErrorIsPending()) ZtErrorThrowOutOfMemory();
        return status == 0;
    });
}

TEST_F(ImageRecordTest, CardsMakeImagesAndPlayersFromTheirTags)
{
    const struct
    {
        uint8_t tag;
        uint32_t type;
    } kCases[] = {{kZtObjectTagImage, 53}, {kZtObjectTagPlayer, 52}};
    for (const auto& c : kCases) {
        // The caller owns the new control and deletes it. The type numbers matter elsewhere too:
        // the stack file test below looks up its images by type 53.
        ZtControl* control = ZtControlNewForTag(c.tag);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetType(), c.type);
        delete control;
    }
}

// Fixture for whole stack files on disk. It adds a temporary folder, a dispatcher and the global
// result variable to the byte order flag.
class ImageStackFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_ioByteSwap = true;
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char folder[] = "/tmp/zt-image-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // The dispatcher is closed while g_resultVariable still exists; the variable is deleted
        // and its pointer cleared only after that.
        m_dispatcher.Close();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        g_ioByteSwap = false;
    }
    ZtDispatcher m_dispatcher;
    std::string m_folder;
};

// Saves a card holding one compressed picture and one GIF, reads the file back and compares both
// images with the originals, which stay alive in `stack` for that purpose.
TEST_F(ImageStackFileTest, AStackFileKeepsItsImages)
{
    Bytes gif = Gif();
    for (uint32_t version : {2700u, 8000u}) {
        SCOPED_TRACE(version);
        ZtStack stack;
        stack.StoreName(ZtNAME("Pictures"));
        ZtCard* card = new ZtCard;
        stack.AppendCard(card);
        card->StoreId(stack.NewId());
        auto* painted = new ZtImage;
        // The ids are the link between the two stacks: the loaded images are found by the ids of
        // the originals, so they must be set before the file is written.
        painted->StoreId(stack.NewId());
        painted->SetOwner(&stack);
        ZtImageBitmap* bitmap = Pattern(4, 4, 3, true);
        ShowRle(*painted, bitmap);
        ZtImageBitmapDestroy(bitmap);
        painted->ZtObject::SetRect({10, 10, 4, 4});
        // An image goes into the stack's own list of controls and is also placed on the card; the
        // test makes both calls for each image and never deletes the image itself.
        stack.AppendControl(painted);
        ASSERT_TRUE(card->AddObject(painted));
        auto* encoded = new ZtImage;
        encoded->StoreId(stack.NewId());
        encoded->SetOwner(&stack);
        ZtImageRep* rep = nullptr;
        ASSERT_TRUE(ZtImageRepCreateWithData(gif.data(), gif.size(), rep));
        encoded->SetImageRep(rep);
        rep->Release();
        stack.AppendControl(encoded);
        ASSERT_TRUE(card->AddObject(encoded));

        std::string path = m_folder + "/p" + std::to_string(version) + ".stk";
        ZtStringRef native = ZtTestString(path.c_str());
        ASSERT_EQ(m_dispatcher.SaveStack(&stack, native, version), 0u);
        ZtValueRelease(native);
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The reader is opened on the memory of `bytes`, which therefore stays in scope until the
        // handle has been closed.
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ZtStack* loaded = nullptr;
        ASSERT_EQ(m_dispatcher.LoadStack(nullptr, handle, loaded), 0u);
        ZtFileClose(handle);
        // The lookup asks for type 53, the type of an image, which is what makes the static_cast
        // valid. A missing image gives null and is caught below.
        auto* read_painted = static_cast<ZtImage*>(loaded->FindControlById(53, painted->GetId()));
        auto* read_encoded = static_cast<ZtImage*>(loaded->FindControlById(53, encoded->GetId()));
        ASSERT_NE(read_painted, nullptr);
        ASSERT_NE(read_encoded, nullptr);
        ASSERT_NE(read_painted->GetImageRep(), nullptr);
        EXPECT_EQ(Decoded(read_painted->GetImageRep()->GetStoredRecord()),
                  Decoded(painted->GetImageRep()->GetStoredRecord()));
        EXPECT_EQ(StoredBytes(*read_encoded), gif);
        m_dispatcher.DestroyStack(loaded);
    }
}

} // namespace
