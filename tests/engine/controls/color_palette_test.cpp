// Colour palettes: the grid by screen depth, picking the clicked cell's colour with its messages,
// the cells and the border of the selected one on pixels, and the record.

#include "engine/controls/color_palette.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/record_test_support.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

// Lets a test change the depth between two calls; the palette sees it through g_screen, which the
// fixture points here.
class DepthScreen : public ZtScreen
{
public:
    uint16_t GetDepth() override { return depth; }
    uint16_t depth = 32;
};

// The expected pixel for a table index: opaque alpha, then the high byte of each 16-bit channel,
// so that 0x8000 becomes 0x80. The alpha makes the result nonzero even for black.
uint32_t Packed(uint32_t index)
{
    ZtColor colour = {};
    ZtScreen::GetPaletteColor(index, colour);
    return 0xFF000000u | uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 |
           (colour.blue >> 8);
}

class ColorPaletteTest : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        // The base fixture is set up first and torn down last, so its own work runs with the
        // screen it had before.
        m_saved_screen = g_screen;
        g_screen = &m_screen;
    }
    void TearDown() override
    {
        // g_screen must stop pointing at m_screen before the fixture, and that member with it, is
        // destroyed.
        g_screen = m_saved_screen;
        ZtControlCardTest::TearDown();
    }

    // A palette on the fixture's card whose script logs its mouse messages.
    ZtColorPalette* Place(ZtRectangle rect)
    {
        auto* palette = new ZtColorPalette;
        palette->StoreId(m_stack->NewId());
        palette->SetRect(rect);
        // The tests do not delete the palette after this, since it now belongs to the card's
        // children.
        EXPECT_TRUE(m_card->InsertChild(palette, nullptr));
        ZtStringRef text = ZtTestString("on mouseDown b\nput \"down \" & b & cr after $log\nend mouseDown\n"
                                        "on mouseUp b\nput \"up \" & b & cr after $log\nend mouseUp\n");
        palette->SetScriptText(text);
        ZtValueRelease(text);
        return palette;
    }
    static Bytes Save(ZtColorPalette& palette) { return ZtTestSaveRecord(palette, 8000); }
    // `r_left`, when given, receives the number of bytes the load did not consume.
    uint32_t Load(ZtColorPalette& palette, const Bytes& bytes, size_t* r_left = nullptr)
    {
        return ZtTestLoadRecord(palette, m_stack, bytes, 8000, r_left);
    }

    DepthScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
};

TEST_F(ColorPaletteTest, TheGridFollowsTheScreenDepth)
{
    struct Case
    {
        uint16_t depth;
        // The cells number two to the power of the depth up to 256: depth 6 gives 8 x 8 = 64, and
        // depth 32 stays at the 16 x 16 of depth 8.
        uint32_t columns, rows;
    } const kCases[] = {{1, 2, 1}, {2, 2, 2}, {4, 4, 4}, {6, 8, 8}, {8, 16, 16}, {32, 16, 16}};
    for (const Case& c : kCases) {
        m_screen.depth = c.depth;
        // Reset for each depth, so a result left over from the case before cannot pass.
        uint32_t columns = 0, rows = 0;
        ZtColorPalette::GetGridSize(columns, rows);
        EXPECT_EQ(columns, c.columns) << c.depth;
        EXPECT_EQ(rows, c.rows) << c.depth;
    }
}

TEST_F(ColorPaletteTest, AClickSelectsTheColourOfTheCellUnderThePointer)
{
    // The palette covers x 10 to 169 and y 20 to 99. With 16 x 16 cells, the point (10, 26) is in
    // row (26 - 20) / 5 = 1 and column 0, index 16. At depth 1 a column is 80 pixels wide, so x 89
    // is the last pixel of cell 0.
    ZtColorPalette* palette = Place({10, 20, 160, 80});
    m_card->Open();
    struct Case
    {
        uint16_t depth;
        int16_t x, y;
        uint32_t index;
    } const kCases[] = {
        {32, 10, 20, 0},                    // the top-left cell
        {32, 169, 99, 255},                 // the bottom-right one
        {32, 30, 24, 2},                    // 10 pixels a column, 5 a row
        {32, 10, 26, 16},   {1, 95, 60, 1}, // two cells side by side
        {1, 89, 99, 0},
    };
    for (const Case& c : kCases) {
        m_screen.depth = c.depth;
        ZtTestClearLog();
        // MouseDown takes just the button, so the position has to be recorded before it.
        palette->RecordMousePosition(c.x, c.y);
        EXPECT_TRUE(palette->MouseDown(1));
        EXPECT_EQ(palette->GetSelectedColor(), Packed(c.index)) << c.x << "," << c.y;
        // Wherever the pointer is released, the browse tool sends "mouseUp".
        EXPECT_TRUE(palette->MouseUp(1, true));
        EXPECT_EQ(ZtTestLoggedValues(), (Log{"down 1", "up 1"}));
    }
    ZtTestClearLog();
    // Another button sends its messages with its own number.
    EXPECT_TRUE(palette->MouseDown(3));
    EXPECT_TRUE(palette->MouseUp(3, false));
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"down 3", "up 3"}));
    m_card->Close();
}

