// EPS controls: importing documents and reading their header comments, fitting the scales to a
// new size, the record with its scales, pages and preview, the frame they draw and their mouse
// messages.

#include "engine/controls/eps.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/drawing_context_double.h"
#include "tests/support/record_test_support.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

// A screen of `points` points per pixel both ways (254 mm over 720 pixels is one point a pixel).
class SizedScreen : public ZtScreen
{
public:
    // The size in millimetres and the size in pixels together give the resolution: 254 mm is 10
    // inches or 720 points, over 720 pixels.
    uint16_t GetWidthMM() override { return width_mm; }
    uint16_t GetHeightMM() override { return height_mm; }
    uint16_t PlatformGetWidth() override { return 720; }
    uint16_t PlatformGetHeight() override { return 720; }
    uint16_t width_mm = 254;
    uint16_t height_mm = 254;
};

// Puts a screen of known resolution in place of g_screen for each test, because an import sizes
// the control by it. It also offers helpers to import, save, load and place controls.
class EpsTest : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        m_saved_screen = g_screen;
        g_screen = &m_screen;
    }
    void TearDown() override
    {
        // Restored before the base fixture is torn down, so that nothing keeps using a screen that
        // dies with this object.
        g_screen = m_saved_screen;
        ZtControlCardTest::TearDown();
    }

    // A new control, without border, that imported `text` as the file "/docs/`name`".
    static ZtEps* Imported(const std::string& text, bool border = false)
    {
        auto* eps = new ZtEps;
        // The border flag and width are set before the import, which adds the border to the size
        // it gives the control.
        eps->ChangeFlags(kZtEpsFlagShowBorder, border);
        eps->StoreBorderWidth(2);
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(text.data(), text.size());
        ZtStringRef file = ZtTestString("/docs/page.eps");
        // A failed import is reported but does not stop the helper, as an ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(eps->Import(file, handle));
        ZtValueRelease(file);
        ZtFileClose(handle);
        // The handle is closed and `text` may be a temporary, so the control must hold its own
        // copy of the document. The caller deletes the control.
        return eps;
    }
    static Bytes Save(ZtEps& eps, uint32_t version) { return ZtTestSaveRecord(eps, version); }
    uint32_t Load(ZtEps& eps, const Bytes& bytes, uint32_t version, size_t* r_left = nullptr)
    {
        return ZtTestLoadRecord(eps, m_stack, bytes, version, r_left);
    }
    // An EPS control on the fixture's card whose script logs its mouse messages.
    ZtEps* Place(ZtRectangle rect)
    {
        auto* eps = new ZtEps;
        eps->StoreId(m_stack->NewId());
        eps->SetRect(rect);
        // The card has the control as its child from here on, and the tests do not delete it.
        EXPECT_TRUE(m_card->InsertChild(eps, nullptr));
        // One handler for each message a press can end in, so the log shows whether a release
        // counted as "mouseUp" or "mouseRelease".
        ZtStringRef text = ZtTestString("on mouseDown b\nput \"down \" & b & cr after $log\nend mouseDown\n"
                                        "on mouseUp b\nput \"up \" & b & cr after $log\nend mouseUp\n"
                                        "on mouseRelease b\nput \"release \" & b & cr after $log\n"
                                        "end mouseRelease\n");
        eps->SetScriptText(text);
        ZtValueRelease(text);
        return eps;
    }
    static void ExpectBox(const ZtEps& eps, int16_t x, int16_t y, uint16_t width, uint16_t height)
    {
        int16_t bx = 0, by = 0;
        uint16_t bw = 0, bh = 0;
        eps.GetBoundingBox(bx, by, bw, bh);
        EXPECT_EQ(bx, x);
        EXPECT_EQ(by, y);
        EXPECT_EQ(bw, width);
        EXPECT_EQ(bh, height);
    }

    SizedScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
};

