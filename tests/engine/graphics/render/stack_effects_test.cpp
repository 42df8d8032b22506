// Playing queued visual effects on a stack with a window in memory, and the window geometry of the
// view: syncing after moves and resizes, moves deferred under a screen lock, pending updates.

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/graphics/render/region.h"
#include "engine/graphics/render/visual_effects.h"
#include "engine/objects/redraw.h"
#include "tests/support/stack_window_double.h"

namespace {

// Swaps two globals, the screen and the effect rate, for the length of a test, and holds the
// effect queue. A test fills the queue with Queue, and Play hands it to the stack, which must
// leave it empty. The stack and the area played are both 40 × 30, so an effect covers the whole
// window.
class StackEffectsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }
    void SetUp() override
    {
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_rate = g_effectRate;
        g_effectRate = 40; // "fast" lasts 10 ms
        m_stack.ApplyRequestedRect(ZtRectangle{0, 0, 40, 30});
        ZtGContextRef t_context = nullptr;
        ASSERT_TRUE(ZtGContextCreate(40, 30, false, t_context));
        ZtGImageRef t_before = nullptr;
        ZtGContextCopyImage(t_context, t_before);
        ZtGContextRelease(t_context);
        m_stack.SetEffectBeforeImage(t_before);
        m_before = t_before; // the fixture's own reference
    }
    void TearDown() override
    {
        ZtVisualEffect* t_queue = m_queue;
        bool t_aborted;
        // A queue is left here when a test stops between Queue and Play, for example at a failed
        // assertion. Without a window the stack drops queued effects undrawn, as
        // WithoutAWindowTheQueueIsDropped checks, so playing it once more empties it.
        if (t_queue != nullptr) {
            m_stack.SetWindow(nullptr);
            m_stack.PlayVisualEffect(m_queue, ZtRectangle{0, 0, 40, 30}, t_aborted);
        }
        ZtGImageRelease(m_before);
        g_screen = m_saved_screen;
        g_effectRate = m_saved_rate;
        // The abort tests raise an interrupt and this flag is global, so it is cleared to keep it
        // from ending the next test's effects.
        g_interruptPending = false;
    }

    void Queue(uint32_t kind, uint32_t direction = 0, const char* sound = nullptr)
    {
        ZtVisualEffect* t_effect = nullptr;
        ASSERT_TRUE(ZtVisualEffectCreate(t_effect));
        t_effect->kind = kind;
        t_effect->direction = direction;
        t_effect->speed = kZtVisualEffectSpeedFast;
        t_effect->image = kZtVisualEffectImageCard;
        if (sound != nullptr) {
            ASSERT_TRUE(ZtStringCreateWithCString(sound, t_effect->sound));
        }
        // Walks the links rather than the effects, so an empty queue needs no case of its own:
        // t_tail then points at m_queue itself. The new effect goes last, which keeps the order of
        // the calls.
        ZtVisualEffect** t_tail = &m_queue;
        while (*t_tail != nullptr)
            t_tail = &(*t_tail)->next;
        *t_tail = t_effect;
    }

    bool Play()
    {
        bool t_aborted = false;
        m_stack.PlayVisualEffect(m_queue, ZtRectangle{0, 0, 40, 30}, t_aborted);
        // The stack takes the queue by reference and must clear it whether or not the playback was
        // aborted. The lock check catches a playback that locks the screen and leaves without
        // unlocking it.
        EXPECT_EQ(m_queue, nullptr);
        EXPECT_FALSE(ZtRedrawIsScreenLocked());
        return t_aborted;
    }

    ZtTestWindowScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    uint32_t m_saved_rate = 0;
    // Declared after m_screen, so it is destroyed first, while that screen still exists.
    ZtTestWindowStack m_stack{40, 30};
    ZtVisualEffect* m_queue = nullptr;
    ZtGImageRef m_before = nullptr;
};

TEST_F(StackEffectsTest, EffectsAnimateAndKeepTheEndImage)
{
    Queue(kZtVisualEffectKindWipe, kZtVisualEffectDirectionRight);
    EXPECT_FALSE(Play());
    // The start frame, then frames from t = 0 to t = d.
    EXPECT_GE(m_stack.m_repaints, 3u);
    ZtGImageRef t_end = m_stack.GetEffectBeforeImage();
    ASSERT_NE(t_end, nullptr);
    // The image the effect ended on has replaced the old before image. The fixture still holds
    // m_before, so the new image cannot have been given the same address and the comparison means
    // something.
    EXPECT_NE(t_end, m_before);
    // The last frame shows the card everywhere.
    EXPECT_EQ(m_stack.m_surface.Pixel(1, 1), 0xFF3060C0u);
    EXPECT_EQ(m_stack.m_surface.Pixel(39, 29), 0xFF3060C0u);
    EXPECT_FALSE(m_stack.IsPlayingEffect());
}

