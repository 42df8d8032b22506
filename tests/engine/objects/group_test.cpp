// Groups: the rectangle from the members and margins, scroll clamps and "scrollbarDrag", one
// "resizeControl" per resize with the members moving along, deletion refusals, and lookups through
// nested members.

#include "engine/objects/group.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/scrollbar.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/util.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_test_doubles.h"

namespace {

// A control that can be copied, as the concrete controls can.
class Copyable : public ZtControl
{
public:
    // The attach argument and the last one are ignored: the copy gets its owner here and nothing
    // else, so placing it and giving it an id are left to whoever asked for the copy.
    ZtControl* Clone(bool, ZtObject* owner, uint32_t) override
    {
        auto* copy = new Copyable(*this);
        copy->SetOwner(owner);
        return copy;
    }
};

// A control that keeps the focus bit as the controls do.
class Focusable : public ZtControl
{
public:
    void KeyboardFocus() override { SetState(kZtControlStateFocused, true); }
    void KeyboardUnfocus() override
    {
        // The bit goes before the hook runs, so a hook that changes the group already finds this
        // control without focus.
        SetState(kZtControlStateFocused, false);
        // The hook is optional, and calling an empty std::function throws, hence the test.
        if (on_unfocus) on_unfocus();
    }
    std::function<void()> on_unfocus;
};

// A control that runs a hook where its move or leave handlers would run.
class Hooked : public ZtControl
{
public:
    bool MouseMove(int32_t x, int32_t y) override
    {
        // The base class decides whether the point is inside, and the answer is kept before the
        // hook runs. A hook that takes this control out of its group therefore doesn't change what
        // is returned to the group.
        bool inside = ZtControl::MouseMove(x, y);
        if (inside && on_move) on_move();
        return inside;
    }
    void MouseLeave() override
    {
        // The base handling comes first, so the hook runs when the control has already dealt with
        // the pointer leaving it.
        ZtControl::MouseLeave();
        if (on_leave) on_leave();
    }
    std::function<void()> on_move;
    std::function<void()> on_leave;
};

// A control that takes presses, as the concrete controls do under the browse tool.
class Pressable : public ZtControl
{
public:
    // Accepts every button, so a press ends at this control instead of being offered further.
    bool MouseDown(uint16_t) override { return true; }
    bool MouseUp(uint16_t, bool) override { return true; }
};

// Each test gets a fresh stack with one card, one group on it and two members side by side, both
// 20 by 20 with a gap of 20 between them. Tests build further members on top of these, so "left"
// and "right" stay the first two in order.
class GroupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The names have to exist before the first ZtNAME below, and they are released last in
        // TearDown, after the objects and the variable that use them.
        ASSERT_TRUE(ZtEngineCreateNames());
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtExecErrors.Clear();
        ZtTestClearLog();
        m_stack = new ZtStack;
        m_card = new ZtCard;
        m_stack->AppendCard(m_card);
        m_dispatcher.AddMainStack(m_stack);
        m_group = new ZtGroup;
        // Ids come from the stack's own counter, which keeps the group, the members and the
        // controls that tests add distinct for lookups by id.
        m_group->StoreId(m_stack->NewId());
        ASSERT_TRUE(m_card->InsertChild(m_group, nullptr));
        m_left = Member(m_group, "left", {10, 10, 20, 20});
        m_right = Member(m_group, "right", {40, 10, 20, 20});
        g_tool = 1;
    }
    void TearDown() override
    {
        ZtEngineFreeScriptRings();
        // The stack, card and group are not deleted one by one: they were handed over through
        // AddMainStack, AppendCard and InsertChild. Closing comes before the names are released.
        m_dispatcher.Close();
        ZtTestClearLog();
        ZtExecErrors.Clear();
        // Some tests point these globals at objects of their own stack, so they are reset to keep
        // the next test from following a stale pointer.
        g_defaultStack = nullptr;
        g_targetObject = nullptr;
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    // Makes a plain control with an id and a name and hands it to the group. The returned pointer
    // is only for looking at it; a test that takes the member out again with TakeControl becomes
    // responsible for it.
    ZtControl* Member(ZtGroup* group, const char* name, ZtRectangle rect)
    {
        auto* member = new ZtControl;
        member->StoreId(m_stack->NewId());
        member->StoreName(ZtNAME(name));
        // The rectangle is set before the control joins, so the group never holds it with an unset
        // one.
        member->SetRect(rect);
        group->AddControl(member);
        return member;
    }
    // A group "nested" on top of the group's members.
    ZtGroup* NestedGroup()
    {
        auto* nested = new ZtGroup;
        nested->StoreId(m_stack->NewId());
        nested->StoreName(ZtNAME("nested"));
        m_group->AddControl(nested);
        return nested;
    }
    // The string made here is released after the call, so callers can pass literals or a temporary
    // buffer.
    static void SetScript(ZtObject& object, const char* text)
    {
        ZtStringRef script = ZtTestString(text);
        object.SetScriptText(script);
        ZtValueRelease(script);
    }

    // A member of the fixture, so it outlives every TearDown step that still needs it.
    ZtDispatcher m_dispatcher;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    ZtGroup* m_group = nullptr;
    ZtControl* m_left = nullptr;
    ZtControl* m_right = nullptr;
};