// A binary EPS file: the 30-byte header, a preview section before the PostScript, then `postscript`.
std::string BinaryFile(const std::string& postscript)
{
    std::string file(30, '\0');
    file[0] = char(0xC5), file[1] = char(0xD0), file[2] = char(0xD3), file[3] = char(0xC6);
    // The section starts after the 30 header bytes and the 8 of "TIFFDATA", at 38.
    const uint32_t offset = 30 + 8, length = uint32_t(postscript.size());
    for (int i = 0; i < 4; i++) {
        // Both numbers are stored lowest byte first, the offset in bytes 4 to 7 and the length in
        // bytes 8 to 11; the rest of the header stays zero.
        file[4 + i] = char(offset >> (8 * i));
        file[8 + i] = char(length >> (8 * i));
    }
    return file + "TIFFDATA" + postscript;
}

// ---- Import and the header comments.

TEST_F(EpsTest, ImportReadsTheBoundingBoxAndSizesTheControlForTheScreen)
{
    struct Case
    {
        const char* text;
        bool border;
        int16_t x, y;
        uint16_t width, height;
        // An import shows the picture at half size: 200 x 100 points at one point a pixel gives
        // 100 x 50. A border of 2 adds 4 both ways, giving 104 x 54. In the case with fractions,
        // the width is 100.9 + 1.5 = 102.4, cut to 102; subtracting corners already cut would give
        // 101.
        uint16_t rect_width, rect_height;
    } const kCases[] = {
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n", false, 0, 0, 200, 100, 100, 50},
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n", true, 0, 0, 200, 100, 104, 54},
        // Signs, fractions and exponents; the box is truncated.
        {"%!PS\n%%boundingbox:-1.5 +2e1\t100.9 50\n", false, -1, 20, 102, 30, 51, 15},
        // "(atend)" defers to the later comment.
        {"%!PS\n%%BoundingBox: (atend)\n%%Page: 1 1\n%%BoundingBox: 10 20 110 220\n", false, 10, 20, 100, 200,
         50, 100},
        // Fewer than four numbers, or none at all, keep the letter page.
        {"%!PS\n%%BoundingBox: 1 2 3\n", false, 0, 0, 612, 792, 306, 396},
        {"plain notes", false, 0, 0, 612, 792, 306, 396},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ZtEps* eps = Imported(c.text, c.border);
        ExpectBox(*eps, c.x, c.y, c.width, c.height);
        EXPECT_EQ(eps->GetRect().width, c.rect_width);
        EXPECT_EQ(eps->GetRect().height, c.rect_height);
        // The control is named after the last part of the path.
        EXPECT_TRUE(eps->HasName(ZtNAME("page.eps")));
        // Built from the pointer alone, so this also needs the stored text to end in a zero.
        EXPECT_EQ(std::string(eps->GetPostScript()), c.text);
        delete eps;
    }
}

TEST_F(EpsTest, TheScreensResolutionSetsThePointsPerPixel)
{
    // 508 mm over 720 pixels: two points a pixel across, one down.
    m_screen.width_mm = 508;
    ZtEps* eps = Imported("%!PS\n%%BoundingBox: 0 0 200 100\n");
    EXPECT_DOUBLE_EQ(g_epsHorizontalPointsPerPixel, 2.0);
    // 200 points at half size are 100, and two points a pixel make that 50 pixels; the height, 100
    // points at one a pixel, comes to 50 as well.
    EXPECT_EQ(eps->GetRect().width, 50u);
    EXPECT_EQ(eps->GetRect().height, 50u);
    delete eps;
}

TEST_F(EpsTest, ABinaryFileKeepsItsPostScriptWithoutThePreview)
{
    const std::string kPostScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n"
                                    "%%BeginPreview: 1 1 1 1\n%FF\n%%EndPreview\n%%EOF\n";
    ZtEps* eps = Imported(BinaryFile(kPostScript));
    // Neither the "TIFFDATA" section nor the lines from BeginPreview through EndPreview remain.
    // The size is compared too, so it must be the length after the cut.
    EXPECT_EQ(std::string(eps->GetPostScript(), eps->GetPostScriptSize()),
              "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n%%EOF\n");
    ExpectBox(*eps, 0, 0, 40, 20);
    delete eps;
}

