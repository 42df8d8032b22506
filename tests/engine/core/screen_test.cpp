// The plain screen: the event wait, runloop actions, the stack of waits, the system palette, the
// beep sound and the choice of a display for a rectangle.

#include "engine/core/screen.h"

#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/notify.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/object.h"
#include "engine/system/system.h"

namespace {

// The tests drive a ZtScreen with no platform behind it and watch it through callbacks, counters
// and global state. Wait answers true once g_quitRequested is set, so a delivered message or a
// notification that sets the flag can end even an hour's wait. Two subclasses supply what a
// platform would: one a list of displays, the other a snapshot of one pixel. The fixture resets
// the flag and the global screen around each test, while s_runloop_calls is zeroed by the tests
// that count with it.
class ScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        g_quitRequested = 0;
        m_screen = new ZtScreen;
        g_screen = m_screen;
    }
    void TearDown() override
    {
        delete m_screen;
        g_screen = nullptr;
        g_quitRequested = 0;
        ZtEngineReleaseNames();
    }

    ZtScreen* m_screen = nullptr;
};

int s_runloop_calls = 0;
void CountRunloop(void*)
{
    ++s_runloop_calls;
}

TEST_F(ScreenTest, WaitOfZeroOrLessRunsOnePass)
{
    ZtRunloopAction* action;
    ASSERT_TRUE(m_screen->AddRunloopAction(CountRunloop, nullptr, action));
    for (double seconds : {0.0, -5.0}) {
        s_runloop_calls = 0;
        // False means that no quit was requested; the count below shows that the pass took place
        // all the same.
        EXPECT_FALSE(m_screen->Wait(seconds, false, false));
        EXPECT_EQ(s_runloop_calls, 1) << seconds;
    }
    m_screen->RemoveRunloopAction(action);
    EXPECT_FALSE(m_screen->HasRunloopActions());
}

// Asks the engine to quit from inside a delivered message.
class Quitter : public ZtObject
{
public:
    void Timer(ZtNameRef, ZtParameter*) override { g_quitRequested = 1; }
};

TEST_F(ScreenTest, QuitFromADeliveredMessageEndsTheWaitAtOnce)
{
    Quitter quitter;
    // Due a second ago, and the wait dispatches, so the first pass delivers it. A wait that
    // noticed the quit only after sleeping would hold the test for an hour.
    m_screen->AddMessage(&quitter, ZtNAME("quit"), ZtSystemGetCurrentTime() - 1, nullptr);
    // Leaving early through a quit must still restore the caller's deletion pool and bring the
    // depth of waits back to zero.
    ZtDeletionPool* pool = ZtDeletionPoolGetCurrent();
    EXPECT_TRUE(m_screen->Wait(3600, true, false));
    EXPECT_EQ(ZtDeletionPoolGetCurrent(), pool);
    EXPECT_EQ(g_waitDepth, 0u);
}

// Callback of the notification. Setting the quit flag makes the result of Wait tell whether it has
// run.
void Stop(void*, bool)
{
    g_quitRequested = 1;
}

TEST_F(ScreenTest, WaitWakesForANotificationFromAnotherThread)
{
    std::thread worker([] { ZtNotifyPost(Stop, nullptr, false, false, false); });
    // The post ends the hour's wait (as activity, or by running at once when it came first); the
    // notification itself runs on the wait's pass, or at the latest on the next one.
    bool quit = m_screen->Wait(3600, false, true);
    // A thread must be joined before its object is destroyed. After the join the post has
    // certainly been made, so one more pass is enough if the first wait returned before the
    // notification ran.
    worker.join();
    if (!quit) quit = m_screen->Wait(0, false, false);
    EXPECT_TRUE(quit);
}

TEST_F(ScreenTest, RunloopActionsAreCountedByCallbackAndContext)
{
    int a = 0, b = 0;
    ZtRunloopAction *first, *again, *other;
    ASSERT_TRUE(m_screen->AddRunloopAction(CountRunloop, &a, first));
    ASSERT_TRUE(m_screen->AddRunloopAction(CountRunloop, &a, again));
    ASSERT_TRUE(m_screen->AddRunloopAction(CountRunloop, &b, other));
    // The same callback and context give back the same action with a higher count; another context
    // makes a new one.
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);

    // Two additions need two removals: the action is still found after the first and gone after
    // the second.
    m_screen->RemoveRunloopAction(first);
    ZtRunloopAction* found;
    EXPECT_TRUE(m_screen->FindRunloopAction(CountRunloop, &a, found));
    m_screen->RemoveRunloopAction(first);
    EXPECT_FALSE(m_screen->FindRunloopAction(CountRunloop, &a, found));
    // Null is accepted and removes nothing: the action for b still runs below.
    m_screen->RemoveRunloopAction(nullptr);

    s_runloop_calls = 0;
    m_screen->DoRunloopActions();
    EXPECT_EQ(s_runloop_calls, 1);
    m_screen->RemoveRunloopAction(other);
}