TEST_F(GroupTest, TheRectangleEnclosesTheMembersAndTheMargins)
{
    struct Case
    {
        int16_t margin;
        bool border;
        ZtRectangle rect;
    } const kCases[] = {
        {4, false, {6, 6, 58, 28}},
        {0, false, {10, 10, 50, 20}},
        // A border of the default width 2 adds to each side.
        {4, true, {4, 4, 62, 32}},
    };
    // The members span x 10 to 60 and y 10 to 30. With margin 4 that gives 10 - 4 = 6 for the
    // corner and 50 + 2 * 4 = 58 for the width; the border of 2 moves the corner to 4 and makes
    // the width 62.
    for (const Case& c : kCases) {
        m_group->SetMargins({0, c.margin, 0, 0, 0});
        m_group->ChangeFlags(kZtControlFlagShowBorder, c.border);
        m_group->ComputeRect(false);
        ZtRectangle r = m_group->GetRect();
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.width, c.rect.width);
        EXPECT_EQ(r.height, c.rect.height);
        EXPECT_EQ(m_left->GetRect().x, 10) << "the members stay";
    }
}

TEST_F(GroupTest, ScrollingClampsToTheContentUnlessUnbounded)
{
    struct Case
    {
        bool unbounded;
        bool scrollbar;
        int32_t delta;
        int32_t scroll;
    } const kCases[] = {
        // Content 58 wide in an area of 30: at most 28.
        {false, false, 10, 10},  {false, false, 100, 28}, {false, false, -5, 0},
        {true, false, 100, 100}, {true, true, 100, 28},
    };
    // The handler logs the value it is sent, so the log shows both how many messages went out and
    // which scroll they carried.
    SetScript(*m_group, "on scrollbarDrag v\nput v & cr after $log\nend scrollbarDrag\n");
    m_card->Open();
    for (const Case& c : kCases) {
        ZtTestClearLog();
        // The fitted rectangle is computed while the location is still unlocked, as in the first
        // round; the lock and the small rectangle come after it.
        m_group->ComputeRect(false);
        m_group->ChangeFlags(kZtControlFlagLockLocation, true);
        m_group->ChangeFlags(kZtGroupFlagUnboundedHScroll, c.unbounded);
        m_group->ChangeFlags(kZtGroupFlagHScrollbar, c.scrollbar);
        // The base class version only stores the rectangle. The group's own SetRect moves the
        // members along, which would spoil the positions checked below.
        m_group->ZtObject::SetRect({6, 6, 30, 28});
        // The delta is added to a scroll of 0 and then clamped: 100 becomes 58 - 30 = 28, and -5
        // becomes 0. Unbounded scrolling lets 100 stand, but a horizontal scrollbar brings the
        // limit back.
        EXPECT_TRUE(m_group->SetHScroll(c.delta, true));
        EXPECT_EQ(m_group->GetHScroll(), c.scroll) << c.delta << " unbounded " << c.unbounded;
        EXPECT_EQ(m_left->GetRect().x, 10 - c.scroll) << "members move the other way";
        std::vector<std::string> logged;
        // A scroll that ends where it began sends no message, so the -5 case expects an empty log.
        if (c.scroll != 0) logged.push_back(std::to_string(c.scroll));
        EXPECT_EQ(ZtTestLoggedValues(), logged);
        // Scrolling back by the whole amount puts the members at their old places, so every case
        // starts from a scroll of 0.
        m_group->SetHScroll(-m_group->GetHScroll(), false);
        m_group->ChangeFlags(kZtControlFlagLockLocation | kZtGroupFlagHScrollbar, false);
    }
    m_card->Close();
}