TEST_F(EpsTest, TruncatedOrDegenerateFilesAreRefusedAndTheOldPictureStays)
{
    const std::string kPostScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n%%EOF\n";
    std::string longer = BinaryFile(kPostScript);
    // The section claims 12 bytes more than the file has.
    longer[8] = char(kPostScript.size() + 12);
    std::string beyond = BinaryFile(kPostScript);
    // The offset becomes 0xFFFF, 65535, in a file of 93 bytes.
    beyond[4] = char(0xFF), beyond[5] = char(0xFF);
    struct Case
    {
        const char* name;
        std::string file;
        bool imported;
        uint16_t width, height; // the box afterwards
    } const kCases[] = {
        {"a section longer than the file", longer, false, 200, 100},
        {"a section beginning beyond the file", beyond, false, 200, 100},
        {"a binary file too short for its header", std::string("\xC5\xD0\xD3\xC6\x1E\0\0\0\0\0", 10), false,
         200, 100},
        // A box without width or height is no box: the page stays.
        {"a box without width", "%!PS\n%%BoundingBox: 0 0 0 100\n", true, 612, 792},
        {"a box without height", "%!PS\n%%BoundingBox: 10 10 50 10\n", true, 612, 792},
        {"a box turned inside out", "%!PS\n%%BoundingBox: 50 50 10 10\n", true, 612, 792},
        {"a whole binary file", BinaryFile(kPostScript), true, 40, 20},
    };
    for (const Case& c : kCases) {
        // Each case starts from a good 200 x 100 picture. A refused file has to leave that box,
        // while an accepted one without a usable box goes to the 612 x 792 page and does not keep
        // the earlier box.
        ZtEps* eps = Imported("%!PS\n%%BoundingBox: 0 0 200 100\n");
        // A copy, not the pointer, since the import may replace the text it points to.
        const std::string before(eps->GetPostScript(), eps->GetPostScriptSize());
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(c.file.data(), c.file.size());
        // A null name is accepted, both where the import succeeds and where it fails.
        EXPECT_EQ(eps->Import(nullptr, handle), c.imported) << c.name;
        ZtFileClose(handle);
        if (!c.imported) {
            EXPECT_EQ(std::string(eps->GetPostScript(), eps->GetPostScriptSize()), before) << c.name;
        }
        int16_t x = 0, y = 0;
        uint16_t width = 0, height = 0;
        eps->GetBoundingBox(x, y, width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        delete eps;
    }
}

TEST_F(EpsTest, PageCommentsGiveTheOffsetsOfTheirPercentSigns)
{
    // "%%Pages:" at offset 5 shares its first letters with a page comment but must not be taken
    // for one. The pages are at 16, 30 and 44, the last found in spite of its capitals.
    const std::string kText = "%!PS\n%%Pages: 3\n%%Page: 1 1\nA\n%%Page: 2 2\nB\n%%PAGE: 3 3\n";
    ZtEps* eps = Imported(kText);
    ASSERT_EQ(eps->GetPageCount(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        uint32_t offset = eps->GetPageOffsets()[i];
        // Seven characters are compared, colon included, so an offset to "%%Pages:" would not
        // match.
        EXPECT_EQ(kText.compare(offset, 7, "%%Page:") == 0 || kText.compare(offset, 7, "%%PAGE:") == 0, true)
            << offset;
    }
    EXPECT_LT(eps->GetPageOffsets()[0], eps->GetPageOffsets()[1]);
    delete eps;
}

TEST_F(EpsTest, AShortReadFailsTheImport)
{
    // A stream that reports more bytes than it delivers.
    class ShortHandle : public ZtSystemFileHandle
    {
    public:
        // The handle is made with new and destroys itself here, so the test must not delete it
        // after Close.
        void Close() override { delete this; }
        bool IsExhausted() override { return false; }
        bool Read(void* buffer, uint64_t count, uint64_t& r_read) override
        {
            // Reports success with at most 2 bytes, so the import cannot go by the return value
            // alone: it has to look at the count as well.
            r_read = count > 2 ? 2 : count;
            std::memset(buffer, '%', size_t(r_read));
            return true;
        }
        bool Write(const void*, uint64_t) override { return false; }
        bool Seek(int64_t, ZtFileSeekOrigin) override { return false; }
        bool Truncate() override { return false; }
        bool Sync() override { return true; }
        bool Flush() override { return true; }
        bool PutBack(uint8_t) override { return false; }
        int64_t Tell() override { return 0; }
        void* GetFilePointer() override { return nullptr; }
        // More than a single read delivers; the import learns from this how much to expect.
        int64_t GetFileSize() override { return 10; }
        bool TakeBuffer(void*&, size_t&) override { return false; }
    };
    ZtEps eps;
    ZtSystemFileHandle* handle = new ShortHandle;
    EXPECT_FALSE(eps.Import(nullptr, handle));
    handle->Close();
    EXPECT_EQ(eps.GetPostScriptSize(), 0u);
}

// ---- Scales.

TEST_F(EpsTest, ResizingFitsTheScalesToTheNewSize)
{
    // The fits follow from the 200 x 100 box. 400 x 50 gives 2.0 across and 0.5 down; 300 x 400
    // gives 1.5 and 4.0, of which the smaller, 1.5, is used for both when the scales go together.
    struct Case
    {
        bool separate;
        ZtRectangle rect;
        double x_scale, y_scale;
    } const kCases[] = {
        {true, {0, 0, 400, 50}, 2.0, 0.5},   // each axis on its own
        {false, {0, 0, 400, 50}, 0.5, 0.5},  // the height is the tighter fit
        {false, {0, 0, 100, 400}, 0.5, 0.5}, // now the width
        {false, {0, 0, 300, 400}, 1.5, 1.5},
    };
    for (const Case& c : kCases) {
        ZtEps* eps = Imported("%!PS\n%%BoundingBox: 0 0 200 100\n");
        // No flag asks for separate scales: they count as separate because they differ before the
        // resize, 0.25 against 0.5. This has to come before SetRect, which does the fitting.
        eps->SetScales(c.separate ? 0.25 : 0.5, 0.5);
        eps->SetRect(c.rect);
        EXPECT_DOUBLE_EQ(eps->GetXScale(), c.x_scale) << c.rect.width << "x" << c.rect.height;
        EXPECT_DOUBLE_EQ(eps->GetYScale(), c.y_scale) << c.rect.width << "x" << c.rect.height;
        delete eps;
    }
}

TEST_F(EpsTest, MovingWithoutResizingKeepsTheScales)
{
    ZtEps* eps = Imported("%!PS\n%%BoundingBox: 0 0 200 100\n");
    // Differs from the 0.5 an import gives, so a new fit or a reset to that value could be
    // noticed.
    eps->SetScales(0.75, 0.75);
    ZtRectangle rect = eps->GetRect();
    // Just the position changes; the width and height passed back are those the control already
    // has.
    rect.x = 40;
    eps->SetRect(rect);
    EXPECT_DOUBLE_EQ(eps->GetXScale(), 0.75);
    delete eps;
}

// ---- The record.

TEST_F(EpsTest, RecordsKeepTheDocumentScalesPagesAndPreview)
{
    struct Case
    {
        double x_scale, y_scale;
        bool preview;
        uint32_t version;
        uint16_t pages; // read back
    } const kCases[] = {
        {0.5, 0.5, false, 8000, 2},
        {0.123456, 0.75, true, 2700, 2}, // separate scales, to 1/65535
        {2.5, 2.5, false, 8000, 2},      // above 1
        {0.5, 0.5, false, 1300, 0},      // old files have no page fields
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        ZtEps* eps = Imported("%!PS\n%%BoundingBox: 5 6 70 80\n%%Page: 1 1\n%%Page: 2 2\n");
        eps->SetScales(c.x_scale, c.y_scale);
        if (c.preview) {
            auto* preview = new ZtImage;
            // A size of its own lets the check after loading tell this image from an empty one.
            preview->SetRect({0, 0, 12, 34});
            // The control takes the image over, so the test does not delete it.
            eps->SetPreview(preview);
        }
        Bytes bytes = Save(*eps, c.version);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], kZtObjectTagEps);

        ZtEps read;
        size_t left = 1;
        ASSERT_EQ(Load(read, bytes, c.version, &left), 0u);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(std::string(read.GetPostScript()), std::string(eps->GetPostScript()));
        // The record keeps scales as fixed-point numbers, so a value such as 0.123456 comes back
        // within one step and not exactly.
        EXPECT_NEAR(read.GetXScale(), c.x_scale, 1.0 / 65535);
        EXPECT_NEAR(read.GetYScale(), c.y_scale, 1.0 / 65535);
        // The box is stored with its corner: 70 - 5 = 65 wide and 80 - 6 = 74 high.
        ExpectBox(read, 5, 6, 65, 74);
        ASSERT_EQ(read.GetPageCount(), c.pages);
        for (uint32_t i = 0; i < c.pages; i++)
            EXPECT_EQ(read.GetPageOffsets()[i], eps->GetPageOffsets()[i]);
        ASSERT_EQ(read.GetPreview() != nullptr, c.preview);
        if (c.preview) {
            EXPECT_EQ(read.GetPreview()->GetRect().height, 34u);
            // The preview must belong to the control that was loaded, not to the one that was
            // saved.
            EXPECT_EQ(read.GetPreview()->GetOwner(), &read);
        }
        delete eps;
    }
}