void MarkBroken(void* context)
{
    ++*static_cast<int*>(context);
}

TEST_F(ScreenTest, BreakAllWaitsTellsEveryNestedWait)
{
    int calls = 0;
    ZtWaitRecord outer = {MarkBroken, &calls, nullptr, true};
    ZtWaitRecord inner = {MarkBroken, &calls, nullptr, true};
    m_screen->PushWait(outer);
    m_screen->PushWait(inner);
    // Being pushed, or having another wait pushed on top, does not break a wait.
    EXPECT_FALSE(outer.broken);
    m_screen->BreakAllWaits();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(outer.broken && inner.broken);
    // Breaking does not take the records off the stack. They are locals of this test, so both are
    // popped before they go out of scope.
    m_screen->PopWait();
    m_screen->PopWait();
}

struct PaletteCase
{
    uint32_t index;
    uint8_t red, green, blue;
};

// From 10 to 225 the rows fit a cube of six levels in steps of 51, with blue changing fastest: 11
// is one step of blue, 16 (10 + 6) one of green and 46 (10 + 36) one of red. Indexes of 256 and
// more give black.
const PaletteCase kPalette[] = {
    {0, 0, 0, 0},         {1, 128, 0, 0},   {9, 166, 202, 240},   {10, 0, 0, 0},     {11, 0, 0, 51},
    {16, 0, 51, 0},       {46, 51, 0, 0},   {225, 255, 255, 255}, {226, 16, 16, 16}, {245, 244, 244, 244},
    {246, 255, 246, 240}, {249, 255, 0, 0}, {255, 255, 255, 255}, {256, 0, 0, 0},    {100000, 0, 0, 0},
};

TEST_F(ScreenTest, PaletteColoursWidenEachComponentBy257)
{
    for (const PaletteCase& c : kPalette) {
        ZtColor colour;
        ZtScreen::GetPaletteColor(c.index, colour);
        // Times 257 repeats the byte in both halves of 16 bits, so the ends of the range are kept:
        // 255 becomes 65535, 128 becomes 32896.
        EXPECT_EQ(colour.red, c.red * 257) << c.index;
        EXPECT_EQ(colour.green, c.green * 257) << c.index;
        EXPECT_EQ(colour.blue, c.blue * 257) << c.index;
    }
}

// Uses up the caller's reference: the string is released here and must not be read afterwards.
std::string Text(ZtStringRef string)
{
    std::string text;
    for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
        text += char(ZtStringGetCharAtIndex(string, i));
    ZtValueRelease(string);
    return text;
}

TEST_F(ScreenTest, BeepSoundIsInternalOrSystem)
{
    ZtStringRef sound;
    ASSERT_TRUE(m_screen->GetBeepSound(sound));
    EXPECT_EQ(Text(sound), "system");
    EXPECT_TRUE(m_screen->SetBeepSound(ZtSTR("Internal")));
    EXPECT_FALSE(m_screen->SetBeepSound(ZtSTR("beep")));
    ASSERT_TRUE(m_screen->GetBeepSound(sound));
    // The refused "beep" left the earlier choice in place. The answer is the engine's own
    // lower-case word, not the spelling that was set.
    EXPECT_EQ(Text(sound), "internal");
}

// A screen with two displays side by side, 100 pixels wide each.
class TwoDisplayScreen : public ZtScreen
{
public:
    bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
    {
        if (!ZtMemoryNewArray(2, r_displays)) return false;
        r_displays[0] = ZtDisplayInfo{0, {0, 0, 100, 100}, {0, 0, 100, 100}, 1.0f};
        // The larger scale is on the second display, so the maximum cannot be mistaken for the
        // first display's value.
        r_displays[1] = ZtDisplayInfo{1, {100, 0, 100, 100}, {100, 0, 100, 100}, 2.0f};
        r_count = 2;
        return true;
    }
};

struct DisplayCase
{
    ZtRectangle rect;
    uint32_t display;
};