TEST_F(StackEffectsTest, PlainDrawsNoFrameUnlessTheBlendLevelChanges)
{
    Queue(kZtVisualEffectKindPlain);
    EXPECT_FALSE(Play());
    EXPECT_EQ(m_stack.m_repaints, 1u); // the start image only
    EXPECT_TRUE(m_stack.m_opacities.empty());
    // Unlike the wipe above, a plain effect leaves no before image, so the second half of the test
    // has to set one again.
    EXPECT_EQ(m_stack.GetEffectBeforeImage(), nullptr);

    m_stack.m_repaints = 0;
    m_stack.SetEffectBeforeImage(m_before);
    m_stack.SetBlendLevel(50);
    Queue(kZtVisualEffectKindPlain);
    EXPECT_FALSE(Play());
    ASSERT_GE(m_stack.m_opacities.size(), 2u);
    EXPECT_EQ(m_stack.m_opacities.front(), 255);
    EXPECT_EQ(m_stack.m_opacities.back(), 127); // trunc(255 × 50 / 100)
    EXPECT_EQ(m_stack.GetWindowBlendLevel(), 50u);
}

TEST_F(StackEffectsTest, SoundWaitsAndAnAbortEndsAtOnce)
{
    Queue(kZtVisualEffectKindDissolve, 0, "chime");
    EXPECT_FALSE(Play());
    ASSERT_EQ(m_stack.m_sounds, std::vector<std::string>{"chime"});
    ASSERT_FALSE(m_screen.m_waits.empty());
    // A g_syncRate of 20, for example, would make this first wait 0.02.
    EXPECT_DOUBLE_EQ(m_screen.m_waits.front(), g_syncRate / 1000.0);

    // Interrupting the sound wait ends the playback before any frame.
    m_stack.SetEffectBeforeImage(m_before);
    m_screen.m_waits.clear();
    m_screen.m_interrupt_at = 1;
    m_stack.m_repaints = 0;
    Queue(kZtVisualEffectKindDissolve, 0, "chime");
    // The second effect shows that the abort covers the rest of the queue: if the wipe were still
    // played, its own start image would raise the repaint count above 1.
    Queue(kZtVisualEffectKindWipe);
    EXPECT_TRUE(Play());
    EXPECT_EQ(m_stack.m_repaints, 1u);
    EXPECT_EQ(m_stack.GetEffectBeforeImage(), m_before);
}

TEST_F(StackEffectsTest, AnAbortAmongThreeShowsEachLastFrame)
{
    m_screen.m_interrupt_at = 1;
    // At the fixture's ratio, where 40 gives 10 ms, 20000 gives about 5 seconds an effect. An
    // effect that ran on would draw many frames between its first and last and break the exact
    // count of 3 × 3 below.
    g_effectRate = 20000; // long enough that only the abort ends them
    Queue(kZtVisualEffectKindWipe, kZtVisualEffectDirectionLeft);
    Queue(kZtVisualEffectKindIris, kZtVisualEffectDirectionOpen);
    Queue(kZtVisualEffectKindPush, kZtVisualEffectDirectionUp);
    EXPECT_TRUE(Play());
    // Per effect: the start image, the first frame and the last.
    EXPECT_EQ(m_stack.m_repaints, 9u);
    EXPECT_EQ(m_stack.m_surface.Pixel(20, 15), 0xFF3060C0u);
    // Here the abort came after frames had begun, so an end image is handed on. An abort in the
    // sound wait keeps m_before instead.
    EXPECT_NE(m_stack.GetEffectBeforeImage(), m_before);
}

TEST_F(StackEffectsTest, WithoutAWindowTheQueueIsDropped)
{
    m_stack.SetWindow(nullptr);
    Queue(kZtVisualEffectKindWipe);
    Queue(kZtVisualEffectKindZoom);
    EXPECT_FALSE(Play());
    EXPECT_EQ(m_stack.m_repaints, 0u);
    EXPECT_EQ(m_stack.GetEffectBeforeImage(), m_before);
}

