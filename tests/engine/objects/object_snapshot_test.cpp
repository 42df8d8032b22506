// Snapshots of objects: the region (card rectangle, outset, area), the scale and requested size,
// closed and ownerless objects put back as they were, open players' frames, none for a stack, and
// running out of memory.

#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/player.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/alloc_failure.h"

namespace {

// A control that paints the top-left quarter of its rectangle opaque red, draws `outset` points
// beyond it, and notes whether it was open, and its owner, when it drew.
class Painted : public ZtControl
{
public:
    explicit Painted(ZtRectangle rect, int32_t outset = 0) : m_outset(outset) { SetRect(rect); }
    uint32_t GetType() const override { return kZtChunkTypeGraphic; }
    int32_t GetEffectiveOutset() const override { return m_outset; }
    void Draw(ZtDrawingContext* context, ZtRectangle, bool isolated, bool sprite) override
    {
        // Taken during the draw because the snapshot closes the control and restores its owner
        // before returning, so the test could not see either state afterwards.
        open_when_drawn = GetOpenCount() != 0;
        owner_when_drawn = GetOwner();
        drawn_isolated = isolated && !sprite;
        ZtColor red = {65535, 0, 0};
        context->SetForeground(&red);
        ZtRectangle rect = GetRect();
        // Half of each side, by integer division: a control at 10,10 sized 40 by 20 gets red from
        // 10,10 up to but not including 30,20. The other three quarters are left unpainted, so the
        // alpha of a pixel tells whether it lies in the painted part.
        context->FillRect({rect.x, rect.y, uint16_t(rect.width / 2), uint16_t(rect.height / 2)}, false);
    }
    bool open_when_drawn = false, drawn_isolated = false;
    ZtObject* owner_when_drawn = nullptr;

private:
    int32_t m_outset;
};

uint32_t AlphaAt(const ZtImageBitmap* bitmap, uint32_t x, uint32_t y)
{
    // The alpha is the top byte of the 32-bit pixel, so the shift gives 0 for untouched and 255
    // for opaque.
    return ZtImageBitmapGetPixel(bitmap, x, y) >> 24;
}

class ObjectSnapshot : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    void SetUp() override
    {
        // Nothing in the fixture deletes the card. After it is appended to the stack, m_card
        // serves as a plain pointer for the tests.
        m_stack.AppendCard(m_card = new ZtCard);
        m_card->SetRect({0, 0, 200, 100});
    }
    // One test points the global at m_stack, which dies with the fixture. Clearing it here keeps a
    // dangling pointer from reaching the next test.
    void TearDown() override { g_defaultStack = nullptr; }

    ZtStack m_stack;
    ZtCard* m_card = nullptr;
};

