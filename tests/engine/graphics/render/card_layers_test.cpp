// A card's layers in the tile cache: the frames of a card with controls give the pixels of direct
// drawing, through changes, moves, relayering, removal and hiding; unchanged frames draw nothing;
// the layer mode each control is given.

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/graphics/render/region.h"
#include "engine/graphics/render/tile_cache.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/stack_window_double.h"

namespace {

// A control that fills its rectangle with one colour, with its ink and blend level unless it draws
// as a sprite (the compositor applies them then), counting its drawings.
class PaintControl : public ZtControl
{
public:
    // Each control starts with its rectangle set and its visible flag on, so a step that hides or
    // shows it begins from a known state.
    PaintControl(uint32_t color, ZtRectangle rect) : color(color)
    {
        SetRect(rect);
        ChangeFlags(kZtObjectFlagVisible, true);
    }
    uint32_t GetType() const override { return kZtChunkTypeGraphic; }
    const char* GetTypeName() const override { return "graphic"; }
    void Draw(ZtDrawingContext* context, ZtRectangle, bool isolated, bool sprite) override
    {
        draws++;
        // Isolated and sprite drawing both skip the layer. Applying the ink and blend level here
        // as well would apply them twice for a sprite.
        bool layered = !isolated && !sprite;
        if (layered) {
            // The blend level is a percentage and is scaled to 0 ... 255 with the fraction
            // dropped: 50 gives 127, 60 gives 153, 100 gives 255.
            context->SetOpacity(uint8_t(uint32_t(GetBlendLevel()) * 255 / 100));
            context->SetFunction(ZtInk(GetInk()));
            context->Begin(false);
        }
        // Each 8-bit channel is repeated in both bytes of the 16-bit one, so 0x80 becomes 0x8080
        // and 0xFF becomes the full 0xFFFF.
        ZtColor fill{uint16_t(((color >> 16) & 0xFF) * 0x101), uint16_t(((color >> 8) & 0xFF) * 0x101),
                     uint16_t((color & 0xFF) * 0x101)};
        context->SetForeground(&fill);
        // The whole rectangle is filled on each call, whichever part was asked for. What falls
        // outside that part is left to the context to cut off.
        context->FillRect(GetRect(), false);
        if (layered) context->End();
    }
    uint32_t color;
    // Counts each call of Draw, through the cache or direct, so a comparison of counts must not
    // have a Direct() between its two readings.
    int draws = 0;
};

// The expected areas and bounds of the growing stack are worked out for 100 × 70, so they have to
// change with these.
constexpr uint32_t kWidth = 100, kHeight = 70;

// Every test gets its own stack with one open card. The members are public because the step
// lambdas reach them through a plain CardLayersTest reference.
class CardLayersTest : public ::testing::Test
{
public:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }
    void SetUp() override
    {
        // The names are made before the stack and released after it is deleted, so the stack and
        // its controls live wholly within their lifetime.
        ASSERT_TRUE(ZtEngineCreateNames());
        // A global count, zeroed here and again in TearDown so that nothing left pending by one
        // test carries over into the next.
        g_pendingActions = 0;
        m_stack = new ZtTestWindowStack(kWidth, kHeight);
        m_stack->ApplyRequestedRect(ZtRectangle{0, 0, kWidth, kHeight});
        m_card = m_stack->GetCard();
        ASSERT_NE(m_card, nullptr);
        m_card->Open();
    }
    void TearDown() override
    {
        m_card->Close();
        // Only controls that a test took off the card and listed in m_removed are deleted here.
        // Those still on a card must not be listed, since they stay with the stack.
        for (ZtControl* control : m_removed)
            delete control;
        m_stack->FinalizeView();
        delete m_stack;
        g_pendingActions = 0;
        ZtEngineReleaseNames();
    }

    PaintControl* Place(uint32_t color, ZtRectangle rect)
    {
        auto* control = new PaintControl(color, rect);
        control->StoreId(m_stack->NewId());
        EXPECT_TRUE(m_card->InsertChild(control, nullptr));
        // The card is already open, so insertion may have opened the control. Opening only at a
        // count of 0 keeps it from being opened twice.
        if (control->GetOpenCount() == 0) control->Open();
        m_controls.push_back(control);
        return control;
    }