TEST_F(StackEffectsTest, WindowMovesSyncAndDefer)
{
    // Drops moves recorded during set-up, since the check under the lock expects an empty list.
    m_stack.m_window_moves.clear();
    // Moved only: the stack keeps its size.
    m_screen.m_window_rect = ZtRectangle{100, 50, 40, 30};
    EXPECT_TRUE(m_stack.SyncRectFromWindow(false));
    EXPECT_EQ(m_stack.GetViewRect().x, 100);
    EXPECT_EQ(m_stack.GetStackRect().width, 40);
    EXPECT_EQ(m_stack.GetStackRect().height, 30);
    EXPECT_EQ(m_stack.GetRect().x, 100);
    // Resized: the stack follows.
    m_screen.m_window_rect = ZtRectangle{100, 50, 60, 45};
    EXPECT_TRUE(m_stack.SyncRectFromWindow(false));
    EXPECT_EQ(m_stack.GetStackRect().width, 60);
    EXPECT_EQ(m_stack.GetVisibleStackRect().height, 45);

    // Under a screen lock the window waits; pending updates move it.
    ZtRedrawLockScreen();
    g_pendingActions = 0;
    m_stack.SetViewRect(ZtRectangle{10, 10, 60, 45});
    EXPECT_TRUE(m_stack.IsWindowDeferred());
    EXPECT_TRUE(m_stack.m_window_moves.empty());
    // The update is asked for, and runs once the lock ends.
    EXPECT_TRUE(ZtRedrawUpdatesPending());
    // While the lock holds, the request is kept apart from g_pendingActions:
    // ZtRedrawUpdatesPending already reports it, but the action bit appears only after the unlock.
    EXPECT_EQ(g_pendingActions & kZtPendingActionUpdateScreen, 0u);
    ZtRedrawUnlockScreen();
    EXPECT_NE(g_pendingActions & kZtPendingActionUpdateScreen, 0u);
    m_stack.ApplyPendingUpdates();
    EXPECT_FALSE(m_stack.IsWindowDeferred());
    ASSERT_EQ(m_stack.m_window_moves.size(), 1u);
    EXPECT_EQ(m_stack.m_window_moves[0].x, 10);
    EXPECT_EQ(m_stack.m_shapes, 1u);
    EXPECT_TRUE(ZtRegionIsEmpty(m_stack.GetPendingRegion()));
    // TearDown does not reset this global, so a bit left set would reach the next test.
    g_pendingActions = 0;
}

TEST_F(StackEffectsTest, FullscreenBarsAreBlackAndTheStackDrawsInside)
{
    // A 40 × 30 stack letterboxed on an 80 × 30 display: scaled by 1, bars of 20 on each side.
    class WideScreen : public ZtTestWindowScreen
    {
    public:
        bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
        {
            if (!ZtMemoryNewArray(1, r_displays)) return false;
            r_displays[0] = ZtDisplayInfo{0, ZtRectangle{0, 0, 80, 30}, ZtRectangle{0, 0, 80, 30}, 1};
            r_count = 1;
            return true;
        }
    } t_screen;
    // The screen is swapped before fullscreen is turned on, so that the view takes its size from
    // the 80 × 30 display.
    g_screen = &t_screen;
    m_stack.SetFullscreen(true);
    m_stack.SetFullscreenMode(kZtStackFullscreenModeLetterbox);
    ASSERT_EQ(m_stack.GetViewRect().width, 80);
    // The fill is neither black nor the card's colour, so a pixel the stack failed to draw would
    // show up.
    std::vector<uint32_t> t_pixels(80 * 30, 0x12345678);
    ZtGContextRef t_context = nullptr;
    ASSERT_TRUE(ZtGContextCreateWithPixels(80, 30, 80 * 4, t_pixels.data(), true, t_context));
    m_stack.RenderViewRect(t_context, ZtRectangle{0, 0, 80, 30});
    ZtGContextRelease(t_context);
    // Row 10 starts at index 800. The card covers columns 20 to 59, so columns 5, 40 and 75 fall
    // in the left bar, the card and the right bar.
    EXPECT_EQ(t_pixels[10 * 80 + 5], 0xFF000000u);  // the left bar
    EXPECT_EQ(t_pixels[10 * 80 + 40], 0xFF3060C0u); // the card
    EXPECT_EQ(t_pixels[10 * 80 + 75], 0xFF000000u); // the right bar
    // The software compositor takes no snapshots.
    m_stack.SetAcceleratedRendering(true);
    ZtGImageRef t_image = nullptr;
    EXPECT_FALSE(m_stack.SnapshotTileCache(ZtRectangle{0, 0, 10, 10}, t_image));
    // t_screen ends with this test body, but TearDown and the stack's destructor run later, so the
    // global must not still point at it.
    g_screen = &m_screen;
}

} // namespace