TEST_F(ObjectSnapshot, TheRegionIsScaledOrDrawnAtTheRequestedSize)
{
    struct Case
    {
        const char* what;
        int32_t outset;
        bool has_area;
        ZtRectangle area;
        bool has_size;
        ZtObjectSize size;
        float scale;
        uint32_t width, height;
        // A pixel inside the painted quarter, and one outside it.
        uint32_t in_x, in_y, out_x, out_y;
    };
    // The expected sizes come from the 40 by 20 control at 10,10. At scale 2 the red ends at
    // 40,20, so 38,18 is just inside and 42,22 just outside. An outset of 3 adds 3 on all sides,
    // giving 46 by 26 with the red starting at 3,3. The area 20,0,100,100 is in card coordinates
    // and cuts the control to x 20 to 50, leaving 30 by 20. A requested size of 20 by 10 is still
    // multiplied by the scale, so scale 2 gives 40 by 20.
    const Case cases[] = {
        {"plain", 0, false, {}, false, {}, 1, 40, 20, 1, 1, 30, 15},
        {"scale 2", 0, false, {}, false, {}, 2, 80, 40, 38, 18, 42, 22},
        {"fractional scale", 0, false, {}, false, {}, 1.5f, 60, 30, 1, 1, 45, 25},
        {"outset", 3, false, {}, false, {}, 1, 46, 26, 4, 4, 1, 1},
        {"area", 0, true, {20, 0, 100, 100}, false, {}, 1, 30, 20, 1, 1, 1, 15},
        {"size", 0, false, {}, true, {20, 10}, 1, 20, 10, 9, 4, 11, 6},
        {"size and scale", 0, false, {}, true, {20, 10}, 2, 40, 20, 18, 8, 22, 12},
    };
    for (const Case& c : cases) {
        // A new control for each row, so the flags noted while drawing start out false and cannot
        // be left over from the row before.
        Painted control({10, 10, 40, 20}, c.outset);
        control.SetOwner(m_card);
        ZtImageBitmap* bitmap =
            control.Snapshot(c.has_area ? &c.area : nullptr, c.has_size ? &c.size : nullptr, c.scale, false);
        ASSERT_NE(bitmap, nullptr) << c.what;
        EXPECT_EQ(bitmap->width, c.width) << c.what;
        EXPECT_EQ(bitmap->height, c.height) << c.what;
        EXPECT_EQ(AlphaAt(bitmap, c.in_x, c.in_y), 255u) << c.what;
        EXPECT_EQ(AlphaAt(bitmap, c.out_x, c.out_y), 0u) << c.what;
        EXPECT_TRUE(control.open_when_drawn) << c.what;
        EXPECT_TRUE(control.drawn_isolated) << c.what;
        // Together with open_when_drawn above, this shows that the snapshot opened the control for
        // the draw and balanced that with a close.
        EXPECT_EQ(control.GetOpenCount(), 0u) << c.what << ": the closed control is closed again";
        EXPECT_EQ(m_card->GetOpenCount(), 0u) << c.what;
        ZtImageBitmapDestroy(bitmap);
    }
}

TEST_F(ObjectSnapshot, WithEffectsTheControlDrawsThroughItsBitmapEffects)
{
    // A hard blue shadow of the painted quarter, down and to the right.
    ZtBitmapEffects shadow{};
    shadow.mask = 1u << kZtBitmapEffectKindDropShadow;
    ZtBitmapEffectInitDefaults(shadow.effects[0], kZtBitmapEffectKindDropShadow);
    // With size 0 the shadow has a hard edge, so its pixels can be compared with an exact colour
    // instead of a blend.
    ZtBitmapEffectSetSize(shadow.effects[0], 0);
    shadow.effects[0].color = 0xFF0000FF;
    ZtBitmapEffectsRef effects = nullptr;
    ASSERT_TRUE(ZtBitmapEffectsAssign(effects, &shadow));
    Painted control({10, 10, 40, 20});
    control.SetOwner(m_card);
    control.SetBitmapEffects(effects);
    // The effects can move the origin as well as the size. The pixel checks below therefore
    // subtract the region's x and y to turn card coordinates into bitmap coordinates.
    ZtRectangle grown = ZtBitmapEffectsComputeBounds(effects, control.GetRect());
    ASSERT_GT(grown.width, 40);
    // Beside the painted quarter's lower right corner, where only the shadow falls.
    const int32_t kX = 31, kY = 22;
    for (bool with_effects : {false, true}) {
        ZtImageBitmap* bitmap = control.Snapshot(nullptr, nullptr, 1, with_effects);
        ASSERT_NE(bitmap, nullptr);
        ZtRectangle region = with_effects ? grown : control.GetRect();
        EXPECT_EQ(bitmap->width, region.width);
        // One point inside the red corner at 10,10. Without effects the region starts there as
        // well, so this reads bitmap pixel 1,1.
        EXPECT_EQ(ZtImageBitmapGetPixel(bitmap, 11 - region.x, 11 - region.y), 0xFFFF0000u);
        uint32_t shadow = ZtImageBitmapGetPixel(bitmap, kX - region.x, kY - region.y);
        EXPECT_EQ(shadow, with_effects ? 0xFF0000FFu : 0u) << with_effects;
        ZtImageBitmapDestroy(bitmap);
    }
    control.SetOwner(nullptr);
}