    // A frame through the tile cache, composited onto the window's surface.
    std::vector<uint32_t> Cached()
    {
        // The background is brought up to date before the frame is composited, so a change to the
        // stack since the last frame is taken into account.
        m_stack->UpdateTileCacheBackground();
        EXPECT_TRUE(ZtTileCacheIsValid(m_stack->GetTileCache()));
        // The same filler as in Direct(), so pixels that neither path paints compare equal. It
        // also wipes the previous frame, which could otherwise hide a layer that was not
        // composited.
        m_stack->m_surface.Clear(0x12345678);
        Repaint(m_stack->m_surface);
        return m_stack->m_surface.Pixels();
    }
    // The same stack drawn directly.
    std::vector<uint32_t> Direct()
    {
        // A surface of its own, so that direct drawing leaves the window's surface and the frame
        // on it alone.
        ZtTestStackSurface surface(kWidth, kHeight);
        surface.Clear(0x12345678);
        ZtGContextRef context = nullptr;
        EXPECT_TRUE(surface.LockGraphics(ZtGIntegerRectangle{0, 0, kWidth, kHeight}, context));
        m_stack->RenderViewRect(context, ZtRectangle{0, 0, kWidth, kHeight});
        surface.UnlockGraphics(context);
        return surface.Pixels();
    }
    // The region covers the whole window, so every frame is composited in full. Returning void
    // lets ASSERT_TRUE be used here, which is not possible in Cached() with its return value.
    void Repaint(ZtTestStackSurface& surface)
    {
        ZtRegionRef region = nullptr;
        ASSERT_TRUE(ZtRegionCreate(region));
        ZtRegionSetRect(region, ZtRectangle{0, 0, kWidth, kHeight});
        m_stack->RenderToSurface(&surface, region);
        ZtRegionDestroy(region);
    }
    int Draws() const
    {
        int draws = 0;
        for (const PaintControl* control : m_controls)
            draws += control->draws;
        return draws;
    }

    ZtTestWindowStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    ZtCard* m_other = nullptr;
    // In the order of Place(), so steps find low, middle and high at 0, 1 and 2. A control taken
    // off the card stays listed and is still read by Draws(), so it must live until TearDown.
    std::vector<PaintControl*> m_controls;
    std::vector<ZtControl*> m_removed;
};

// Channels may differ by one where the compositor's blend rounds apart from the context's.
void ExpectSamePixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const std::string& step)
{
    // The loop indexes both pictures by the size of the first, so differing sizes have to stop the
    // comparison here.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            int ca = int((a[i] >> shift) & 0xFF), cb = int((b[i] >> shift) & 0xFF);
            // The first differing pixel ends this comparison, but not the test: later steps still
            // run. The index is turned back into a position, so 205 is reported as 5,2.
            ASSERT_LE(std::abs(ca - cb), 1) << step << ": pixel " << i % kWidth << "," << i / kWidth << " "
                                            << std::hex << a[i] << " against " << b[i];
        }
}