TEST_F(GroupTest, OwnScrollbarsFollowTheScrollAndScrollTheGroupWhenMoved)
{
    // Content 58 by 28 in a locked group 30 wide: a horizontal scrollbar of 16 along the bottom.
    SetScript(*m_group, "on scrollbarDrag v\nput v & cr after $log\nend scrollbarDrag\n");
    m_group->ComputeRect(false);
    m_group->ChangeFlags(kZtControlFlagLockLocation, true);
    // The height of 44 is the 28 of the content plus the 16 of the scrollbar, so the bar takes
    // nothing from the content and there is no vertical scroll to consider. The bottom edge is 6 +
    // 44 = 50.
    m_group->ZtObject::SetRect({6, 6, 30, 44});
    ZtExecContext context;
    m_group->SetHScrollbarProperty(context, true);
    ZtScrollbar* scrollbar = m_group->GetHScrollbar();
    ASSERT_NE(scrollbar, nullptr);
    EXPECT_EQ(scrollbar->GetOwner(), m_group);
    // Without the traversal flag the group's own scrollbar is no stop when tabbing.
    EXPECT_EQ(scrollbar->GetFlags() & kZtObjectFlagTraversal, 0u);
    m_card->Open();
    ZtRectangle r = scrollbar->GetRect();
    EXPECT_EQ(r.y + int32_t(r.height), 50) << "at the bottom edge";
    EXPECT_EQ(r.width, 30u);
    // The bar counts in pixels of content: it ends at the content width, and the thumb is as long
    // as the visible width.
    EXPECT_EQ(scrollbar->GetEndValue(), 58);
    EXPECT_EQ(scrollbar->GetThumbSize(), 30);

    ASSERT_TRUE(m_group->SetHScroll(10, false));
    EXPECT_EQ(scrollbar->GetThumbPosition(), 10) << "the thumb follows the scroll";
    ZtTestClearLog();
    // The end key moves the thumb to the far end less the thumb, and the group scrolls along once.
    EXPECT_TRUE(scrollbar->KeyDown(ZtSTR(""), 0xFF57));
    // 58 - 30 = 28. Group and scrollbar update each other, so the single log entry also shows that
    // the change does not bounce back and forth between them.
    EXPECT_EQ(m_group->GetHScroll(), 28);
    EXPECT_EQ(m_left->GetRect().x, 10 - 28);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"28"});

    // The copy is made without attaching it, so the test holds the only claim to it and deletes it
    // below.
    ZtControl* copy = m_group->Clone(false, m_stack, 0);
    ASSERT_NE(copy, nullptr);
    ZtScrollbar* copied = static_cast<ZtGroup*>(copy)->GetHScrollbar();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, scrollbar);
    EXPECT_EQ(copied->GetOwner(), copy) << "a copy has scrollbars of its own";
    delete copy;

    m_group->SetHScrollbarProperty(context, false);
    EXPECT_EQ(m_group->GetHScrollbar(), nullptr);
    m_card->Close();
}

TEST_F(GroupTest, DoubleClicksGoToTheOwnScrollbarOrTheMemberUnderThePointer)
{
    // Group and member both handle mouseDoubleDown and log a different word, so the log tells
    // which one was reached. The member's handler doesn't pass the message on, so "left 1" stands
    // alone.
    SetScript(*m_group, "on mouseDoubleDown b\nput \"group \" & b & cr after $log\nend mouseDoubleDown\n"
                        "on mouseUp b\nput \"up \" & b & cr after $log\nend mouseUp\n");
    SetScript(*m_left, "on mouseDoubleDown b\nput \"left \" & b & cr after $log\nend mouseDoubleDown\n");
    // Content 6..224 in a locked group 100 wide: the scrollbar's thumb lies at 20..53 along the bottom.
    Member(m_group, "far", {200, 10, 20, 20});
    m_group->ComputeRect(false);
    m_group->ChangeFlags(kZtControlFlagLockLocation, true);
    m_group->ZtObject::SetRect({6, 6, 100, 44});
    ZtExecContext context;
    m_group->SetHScrollbarProperty(context, true);
    m_card->Open();
    struct Case
    {
        int16_t x, y;
        std::vector<std::string> log;
    } const kCases[] = {
        {15, 15, {"left 1"}}, // the member under the pointer
        {30, 42, {"up 1"}},   // the own scrollbar's thumb: pressed and released
        {150, 20, {}},        // over nothing
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        // The move has to come first: the double click carries no coordinates and goes to whatever
        // the last move found. The point at x 150 lies beyond the right edge of 106, so nothing is
        // found there.
        m_group->MouseMove(c.x, c.y);
        m_group->MouseDoubleDown(1);
        m_group->MouseDoubleUp(1);
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.x << "," << c.y;
    }
    m_card->Close();
}