// A player that notes the kinds of drawing context it was asked to buffer its frame for.
class BufferingPlayer : public ZtPlayer
{
public:
    void SyncBuffering(ZtDrawingContext* context) override
    {
        // A null context is stored as ~0u, so such a call still shows up in the list instead of
        // crashing the test.
        contexts.push_back(context != nullptr ? context->GetType() : ~0u);
    }
    std::vector<uint32_t> contexts;
};

TEST_F(ObjectSnapshot, OpenPlayersDrawTheirFramesIntoTheSnapshot)
{
    BufferingPlayer open_player, closed_player;
    // Both players are on the list but just one is opened, so a snapshot that ignored the open
    // state would leave an entry in closed_player.
    open_player.AddToPlayerList();
    closed_player.AddToPlayerList();
    open_player.Open();
    Painted control({10, 10, 40, 20});
    control.SetOwner(m_card);
    ZtImageBitmap* bitmap = control.Snapshot(nullptr, nullptr, 1, false);
    ASSERT_NE(bitmap, nullptr);
    ZtImageBitmapDestroy(bitmap);
    // Comparing the whole vector also checks the number of calls: exactly one, with an offscreen
    // context.
    EXPECT_EQ(open_player.contexts, std::vector<uint32_t>{kZtDrawingContextTypeOffscreen});
    EXPECT_TRUE(closed_player.contexts.empty());
    open_player.Close();
    control.SetOwner(nullptr);
}

TEST_F(ObjectSnapshot, AnOwnerlessObjectBorrowsTheDefaultCardForTheMoment)
{
    // The control below gets no owner, so the card it is drawn on has to be found through this
    // global. The stack's single card is m_card.
    g_defaultStack = &m_stack;
    Painted control({0, 0, 10, 10});
    ZtImageBitmap* bitmap = control.Snapshot(nullptr, nullptr, 1, false);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(control.owner_when_drawn, m_card);
    // The borrowed owner is gone again after the call, while owner_when_drawn still shows the
    // card.
    EXPECT_EQ(control.GetOwner(), nullptr);
    ZtImageBitmapDestroy(bitmap);
}

TEST_F(ObjectSnapshot, ACardIsItsRectangleAndAStackOrAnEmptyRegionHasNone)
{
    ZtImageBitmap* bitmap = m_card->Snapshot(nullptr, nullptr, 1, false);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 200u);
    EXPECT_EQ(bitmap->height, 100u);
    // 199,99 is the last pixel of the 200 by 100 bitmap, so the background must reach the far
    // corner.
    EXPECT_EQ(AlphaAt(bitmap, 199, 99), 255u) << "the card's background fills it";
    ZtImageBitmapDestroy(bitmap);

    EXPECT_EQ(m_stack.Snapshot(nullptr, nullptr, 1, false), nullptr);
    Painted control({10, 10, 40, 20});
    control.SetOwner(m_card);
    // The control ends at 50,30 and this area starts at 100,100, so they share no points and there
    // is nothing to draw.
    const ZtRectangle away = {100, 100, 10, 10};
    EXPECT_EQ(control.Snapshot(&away, nullptr, 1, false), nullptr);
    // A scale of 0 leaves no pixels in either direction, which counts as an empty region too.
    EXPECT_EQ(control.Snapshot(nullptr, nullptr, 0, false), nullptr);
}

TEST_F(ObjectSnapshot, ASnapshotFailsCleanlyWhenMemoryRunsOut)
{
    Painted control({10, 10, 40, 20});
    control.SetOwner(m_card);
    // The callback returns false when the snapshot came back null and true when it produced a
    // bitmap, which is how the helper learns the outcome of a run.
    ZtTestFailEachAllocation([&] {
        ZtImageBitmap* bitmap = control.Snapshot(nullptr, nullptr, 2, false);
        // Checked before the null test, so the control has to be closed again on the failing paths
        // as well as on the successful one.
        EXPECT_EQ(control.GetOpenCount(), 0u);
        if (bitmap == nullptr) return false;
        ZtImageBitmapDestroy(bitmap);
        return true;
    });
}

} // namespace