TEST_F(CardLayersTest, FramesThroughTheCacheMatchDirectDrawingThroughEveryChange)
{
    // Middle overlaps low over x 30 ... 50 and high over x 55 ... 70, so a wrong stacking order or
    // blend shows up in the pixels.
    PaintControl* low = Place(0xFF0000, ZtRectangle{10, 10, 40, 30});
    PaintControl* middle = Place(0x00FF00, ZtRectangle{30, 20, 40, 30});
    PaintControl* high = Place(0x0000FF, ZtRectangle{55, 5, 30, 50});
    // A translucent sprite of its own, and a scenery control at half strength.
    high->LoadLayerMode(kZtLayerModeDynamic);
    ZtExecContext context;
    high->SetBlendLevel(context, 60);
    middle->SetBlendLevel(context, 50);
    m_stack->SetAcceleratedRendering(true);
    // Without a tile cache the frames would not go through it, and the comparison with direct
    // drawing would prove nothing about it.
    ASSERT_TRUE(m_stack->HasTileCache());
    // Another card with as many layers of other colours, so that its layer numbers are this card's.
    m_other = new ZtCard;
    m_other->SetRect(ZtRectangle{0, 0, kWidth, kHeight});
    m_other->StoreId(m_stack->NewId());
    m_stack->AppendCard(m_other);
    for (uint32_t color : {0x00FFFFu, 0xFF00FFu}) {
        auto* elsewhere = new PaintControl(color, ZtRectangle{0, 0, kWidth, kHeight});
        // These controls do not go through Place(), so they are missing from m_controls and their
        // drawings are not counted by Draws().
        elsewhere->StoreId(m_stack->NewId());
        ASSERT_TRUE(m_other->InsertChild(elsewhere, nullptr));
    }

    // The steps run in this order on the same controls and each starts from what the last one
    // left: "deselected" needs the selection made by "moved while selected", for example.
    const struct
    {
        const char* step;
        std::function<void(CardLayersTest&)> change;
    } kSteps[] = {
        {"first frame", [](CardLayersTest&) {}},
        {"colour changed",
         [](CardLayersTest& t) {
             // Storing the colour tells the layer nothing. Without the redraw after it the cache
             // could go on showing tiles in the old colour, while direct drawing shows the new
             // one.
             t.m_controls[1]->color = 0xFFFF00;
             t.m_controls[1]->LayerRedrawAll();
         }},
        {"moved",
         [](CardLayersTest& t) {
             t.m_controls[0]->LayerSetRect(ZtRectangle{5, 30, 40, 30}, false);
         }},
        {"resized sprite",
         [](CardLayersTest& t) {
             t.m_controls[2]->LayerSetRect(ZtRectangle{50, 0, 40, 60}, false);
         }},
        {"relayered", [](CardLayersTest& t) { t.m_card->RelayerChild(t.m_controls[0], nullptr); }},
        {"another card", [](CardLayersTest& t) { t.m_stack->SetCard(t.m_other); }},
        {"back again", [](CardLayersTest& t) { t.m_stack->SetCard(t.m_card); }},
        {"hidden",
         [](CardLayersTest& t) {
             // Changing the flag alone asks for no redraw, so the step does that itself.
             // SetVisible in the next steps is expected to see to it on its own.
             t.m_controls[1]->ChangeFlags(kZtObjectFlagVisible, false);
             t.m_controls[1]->LayerRedrawAll();
         }},
        {"shown through the property",
         [](CardLayersTest& t) {
             ZtExecContext context;
             t.m_controls[1]->SetVisible(context, 0, true);
         }},
        {"hidden through the property",
         [](CardLayersTest& t) {
             ZtExecContext context;
             t.m_controls[0]->SetVisible(context, 0, false);
         }},
        {"rectangle changed by a setter",
         [](CardLayersTest& t) {
             // The old rectangle has to be read before the setter overwrites it. The qualified
             // call runs the base setter only, so the layer learns of the change from
             // LayerNotifyRectChanged.
             ZtRectangle old = t.m_controls[2]->GetRect();
             t.m_controls[2]->ZtObject::SetRect(ZtRectangle{45, 15, 30, 40});
             t.m_controls[2]->LayerNotifyRectChanged(old);
         }},
        {"rectangle changed back by a setter",
         [](CardLayersTest& t) {
             ZtRectangle old = t.m_controls[2]->GetRect();
             t.m_controls[2]->ZtObject::SetRect(ZtRectangle{50, 0, 40, 60});
             t.m_controls[2]->LayerNotifyRectChanged(old);
         }},
        {"one rectangle redrawn",
         [](CardLayersTest& t) {
             t.m_controls[1]->color = 0x808080;
             t.m_controls[1]->LayerRedrawRect(t.m_controls[1]->GetRect());
         }},
        {"moved while selected",
         [](CardLayersTest& t) {
             t.m_controls[1]->Select();
             t.m_controls[1]->LayerSetRect(ZtRectangle{25, 25, 40, 30}, false);
         }},
        {"deselected", [](CardLayersTest& t) { t.m_controls[1]->Deselect(); }},
        {"removed",
         [](CardLayersTest& t) {
             // Removal leaves the control alive and without an owner, so it is handed to m_removed
             // for TearDown to delete.
             t.m_card->RemoveChild(t.m_controls[0]);
             t.m_removed.push_back(t.m_controls[0]);
         }},
    };
    for (const auto& step : kSteps) {
        step.change(*this);
        // All steps share one cache, so a tile kept wrongly from an earlier step appears as a
        // difference here.
        ExpectSamePixels(Cached(), Direct(), step.step);
    }
    (void)low;

    // A frame without a change draws nothing; a sprite that only moves keeps its tiles.
    Cached();
    int draws = Draws();
    Cached();
    EXPECT_EQ(Draws(), draws);
    int high_draws = high->draws;
    // The sprite was left at 50,0 with size 40 × 60. Only its position changes here, so its tiles
    // still fit.
    high->LayerSetRect(ZtRectangle{40, 10, 40, 60}, false);
    std::vector<uint32_t> moved = Cached();
    // This has to come before the Direct() below, which draws the control again and raises its
    // count.
    EXPECT_EQ(high->draws, high_draws);
    ExpectSamePixels(moved, Direct(), "moved sprite");
}