// Runs the same press and release with different handlers, buttons and settings, and checks both
// the messages the group's script gets and whether the group ends up selected.
TEST_F(GroupTest, UnderThePointerToolTheGroupTakesPressesAsAWholeUnlessMembersAreSelectedAlone)
{
    const char* const kUpAndRelease =
        "on mouseUp b\nput \"up \" & b & cr after $log\nend mouseUp\n"
        "on mouseRelease b\nput \"release \" & b & cr after $log\nend mouseRelease\n";
    const std::string with_down =
        std::string("on mouseDown b\nput \"down \" & b & cr after $log\nend mouseDown\n") + kUpAndRelease;
    ASSERT_EQ(m_stack->OpenWithMode(m_stack->GetRect(), 1), 1u);
    g_tool = kZtToolPointer;
    ZtSelection selection;
    ZtSelection* saved = g_selection;
    // The global points at a local selection during the test. It must be put back before the
    // function returns, or it would point at an object that no longer exists.
    g_selection = &selection;
    struct Case
    {
        bool select_grouped;
        bool handles_down;
        uint16_t button;
        bool outside;
        std::vector<std::string> log;
        bool group_selected;
    } const kCases[] = {
        {false, true, 3, false, {"down 3", "up 3"}, false},
        {false, true, 3, true, {"down 3", "release 3"}, false},
        {false, false, 1, false, {"up 1"}, true},           // the group's own press selects it
        {false, true, 1, false, {"down 1", "up 1"}, false}, // unless a handler takes the press
        {true, true, 3, false, {}, false},                  // the member under the pointer takes it
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        // Case three leaves the group selected; without this the next case, which expects it not
        // to be, would see the old selection.
        selection.ClearQuiet();
        // The script is replaced for each case, so the mouseDown handler is there only when the
        // case asks for it.
        SetScript(*m_group, c.handles_down ? with_down.c_str() : kUpAndRelease);
        g_selectGroupedControls = c.select_grouped;
        g_buttonState = 1;
        m_group->MouseMove(15, 15);
        m_group->MouseDown(c.button);
        g_buttonState = 0;
        // The outside argument is what turns mouseUp into mouseRelease, although the pointer
        // itself never moves from 15,15.
        m_group->MouseUp(c.button, c.outside);
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.select_grouped << " " << c.button;
        EXPECT_EQ(selection.Contains(m_group), c.group_selected) << c.select_grouped << " " << c.button;
    }
    selection.ClearQuiet();
    g_selection = saved;
    g_selectGroupedControls = false;
    g_tool = kZtToolBrowse;
}

// A drag starts from what is under the mouse while the card is pressed: the member inside the group,
// else the card itself; without a press nothing asks for a drag.
TEST_F(GroupTest, DragsStartFromTheObjectUnderThePressedMouse)
{
    auto* member = new Pressable;
    member->StoreId(m_stack->NewId());
    member->StoreName(ZtNAME("held"));
    member->SetRect({70, 10, 20, 20});
    m_group->AddControl(member);
    // All three objects on the path handle dragStart and name themselves, so a single log entry
    // shows that the message went to the innermost one and stopped there.
    for (ZtObject* object : std::initializer_list<ZtObject*>{member, m_group, m_card})
        SetScript(*object, "on dragStart\nput \"drag \" & the short name of me & cr after $log\nend dragStart\n");
    ASSERT_EQ(m_stack->OpenWithMode(m_stack->GetRect(), 1), 1u);
    g_tool = kZtToolBrowse;
    struct Case
    {
        int16_t x, y;
        bool pressed;
        std::vector<std::string> log;
        ZtObject* requester;
    } const kCases[] = {
        {75, 15, true, {"drag held"}, member},
        {75, 15, false, {}, nullptr},
        {300, 200, true, {"drag " + std::string("card id ") + std::to_string(m_card->GetId())}, m_card},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        // Cleared for each case, so that the case without a press can't pass or fail on the
        // requester left by the one before.
        g_dragStartObject = nullptr;
        m_card->MouseMove(c.x, c.y);
        g_buttonState = c.pressed ? 1 : 0;
        if (c.pressed) m_card->MouseDown(1);
        m_stack->BeginDrag();
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.x << "," << c.y;
        // The requester is remembered globally as well as being sent the message; both have to
        // agree on the object.
        EXPECT_EQ(g_dragStartObject, c.requester) << c.x << "," << c.y;
        g_buttonState = 0;
        // Only a press that was made is released, which leaves the card unpressed for the next
        // case.
        if (c.pressed) m_card->MouseUp(1, false);
    }
    g_dragStartObject = nullptr;
}

TEST_F(GroupTest, ResizingSendsResizeControlOnceAndMovingTakesTheMembersAlong)
{
    SetScript(*m_group, "on resizeControl\nput \"resized\" & cr after $log\nend resizeControl\n");
    m_group->ComputeRect(false);
    // Moves the group from x 6 to 16 at the same size, so both members go 10 to the right: 10 to
    // 20 and 40 to 50. The log was not cleared since the script was set, so ComputeRect sent
    // nothing either.
    m_group->SetRect({16, 6, 58, 28});
    EXPECT_EQ(m_left->GetRect().x, 20);
    EXPECT_EQ(m_right->GetRect().x, 50);
    EXPECT_TRUE(ZtTestLoggedValues().empty()) << "a move alone";
    // Width and height change together, yet only one message is expected.
    m_group->SetRect({16, 6, 80, 40});
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"resized"});
}

