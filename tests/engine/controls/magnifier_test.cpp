// The magnifier: its record, the mapping between its points and the magnified image's, the end of
// the magnified state when it closes, and presses that paint in the image's editable bitmap.

#include "engine/controls/magnifier.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/controls/paint_tools.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"

namespace {

// The fixture puts a 4 by 4 image at card point (10, 20) and magnifies the 3 by 2 pixels from
// image pixel (1, 2) by 8, so the view measures 24 by 16. The expected numbers in the tests follow
// from these values.
class MagnifierTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        g_ioByteSwap = true;
        m_saved_grid = g_grid;
        g_grid = false;
        // The qualified call runs the base class's SetRect, whatever ZtImage itself does in its
        // own.
        m_image.ZtObject::SetRect({10, 20, 4, 4});
        m_image.m_state |= kZtImageStateMagnified;
        g_magnifiedImage = &m_image;
        g_magnifyRect = {1, 2, 3, 2};
        g_magnifyFactor = 8;
    }
    void TearDown() override
    {
        // The global points into the fixture, so it is cleared here, before m_image is destroyed
        // with the fixture.
        g_magnifiedImage = nullptr;
        g_openMagnifier = nullptr;
        g_magnifyRect = {0, 0, 0, 0};
        g_editedImage = nullptr;
        g_selectionImage = nullptr;
        g_tool = 1;
        g_grid = m_saved_grid;
        g_ioByteSwap = false;
        ZtEngineReleaseNames();
    }

    ZtImage m_image;
    bool m_saved_grid = false;
};

TEST_F(MagnifierTest, PointsAndRectanglesMapBetweenTheViewAndTheImage)
{
    struct Case
    {
        int32_t x, y;
        int16_t card_x, card_y;
    } const kCases[] = {{0, 0, 11, 22}, {7, 7, 11, 22}, {8, 15, 12, 23}, {23, 9, 13, 23}};
    // A view coordinate is divided by the factor, rounding down, then the region's and the image's
    // origins are added. For (23, 9): 10 + 1 + 23 / 8 = 13 and 20 + 2 + 9 / 8 = 23.
    for (const Case& c : kCases) {
        ZtPoint point = ZtMagnifier::ToImagePoint(c.x, c.y);
        EXPECT_EQ(point.x, c.card_x) << c.x;
        EXPECT_EQ(point.y, c.card_y) << c.y;
    }
    // The card rectangle is cut to the region and scaled by the factor.
    ZtRectangle shown = ZtMagnifier::FromCardRect({12, 21, 5, 5});
    // On the card the region spans x 11 to 14 and y 22 to 24. The rectangle keeps x 12 to 14 and y
    // 22 to 24 of it, 2 by 2 pixels at offset (1, 0), which the factor turns into 16 by 16 at (8,
    // 0).
    EXPECT_EQ(shown.x, 8);
    EXPECT_EQ(shown.y, 0);
    EXPECT_EQ(shown.width, 16u);
    EXPECT_EQ(shown.height, 16u);
}

TEST_F(MagnifierTest, ClosingTheMagnifierEndsTheMagnifiedState)
{
    ZtMagnifier magnifier;
    magnifier.Open();
    EXPECT_EQ(g_openMagnifier, &magnifier);
    magnifier.Close();
    EXPECT_EQ(g_openMagnifier, nullptr);
    EXPECT_EQ(g_magnifiedImage, nullptr);
    // Closing also clears the bit on the image itself, which SetUp had set by hand.
    EXPECT_EQ(m_image.m_state & kZtImageStateMagnified, 0u);
    // Without a magnified image the view takes no mouse.
    EXPECT_FALSE(magnifier.MouseMove(1, 1));
    EXPECT_FALSE(magnifier.MouseDown(1));
    EXPECT_FALSE(magnifier.FocusNext());
}

TEST_F(MagnifierTest, APressInTheViewPaintsAtTheImagePointItShows)
{
    // Two white halves split by a black column: the bucket in the view fills only the half shown.
    const uint32_t F = 0xFFFFFFFF, W = 0xFF000000;
    ZtImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(4, 4, bitmap));
    for (uint32_t y = 0; y < 4; y++)
        for (uint32_t x = 0; x < 4; x++)
            bitmap->pixels[y * 4 + x] = x == 1 ? W : F;
    ASSERT_TRUE(m_image.SetBitmap(bitmap, 1.0));
    // The bitmap stays the test's to destroy after SetBitmap.
    ZtImageBitmapDestroy(bitmap);
    ZtColor saved = g_brushColor;
    g_brushColor = ZtColor{0, 0xFFFF, 0};
    g_tool = 3;
    ZtMagnifier magnifier;
    magnifier.Open();
    // Set again after Open, so that the events below reach m_image whatever Open does to the
    // global.
    g_magnifiedImage = &m_image;
    // (20, 3) in the view is image pixel (1 + 2, 2 + 0).
    EXPECT_TRUE(magnifier.MouseMove(20, 3));
    // The image is told the position in card coordinates: its left edge 10 plus pixel 3.
    EXPECT_EQ(m_image.GetLastMousePosition().x, 13);
    EXPECT_TRUE(magnifier.MouseDown(1));
    EXPECT_TRUE(magnifier.MouseUp(1, false));
    // The test never calls BeginEditing: the press in the view has to start the editing. The
    // canvas below exists only then, hence the ASSERT.
    ASSERT_TRUE(m_image.IsEditing());
    const ZtImageBitmap* canvas = m_image.GetMutableRep()->GetCanvas();
    EXPECT_EQ(canvas->pixels[2 * 4 + 3], 0xFF00FF00u);
    EXPECT_EQ(canvas->pixels[0], F) << "the half beyond the black column stays";
    EXPECT_EQ(canvas->pixels[1], W);
    g_brushColor = saved;
    magnifier.Close();
}

TEST_F(MagnifierTest, RecordsHoldTheObjectPartAndCardsMakeMagnifiersFromTheirTag)
{
    ZtStack stack;
    ZtMagnifier magnifier;
    magnifier.SetOwner(&stack);
    magnifier.ZtObject::SetRect({0, 0, 256, 128});
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    ASSERT_EQ(magnifier.Save(out, false, false, 8000), 0u);
    void* block = nullptr;
    size_t length = 0;
    ASSERT_EQ(ZtFileTakeMemoryBuffer(out, block, length), 0u);
    // The taken block is the caller's to free, so its bytes are copied before it is deallocated.
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    ZtMemoryDeallocate(block);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], kZtObjectTagMagnifier);

    ZtControl* read = ZtControlNewForTag(kZtObjectTagMagnifier);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetType(), 56u);
    EXPECT_STREQ(read->GetTypeName(), "control");
    read->SetOwner(&stack);
    // The tag has already chosen the class, so Load starts at the byte after it.
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
    EXPECT_EQ(read->Load(in, 8000), 0u);
    // Load must use up exactly what Save wrote; a field too many or too few would shift whatever
    // follows in a stack file.
    EXPECT_EQ(size_t(in->Tell()), bytes.size() - 1);
    ZtFileClose(in);
    EXPECT_EQ(read->GetRect().width, 256u);
    delete read;
}

} // namespace