TEST_F(EpsTest, TruncatedAndOversizedRecordsFailCleanly)
{
    ZtEps* eps = Imported("%!PS\n%%BoundingBox: 0 0 10 10\n%%Page: 1 1\n");
    eps->SetPreview(new ZtImage);
    Bytes bytes = Save(*eps, 8000);
    delete eps;
    // Tries each proper prefix of the record, from one byte to one less than the whole. A field
    // that could be missing at the end without an error would make one of these loads succeed.
    for (size_t length = 1; length < bytes.size(); length++) {
        ZtEps read;
        Bytes cut(bytes.begin(), bytes.begin() + long(length));
        EXPECT_NE(Load(read, cut, 8000), 0u) << length;
    }
    // A PostScript size beyond the record is refused before anything is allocated.
    ZtEps plain;
    Bytes small = Save(plain, 8000);
    ZtEps probe;
    // Byte 0 is the object's tag, which the control's own Load does not read, so the handle starts
    // after it.
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(small.data() + 1, small.size() - 1);
    probe.SetOwner(m_stack);
    // Reads just the part common to controls; the handle then stands where the EPS part begins,
    // with the size of the PostScript first.
    ASSERT_EQ(probe.ZtControl::Load(handle, 8000), 0u);
    // The handle counts from after the tag, so one is added to get the index in `small`.
    size_t size_at = size_t(handle->Tell()) + 1;
    ZtFileClose(handle);
    // With the same value in the four bytes, the size is 0x7F7F7F7F in either byte order, over two
    // thousand million.
    for (int i = 0; i < 4; i++)
        small[size_at + i] = 0x7F;
    ZtEps read;
    EXPECT_EQ(Load(read, small, 8000), uint32_t(kZtIOStatusError));
}