TEST_F(GroupTest, AMemberChangeRefitsTheGroupUnlessItsUpdatesAreLocked)
{
    // With no margins the group's rectangle is just the union of its members, which keeps the
    // numbers in the cases simple.
    m_group->SetMargins({0, 0, 0, 0, 0});
    m_group->ComputeRect(false);
    m_group->SetReportsChanges(true);
    ZtExecContext context;
    struct Case
    {
        bool locked;
        ZtRectangle member;
        ZtRectangle group;
        bool changed;
    } const kCases[] = {
        {false, {40, 10, 30, 20}, {10, 10, 60, 20}, true},
        // A locked group keeps its rectangle; lifting the lock refits it.
        {true, {40, 10, 40, 20}, {10, 10, 60, 20}, false},
        {false, {40, 10, 50, 20}, {10, 10, 80, 20}, true},
        // The same rectangle again changes nothing.
        {false, {40, 10, 50, 20}, {10, 10, 80, 20}, false},
    };
    for (const Case& c : kCases) {
        m_group->SetLockUpdates(context, c.locked);
        // Lifting the lock can refit the group and mark a change by itself. Clearing the mark
        // after it leaves only what the member's new rectangle causes.
        m_group->ClearPendingChange();
        m_right->SetRect(c.member);
        // The result says whether the group was free to refit, not whether its rectangle changed:
        // the last case returns true with no change pending.
        EXPECT_EQ(m_right->UpdateParentGroupRect(true), !c.locked);
        ZtRectangle r = m_group->GetRect();
        EXPECT_EQ(r.x, c.group.x);
        EXPECT_EQ(r.width, c.group.width) << c.member.width;
        EXPECT_EQ((m_group->GetChangeNotification() & kZtObjectChangePending) != 0, c.changed) << c.member.width;
    }
    // A group on the card has no group to refit.
    EXPECT_FALSE(m_group->UpdateParentGroupRect(true));
}

TEST_F(GroupTest, AMembersShownPartIsCutByEveryEnclosingGroup)
{
    auto* nested = new ZtGroup;
    nested->StoreId(m_stack->NewId());
    m_group->AddControl(nested);
    ZtControl* inner = Member(nested, "inner", {20, 20, 40, 40});
    // Rectangles stored as they are, as a locked or clipping group keeps them.
    m_group->ZtObject::SetRect({0, 0, 50, 50});
    nested->ZtObject::SetRect({10, 10, 100, 30});
    inner->ZtObject::SetRect({20, 20, 40, 40});
    struct Case
    {
        const ZtObject* object;
        ZtRectangle shown;
    } const kCases[] = {
        {m_group, {0, 0, 50, 50}},
        {nested, {10, 10, 40, 30}},
        {inner, {20, 20, 30, 20}},
    };
    // The nested group runs from x 10 to 110 and is cut at the outer edge 50, leaving 40. The
    // inner control loses width to the outer group (20 to 50) and height to the nested one (20 to
    // 40), so both levels must be applied.
    for (const Case& c : kCases) {
        ZtRectangle r;
        ZtGroup::GetEffectiveRectInGroup(c.object, r);
        EXPECT_EQ(r.x, c.shown.x) << c.object->GetType();
        EXPECT_EQ(r.y, c.shown.y);
        EXPECT_EQ(r.width, c.shown.width);
        EXPECT_EQ(r.height, c.shown.height);
    }
}

TEST_F(GroupTest, DeletingACantDeleteGroupIsRefused)
{
    m_group->ChangeFlags(kZtGroupFlagCantDelete, true);
    EXPECT_FALSE(m_group->Delete());
    // Only the start of the error text is compared, so whatever follows it is left open.
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors).substr(0, 7), "347,0,0");
    EXPECT_EQ(m_group->GetControls(), m_left) << "nothing changed";
}

TEST_F(GroupTest, LookupsSearchTheGroupThenItsMembersInDepth)
{
    ZtGroup* nested = NestedGroup();
    ZtControl* deep = Member(nested, "deep", {0, 0, 1, 1});
    // The count says how many matches to skip and is passed by reference, so it is set again
    // before each search. Zero gives the group itself, since the search starts there.
    uint16_t count = 0;
    EXPECT_EQ(m_group->FindNth(48, count), m_group);
    count = 4;
    EXPECT_EQ(m_group->FindNth(48, count), deep) << "the group, left, right, nested, deep";
    // For type 47 the two plain members are not counted: the group is skipped as the first match
    // and the nested group is the next.
    count = 1;
    EXPECT_EQ(m_group->FindNth(47, count), nested);
    EXPECT_EQ(m_group->FindByName(48, ZtNAME("DEEP")), deep);
    EXPECT_EQ(m_group->FindByName(47, ZtNAME("deep")), nullptr) << "a plain control is no group";
    EXPECT_EQ(m_group->FindById(48, deep->GetId(), false), deep);
    EXPECT_EQ(m_stack->FindControlById(48, deep->GetId()), deep) << "through the stack's controls";
    count = 0;
    // Here the count goes up by one for each control visited, the target included, so the fifth
    // control gives 5 where FindNth reached it with 4.
    EXPECT_TRUE(m_group->CountUntil(48, deep, count));
    EXPECT_EQ(count, 5u);
}

