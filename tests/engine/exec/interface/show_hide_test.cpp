// Showing, hiding, marking and locking: the properties each form sets, in order, and the settings
// the locks change.

#include "engine/exec/interface/show_hide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/syntax/statements/visual_effect_statement.h"
#include "tests/support/script_run_fixture.h"

namespace {

// Records each property set; "location" fails when told to.
class RecordingGroup : public ZtGroup
{
public:
    // Turns a set into text such as "271@3=true" or "257@3=10,20", that is property, part and
    // value, so a test can compare a whole sequence of sets with a list of strings. A value that
    // is neither a boolean nor a point leaves nothing after the equals sign.
    bool SetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef, bool,
                     const ZtExecValue& value) override
    {
        std::string entry = std::to_string(property) + "@" + std::to_string(part_id) + "=";
        if (value.type == kZtExecValueTypeBool) entry += value.bool_value ? "true" : "false";
        if (value.type == kZtExecValueTypePoint)
            entry += std::to_string(value.point_value.x) + "," + std::to_string(value.point_value.y);
        // The entry is recorded before the outcome is decided, so a set that is about to fail
        // still appears in the list. The case with a failing location expects exactly that.
        m_sets.push_back(entry);
        // Property 257 follows m_fail_location and any other property follows m_fail_visible.
        bool fail = property == 257 ? m_fail_location : m_fail_visible;
        if (fail) context.SetStatus(kZtExecStatusError);
        return !fail;
    }

    std::vector<std::string> m_sets;
    bool m_fail_location = false;
    bool m_fail_visible = false;
};

TEST(ShowHide, ShowingSetsTheLocationFirstAndHidingClearsVisible)
{
    struct Case
    {
        bool with_point;
        bool fail_location;
        bool fail_visible;
        std::vector<std::string> sets;
        uint32_t status;
    };
    const Case kCases[] = {
        {false, false, false, {"271@3=true"}, kZtExecStatusNormal},
        {true, false, false, {"257@3=10,20", "271@3=true"}, kZtExecStatusNormal},
        // A location that cannot be set stops the show.
        {true, true, false, {"257@3=10,20"}, kZtExecStatusError},
        // What the visibility setter reports does not stop the statement.
        {false, false, true, {"271@3=true"}, kZtExecStatusNormal},
    };
    for (const Case& c : kCases) {
        // A new group and a new context for each case keep recorded sets and an error status from
        // carrying over into the next one.
        RecordingGroup group;
        group.m_fail_location = c.fail_location;
        group.m_fail_visible = c.fail_visible;
        ZtExecContext context;
        ZtPoint point = {10, 20};
        // A null point stands for a show without a location, and then no 257 entry may appear in
        // the list.
        ZtInterfaceExecShowObject(context, &group, 3, c.with_point ? &point : nullptr);
        // c refers into the array, so the pointer difference is the index of the failing case.
        EXPECT_EQ(group.m_sets, c.sets) << (&c - kCases);
        EXPECT_EQ(context.GetStatus(), c.status) << (&c - kCases);
    }
    RecordingGroup group;
    ZtExecContext context;
    // This form takes no part number, and the set arrives with part 0.
    ZtInterfaceExecHideObject(context, &group);
    EXPECT_EQ(group.m_sets, std::vector<std::string>{"271@0=false"});
}

TEST(ShowHide, MarkingAllCardsReachesEveryCardOfTheDefaultStack)
{
    ZtStack stack;
    std::vector<ZtCard*> cards;
    for (int i = 0; i < 3; ++i) {
        auto* card = new ZtCard;
        stack.AppendCard(card);
        card->StoreId(stack.NewId());
        cards.push_back(card);
    }
    // The mark and unmark calls below are given no stack, so they have to find the cards through
    // this global.
    g_defaultStack = &stack;
    ZtExecContext context;
    ZtInterfaceExecMarkAllCards(context);
    // Checked before the unmark call, since cards that had never been marked would satisfy the
    // second loop as well.
    for (ZtCard* card : cards)
        EXPECT_NE(card->GetFlags() & kZtCardFlagMark, 0u);
    ZtInterfaceExecUnmarkAllCards(context);
    for (ZtCard* card : cards)
        EXPECT_EQ(card->GetFlags() & kZtCardFlagMark, 0u);
    // The stack is a local, so the global must not keep its address past the end of the test.
    g_defaultStack = nullptr;
}

