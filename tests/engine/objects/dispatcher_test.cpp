// The dispatcher: library mappings, lookups of stacks by name and window, the stack rings, fonts,
// standard cursors and the menu owner.

#include "engine/objects/dispatcher.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/platform_font.h"
#include "engine/script/keyword_tables.h"
#include "tests/engine/objects/dispatcher_test_access.h"
#include "tests/support/private_fonts.h"
#include "tests/support/property_test_access.h"

namespace {

// The caller owns the returned string and must release it with ZtValueRelease. The check is an
// EXPECT because ASSERT needs a function that returns void, so a failed creation is reported and
// the test goes on with whatever `string` holds.
ZtStringRef Make(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

TEST(DispatcherLibraryMappings, FetchesNonEmptyStringsByCaselessName)
{
    ZtDispatcher dispatcher;
    ZtStringRef path = Make("/opt/lib/libthing.so");
    ZtStringRef name = Make("Thing");
    ZtStringRef found = nullptr;
    // Starts empty.
    EXPECT_FALSE(dispatcher.FetchLibraryMapping(name, found));

    ZtNumberRef number;
    ASSERT_TRUE(ZtNumberCreateWithInteger(7, number));
    // The mappings go straight into the dispatcher's array through the test access. ASSERT is used
    // because the lookups below would say nothing if a store had failed.
    ASSERT_TRUE(ZtDispatcherTestAccess::StoreLibraryMapping(dispatcher, "thing", path));
    ASSERT_TRUE(ZtDispatcherTestAccess::StoreLibraryMapping(dispatcher, "empty", kZtEmptyString));
    // A value that is not a string may sit in the array. The lookup must treat it like a missing
    // key rather than hand it out as a string.
    ASSERT_TRUE(ZtDispatcherTestAccess::StoreLibraryMapping(dispatcher, "number", number));

    struct Case
    {
        const char* name;
        bool found;
    };
    // "THING" finds what was stored as "thing", while "thin" shows that a prefix is not enough.
    // "empty" and "number" are present in the array but are still answered with false, because
    // their values are not non-empty strings.
    const Case cases[] = {{"thing", true},  {"THING", true},   {"thin", false},
                          {"empty", false}, {"number", false}, {"", false}};
    for (const Case& c : cases) {
        ZtStringRef key = Make(c.name);
        // Cleared for every case, since after a successful one `found` still points at a string
        // that the loop has already released.
        found = nullptr;
        EXPECT_EQ(dispatcher.FetchLibraryMapping(key, found), c.found) << c.name;
        if (c.found) {
            // A successful fetch leaves a reference that the caller has to release, so the release
            // belongs inside this branch.
            EXPECT_TRUE(ZtStringIsEqualTo(found, path, kZtStringOptionCompareExact));
            ZtValueRelease(found);
        }
        ZtValueRelease(key);
    }
    ZtValueRelease(number);
    ZtValueRelease(name);
    ZtValueRelease(path);
}

TEST(DispatcherFindStack, FindsMainStacksByCaselessName)
{
    ZtDispatcher dispatcher;
    // Main stacks that stay in the dispatcher are made with new and not deleted by the tests. A
    // stack that is a local variable is taken out of its ring before the test ends.
    auto* first = new ZtStack;
    first->StoreName(ZtNAME("Message Box"));
    // The unnamed stack stands between the two named ones, so a search has to step over it, and it
    // must not be what an empty or null name finds.
    auto* unnamed = new ZtStack;
    auto* second = new ZtStack;
    // This name equals the first stack's apart from case, so both match "message box". The cases
    // expect `first`, which means that the stack added earlier wins.
    second->StoreName(ZtNAME("message BOX"));
    ASSERT_TRUE(dispatcher.AddMainStack(first));
    ASSERT_TRUE(dispatcher.AddMainStack(unnamed));
    ASSERT_TRUE(dispatcher.AddMainStack(second));

    const struct
    {
        ZtNameRef name;
        ZtStack* found;
    } kCases[] = {
        {ZtNAME("message box"), first},
        {ZtNAME("MESSAGE BOX"), first},
        {ZtNAME("Message"), nullptr},
        {kZtEmptyName, nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(dispatcher.FindStack(c.name), c.found);
}

// The dispatcher ends the inheritance of text and colour properties with fixed answers, the same for
// the plain and the effective forms, and none of them can be set.
TEST(DispatcherProperties, AnswerTheLastDefaults)
{
    ZtDispatcher dispatcher;
    ZtPropertyTestAccess access;
    struct Case
    {
        uint32_t property;
        const char* expected;
    };
    // Properties are given by number and answers are compared as text, so numeric answers appear
    // here as decimal strings.
    const Case cases[] = {
        {296, "Helvetica"}, {298, "14"},       {297, "18"},       {295, "left"},     {657, "plain"},
        {229, "0"},         {230, "12632256"}, {233, "16777215"}, {236, "0"},        {237, "black"},
        {238, "white"},     {239, "white"},    {240, "black"},    {244, "black"},    {246, "0"},
        {253, "0"},
    };
    for (const Case& c : cases) {
        // One expected text serves both passes, so a difference between the plain and the
        // effective answer fails one of them.
        for (bool effective : {false, true})
            EXPECT_EQ(access.Get(dispatcher, c.property, effective), c.expected) << c.property << " " << effective;
        // The value "1" does not matter here: each property in the table must answer with the same
        // error text.
        EXPECT_EQ(access.Set(dispatcher, c.property, "1"), "error 361,0,0") << c.property;
    }
    EXPECT_EQ(ZtDispatcher::GetDefaultTextStyle(), 85u);
    EXPECT_EQ(ZtDispatcher::GetDefaultPattern(), 0u);
    // Colour names are asked of the class, not of an instance. 243 and 245 are looked up only here
    // and are not in the table above.
    const Case names[] = {{237, "black"}, {238, "white"}, {239, "white"}, {243, "black"}, {245, ""}, {236, ""}};
    for (const Case& c : names) {
        ZtStringRef expected = Make(c.expected);
        EXPECT_TRUE(ZtStringIsEqualTo(ZtDispatcher::GetDefaultColorName(c.property), expected,
                                      kZtStringOptionCompareExact))
            << c.property;
        ZtValueRelease(expected);
    }
}

// Makes a window handle out of a number. No real window stands behind it; the tests store it in
// stacks and compare it, so distinct tokens are all they need.
ZtWindowRef Window(uintptr_t token)
{
    return reinterpret_cast<ZtWindowRef>(token);
}

// The rings of main, menu and auxiliary stacks: names in ring order, lookups by window, and what
// destroying a default stack leaves as the defaults.
TEST(DispatcherStacks, RingsListFindAndDestroy)
{
    ZtDispatcher dispatcher;
    // Both main stacks must come from new, because DestroyStack deletes them further down.
    auto* home = new ZtStack;
    home->StoreName(ZtNAME("Home"));
    auto* other = new ZtStack;
    other->StoreName(ZtNAME("Other"));
    // These two are locals declared after the dispatcher, so they are destroyed before it. Each
    // must leave its ring first, or the dispatcher would be left with pointers to dead stacks.
    ZtStack menu, tip;
    ASSERT_TRUE(dispatcher.AddMainStack(home));
    ASSERT_TRUE(dispatcher.AddMainStack(other));
    dispatcher.AddMenuStack(&menu);
    ASSERT_TRUE(dispatcher.AddAuxiliaryStack(&tip));
    // The ring is entered at the stack that was added first, and adding `other` does not move that
    // entry point.
    EXPECT_EQ(dispatcher.GetStacks(), home);
    EXPECT_TRUE(dispatcher.IsMainStack(other));
    EXPECT_FALSE(dispatcher.IsMainStack(&menu));
    ZtStringRef names = nullptr;
    ASSERT_TRUE(dispatcher.ListMainStackNames(names));
    // Names are joined by a newline with none at the end, and the menu and auxiliary stacks are
    // not listed.
    ZtStringRef expected = Make("Home\nOther");
    EXPECT_TRUE(ZtStringIsEqualTo(names, expected, kZtStringOptionCompareExact));
    ZtValueRelease(expected);
    ZtValueRelease(names);

    other->SetWindow(Window(0x10));
    menu.SetWindow(Window(0x20));
    tip.SetWindow(Window(0x30));
    // One lookup covers all three rings: 0x10 is in the main ring, 0x20 in the menu ring and 0x30
    // in the auxiliary ring. 0x40 belongs to no stack, and a token of 0 must not match `home`,
    // which was given no window.
    const struct
    {
        uintptr_t window;
        ZtStack* found;
    } kWindows[] = {{0x10, other}, {0x20, &menu}, {0x30, &tip}, {0x40, nullptr}, {0, nullptr}};
    for (const auto& c : kWindows)
        EXPECT_EQ(dispatcher.FindStackByWindow(Window(c.window)), c.found) << c.window;
    dispatcher.RemoveMenuStack(&menu);
    // The stack still holds window 0x20, so the lookup fails because the stack has left the ring
    // and not because its window changed.
    EXPECT_EQ(dispatcher.FindStackByWindow(Window(0x20)), nullptr);

    // The home stack takes the place of a destroyed static default; a default stack that was the
    // destroyed one follows the static default.
    ZtStack* saved_static = g_staticDefaultStack;
    ZtStack* saved_default = g_defaultStack;
    g_staticDefaultStack = other;
    g_defaultStack = other;
    // `other` is deleted by this call, and its pointer must not be used afterwards. Both globals
    // pointed at it, so both have to be moved to a living stack.
    dispatcher.DestroyStack(other);
    EXPECT_EQ(g_staticDefaultStack, home);
    EXPECT_EQ(g_defaultStack, home);
    EXPECT_FALSE(g_lockMessages) << "messages are locked only while the stack is deleted";
    // With `home` destroyed as well, no main stack remains to take over, so both defaults must
    // become null instead of keeping the old address.
    dispatcher.DestroyStack(home);
    EXPECT_EQ(g_staticDefaultStack, nullptr);
    EXPECT_EQ(g_defaultStack, nullptr);
    g_staticDefaultStack = saved_static;
    g_defaultStack = saved_default;
    dispatcher.RemoveAuxiliaryStack(&tip);
}

// Lookups over every main stack in ring order, substacks included.
TEST(DispatcherStacks, FindsStacksByAltIdAndObjectsByTypeAndId)
{
    ZtDispatcher dispatcher;
    auto* first = new ZtStack;
    auto* second = new ZtStack;
    auto* sub = new ZtStack;
    // One alternate id is set before its stack is linked in and the other, on `second`, after it
    // was added. Both are found, so the lookup does not depend on the order.
    sub->SetAlternateId(7);
    second->AppendSubstack(sub);
    ASSERT_TRUE(dispatcher.AddMainStack(first));
    ASSERT_TRUE(dispatcher.AddMainStack(second));
    second->SetAlternateId(9);
    // The group lies three levels down: the dispatcher holds `second`, that holds `sub`, and that
    // holds the group. Finding it proves that the search goes into substacks of later main stacks.
    auto* group = new ZtGroup;
    group->StoreId(1010);
    group->SetOwner(sub);
    sub->AppendControl(group);

    EXPECT_EQ(dispatcher.FindStackByAltId(7), sub);
    EXPECT_EQ(dispatcher.FindStackByAltId(9), second);
    // An id of 0 finds nothing, although `first` was never given an alternate id and could be
    // mistaken for a match.
    EXPECT_EQ(dispatcher.FindStackByAltId(0), nullptr);
    EXPECT_EQ(dispatcher.FindStackByAltId(8), nullptr);
    EXPECT_EQ(dispatcher.FindObjectOfTypeById(kZtChunkTypeGroup, 1010), group);
    EXPECT_EQ(dispatcher.FindObjectOfTypeById(kZtChunkTypeGroup, 1011), nullptr);
    // The id exists but belongs to a group, so type and id must both match.
    EXPECT_EQ(dispatcher.FindObjectOfTypeById(kZtChunkTypeButton, 1010), nullptr);
}

// Taking a stack out of one ring leaves the others; leaving the main stacks tells the stack menus
// to rebuild. A destroyed stack stays linked nowhere.
TEST(DispatcherStacks, RemovingFromEachRing)
{
    ZtDispatcher dispatcher;
    // A local list takes the place of the global one so that its changed flag can be watched. The
    // global must be put back before the local goes out of scope.
    ZtStackList open;
    ZtStackList* saved_open = g_openStacks;
    g_openStacks = &open;
    ZtStack main, tip;
    ASSERT_TRUE(dispatcher.AddMainStack(&main));
    EXPECT_EQ(main.GetOwner(), &dispatcher);
    ASSERT_TRUE(dispatcher.AddAuxiliaryStack(&tip));
    // Taking the flag also clears it, which is why the checks after the next two removals can
    // expect false without any reset between them.
    EXPECT_TRUE(open.TakeChanged()) << "a new main stack";

    // Removing a stack from a ring it is not in must do nothing: it stays in its own ring, and the
    // stack menus are not told to rebuild.
    dispatcher.RemoveAuxiliaryStack(&main);
    EXPECT_TRUE(dispatcher.IsMainStack(&main)) << "not an auxiliary stack";
    EXPECT_FALSE(open.TakeChanged());
    dispatcher.RemoveMainStack(&tip);
    EXPECT_TRUE(dispatcher.IsAuxiliaryStack(&tip)) << "not a main stack";
    EXPECT_FALSE(open.TakeChanged());

    dispatcher.RemoveMainStack(&main);
    EXPECT_FALSE(dispatcher.IsMainStack(&main));
    EXPECT_EQ(main.GetOwner(), nullptr) << "no longer handing messages to the dispatcher";
    EXPECT_TRUE(open.TakeChanged());
    dispatcher.RemoveAuxiliaryStack(&tip);
    EXPECT_FALSE(dispatcher.HoldsStack(&tip));

    // Destroying a menu owner's library stack, already taken out of the main stacks.
    auto* doomed = new ZtStack;
    // The stack is added and then removed so that it is out of the main ring. It is then
    // registered in three other places, as library stack, menu stack and menu owner, and
    // DestroyStack has to clear each of them.
    ASSERT_TRUE(dispatcher.AddMainStack(doomed));
    dispatcher.RemoveMainStack(doomed);
    dispatcher.AddLibraryStack(doomed);
    dispatcher.AddMenuStack(doomed);
    dispatcher.SetMenuOwner(doomed);
    dispatcher.DestroyStack(doomed, false);
    EXPECT_TRUE(dispatcher.GetLibraryStacks().empty());
    // `doomed` is already deleted, so its pointer serves purely as an address to look for.
    EXPECT_FALSE(dispatcher.HoldsMenuStack(doomed));
    EXPECT_EQ(dispatcher.GetMenuOwner(), nullptr);
    g_openStacks = saved_open;
}

// The linked visit reaches, per main stack in ring order, only the substacks whose windows that
// stack's window owns, and stops where the visitor does.
TEST(DispatcherStacks, VisitsLinkedSubstacks)
{
    ZtDispatcher dispatcher;
    auto* first = new ZtStack;
    auto* second = new ZtStack;
    ASSERT_TRUE(dispatcher.AddMainStack(first));
    ASSERT_TRUE(dispatcher.AddMainStack(second));
    // Three substacks cover the cases: `owned` has a window that belongs to its main stack's
    // window, `free_window` has no such link and must be skipped, and `other_owned` proves that
    // the visit goes on to the second main stack.
    auto* owned = new ZtStack;
    auto* free_window = new ZtStack;
    auto* other_owned = new ZtStack;
    first->AppendSubstack(owned);
    first->AppendSubstack(free_window);
    second->AppendSubstack(other_owned);
    owned->SetOwnerWindowStack(first);
    other_owned->SetOwnerWindowStack(second);
    // Passed to the visitor through its void pointer: it records the stacks in the order seen and
    // says how many to take before stopping.
    struct Visit
    {
        std::vector<ZtStack*> seen;
        size_t stop_after;
    };
    auto visitor = [](ZtStack* stack, void* data) {
        auto* visit = static_cast<Visit*>(data);
        visit->seen.push_back(stack);
        // True asks for the next stack and false ends the visit. With stop_after 1, the first
        // stack makes the size 1, and 1 < 1 is false; with 99, the two linked stacks never reach
        // the limit.
        return visit->seen.size() < visit->stop_after;
    };
    Visit all = {{}, 99};
    EXPECT_TRUE(dispatcher.VisitLinkedSubstacks(visitor, &all));
    EXPECT_EQ(all.seen, (std::vector<ZtStack*>{owned, other_owned}));
    Visit one = {{}, 1};
    // An early stop is passed on to the caller as false, and `other_owned` is not reached.
    EXPECT_FALSE(dispatcher.VisitLinkedSubstacks(visitor, &one));
    EXPECT_EQ(one.seen, (std::vector<ZtStack*>{owned}));
    owned->SetOwnerWindowStack(nullptr);
    other_owned->SetOwnerWindowStack(nullptr);
}

// A screen that knows windows by id: the token of the window is its id, below 0x100.
class IdScreen : public ZtScreen
{
public:
    // Leaves `r_window` untouched when it refuses an id, so a caller has to go by the returned
    // value.
    bool WrapWindowId(uintptr_t id, ZtWindowRef& r_window) override
    {
        if (id == 0 || id >= 0x100) return false;
        r_window = Window(id);
        return true;
    }
};

TEST(DispatcherStacks, FindsStacksByWindowIdThroughTheScreen)
{
    ZtDispatcher dispatcher;
    auto* main = new ZtStack;
    auto* sub = new ZtStack;
    ASSERT_TRUE(dispatcher.AddMainStack(main));
    main->AppendSubstack(sub);
    ZtStack tip;
    ASSERT_TRUE(dispatcher.AddAuxiliaryStack(&tip));
    main->SetWindow(Window(0x11));
    sub->SetWindow(Window(0x12));
    tip.SetWindow(Window(0x13));
    ZtScreen* saved = g_screen;
    // Without a screen, an id cannot be turned into a window, so the lookup must answer null even
    // though a stack with that window exists.
    g_screen = nullptr;
    EXPECT_EQ(dispatcher.FindStackByWindowId(0x11), nullptr) << "no screen";
    IdScreen screen;
    g_screen = &screen;
    // 0x14 becomes a window that no stack has, while 0x111 and 0 are refused by the screen itself.
    // 0x111 ends in the same byte as 0x11, so an id cut down to one byte would wrongly find
    // `main`.
    const struct
    {
        uintptr_t id;
        ZtStack* found;
    } kCases[] = {{0x11, main}, {0x12, sub}, {0x13, &tip}, {0x14, nullptr}, {0x111, nullptr}, {0, nullptr}};
    for (const auto& c : kCases)
        EXPECT_EQ(dispatcher.FindStackByWindowId(c.id), c.found) << c.id;
    // Put back before `screen` goes out of scope, so that the global does not keep a pointer to a
    // dead local.
    g_screen = saved;
    main->SetWindow(nullptr);
    sub->SetWindow(nullptr);
    tip.SetWindow(nullptr);
    dispatcher.RemoveAuxiliaryStack(&tip);
}

// The main stacks take the dispatcher's font, found anew; the answer is true even when nothing
// changed.
class DispatcherFonts : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The private fonts are set up first so that
    // they are in place when graphics and fonts are initialized.
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }
};

TEST_F(DispatcherFonts, MainStacksRecomputeFromTheDispatchersFont)
{
    ZtDispatcher dispatcher;
    auto* first = new ZtStack;
    auto* second = new ZtStack;
    ASSERT_TRUE(dispatcher.AddMainStack(first));
    ASSERT_TRUE(dispatcher.AddMainStack(second));
    EXPECT_TRUE(dispatcher.RecomputeFonts(nullptr, false));
    // Checked before the comparisons, because two null fonts would also compare equal.
    ASSERT_NE(dispatcher.GetFont(), nullptr);
    EXPECT_EQ(first->GetFont(), dispatcher.GetFont());
    EXPECT_EQ(second->GetFont(), dispatcher.GetFont());
    EXPECT_TRUE(dispatcher.RecomputeFonts(nullptr, false));
    EXPECT_EQ(second->GetFont(), dispatcher.GetFont());
}

// The font list is made on first use and can be destroyed and made again; requests that match
// share a font.
TEST_F(DispatcherFonts, FontListLifetime)
{
    // Starts from no list whatever earlier tests did, so that GetFontList has to make one.
    ZtDispatcher::DestroyFontList();
    ZtWindowsFontList* list = ZtDispatcher::GetFontList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ZtDispatcher::GetFontList(), list);
    uint16_t size = 12;
    ZtPlatformFont* font = ZtDispatcher::LookupFont(ZtNAME("Helvetica"), size, 85, false);
    ASSERT_NE(font, nullptr);
    // A separate variable, so the second request starts from 12 regardless of what the first
    // lookup did with `size`.
    uint16_t again = 12;
    EXPECT_EQ(ZtDispatcher::LookupFont(ZtNAME("HELVETICA"), again, 85, false), font);
    // The font's request is found again from its platform font.
    ZtNameRef found_name = nullptr;
    uint16_t found_size = 0, found_style = 0;
    // Starts at 1 so that the expected 0 must have been written by the call.
    uint8_t found_fallback = 1;
    ASSERT_TRUE(list->FindByHandle(font, found_name, found_size, found_style, found_fallback));
    EXPECT_EQ(found_name, ZtNAME("Helvetica"));
    EXPECT_EQ(found_size, 12u);
    EXPECT_EQ(found_style, 85u);
    EXPECT_EQ(found_fallback, 0u);
    // Fonts belong to the list's lifetime, so `font` is not used after this point.
    ZtDispatcher::DestroyFontList();
    ASSERT_NE(ZtDispatcher::GetFontList(), nullptr);
}

TEST(DispatcherCursors, StandardCursorsAreForgottenBeforeTheyAreReplaced)
{
    ZtDispatcher dispatcher;
    // The addresses of these two integers stand in for cursors. They are compared with the table
    // and the globals and need not be real cursors.
    int standard = 0, own = 0;
    void* saved = g_standardCursors[5];
    ZtCursorRef saved_script = g_scriptCursorRef, saved_default = g_defaultCursorRef;
    g_standardCursors[5] = &standard;
    // Each case gives one global a standard cursor and the other a foreign one, then swaps them,
    // so each global must be judged by itself. In the last case both are null and must stay null.
    const struct
    {
        ZtCursorRef script, fallback;
        bool script_kept, fallback_kept;
    } kCases[] = {
        {reinterpret_cast<ZtCursorRef>(&standard), reinterpret_cast<ZtCursorRef>(&own), false, true},
        {reinterpret_cast<ZtCursorRef>(&own), reinterpret_cast<ZtCursorRef>(&standard), true, false},
        {nullptr, nullptr, false, false},
    };
    for (const auto& c : kCases) {
        g_scriptCursorRef = c.script;
        g_defaultCursorRef = c.fallback;
        dispatcher.ClearStandardCursors();
        EXPECT_EQ(g_scriptCursorRef, c.script_kept ? c.script : nullptr);
        EXPECT_EQ(g_defaultCursorRef, c.fallback_kept ? c.fallback : nullptr);
    }
    // The table slot held the address of a local, so it must be restored before the test returns.
    g_standardCursors[5] = saved;
    g_scriptCursorRef = saved_script;
    g_defaultCursorRef = saved_default;
}

// A popped-up menu takes the press from the card of its owner's stack.
TEST(DispatcherMenus, MenuOwnerTakesThePressFromItsCard)
{
    ZtDispatcher dispatcher;
    auto* stack = new ZtStack;
    ASSERT_TRUE(dispatcher.AddMainStack(stack));
    auto* card = new ZtCard;
    stack->AppendCard(card);
    auto* owner = new ZtButton;
    // The menu owner leads to the card that owns it, and that is the card whose press has to end.
    owner->SetOwner(card);
    stack->AppendControl(owner);
    ASSERT_TRUE(card->AddObject(owner));
    // The right button pops menus up; the card tracks its press.
    bool locked = g_lockMessages;
    // Messages are locked just for the simulated press, then the former setting is put back.
    g_lockMessages = true;
    card->MouseDown(3);
    g_lockMessages = locked;
    // The card must really be pressed first, or the later check that it is not would prove
    // nothing.
    ASSERT_TRUE(card->IsPressed());
    dispatcher.SetMenuOwner(owner);
    EXPECT_EQ(dispatcher.GetMenuOwner(), owner);
    EXPECT_FALSE(card->IsPressed());
    dispatcher.ClearMenuOwner();
    // Setting a null owner when there is none already must be accepted and leave the owner null.
    dispatcher.SetMenuOwner(nullptr);
    EXPECT_EQ(dispatcher.GetMenuOwner(), nullptr);
}

} // namespace