// Unlike the Find methods above, these lookups see the members only, never the group they are
// asked of.
TEST_F(GroupTest, MembersAreFoundByOrdinalIdAndNameThroughNestedGroups)
{
    ZtGroup* nested = NestedGroup();
    ZtControl* deep = Member(nested, "deep", {0, 0, 1, 1});
    // Members bottom first: left, right, nested, deep (inside nested); 48 is any control, 47 a group.
    struct OrdinalCase
    {
        uint32_t ordinal, type;
        ZtControl* expected;
    } const kOrdinals[] = {
        {11, 48, m_left}, {13, 48, nested}, {14, 48, deep},    {15, 48, nullptr}, {21, 48, deep},
        {24, 48, nested}, {11, 47, nested}, {12, 47, nullptr}, {22, 48, nullptr},
    };
    // Ordinals 11 to 14 walk the four controls in order, a nested group's member coming right
    // after the group, and 15 finds nothing. For groups only, 11 gives the nested one and 12
    // nothing.
    for (const OrdinalCase& c : kOrdinals)
        EXPECT_EQ(m_group->GetObjectByOrdinal(c.ordinal, c.type), c.expected) << c.ordinal << " " << c.type;
    EXPECT_EQ(m_group->GetObjectById(deep->GetId(), 48), deep);
    EXPECT_EQ(m_group->GetObjectById(m_group->GetId(), 48), nullptr) << "the group is not its own member";
    struct NameCase
    {
        const char* text;
        uint32_t type;
        ZtControl* expected;
    } const kNames[] = {
        {"DEEP", 48, deep}, {"right", 47, nullptr}, {"2", 48, m_right},
        {"0", 48, nullptr}, {"none", 48, nullptr},
    };
    // Text that is a number picks a member by position, starting from 1, so "2" is the right
    // member and "0" is none. Names match regardless of case.
    for (const NameCase& c : kNames) {
        ZtStringRef text = ZtTestString(c.text);
        EXPECT_EQ(m_group->GetObjectByName(text, c.type), c.expected) << c.text;
        ZtValueRelease(text);
    }
}

TEST_F(GroupTest, TabbingWalksTheMembersAndLeavesAfterTheLast)
{
    // The fixture's members take no focus; these three are the stops, with one out of traversal.
    ZtControl* members[3];
    for (int i = 0; i < 3; ++i) {
        members[i] = new Focusable;
        members[i]->StoreId(m_stack->NewId());
        // The middle member is out of traversal, so the walk has to go from the first straight to
        // the third.
        members[i]->ChangeFlags(kZtObjectFlagTraversal, i != 1);
        m_group->AddControl(members[i]);
    }
    // A stop on the card above the group, which shows where the focus goes once the group lets go
    // of it.
    auto* after = new Focusable;
    after->StoreId(m_stack->NewId());
    after->ChangeFlags(kZtObjectFlagTraversal, true);
    ASSERT_TRUE(m_card->InsertChild(after, nullptr));
    struct Step
    {
        ZtControl* card_focus;
        ZtControl* group_focus;
    };
    struct Case
    {
        bool tab_group;
        std::vector<Step> steps;
    } const kCases[] = {
        {false, {{m_group, members[0]}, {m_group, members[2]}, {after, nullptr}, {m_group, members[0]}}},
        // A tab group is one stop: tab leaves it at once.
        {true, {{m_group, members[0]}, {after, nullptr}, {m_group, members[0]}}},
    };
    for (const Case& c : kCases) {
        m_group->ChangeFlags(kZtGroupFlagTabGroupBehavior, c.tab_group);
        m_card->Open();
        for (const Step& step : c.steps) {
            ASSERT_TRUE(m_card->FocusNext(false));
            // Focus is kept at two levels: the card holds the group, and the group holds the
            // member. When the card moves on, the group's entry must be null.
            EXPECT_EQ(m_card->GetFocused(), step.card_focus) << "tab group " << c.tab_group;
            EXPECT_EQ(m_group->GetFocusedChild(), step.group_focus) << "tab group " << c.tab_group;
        }
        // Dropping the focus before closing makes the next case start its walk from the beginning.
        m_card->KeyboardUnfocus();
        m_card->Close();
    }
}