TEST(ShowHide, LocksAndUnlocksSwitchTheirSettings)
{
    ZtExecContext context;
    struct Case
    {
        void (*lock)(ZtExecContext&);
        void (*unlock)(ZtExecContext&);
        // A function rather than a value, so that the setting is read anew after the lock and
        // again after the unlock. The lambdas capture nothing, which is what lets them convert to
        // a plain function pointer.
        bool (*locked)();
    };
    const Case kCases[] = {
        {ZtInterfaceExecLockCursor, ZtInterfaceExecUnlockCursor, [] { return g_lockCursor; }},
        {ZtInterfaceExecLockMenus, ZtInterfaceExecUnlockMenus, [] { return g_lockMenus; }},
        {ZtInterfaceExecLockMoves, ZtInterfaceExecUnlockMoves, [] { return g_movesLocked; }},
        {ZtInterfaceExecLockRecent, ZtInterfaceExecUnlockRecent, [] { return g_lockRecent; }},
        {ZtInterfaceExecLockScreen, ZtInterfaceExecUnlockScreen, [] { return ZtRedrawIsScreenLocked(); }},
        {ZtInterfaceExecHideGroups, ZtInterfaceExecShowGroups, [] { return !g_underlineLinks; }},
    };
    for (const Case& c : kCases) {
        c.lock(context);
        EXPECT_TRUE(c.locked()) << (&c - kCases);
        c.unlock(context);
        EXPECT_FALSE(c.locked()) << (&c - kCases);
    }
    // One context serves the lock and unlock calls of all the cases, so this single check covers
    // them together.
    EXPECT_EQ(context.GetStatus(), uint32_t(kZtExecStatusNormal));
}

} // namespace

namespace {

// A screen whose waits the test answers, recording each with whether it dispatches.
class WaitingScreen : public ZtScreen
{
public:
    // Writes the wait in whole milliseconds, so 0.5 seconds becomes "500", or "500 dispatching"
    // when dispatch is set. It answers with the abort flag, where true means that the wait was
    // interrupted.
    bool Wait(double seconds, bool dispatch, bool) override
    {
        waits.push_back(std::to_string(int(seconds * 1000)) + (dispatch ? " dispatching" : ""));
        return abort;
    }
    std::vector<std::string> waits;
    bool abort = false;
};

// The halves are whole-number divisions: a rectangle at 0,0 of 20 by 20 gives 10,10. The sums are
// computed as int, so the casts make the narrowing explicit, which braces demand.
ZtPoint CentreOf(const ZtObject& object)
{
    ZtRectangle rect = object.GetRect();
    return {int16_t(rect.x + rect.width / 2), int16_t(rect.y + rect.height / 2)};
}

} // namespace