// A control's redraw names its area in the stack; the window repaints that area through the view,
// here twice the stack's size.
TEST_F(CardLayersTest, RedrawsOfAScaledStackRepaintTheControlsAreaInTheView)
{
    const struct
    {
        const char* step;
        std::function<void(PaintControl&)> change;
        // In view coordinates, twice the stack's. A margin of 3 around {10, 6, 20, 10} is {7, 3,
        // 26, 16} in the stack and so {14, 6, 52, 32} here.
        ZtRectangle repainted;
    } kSteps[] = {
        {"redrawn", [](PaintControl& c) { c.LayerRedrawAll(); }, {20, 12, 40, 20}},
        {"moved",
         [](PaintControl& c) {
             ZtRectangle old_area = c.GetEffectiveRect();
             c.SetRect(ZtRectangle{40, 20, 20, 10});
             // The old area and the new one are both repainted: {10, 6, 20, 10} and {40, 20, 20,
             // 10} span {10, 6, 50, 24}, which doubles to {20, 12, 100, 48}.
             c.LayerRedrawOldRect(old_area);
         },
         {20, 12, 100, 48}},
        {"hidden",
         [](PaintControl& c) {
             ZtExecContext context;
             c.SetVisible(context, 0, false);
         },
         {20, 12, 40, 20}},
        {"shown",
         [](PaintControl& c) {
             ZtExecContext context;
             // The flag is cleared directly first, so that SetVisible has a change to make.
             c.ChangeFlags(kZtObjectFlagVisible, false);
             c.SetVisible(context, 0, true);
         },
         {20, 12, 40, 20}},
        {"resized by a setter",
         [](PaintControl& c) {
             ZtRectangle old = c.GetRect();
             c.ZtObject::SetRect(ZtRectangle{10, 6, 30, 20});
             c.LayerNotifyRectChanged(old);
         },
         {20, 12, 60, 40}},
        {"one rectangle",
         [](PaintControl& c) {
             c.LayerRedrawRect(ZtRectangle{12, 8, 4, 4});
         },
         {24, 16, 8, 8}},
        {"content redrawn", [](PaintControl& c) { c.LayerRedrawContent(); }, {20, 12, 40, 20}},
        {"moved by its layer",
         [](PaintControl& c) {
             c.LayerSetRect(ZtRectangle{40, 20, 20, 10}, false);
         },
         {20, 12, 100, 48}},
        // The handles reach half their size outside the rectangle and move with it.
        {"moved while selected",
         [](PaintControl& c) {
             c.Select();
             // Whatever selecting asked to have repainted is dropped, so that only the move is
             // measured. The expected bounds reach 4 stack units beyond the two rectangles on each
             // side.
             ZtRegionSetEmpty(c.GetStack()->GetPendingRegion());
             c.LayerSetRect(ZtRectangle{40, 20, 20, 10}, false);
         },
         {12, 4, 116, 64}},
        {"grown by a margin", [](PaintControl& c) { c.LayerRedrawOutset(3); }, {14, 6, 52, 32}},
        {"taken off the card",
         [](PaintControl& c) { static_cast<ZtCard*>(c.GetOwner())->RemoveObjectRef(&c, true); },
         {20, 12, 40, 20}},
        {"relayered",
         [](PaintControl& c) {
             auto* card = static_cast<ZtCard*>(c.GetOwner());
             card->RelayerChild(&c, card->GetObjectRefs()->GetObject());
         },
         {20, 12, 40, 20}},
    };
    m_stack->SetStackScaleFactor(2);
    for (const auto& t_step : kSteps) {
        PaintControl* control = Place(0xFF0000, ZtRectangle{10, 6, 20, 10});
        // Each step gets a fresh control, and placing it may itself ask for a repaint. Emptying
        // the region afterwards leaves only what the step's change adds.
        ZtRegionSetEmpty(m_stack->GetPendingRegion());
        t_step.change(*control);
        ZtRectangle t_bounds = ZtRegionGetBounds(m_stack->GetPendingRegion());
        EXPECT_EQ(t_bounds.x, t_step.repainted.x) << t_step.step;
        EXPECT_EQ(t_bounds.y, t_step.repainted.y) << t_step.step;
        EXPECT_EQ(t_bounds.width, t_step.repainted.width) << t_step.step;
        EXPECT_EQ(t_bounds.height, t_step.repainted.height) << t_step.step;
    }
}

// Adds the area of one rectangle to the uint32_t behind the context. The total is the covered area
// only as long as the region's rectangles do not overlap.
bool AddArea(void* context, const ZtRectangle& rect)
{
    *static_cast<uint32_t*>(context) += uint32_t(rect.width) * rect.height;
    return true;
}