TEST_F(GroupTest, AnUnfocusHandlerThatTakesTheNextMemberOutLeavesNoFocusOnIt)
{
    Focusable* members[2];
    for (Focusable*& member : members) {
        member = new Focusable;
        member->StoreId(m_stack->NewId());
        member->ChangeFlags(kZtObjectFlagTraversal, true);
        m_group->AddControl(member);
    }
    m_card->Open();
    ASSERT_TRUE(m_card->FocusNext(false));
    ASSERT_EQ(m_group->GetFocusedChild(), members[0]);
    // Moving on from the first member unfocuses it, and this hook then removes the very member the
    // focus is heading for.
    members[0]->on_unfocus = [&] { m_group->TakeControl(members[1], true); };
    // The result is not checked, since the test fixes only where the focus must not end up.
    m_card->FocusNext(false);
    EXPECT_NE(m_group->GetFocusedChild(), members[1]) << "the member that left the group";
    EXPECT_EQ(members[1]->GetState() & kZtControlStateFocused, 0u);
    // The hook is removed so that dropping the focus below can't take out a member that has
    // already left.
    members[0]->on_unfocus = nullptr;
    m_card->KeyboardUnfocus();
    m_card->Close();
    // TakeControl released the member from the group, so the test has to delete it.
    delete members[1];
}

TEST_F(GroupTest, AMemberTakenOutByTheMovesHandlersIsNotLeftUnderThePointer)
{
    Hooked* members[2];
    const ZtRectangle kRects[] = {{100, 10, 20, 20}, {130, 10, 20, 20}};
    for (int i = 0; i < 2; ++i) {
        members[i] = new Hooked;
        members[i]->StoreId(m_stack->NewId());
        members[i]->SetRect(kRects[i]);
        m_group->AddControl(members[i]);
    }
    m_card->Open();
    const struct
    {
        bool on_leave; // taken out by the old member's leave handlers, else by its own move handlers
    } kCases[] = {{false}, {true}};
    for (const auto& c : kCases) {
        // Each round starts over the second member, so that the move to 105 leaves it and enters
        // the first. Both hooks therefore get their chance within one MouseMove.
        ASSERT_TRUE(m_group->MouseMove(135, 15));
        ASSERT_EQ(m_group->GetMouseChild(), members[1]);
        auto take_out = [&] { m_group->TakeControl(members[0], true); };
        if (c.on_leave)
            members[1]->on_leave = take_out;
        else
            members[0]->on_move = take_out;
        m_group->MouseMove(105, 15);
        EXPECT_NE(m_group->GetMouseChild(), members[0]) << c.on_leave;
        // Both hooks are cleared before the pointer goes back, or the next round's first move
        // could take the member out too early.
        members[0]->on_move = members[1]->on_leave = nullptr;
        // The member goes back in for the next round, and after the last one so that the group
        // owns it again.
        m_group->AddControl(members[0]);
    }
    m_card->Close();
}

TEST_F(GroupTest, ACopyAsBackgroundIsSharedUnderNewIdsAndPlacingItSendsNewBackground)
{
    // A separate group with a copyable member is used, because the test needs a member in the copy
    // to compare ids with.
    auto* group = new ZtGroup;
    group->StoreId(m_stack->NewId());
    ASSERT_TRUE(m_card->InsertChild(group, nullptr));
    auto* member = new Copyable;
    member->StoreId(m_stack->NewId());
    group->AddControl(member);
    // The second copy is made without a card, so the default stack decides where it goes.
    g_defaultStack = m_stack;
    SetScript(*m_card, "on newBackground\nput \"new background\" & cr after $log\nend newBackground\n");
    ZtGroup* copy = group->CloneAsBackground(false, m_card);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsBackground());
    EXPECT_TRUE(copy->IsShared());
    EXPECT_EQ(copy->GetOwner(), m_card);
    EXPECT_NE(copy->GetId(), group->GetId());
    ASSERT_NE(copy->GetControls(), nullptr);
    EXPECT_NE(copy->GetControls()->GetId(), member->GetId()) << "the members get new ids too";
    EXPECT_FALSE(m_card->PlacesObject(copy->GetId())) << "not placed without attaching";
    EXPECT_TRUE(ZtTestLoggedValues().empty());
    // An unplaced copy is the test's to delete; the placed one below stays with the stack.
    delete copy;

    ZtGroup* placed = group->CloneAsBackground(true, nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(m_card->PlacesObject(placed->GetId())) << "on the default stack's current card";
    EXPECT_EQ(m_stack->FindControlById(kZtChunkTypeGroup, placed->GetId()), placed);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"new background"});
}