TEST(ShowHide, AWaitingMoveTakesItsDurationAndEndsAtTheLastPoint)
{
    struct Case
    {
        std::vector<ZtPoint> points;
        bool relative;
        double duration;
        // The unit scales the duration: 500 of unit 129 and 30 of unit 236 are both expected to
        // wait 500 milliseconds, and 2 of unit 191 to wait 2000.
        uint32_t unit;
        bool waiting;
        bool messages;
        bool abort;
        std::vector<std::string> waits;
        ZtPoint centre;
        bool moving;
        bool stopped;
    };
    // The group starts centred on 10,10.
    const std::vector<ZtPoint> kPath = {{0, 0}, {30, 40}, {70, 40}};
    // In the relative case 10,10 is added to the starting centre 10,10 and gives 20,20. The other
    // paths hold absolute points, and a move that was waited for ends on the last of them.
    const Case kCases[] = {
        {{{50, 60}}, false, 500, 129, true, true, false, {"500 dispatching"}, {50, 60}, false, false},
        // One point with the relative flag: from the centre by that much.
        {{{10, 10}}, true, 30, 236, true, false, false, {"500"}, {20, 20}, false, false},
        {kPath, false, 2, 191, true, true, false, {"2000 dispatching"}, {70, 40}, false, false},
        // Without waiting the move runs on from the start of its path.
        {{{50, 60}}, false, 1, 191, false, true, false, {}, {10, 10}, true, false},
        // An aborted wait leaves the move running.
        {{{50, 60}}, false, 1, 191, true, true, true, {"1000 dispatching"}, {10, 10}, true, true},
        // No path: nothing moves.
        {{}, false, 1, 191, true, true, false, {}, {10, 10}, false, false},
    };
    // The replacement screen is a local, so the old pointer is kept here and put back once the
    // cases are done.
    ZtScreen* saved = g_screen;
    WaitingScreen screen;
    g_screen = &screen;
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        ZtGroup group;
        // This rectangle puts the centre on 10,10, which the relative case starts from and which
        // the cases without a finished move expect to find unchanged.
        group.SetRect(ZtRectangle{0, 0, 20, 20});
        screen.waits.clear();
        screen.abort = c.abort;
        ZtExecContext context;
        ZtInterfaceExecMoveObjectAlong(context, &group, c.points.data(), uint32_t(c.points.size()),
                                       c.relative, c.duration, c.unit, c.waiting, c.messages);
        EXPECT_EQ(context.GetStatus(), c.stopped ? kZtExecStatusError : kZtExecStatusNormal);
        EXPECT_EQ(screen.waits, c.waits);
        EXPECT_EQ(CentreOf(group).x, c.centre.x);
        EXPECT_EQ(CentreOf(group).y, c.centre.y);
        ZtStringRef moving = nullptr;
        ZtInterfaceEvalMovingControls(context, moving);
        // The string is empty when no control is moving, so its emptiness tells whether the move
        // is still running after the call has returned.
        EXPECT_EQ(!ZtStringIsEmpty(moving), c.moving);
        ZtValueRelease(moving);
        // Two cases leave their move running. It has to end here, while the group still exists,
        // because the group is destroyed at the end of each pass.
        screen.StopMove(&group, false);
    }
    g_screen = saved;
}

namespace {

// An effect statement that queues nothing and fails when told to.
class FailingEffect : public ZtVisualEffectStatement
{
public:
    // The run is counted before the failure is reported, so a failing effect also counts as 1 and
    // a count of 0 proves that the statement was not run.
    void Exec(ZtExecContext& context) override
    {
        runs++;
        if (fail) context.SetStatus(kZtExecStatusError);
    }
    bool fail = false;
    uint32_t runs = 0;
};

} // namespace

TEST(ShowHide, EffectFormsChangeVisibilityAndReportAFailedEffect)
{
    struct Case
    {
        bool show;
        bool locked;
        bool fail;
        std::vector<std::string> sets;
        uint32_t runs;
        std::vector<int> errors;
    };
    const Case kCases[] = {
        {false, false, false, {"271@0=false"}, 1, {}},
        {true, false, false, {"257@2=5,6", "271@2=true"}, 1, {}},
        // A locked screen shows no effect: the statement does not run.
        {false, true, true, {"271@0=false"}, 0, {}},
        {true, true, true, {"257@2=5,6", "271@2=true"}, 0, {}},
        // An effect that cannot be queued stops before the visibility changes.
        {false, false, true, {}, 1, {245}},
        {true, false, true, {"257@2=5,6"}, 1, {543}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        // The error list is global and outlives the context, so it is emptied for the codes
        // compared below to belong to this case alone.
        ZtExecErrors.Clear();
        RecordingGroup group;
        FailingEffect effect;
        effect.fail = c.fail;
        // The lock is global too. It is held just around the call and released before the checks,
        // so that the next case starts unlocked.
        if (c.locked) ZtRedrawLockScreen();
        ZtExecContext context;
        ZtPoint point = {5, 6};
        // Both forms are given part 2, but the hide cases expect the visibility set with part 0,
        // while the show cases expect part 2 for both the location and the visibility.
        if (c.show)
            ZtInterfaceExecShowObjectWithEffect(context, &group, 2, &point, &effect);
        else
            ZtInterfaceExecHideObjectWithEffect(context, &group, 2, &effect);
        if (c.locked) ZtRedrawUnlockScreen();
        // When the effect fails, a show has already set its location, so the 257 entry stays and
        // just the 271 entry is missing. A hide leaves the list empty.
        EXPECT_EQ(group.m_sets, c.sets);
        EXPECT_EQ(effect.runs, c.runs);
        EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), c.errors);
    }
    ZtExecErrors.Clear();
}