// A stack that grows redraws the strips it gained, or everything when its card's border moves.
TEST_F(CardLayersTest, AGrowingStackRedrawsTheAreaItGained)
{
    const struct
    {
        ZtRectangle old_rect;
        bool border;
        // Needed beside the bounds, which cannot tell two strips from a full redraw: the first
        // case and the border case both span 100 × 70, but cover 4600 and 7000 pixels.
        uint32_t area;
        ZtRectangle bounds;
    } kCases[] = {
        {{0, 0, 60, 40}, false, 40 * 70 + 60 * 30, {0, 0, 100, 70}},
        {{0, 0, 60, 70}, false, 40 * 70, {60, 0, 40, 70}},
        {{0, 0, 100, 40}, false, 100 * 30, {0, 40, 100, 30}},
        {{0, 0, 100, 70}, false, 0, {0, 0, 0, 0}},
        {{0, 0, 60, 40}, true, 100 * 70, {0, 0, 100, 70}},
    };
    for (const auto& c : kCases) {
        // The base setter puts the old size in place without going through the stack's own
        // handling of a resize.
        m_stack->ZtObject::SetRect(c.old_rect);
        m_card->ChangeFlags(kZtCardFlagShowBorder, c.border);
        m_stack->RefreshView();
        // Setting up the case may already have asked for redraws, so the region is emptied last,
        // just before the call under test.
        ZtRegionSetEmpty(m_stack->GetPendingRegion());
        m_stack->RedrawGrownArea(kWidth, kHeight);
        uint32_t area = 0;
        ZtRegionForEachRect(m_stack->GetPendingRegion(), AddArea, &area);
        ZtRectangle bounds = ZtRegionGetBounds(m_stack->GetPendingRegion());
        EXPECT_EQ(area, c.area) << c.old_rect.width << "x" << c.old_rect.height << " " << c.border;
        EXPECT_EQ(bounds.x, c.bounds.x);
        EXPECT_EQ(bounds.y, c.bounds.y);
        EXPECT_EQ(bounds.width, c.bounds.width);
        EXPECT_EQ(bounds.height, c.bounds.height);
    }
    m_card->ChangeFlags(kZtCardFlagShowBorder, false);
}

TEST_F(CardLayersTest, LayerModesFollowTheRequestedModeTheInkAndTheKind)
{
    const struct
    {
        bool group;
        uint8_t requested;
        uint8_t ink;
        uint8_t effective;
        // In these cases the sprite flag goes with the dynamic and scrolling results, and is
        // absent for static and container.
        bool sprite;
    } kCases[] = {
        {false, kZtLayerModeStatic, kZtInkSrcCopy, kZtLayerModeStatic, false},
        {false, kZtLayerModeStatic, kZtInkBlendSrcOver, kZtLayerModeStatic, false},
        {false, kZtLayerModeStatic, 4, kZtLayerModeDynamic, true},
        {false, kZtLayerModeDynamic, kZtInkSrcCopy, kZtLayerModeDynamic, true},
        {false, kZtLayerModeScrolling, kZtInkSrcCopy, kZtLayerModeDynamic, true},
        {false, kZtLayerModeContainer, kZtInkSrcCopy, kZtLayerModeStatic, false},
        // A group that is not filled may be kept: it scrolls and contains as asked.
        {true, kZtLayerModeScrolling, kZtInkSrcCopy, kZtLayerModeScrolling, true},
        {true, kZtLayerModeContainer, kZtInkSrcCopy, kZtLayerModeContainer, false},
    };
    for (const auto& c : kCases) {
        // Both kinds are made for each case and one is picked by reference. Neither is put on a
        // card, so the mode comes from the control's own state.
        PaintControl paint(0, ZtRectangle{0, 0, 10, 10});
        ZtGroup group;
        ZtControl& control = c.group ? static_cast<ZtControl&>(group) : paint;
        // The ink and the requested mode must be in place before ComputeLayerMode, whose result
        // depends on both: a static request with ink 4 becomes dynamic.
        control.StoreInk(c.ink);
        control.LoadLayerMode(c.requested);
        EXPECT_EQ(control.ComputeLayerMode(true), c.effective) << int(c.requested) << " ink " << int(c.ink);
        EXPECT_EQ((control.GetLayerFlags() & kZtLayerFlagSprite) != 0, c.sprite) << int(c.requested);
        // Computing with true leaves the layer clean here, whereas the selected group below,
        // computed with false, is still dirty afterwards.
        EXPECT_FALSE(control.IsLayerDirty());
    }
    // A selected group is never kept: scrolling makes it a plain sprite.
    ZtGroup group;
    group.SetState(kZtControlStateSelected, true);
    group.LoadLayerMode(kZtLayerModeScrolling);
    EXPECT_EQ(group.ComputeLayerMode(false), kZtLayerModeDynamic);
    EXPECT_TRUE(group.IsLayerDirty());
}

} // namespace
