// The control base's drawing, read back from the pixels of a small raster: the selection handles
// (solid, stippled for a locked location, absent while closed or hidden), the focus ring by look,
// the control drawn on its own at full opacity within its effective rectangle, and the arrow glyph
// by direction and look with its box.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"

namespace {

// Side of the square raster, in pixels. The control at (16, 16), 32 by 24, ends at column 48 and
// row 40, so handles and focus ring have room on all four sides before the raster clips them.
constexpr uint32_t kSize = 64;

constexpr ZtColor kRed = {0xFFFF, 0, 0};
constexpr ZtColor kGreen = {0, 0xFFFF, 0};
constexpr ZtColor kBlue = {0, 0, 0xFFFF};
constexpr ZtColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr ZtColor kBlack = {0, 0, 0};

// Builds the 32-bit pixel expected for a fully covered spot: alpha 0xFF on top, then the high byte
// of each 16-bit channel. Opaque(kRed) is 0xFFFF0000, and no opaque colour can equal the 0 of an
// untouched pixel.
constexpr uint32_t Opaque(ZtColor color)
{
    return 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
}

// A control that paints the whole raster in its foreground colour, and notes how it was asked to.
class Painter : public ZtControl
{
public:
    // Ignores the dirty rectangle and fills the whole raster, so the area that ends up painted is
    // exactly the clip the caller had set. Opacity and ink are read before anything is painted, as
    // the caller left them.
    void Draw(ZtDrawingContext* context, ZtRectangle, bool isolated, bool sprite) override
    {
        seen_opacity = context->GetOpacity();
        seen_ink = context->GetFunction();
        seen_isolated = isolated;
        seen_sprite = sprite;
        SetForeground(context, kZtColorSlotFore, false, false);
        context->FillRect({0, 0, uint16_t(kSize), uint16_t(kSize)}, false);
        ++draws;
    }
    uint8_t seen_opacity = 0;
    ZtInk seen_ink = 0;
    bool seen_isolated = true;
    bool seen_sprite = false;
    int draws = 0;
};

class ControlDrawTest : public testing::Test
{
protected:
    // The graphics library is brought up once for the suite, before any fixture creates a context,
    // and is shut down after the last one.
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }

    // Saves the globals the tests overwrite, then gives the control a known place and palette.
    // Some slots share a colour: black is both fore and border, white both back and top, blue both
    // bottom and focus. Green and red stand apart, red being left for the selection colour. The
    // control must be open, since a closed one draws nothing.
    void SetUp() override
    {
        m_saved_look = g_lookAndFeel;
        m_saved_selection_color = g_selectionColor;
        m_saved_show_invisibles = g_showInvisibles;
        Reset();
        m_control.SetRect({16, 16, 32, 24});
        m_control.SetColor(kZtColorSlotFore, kBlack, nullptr);
        m_control.SetColor(kZtColorSlotBack, kWhite, nullptr);
        m_control.SetColor(kZtColorSlotHilite, kGreen, nullptr);
        m_control.SetColor(kZtColorSlotBorder, kBlack, nullptr);
        m_control.SetColor(kZtColorSlotTop, kWhite, nullptr);
        m_control.SetColor(kZtColorSlotBottom, kBlue, nullptr);
        m_control.SetColor(kZtColorSlotFocus, kBlue, nullptr);
        m_control.Open();
    }
    void TearDown() override
    {
        m_control.Close();
        g_lookAndFeel = m_saved_look;
        g_selectionColor = m_saved_selection_color;
        g_showInvisibles = m_saved_show_invisibles;
    }
    // Gives a blank raster and a fresh context, so neither pixels nor drawing state carry over
    // from the previous case. The old context goes first because it was handed a raw pointer into
    // m_pixels. The control and the globals are not touched, so each case has to set those itself.
    void Reset()
    {
        m_context.reset();
        m_pixels.assign(kSize * kSize, 0);
        m_context = std::make_unique<ZtGraphicsContext>(kSize, kSize, kSize * 4, m_pixels.data(), true);
    }
    // Rows are stored top to bottom with no padding, so (16, 28) is element 28 * 64 + 16 = 1808.
    // There is no range check; both coordinates must lie in 0 to 63.
    uint32_t Pixel(int32_t x, int32_t y) const { return m_pixels[size_t(y) * kSize + size_t(x)]; }
    // The pixels of a rectangle that are at least half covered.
    int Covered(ZtRectangle rect) const
    {
        int count = 0;
        for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
                if ((Pixel(x, y) >> 24) >= 0x80) ++count;
        return count;
    }
    // Smallest rectangle around the pixels that are at least half covered, which keeps faint
    // antialiased fringes from widening it.
    ZtRectangle Bounds() const
    {
        // The edges start inside out so that the first hit sets all four. Right and bottom are
        // exclusive: columns 16 to 47 give right = 48 and a width of 32.
        int32_t left = kSize, top = kSize, right = 0, bottom = 0;
        for (int32_t y = 0; y < int32_t(kSize); ++y)
            for (int32_t x = 0; x < int32_t(kSize); ++x)
                if ((Pixel(x, y) >> 24) >= 0x80) {
                    left = std::min(left, x), top = std::min(top, y);
                    right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
                }
        // A hit at column 0 already makes right 1, so 0 can only mean that nothing was painted.
        if (right == 0) return {0, 0, 0, 0};
        return {int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
    }

    Painter m_control;
    std::vector<uint32_t> m_pixels;
    // Declared after m_pixels so that it is destroyed before the buffer it draws into.
    std::unique_ptr<ZtGraphicsContext> m_context;
    uint16_t m_saved_look = 0;
    ZtColor m_saved_selection_color = {0, 0, 0};
    bool m_saved_show_invisibles = false;
};

TEST_F(ControlDrawTest, SelectionHandlesAreSolidStippledOrAbsent)
{
    struct Case
    {
        const char* what;
        bool locked, hidden, show_invisibles, closed;
        // 2 solid handles, 1 stippled, 0 none.
        int handles;
    };
    const Case kCases[] = {
        {"a movable control", false, false, false, false, 2},
        {"a locked location", true, false, false, false, 1},
        {"hidden", false, true, false, false, 0},
        {"hidden with invisibles shown", false, true, true, false, 2},
        {"closed", false, false, false, true, 0},
    };
    // Red is in none of the control's own slots, so a red pixel can only come from the selection
    // colour.
    g_selectionColor = kRed;
    for (const Case& c : kCases) {
        Reset();
        // Both flags are written on each pass, set or cleared, because the control outlives the
        // case and would otherwise keep the previous row's state.
        m_control.ChangeFlags(kZtControlFlagLockLocation, c.locked);
        m_control.ChangeFlags(kZtObjectFlagVisible, !c.hidden);
        g_showInvisibles = c.show_invisibles;
        // Closed only around the draw call, so the next row starts from an open control again.
        if (c.closed) m_control.Close();
        m_control.DrawSelectionHandles(m_context.get());
        if (c.closed) m_control.Open();

        ZtRectangle handles[8];
        m_control.GetHandleRects(handles);
        for (const ZtRectangle& h : handles) {
            int covered = Covered(h);
            if (c.handles == 2) {
                // The handles are 8 pixels a side, so an offset of 4 lands at the middle of the
                // circle.
                EXPECT_EQ(Pixel(h.x + 4, h.y + 4), Opaque(kRed)) << c.what;
                // A circle of diameter 8 has an area of about 50 pixels, against 64 for the full
                // square; the two bounds sit on either side of it.
                EXPECT_GT(covered, 40) << c.what << ": a filled circle of diameter 8";
                EXPECT_LT(covered, 64) << c.what << ": a circle, not the square";
            } else if (c.handles == 1) {
                // The lower bound shows that something was drawn, the upper one that it is sparser
                // than the solid circle, which has to exceed 40.
                EXPECT_GT(covered, 8) << c.what;
                EXPECT_LT(covered, 40) << c.what << ": stippled";
            } else {
                EXPECT_EQ(covered, 0) << c.what;
            }
        }
        EXPECT_EQ(Pixel(32, 28), 0u) << c.what << ": the control itself is left alone";
    }
    // The context is left with its own fill style for whatever draws next.
    int16_t style = -1, x = 0, y = 0;
    ZtPattern* pattern = nullptr;
    m_context->GetFillStyle(style, pattern, x, y);
    EXPECT_EQ(style, kZtFillStyleSolid);
}

TEST_F(ControlDrawTest, TheFocusRingByLookAndSwitch)
{
    struct Case
    {
        const char* what;
        uint16_t look;
        bool hidden_border;
        // The columns left of the control that the ring covers, outermost first; none when 0.
        int32_t outer, inner;
    };
    // The control's left edge is column 16. A ring on columns 14 and 15 touches it, while one on
    // 13 and 14 leaves column 15 blank as a gap.
    const Case kCases[] = {
        {"Motif", 2, false, 14, 15},
        {"the plain look", 1, false, 14, 15},
        {"Macintosh without a native theme", 4, false, 13, 14},
        {"Windows 95", 5, false, 0, 0},
        {"a hidden focus border", 2, true, 0, 0},
    };
    const ZtRectangle everything = {0, 0, uint16_t(kSize), uint16_t(kSize)};
    for (const Case& c : kCases) {
        Reset();
        g_lookAndFeel = c.look;
        // Extra flag 0x04 suppresses the focus border. It is rewritten for each row, so only the
        // last one runs with it set.
        m_control.SetExtraFlagQuiet(0x04, c.hidden_border);
        m_control.DrawFocusBorder(m_context.get(), everything);
        const int32_t y = 28;
        // The scan starts outside the widest ring and ends two columns inside the control, so it
        // proves the ring's thickness and also that the control is not painted over.
        for (int32_t x = 12; x <= 17; ++x) {
            bool on_ring = c.outer != 0 && x >= c.outer && x <= c.inner;
            EXPECT_EQ(Pixel(x, y), on_ring ? Opaque(kBlue) : 0u) << c.what << " at column " << x;
        }
        // The same ring on the right and bottom sides.
        if (c.outer != 0) {
            // Distance from the control to the inner line of the ring, counting that line: 1 for
            // inner = 15, 2 for inner = 14. The right side is then checked at column 48 or 49 and
            // the bottom at row 40 or 41. Row 39 is the control's own last row and must stay
            // blank.
            int32_t gap = 16 - c.inner;
            EXPECT_EQ(Pixel(48 + gap - 1, y), Opaque(kBlue)) << c.what;
            EXPECT_EQ(Pixel(32, 40 + gap - 1), Opaque(kBlue)) << c.what;
            EXPECT_EQ(Pixel(32, 39), 0u) << c.what;
        }
    }
    m_control.SetExtraFlagQuiet(0x04, false);

    // Only the dirty part of the ring is drawn.
    Reset();
    g_lookAndFeel = 2;
    // The dirty area starts at column 32, so the left side of the ring at column 15 is cut away
    // while the right side, columns 48 and 49, is drawn.
    m_control.DrawFocusBorder(m_context.get(), {32, 0, 32, uint16_t(kSize)});
    EXPECT_EQ(Pixel(15, 28), 0u);
    EXPECT_EQ(Pixel(49, 28), Opaque(kBlue));
    uint16_t width = 0, style = 0;
    int16_t cap = 0, join = 0;
    m_context->GetLineAttributes(width, style, cap, join);
    EXPECT_EQ(width, 0u) << "the line width is the context's again";
}

TEST_F(ControlDrawTest, DrawnOnItsOwnAtFullOpacityWithinItsEffectiveRect)
{
    struct Case
    {
        const char* what;
        bool selected, hidden, closed;
        ZtRectangle dirty;
        // The painted area; empty when nothing is drawn.
        ZtRectangle painted;
    };
    const ZtRectangle everything = {0, 0, uint16_t(kSize), uint16_t(kSize)};
    // Selection adds 4 pixels on each side for the handles: 16 - 4 = 12 for the origin, 32 + 8 =
    // 40 wide and 24 + 8 = 32 high.
    const Case kCases[] = {
        {"its rectangle", false, false, false, everything, {16, 16, 32, 24}},
        {"grown by the handles when selected", true, false, false, everything, {12, 12, 40, 32}},
        {"a dirty rectangle it does not meet", false, false, false, {0, 0, 10, 10}, {0, 0, 0, 0}},
        {"hidden", false, true, false, everything, {0, 0, 0, 0}},
        {"closed", false, false, true, everything, {0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        Reset();
        m_control.draws = 0;
        // Opacity and ink start at values the drawing must not use, so both the override and the
        // restore can be seen. At opacity 100 a pixel's alpha would stay below the 0x80 that
        // Bounds() needs.
        m_context->SetOpacity(100);
        m_context->SetFunction(kZtInkBlendSrcOver);
        m_control.SetState(kZtControlStateSelected, c.selected);
        m_control.ChangeFlags(kZtObjectFlagVisible, !c.hidden);
        if (c.closed) m_control.Close();
        m_control.DrawSelected(m_context.get(), c.dirty);
        if (c.closed) m_control.Open();

        ZtRectangle bounds = Bounds();
        EXPECT_EQ(bounds.x, c.painted.x) << c.what;
        EXPECT_EQ(bounds.y, c.painted.y) << c.what;
        EXPECT_EQ(bounds.width, c.painted.width) << c.what;
        EXPECT_EQ(bounds.height, c.painted.height) << c.what;
        // Draw must not be called at all when nothing is due; a call whose output was merely
        // clipped away would fail here.
        EXPECT_EQ(m_control.draws, c.painted.width != 0 ? 1 : 0) << c.what;
        // The seen_ fields keep their values from earlier rows, so they mean something only when
        // this pass has drawn.
        if (c.painted.width != 0) {
            EXPECT_EQ(Pixel(c.painted.x, c.painted.y), Opaque(kBlack)) << c.what << ": fully opaque";
            EXPECT_EQ(m_control.seen_opacity, 255) << c.what;
            EXPECT_EQ(m_control.seen_ink, kZtInkSrcCopy) << c.what;
        }
        EXPECT_EQ(m_context->GetOpacity(), 100) << c.what << ": the caller's opacity comes back";
        EXPECT_EQ(m_context->GetFunction(), kZtInkBlendSrcOver) << c.what;
    }
    m_control.SetState(kZtControlStateSelected, false);
}

TEST_F(ControlDrawTest, TheArrowPointsItsWayCentredAndScaledByLook)
{
    struct Case
    {
        uint32_t direction;
        uint16_t look;
        // The bounds of the glyph in the 16-pixel square at (8, 8).
        ZtRectangle bounds;
    };
    // Half the side less 2 (less 1 under "Macintosh") is the glyph's height; its base is twice that.
    const Case kCases[] = {
        {kZtArrowUp, 1, {10, 13, 12, 6}},   {kZtArrowDown, 1, {10, 13, 12, 6}},
        {kZtArrowLeft, 1, {13, 10, 6, 12}}, {kZtArrowRight, 1, {13, 10, 6, 12}},
        {kZtArrowUp, 4, {9, 13, 14, 7}},    {kZtArrowRight, 4, {13, 9, 7, 14}},
    };
    for (const Case& c : kCases) {
        Reset();
        g_lookAndFeel = c.look;
        m_control.DrawArrow(m_context.get(), 8, 8, 16, c.direction, false, false);
        ZtRectangle b = Bounds();
        std::string what = "direction " + std::to_string(c.direction) + " look " + std::to_string(c.look);
        EXPECT_EQ(b.x, c.bounds.x) << what;
        EXPECT_EQ(b.y, c.bounds.y) << what;
        EXPECT_EQ(b.width, c.bounds.width) << what;
        EXPECT_EQ(b.height, c.bounds.height) << what;
        // The pointed end covers less than the base.
        bool vertical = c.direction == kZtArrowUp || c.direction == kZtArrowDown;
        // One-pixel slices at the two ends of the glyph along its direction: top and bottom rows
        // for up and down, left and right columns otherwise.
        ZtRectangle first = vertical ? ZtRectangle{b.x, b.y, b.width, 1} : ZtRectangle{b.x, b.y, 1, b.height};
        ZtRectangle last = vertical ? ZtRectangle{b.x, int16_t(b.y + b.height - 1), b.width, 1}
                                    : ZtRectangle{int16_t(b.x + b.width - 1), b.y, 1, b.height};
        bool points_to_first = c.direction == kZtArrowUp || c.direction == kZtArrowLeft;
        if (points_to_first)
            EXPECT_LT(Covered(first), Covered(last)) << what;
        else
            EXPECT_GT(Covered(first), Covered(last)) << what;
    }
}

TEST_F(ControlDrawTest, TheArrowBoxIsRaisedOrSunkenUnderMotifAndFlatOtherwise)
{
    struct Case
    {
        uint16_t look;
        bool pressed;
        uint32_t top_left, bottom_right, inside;
    };
    // Under look 2 a press swaps the two edge colours and leaves the inside white. Under look 1
    // the edges stay in the border colour and the press shows as the highlight colour inside.
    const Case kCases[] = {
        {2, false, Opaque(kWhite), Opaque(kBlue), Opaque(kWhite)},
        {2, true, Opaque(kBlue), Opaque(kWhite), Opaque(kWhite)},
        {1, false, Opaque(kBlack), Opaque(kBlack), Opaque(kWhite)},
        {1, true, Opaque(kBlack), Opaque(kBlack), Opaque(kGreen)},
    };
    for (const Case& c : kCases) {
        Reset();
        g_lookAndFeel = c.look;
        m_control.DrawArrow(m_context.get(), 8, 8, 16, kZtArrowDown, true, c.pressed);
        // The square covers 8 to 23 in both directions, so these are its first and last pixels,
        // and (24, 24) is the first one past the corner.
        EXPECT_EQ(Pixel(8, 8), c.top_left) << c.look << " " << c.pressed;
        EXPECT_EQ(Pixel(23, 23), c.bottom_right) << c.look << " " << c.pressed;
        // Row 20 lies below the glyph, which takes rows 13 to 18 here, so this pixel shows the
        // box's own fill.
        EXPECT_EQ(Pixel(10, 20), c.inside) << c.look << " " << c.pressed;
        EXPECT_EQ(Pixel(16, 16), Opaque(kBlack)) << "the glyph over the box";
        EXPECT_EQ(Pixel(24, 24), 0u) << "nothing outside the square";
    }
}

} // namespace