TEST_F(EpsTest, LoadingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    ZtEps* eps = Imported("%!PS\n%%BoundingBox: 0 0 10 10\n%%Page: 1 1\n");
    eps->SetPreview(new ZtImage);
    // Saved before the failing runs begin, so the allocations that fail are those of loading.
    Bytes bytes = Save(*eps, 8000);
    delete eps;
    ZtTestFailEachAllocation([&] {
        // Made anew in each run and deleted even after a failed load, so a half-loaded control
        // must be fit to be destroyed.
        auto* read = new ZtEps;
        uint32_t status = Load(*read, bytes, 8000);
        delete read;
        // A load can fail with a status and no pending error. Raising one here means a failed run
        // ends with an error pending either way.
        if (status != 0 && !ZtErrorIsPending()) ZtErrorThrowOutOfMemory();
        return status == 0;
    });
}

TEST_F(EpsTest, CardsMakeEpsControlsFromTheirTagAndCopiesKeepTheDocument)
{
    ZtControl* control = ZtControlNewForTag(kZtObjectTagEps);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetType(), 55u);
    EXPECT_STREQ(control->GetTypeName(), "EPS");
    // A control made from its tag already carries this flag, without an import.
    EXPECT_NE(control->GetFlags() & kZtEpsFlagConstructed, 0u);
    delete control;

    ZtEps* eps = Imported("%!PS\n%%BoundingBox: 0 0 10 10\n%%Page: 1 1\n");
    eps->SetPreview(new ZtImage);
    ZtControl* copy = eps->Clone(false, m_card, 0);
    ASSERT_NE(copy, nullptr);
    auto* twin = static_cast<ZtEps*>(copy);
    EXPECT_STREQ(twin->GetPostScript(), eps->GetPostScript());
    // Equal text at another address: the copy has its own document, and its own preview below.
    EXPECT_NE(twin->GetPostScript(), eps->GetPostScript());
    ASSERT_EQ(twin->GetPageCount(), 1u);
    ASSERT_NE(twin->GetPreview(), nullptr);
    EXPECT_NE(twin->GetPreview(), eps->GetPreview());
    EXPECT_EQ(twin->GetPreview()->GetOwner(), twin);
    delete eps;
    // Deleted after the original, so the copy must not depend on anything the original owned.
    delete copy;
}