TEST_F(GroupTest, AdoptedControlsFromAnotherStackTakeNewIds)
{
    ZtStack other;
    auto* foreign = new ZtControl;
    foreign->SetOwner(&other);
    // The foreign control deliberately carries an id already used in this stack, so keeping it
    // would make lookups by id ambiguous.
    foreign->StoreId(m_left->GetId());
    foreign->SetRect({100, 100, 10, 10});
    auto* local = new ZtControl;
    uint32_t local_id = m_stack->NewId();
    local->StoreId(local_id);
    local->SetRect({80, 80, 10, 10});
    // Inserting and removing the control makes it one of this stack's own before it is adopted,
    // unlike the foreign one.
    ASSERT_TRUE(m_card->InsertChild(local, nullptr));
    m_card->RemoveChild(local);
    // AppendTo starts the ring when the pointer is null and adds at the end after that, so the
    // order is local, then foreign.
    ZtControl* ring = nullptr;
    local->AppendTo(ring);
    foreign->AppendTo(ring);

    auto* group = new ZtGroup;
    ASSERT_TRUE(group->AdoptControls(ring, m_card));
    EXPECT_EQ(local->GetId(), local_id) << "a control of this stack keeps its id";
    EXPECT_NE(foreign->GetId(), m_left->GetId());
    EXPECT_EQ(m_stack->FindControlById(kZtChunkTypeControl, foreign->GetId()), foreign);
    // The group was given no id by the test, so adopting must have assigned one.
    EXPECT_NE(group->GetId(), 0u);
    EXPECT_EQ(foreign->GetOwner(), group);
    // The references form a ring, so the one before the first is the last, which is the topmost.
    EXPECT_EQ(m_card->GetObjectRefs()->GetPrevious()->GetObject(), group) << "placed on top";
    ZtRectangle rect = group->GetRect();
    EXPECT_LE(rect.x, 80);
    // The adopted controls reach from x 80 to 100 + 10 = 110. The bounds are inequalities because
    // margins may widen the rectangle.
    EXPECT_GE(rect.x + rect.width, 110) << "the rectangle takes in its new members";
}

// The label shown as the name takes room above the members: the rectangle grows upwards by it and
// the content area starts below it.
TEST_F(GroupTest, AShownNameTakesTheLabelsHeightAboveTheMembers)
{
    ZtTestUsePrivateFonts();
    ASSERT_TRUE(ZtGraphicsInitialize());
    ASSERT_TRUE(ZtFontInitialize());
    ASSERT_TRUE(m_group->ComputeFont(false));
    // The label's height depends on the font, so the group needs one before the name is shown.
    ASSERT_NE(m_group->GetFont(), nullptr);
    // With no border, the two rectangles can differ only by the label.
    m_group->ChangeFlags(kZtControlFlagShowBorder, false);
    m_group->ComputeRect(false);
    ZtRectangle plain = m_group->GetRect();
    m_group->ChangeFlags(kZtGroupFlagShowName, true);
    m_group->ComputeRect(false);
    int32_t label = m_group->LabelHeight();
    ASSERT_GT(label, 0);
    ZtRectangle named = m_group->GetRect();
    EXPECT_EQ(named.y, plain.y - label);
    EXPECT_EQ(named.height, plain.height + label);
    EXPECT_EQ(m_group->GetContentArea().y, plain.y) << "the members keep their place below the label";
    m_group->ChangeFlags(kZtGroupFlagShowName, false);
}

TEST_F(GroupTest, MembersFollowTheGroupsNewFont)
{
    ZtTestUsePrivateFonts();
    ASSERT_TRUE(ZtGraphicsInitialize());
    ASSERT_TRUE(ZtFontInitialize());
    // A control directly on the card, outside the group, for the second half, where the card's
    // font changes.
    auto* loose = new ZtControl;
    loose->StoreId(m_stack->NewId());
    ASSERT_TRUE(m_card->InsertChild(loose, nullptr));
    m_card->Open();
    ASSERT_TRUE(m_group->ComputeFont(false));
    ASSERT_TRUE(m_left->ComputeFont(false));
    ASSERT_TRUE(m_right->ComputeFont(false));
    // Fonts are compared by pointer: equal pointers mean that the member uses the very same font
    // object as the group.
    ZtFont* before = m_left->GetFont();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before, m_group->GetFont()) << "the member inherits";
    ZtExecContext context;
    const uint16_t size = 31;
    // Nothing recomputes the members' fonts after this call, so the matches below show that the
    // group passed the change on by itself.
    m_group->SetTextSize(context, &size);
    ASSERT_NE(m_group->GetFont(), before);
    EXPECT_EQ(m_left->GetFont(), m_group->GetFont());
    EXPECT_EQ(m_right->GetFont(), m_group->GetFont());

    // The card's objects follow the card's font alike.
    ASSERT_TRUE(m_card->ComputeFont(false));
    ASSERT_TRUE(loose->ComputeFont(false));
    ZtFont* card_before = m_card->GetFont();
    const uint16_t card_size = 23;
    m_card->SetTextSize(context, &card_size);
    ASSERT_NE(m_card->GetFont(), card_before);
    // The control has no size of its own, so it has to end up with the card's new font object.
    EXPECT_EQ(loose->GetFont(), m_card->GetFont());
    m_card->Close();
}

} // namespace