// A point outside the 40 x 40 control is refused until the button-down state is set, which lets a
// drag go on past the edge.
TEST_F(ColorPaletteTest, MovesAreTakenInsideAndOutsideOnlyWhilePressed)
{
    ZtColorPalette* palette = Place({0, 0, 40, 40});
    m_card->Open();
    EXPECT_TRUE(palette->MouseMove(5, 5));
    EXPECT_EQ(palette->GetLastMousePosition().x, 5);
    EXPECT_FALSE(palette->MouseMove(50, 5));
    // The state is set directly, without a press, so no colour is picked and no message is
    // involved.
    palette->SetState(kZtControlStateButtonDown, true);
    EXPECT_TRUE(palette->MouseMove(50, 5));
    palette->SetState(kZtControlStateButtonDown, false);
    m_card->Close();
}

TEST_F(ColorPaletteTest, CellsShowTheTableAndTheSelectedOneHasABorder)
{
    constexpr uint32_t kWidth = 40, kHeight = 20;
    m_screen.depth = 1;
    ZtColorPalette palette;
    palette.SetOwner(m_card);
    palette.ChangeFlags(0x20, false); // no border of the control
    palette.StoreBorderWidth(2);
    // Calls the base version by name, which stores the rectangle without going through the
    // palette's own SetRect.
    palette.ZtObject::SetRect({0, 0, kWidth, kHeight});
    // Inside the border width the cells span x 2..20 and 20..38; the second is selected.
    palette.RecordMousePosition(30, 10);
    ASSERT_TRUE(palette.MouseDown(1));
    ASSERT_TRUE(palette.MouseUp(1, false));
    std::vector<uint32_t> pixels(kWidth * kHeight, 0);
    ZtGContextRef gcontext = nullptr;
    // The context draws straight into `pixels`; a row is kWidth * 4 bytes because each pixel is
    // one 32-bit value.
    ASSERT_TRUE(ZtGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, pixels.data(), true, gcontext));
    {
        // The block ends the drawing context before the graphics context it wraps is released and
        // the pixels are read.
        ZtGraphicsContext context(gcontext);
        palette.Draw(&context, palette.GetRect(), false, false);
    }
    ZtGContextRelease(gcontext);
    // Forces the alpha to opaque so that just the colours are compared; a pixel never drawn, still
    // 0, reads as opaque black.
    auto pixel = [&](uint32_t x, uint32_t y) { return pixels[y * kWidth + x] | 0xFF000000u; };
    EXPECT_EQ(pixel(10, 10), Packed(0));
    EXPECT_EQ(pixel(29, 10), Packed(1));
    EXPECT_EQ(pixel(5, 2), Packed(0)) << "an unselected cell is filled to its edge";
    // The same top row as the check at (5, 2), but in the selected cell, where the border replaces
    // the colour.
    EXPECT_NE(pixel(29, 2), Packed(1)) << "the selected cell's edge is its 3-D border";
    EXPECT_EQ(pixel(1, 1), 0xFF000000u) << "the border width is left out";
}

TEST_F(ColorPaletteTest, RecordsAndCopiesKeepTheControlButNotTheSelection)
{
    ZtColorPalette* palette = Place({3, 4, 160, 80});
    palette->RecordMousePosition(5, 5);
    ASSERT_TRUE(palette->MouseDown(1));
    ASSERT_TRUE(palette->MouseUp(1, false));
    // Makes sure there is a selection to lose; without it the zero checks below would prove
    // nothing.
    ASSERT_NE(palette->GetSelectedColor(), 0u);
    Bytes bytes = Save(*palette);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], kZtObjectTagColorPalette);
    ZtColorPalette read;
    // Starts at 1 so that the 0 expected below must come from the load, which has to consume the
    // whole record.
    size_t left = 1;
    ASSERT_EQ(Load(read, bytes, &left), 0u);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(read.GetRect().x, 3);
    EXPECT_EQ(read.GetRect().width, 160u);
    // Zero means no selection. It cannot be mistaken for a picked colour, since those carry an
    // opaque alpha.
    EXPECT_EQ(read.GetSelectedColor(), 0u);

    ZtControl* copy = palette->Clone(false, m_card, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<ZtColorPalette*>(copy)->GetSelectedColor(), 0u);
    // The clone is not among the card's children here, so the test deletes it.
    delete copy;

    ZtControl* made = ZtControlNewForTag(kZtObjectTagColorPalette);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), 57u);
    EXPECT_STREQ(made->GetTypeName(), "colorPalette");
    delete made;
}

} // namespace