// ---- Drawing and the mouse.

TEST_F(EpsTest, DrawingShowsTheFillBorderAndTheCrossOfAMove)
{
    struct Case
    {
        uint32_t flags;
        uint32_t state;
        const char* inner_fill; // the first fill, or none
        bool cross;
    } const kCases[] = {
        {kZtEpsFlagFilled, 0, "fill 10,10,30,20", false},
        {kZtEpsFlagFilled | kZtEpsFlagShowBorder, 0, "fill 12,12,26,16", false},
        {0, kZtControlStateMoving, nullptr, true},
        {kZtEpsFlagShowBorder | kZtEpsFlagThreeD, kZtControlStateResizeLeft, nullptr, true},
        {0, 0, nullptr, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.flags);
        ZtEps eps;
        eps.SetOwner(m_card);
        // Clears the flags a new control may start with, so that just those of the case are set.
        eps.ChangeFlags(kZtEpsFlagFilled | kZtEpsFlagShowBorder | kZtEpsFlagThreeD, false);
        eps.ChangeFlags(c.flags, true);
        eps.StoreBorderWidth(2);
        // The base version is named to store the rectangle without the fitting of scales that the
        // control's own SetRect does.
        eps.ZtObject::SetRect({10, 10, 30, 20});
        eps.SetState(c.state, true);
        ZtTestDrawingContext context;
        eps.Draw(&context, eps.GetRect(), false, false);
        std::vector<std::string> shapes;
        // Calls that set the colour, ink or opacity draw nothing and are dropped; the checks are
        // about the order of the shapes: fill, cross, border.
        for (const std::string& call : context.calls)
            if (call.rfind("foreground", 0) != 0 && call.rfind("ink", 0) != 0 &&
                call.rfind("opacity", 0) != 0)
                shapes.push_back(call);
        size_t next = 0;
        if (c.inner_fill != nullptr) {
            ASSERT_FALSE(shapes.empty());
            // With a border of 2 the fill shrinks on each side: 10,10,30,20 becomes 12,12,26,16.
            EXPECT_EQ(shapes[next++], c.inner_fill);
        }
        if (c.cross) {
            ASSERT_GT(shapes.size(), next);
            // The cross appears while the control is moved or resized, and it comes after the
            // fill.
            EXPECT_EQ(shapes[next++], "segments");
        }
        // What follows is the border, drawn only when it is shown.
        EXPECT_EQ(shapes.size() > next, (c.flags & kZtEpsFlagShowBorder) != 0);
    }
}

// Unlike a colour palette, this control tells a release outside from one inside: "mouseRelease"
// against "mouseUp".
TEST_F(EpsTest, PressesAndReleasesSendTheMouseMessagesOfTheBrowseTool)
{
    ZtEps* eps = Place({0, 0, 50, 50});
    m_card->Open();
    struct Case
    {
        uint16_t button;
        bool outside;
        Log log;
    } const kCases[] = {
        {1, false, {"down 1", "up 1"}},
        {1, true, {"down 1", "release 1"}},
        {3, false, {"down 3", "up 3"}},
        {2, true, {"down 2", "release 2"}},
        {4, false, {}},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        eps->RecordMousePosition(10, 10);
        EXPECT_TRUE(eps->MouseDown(c.button));
        // The refused press must also stay silent, since the log at the end has one "down" for the
        // pair.
        EXPECT_FALSE(eps->MouseDown(c.button)) << "a second press while down is not taken";
        EXPECT_TRUE(eps->MouseUp(c.button, c.outside));
        EXPECT_FALSE(eps->MouseUp(c.button, c.outside)) << "a release without a press is not taken";
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.button;
    }
    m_card->Close();
}

} // namespace