// Rectangles are x, y, width and height. At x = 90 a width of 20 puts 10 pixels on each display;
// at 95 it is 5 against 15. The rectangle at 170, 300 has its centre at 175, 305, nearer to the
// second display's centre at 150, 50 than to the first's at 50, 50.
const DisplayCase kDisplayCases[] = {
    {{10, 10, 20, 20}, 0},   // inside the first
    {{150, 10, 20, 20}, 1},  // inside the second
    {{90, 10, 20, 20}, 0},   // equal overlap: the earlier display
    {{95, 10, 20, 20}, 1},   // more on the second
    {{170, 300, 10, 10}, 1}, // off every display: the nearest centre
    {{-50, -50, 10, 10}, 0},
};

TEST_F(ScreenTest, FindsTheDisplayOfARectangle)
{
    TwoDisplayScreen screen;
    for (const DisplayCase& c : kDisplayCases) {
        const ZtDisplayInfo* display = screen.FindDisplayForRect(c.rect);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->index, c.display) << c.rect.x << "," << c.rect.y;
    }
    float scale;
    screen.GetMaximumPixelScale(scale);
    EXPECT_EQ(scale, 2.0f);
    // The plain screen has no displays: no rectangle finds one, and the scale falls back to 1.
    EXPECT_EQ(m_screen->FindDisplayForRect({0, 0, 1, 1}), nullptr);
    m_screen->GetMaximumPixelScale(scale);
    EXPECT_EQ(scale, 1.0f);
}

TEST_F(ScreenTest, RefreshDisplaysReportsAChange)
{
    TwoDisplayScreen screen;
    const ZtDisplayInfo* displays;
    // Fills the remembered list that the first refresh compares with.
    ASSERT_EQ(screen.GetDisplays(false, displays), 2u);
    // Starts as the opposite of the expected answer, so the refresh has to write it.
    bool changed = true;
    screen.RefreshDisplays(changed);
    EXPECT_FALSE(changed);
    // With nothing remembered, the same two displays count as a change.
    screen.ClearDisplays();
    screen.RefreshDisplays(changed);
    EXPECT_TRUE(changed);
}

TEST_F(ScreenTest, PlainScreenAnswersNeutralValues)
{
    ZtWindowRef window = nullptr;
    EXPECT_TRUE(m_screen->WrapWindowId(42, window));
    // The id 42 is not kept; the plain screen answers with a fixed non-null window.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(window), 1u);
    ZtRectangle rect;
    EXPECT_TRUE(m_screen->GetWindowGeometry(window, rect));
    EXPECT_EQ(rect.width, 32);
    EXPECT_EQ(m_screen->GetBitmapDepth(), 32);
    // Components other than zero show that PickColor writes black instead of leaving the colour
    // alone.
    ZtColor colour = {1, 2, 3};
    m_screen->PickColor(0, 5, 5, &colour);
    EXPECT_EQ(colour.red, 0);
    EXPECT_EQ(colour.blue, 0);
}

// A screen whose snapshots are one pixel of a known colour, as a platform screen's are bitmaps.
class SnapshotScreen : public ZtScreen
{
public:
    ZtScreenSnapshotRef Snapshot(ZtRectangle area, ZtWindowRef) override
    {
        last_area = area;
        ZtImageBitmap* bitmap = nullptr;
        if (!ZtImageBitmapCreate(1, 1, bitmap)) return nullptr;
        // Red is 0x20, green 0x40 and blue 0xC0, below a top byte of 0xFF. Three different values
        // reveal swapped channels, and widening gives 0x2020, 0x4040 and 0xC0C0.
        bitmap->pixels[0] = 0xFF2040C0u;
        // The screen keeps no pointer to the bitmap, so freeing it is up to the caller.
        return reinterpret_cast<ZtScreenSnapshotRef>(bitmap);
    }
    ZtRectangle last_area{0, 0, 0, 0};
};

TEST_F(ScreenTest, APickedColourIsThePixelOfTheSnapshotWhichIsFreed)
{
    SnapshotScreen screen;
    ZtColor colour = {1, 2, 3};
    screen.PickColor(0, 7, 9, &colour);
    EXPECT_EQ(screen.last_area.x, 7);
    EXPECT_EQ(screen.last_area.width, 1);
    EXPECT_EQ(colour.red, 0x2020);
    EXPECT_EQ(colour.green, 0x4040);
    EXPECT_EQ(colour.blue, 0xC0C0);
}

} // namespace
