// The order of open stacks by window mode, the top stack, recent cards and the card push stack.

#include "engine/objects/stack_list.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Collects the stacks from front to back. GetStackAt gives null past the last one, which ends the
// loop.
std::vector<ZtStack*> Order(const ZtStackList& list)
{
    std::vector<ZtStack*> order;
    for (uint32_t i = 0; ZtStack* stack = list.GetStackAt(i); ++i)
        order.push_back(stack);
    return order;
}

class StackListTest : public testing::Test
{
protected:
    // The mode is set before the stack is added, because AddStack uses it to choose the place. In
    // these tests 1 is a document, 4 a palette, 5 a modal dialog and 6 a sheet.
    void Open(ZtStack& stack, uint32_t mode)
    {
        stack.OpenWithMode(ZtRectangle{0, 0, 0, 0}, mode);
        m_list.AddStack(&stack);
    }
    // Some tests switch this global off. It is put back here even when a test stops early.
    void TearDown() override { g_raisePalettes = true; }
    ZtStackList m_list;
    ZtStack m_document, m_palette, m_modal, m_sheet, m_raised;
};

TEST_F(StackListTest, ARaisedDocumentGoesBehindPalettesOnlyWhileTheyAreRaised)
{
    Open(m_document, 1);
    Open(m_palette, 4);
    Open(m_modal, 5);
    // Opened last, yet it lands third: the dialog and the palette rank above a document, and among
    // the documents the newest comes first.
    Open(m_raised, 1);
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_modal, &m_palette, &m_raised, &m_document}));
    g_raisePalettes = false;
    // With the setting off the document passes the palette and the other document but stops behind
    // the dialog.
    m_list.MoveToTop(&m_document);
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_modal, &m_document, &m_palette, &m_raised}));
    EXPECT_EQ(m_list.GetTopStack(), &m_document) << "the first stack of the lowest mode";
}

TEST_F(StackListTest, RaisingPalettesBringsTheVisibleOnesForwardInTheirOrder)
{
    ZtStack second_palette;
    Open(m_document, 1);
    Open(m_palette, 4);
    Open(m_raised, 1);
    Open(second_palette, 4);
    // Ordinary stacks go in front of the palettes while raise-palettes is off.
    g_raisePalettes = false;
    m_list.MoveToTop(&m_raised);
    m_list.MoveToTop(&m_document);
    // Each move puts its stack in front of everything here, so the one moved last, the document,
    // leads. The palettes keep the order they had: the second one was opened later and stands
    // before the first.
    ASSERT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_document, &m_raised, &second_palette, &m_palette}));
    EXPECT_EQ(m_list.RaisePalettes(&m_document), nullptr) << "nothing while the setting is off";
    g_raisePalettes = true;
    EXPECT_EQ(m_list.RaisePalettes(&m_palette), nullptr) << "a palette coming forward raises nothing";

    second_palette.SetFlag(kZtObjectFlagVisible, false);
    // The return value is the window of the rearmost palette that was moved. With the second
    // palette hidden, just m_palette moves, so its own window comes back.
    EXPECT_EQ(m_list.RaisePalettes(&m_document), m_palette.GetWindow());
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_palette, &m_document, &m_raised, &second_palette}))
        << "a hidden palette stays where it is";
    second_palette.SetFlag(kZtObjectFlagVisible, true);
    // m_palette already leads the list and stays there. The second palette moves up to stand right
    // behind it and is the one reported.
    EXPECT_EQ(m_list.RaisePalettes(nullptr), second_palette.GetWindow()) << "the lowest one brought forward";
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_palette, &second_palette, &m_document, &m_raised}))
        << "a visible palette at the front stays in front";
    // This stack is local to the test while the list is a member that outlives it, so it is taken
    // out before it goes.
    m_list.RemoveStack(&second_palette);
}

// A stack that records what the open-stacks list does to its window.
class EnableRecordingStack : public ZtStack
{
public:
    // Notes the calls in order, false for a disabled window and true for an enabled one, so that a
    // test can see both the state and that nothing was sent twice.
    void EnableWindow(bool enabled) override { calls.push_back(enabled); }
    std::vector<bool> calls;
};

TEST_F(StackListTest, ModalStacksBlockTheWindowsBelowThemAndSheetsOnlyTheirOwners)
{
    EnableRecordingStack document, other, dialog, sheet;
    Open(document, 1);
    Open(other, 1);
    Open(sheet, 6);
    // The link to the owner decides whom a sheet blocks: document is the owner and is blocked,
    // while other lies below the same sheet and stays free.
    sheet.SetOwnerWindowStack(&document);
    m_list.UpdateModalState(nullptr, false);
    EXPECT_TRUE(document.IsBlockedByModal()) << "a sheet blocks the window it hangs from";
    EXPECT_FALSE(other.IsBlockedByModal());
    EXPECT_EQ(document.calls, std::vector<bool>{false});
    EXPECT_TRUE(other.calls.empty()) << "a window whose state stays is left alone";

    Open(dialog, 5);
    m_list.UpdateModalState(nullptr, false);
    EXPECT_TRUE(other.IsBlockedByModal());
    EXPECT_TRUE(sheet.IsBlockedByModal()) << "a dialog blocks a sheet below it";
    EXPECT_FALSE(dialog.IsBlockedByModal());

    // Passing the dialog's window with true leaves that dialog out of the reckoning while it is
    // still in the list. Now other is free again, but document still has the sheet hanging from
    // it.
    m_list.UpdateModalState(dialog.GetWindow(), true);
    EXPECT_FALSE(other.IsBlockedByModal()) << "the closing dialog no longer counts";
    EXPECT_TRUE(document.IsBlockedByModal());
    // One entry for the dialog that opened and one for its closing. The updates that left the
    // state as it was added none.
    EXPECT_EQ(other.calls, (std::vector<bool>{false, true}));

    // Both blockers are hidden and not removed, which shows that visibility is checked on each
    // update.
    sheet.SetFlag(kZtObjectFlagVisible, false);
    dialog.SetFlag(kZtObjectFlagVisible, false);
    m_list.UpdateModalState(nullptr, false);
    EXPECT_FALSE(document.IsBlockedByModal()) << "hidden stacks block nothing";
    m_list.RemoveStack(&document);
    m_list.RemoveStack(&other);
    m_list.RemoveStack(&dialog);
    m_list.RemoveStack(&sheet);
}

TEST_F(StackListTest, SheetsAndModalDialogs)
{
    Open(m_modal, 5);
    Open(m_sheet, 6);
    // Rank does not follow the mode number here: 6 goes behind 5. The two orders of opening are
    // both tried, and both end with the dialog in front.
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_modal, &m_sheet})) << "a sheet goes behind the dialog";
    m_list.RemoveStack(&m_modal);
    EXPECT_TRUE(m_list.TakeChanged());
    Open(m_modal, 5);
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_modal, &m_sheet}))
        << "a dialog goes in front of a sheet";
    m_list.SetLocked(true);
    m_list.MoveToTop(&m_sheet);
    EXPECT_EQ(Order(m_list).front(), &m_modal);
}

TEST_F(StackListTest, APaletteOwnedByAModalDialogRanksAsTheDialog)
{
    Open(m_document, 1);
    Open(m_modal, 5);
    // Set before the palette is opened, because its rank is worked out when it is added. With the
    // dialog as owner it ranks as 5 and not as 4, and as the newest of that rank goes in front.
    m_palette.SetOwnerWindowStack(&m_modal);
    Open(m_palette, 4);
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_palette, &m_modal, &m_document}))
        << "the dialog's own palette is not hidden behind it";
    Open(m_raised, 1);
    EXPECT_EQ(Order(m_list), (std::vector<ZtStack*>{&m_palette, &m_modal, &m_raised, &m_document}));
    // Members are destroyed in reverse order, m_modal before m_palette, so the palette must let go
    // of its owner first.
    m_palette.SetOwnerWindowStack(nullptr);
}

TEST_F(StackListTest, NthStackSkipsAuxiliaryStacks)
{
    ZtDispatcher dispatcher;
    // The list learns which stacks are auxiliary from this global dispatcher, so it has to be set
    // before the stacks are asked for by number.
    g_dispatcher = &dispatcher;
    ZtStack* tooltip = new ZtStack;
    dispatcher.AddAuxiliaryStack(tooltip);
    Open(m_document, 1);
    tooltip->OpenWithMode(ZtRectangle{0, 0, 0, 0}, 1);
    m_list.AddStack(tooltip);
    // Numbers start at 1 and follow the list's order. The tooltip keeps its number but answers
    // null, so the document is number 2 and not 1; number 3 is past the end.
    EXPECT_EQ(m_list.GetNthStack(1), nullptr);
    EXPECT_EQ(m_list.GetNthStack(2), &m_document);
    EXPECT_EQ(m_list.GetNthStack(3), nullptr);
    // Taken out of the list and the dispatcher before it is deleted, so that neither keeps a
    // pointer to it.
    m_list.RemoveStack(tooltip);
    dispatcher.RemoveAuxiliaryStack(tooltip);
    delete tooltip;
    g_dispatcher = nullptr;
}

// The open stacks' names in the form asked for, leaving out button menus and auxiliary stacks.
TEST_F(StackListTest, ListsTheNamesOfOpenStacks)
{
    ASSERT_TRUE(ZtEngineCreateNames());
    ZtDispatcher dispatcher;
    g_dispatcher = &dispatcher;
    ZtButton button;
    ZtStack tooltip, menu;
    dispatcher.AddAuxiliaryStack(&tooltip);
    // Having a button as owner is what makes this stack a button menu, which the list of names
    // leaves out.
    menu.SetOwner(&button);
    m_document.StoreName(ZtNAME("Letters"));
    m_palette.StoreName(ZtNAME("Tools"));
    m_document.StoreId(1);
    m_palette.StoreId(1);
    ZtExecContext context;
    ZtStringRef list = nullptr;
    // With no stack open the call still succeeds and gives an empty string, which has to be
    // released like the others.
    ASSERT_TRUE(m_list.ListNames(context, 216, list));
    EXPECT_EQ(ZtTestUtf8(list), "") << "no stack open";
    ZtValueRelease(list);
    Open(m_document, 1);
    Open(m_palette, 4);
    for (ZtStack* stack : {&tooltip, &menu})
        m_list.AddStack(stack, false);
    const struct
    {
        // Form 216 gives the bare names and 215 the word "stack" with the name in quotes. The
        // names come front to back, so the palette precedes the document, with no newline after
        // the last.
        uint32_t form;
        const char* names;
    } kCases[] = {{216, "Tools\nLetters"}, {215, "stack \"Tools\"\nstack \"Letters\""}};
    for (const auto& c : kCases) {
        ASSERT_TRUE(m_list.ListNames(context, c.form, list)) << c.form;
        EXPECT_EQ(ZtTestUtf8(list), c.names);
        ZtValueRelease(list);
    }
    // The tooltip and the menu are local, so the list must drop them before the test returns.
    for (ZtStack* stack : {&tooltip, &menu, &m_document, &m_palette})
        m_list.RemoveStack(stack);
    menu.SetOwner(nullptr);
    dispatcher.RemoveAuxiliaryStack(&tooltip);
    g_dispatcher = nullptr;
    ZtEngineReleaseNames();
}

TEST(RecentCards, TrimsToTheNewest32AndIgnoresTheNewestAgain)
{
    ZtStack stack;
    std::vector<ZtCard*> cards;
    for (int i = 0; i < 34; ++i) {
        cards.push_back(new ZtCard);
        stack.AppendCard(cards.back());
    }
    ZtRecentCards recent;
    for (int i = 0; i < 33; ++i)
        recent.Add(cards[i]);
    // Up to 33 between trims; the 34th trims to the 32 newest.
    EXPECT_EQ(recent.GetCount(), 33u);
    recent.Add(cards[33]);
    EXPECT_EQ(recent.GetCount(), 32u);
    recent.Add(cards[33]);
    EXPECT_EQ(recent.GetCount(), 32u) << "the newest again adds nothing";
    EXPECT_EQ(recent.Get(0), cards[33]);
    EXPECT_EQ(recent.Get(1), cards[32]);
    // The 34th card trims the list to cards[2] up to cards[33]. Counting back from the newest,
    // entry 31 is cards[33 - 31] = cards[2], the oldest one left.
    EXPECT_EQ(recent.Get(31), cards[2]);
    EXPECT_EQ(recent.Get(-1), cards[2]) << "forward wraps round to the oldest";
    g_lockRecent = true;
    // While the lock is on, adding is ignored: cards[0] was trimmed away earlier, so a new entry
    // for it would have shown up at the front.
    recent.Add(cards[0]);
    g_lockRecent = false;
    EXPECT_EQ(recent.Get(0), cards[33]);
    recent.RemoveCard(cards[33]);
    EXPECT_EQ(recent.Get(0), cards[32]);
    // All the cards belong to this stack, so removing it empties the list.
    recent.RemoveStack(&stack);
    EXPECT_EQ(recent.GetCount(), 0u);
}

TEST(RecentCards, GoingTurnsTheRingAndShowsTheCard)
{
    ASSERT_TRUE(ZtEngineCreateNames());
    ZtStack stack, other, hypercard;
    stack.StoreName(ZtNAME("Main"));
    std::vector<ZtCard*> cards;
    for (const char* name : {"c0", "c1", "c2", "c3", "c4"}) {
        cards.push_back(new ZtCard);
        cards.back()->StoreName(ZtNAME(name));
        stack.AppendCard(cards.back());
    }
    auto* elsewhere = new ZtCard;
    elsewhere->StoreName(ZtNAME("far"));
    other.AppendCard(elsewhere);
    hypercard.AppendCard(new ZtCard);
    hypercard.ChangeFlags(kZtStackFlagHcStack, true);

    ZtRecentCards recent;
    for (ZtCard* card : cards)
        recent.Add(card); // the first one added stays the current entry
    // The ring now reads far, c4, c3, c2, c1, c0 from the newest back. Going adds no entries of
    // its own: it turns the ring until the card gone to stands first.
    recent.Add(elsewhere);
    // Gives the names from the front of the ring, one to a line. A stack passed as only limits
    // them to its cards without changing their order.
    auto names = [&](ZtStack* only) {
        ZtExecContext context;
        ZtStringRef list = nullptr;
        EXPECT_TRUE(recent.ListNames(context, only, kZtPropertyShortName, list));
        std::string text = list != nullptr ? ZtTestUtf8(list) : "";
        ZtValueRelease(list);
        return text;
    };
    EXPECT_EQ(names(nullptr), "far\nc4\nc3\nc2\nc1\nc0");
    EXPECT_EQ(names(&stack), "c4\nc3\nc2\nc1\nc0");

    // The steps build on one another. Two back from "far" is c3, one forward from c3 wraps to c4
    // at the end, the current entry is still c0, and the one after c0 is "far".
    const struct
    {
        const char* step;
        int32_t n; // 100: back to the current entry, 101: the entry after it
        const char* order;
        ZtCard* card;
    } kSteps[] = {
        {"two back", 2, "c3\nc2\nc1\nc0\nfar\nc4", cards[3]},
        {"one forward", -1, "c4\nc3\nc2\nc1\nc0\nfar", cards[4]},
        {"the current entry", 100, "c0\nfar\nc4\nc3\nc2\nc1", cards[0]},
        {"the one after it", 101, "far\nc4\nc3\nc2\nc1\nc0", elsewhere},
    };
    for (const auto& c : kSteps) {
        // A HyperCard stack that is the default stack closes when the card lies elsewhere.
        hypercard.OpenWithMode(ZtRectangle{0, 0, 100, 100}, 1);
        // Opened and made the default stack again in each step, because the step before closed it.
        g_defaultStack = &hypercard;
        if (c.n == 100 || c.n == 101)
            recent.GoCurrent(c.n == 100);
        else
            recent.Go(c.n);
        EXPECT_EQ(names(nullptr), c.order) << c.step;
        // Going to a card also makes its stack the default one, opens it and shows the card there,
        // even when the card lies in a different stack from the last one.
        EXPECT_EQ(g_defaultStack, c.card->GetStack()) << c.step;
        EXPECT_EQ(c.card->GetStack()->GetCard(), c.card) << c.step;
        EXPECT_TRUE(c.card->GetStack()->IsOpen()) << c.step;
        EXPECT_FALSE(hypercard.IsOpen()) << c.step;
    }
    // Going opened these two stacks, and the default stack is one of them. They are local, so they
    // are closed and the global is cleared before they are destroyed.
    stack.Close();
    other.Close();
    g_defaultStack = nullptr;
    ZtEngineReleaseNames();
}

TEST(CardPushStack, AnEmptyStackPopsTheHomeStacksCurrentCard)
{
    ZtDispatcher dispatcher;
    g_dispatcher = &dispatcher;
    ZtStack* home = new ZtStack;
    ZtCard* first = new ZtCard;
    ZtCard* second = new ZtCard;
    home->AppendCard(first);
    home->AppendCard(second);
    dispatcher.AddMainStack(home);
    ZtCardPushStack pushed;
    pushed.Push(second);
    // Pushing null adds nothing: the next Pop gives second, and the one after it finds the stack
    // empty and falls back to the home stack's card.
    pushed.Push(nullptr);
    EXPECT_EQ(pushed.Pop(), second);
    EXPECT_EQ(pushed.Pop(), first);
    // The home stack was handed to the dispatcher, so Close gets rid of it and the test does not
    // delete it.
    dispatcher.Close();
    g_dispatcher = nullptr;
}

} // namespace

namespace {

// The buttons that accelerators activated, with the message each activation sent.
struct Activation
{
    const ZtButton* button;
    std::string message;
    bool operator==(const Activation& other) const = default;
};
// Shared by all the recording buttons, so the order of activations across buttons can be seen. The
// fixtures clear it before and after each test.
std::vector<Activation> g_activations;

// A button that notes the messages its activation sends instead of running scripts.
class RecordingButton : public ZtButton
{
public:
    uint32_t Message(ZtNameRef name, ZtParameter*, bool, bool, bool) override
    {
        char* text = nullptr;
        std::string message;
        if (ZtStringConvertToCString(ZtNameGetString(name), text)) message = text;
        // The converted text is a block of its own and is freed once it has been copied into the
        // string.
        ZtMemoryDeallocate(text);
        g_activations.push_back({this, message});
        return 1;
    }
};

} // namespace

namespace {

// A menu bar group that notes the messages it gets; its "mouseDown" may change the accelerators,
// as a menu bar's handler that rebuilds its menus would.
class MenubarGroup : public ZtGroup
{
public:
    // Notes the name before it runs on_message, which happens in the middle of HandleAccelerator.
    // A test can thus change the accelerators while the list is working on a key.
    uint32_t Message(ZtNameRef name, ZtParameter*, bool, bool, bool) override
    {
        messages.push_back(ZtNameGetString(name));
        if (on_message) on_message();
        return 1;
    }
    std::vector<ZtStringRef> messages;
    std::function<void()> on_message;
};

class AcceleratorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        g_activations.clear();
        // All four buttons get m_open first, and m_closed is then moved to the other stack.
        for (ZtButton* button : {&m_plain, &m_shifted, &m_digit, &m_closed})
            button->SetOwner(&m_open);
        m_closed.SetOwner(&m_closed_stack);
        // For accelerators a stack is open when it is in this list. m_closed_stack is left out on
        // purpose, so its buttons count as those of a closed stack.
        m_list.AddStack(&m_open, false);
    }
    void TearDown() override
    {
        // These may point to groups that were local to the test body and are gone by now.
        g_defaultMenubar = nullptr;
        g_menubar = nullptr;
        g_modifierState = 0;
        g_activations.clear();
        ZtEngineReleaseNames();
    }
    ZtStackList m_list;
    ZtStack m_open, m_closed_stack;
    RecordingButton m_plain, m_shifted, m_digit, m_closed;
};

TEST_F(AcceleratorTest, KeysAndModifiersPickTheButtonOfAnOpenStack)
{
    m_list.AddAccelerator(&m_plain, &m_open, 'a', 2);
    m_list.AddAccelerator(&m_shifted, &m_open, 'a', 3);
    m_list.AddAccelerator(&m_digit, &m_open, '1', 2);
    m_list.AddAccelerator(&m_closed, &m_closed_stack, 'b', 2);
    // Modifier 2 is the one asked for, 1 is shift and 0x80 caps lock. 'A' with 3 is folded to 'a'
    // and matches the shifted entry. '1' with 3 finds the entry for 2, as shift is dropped for a
    // character that is no letter.
    const struct
    {
        uint32_t key;
        uint16_t modifiers;
        const ZtButton* button;
        // The match writes the modifiers back without the shift it ignored: for '1' the state goes
        // from 3 to 2, so the button sees what its accelerator asks for. Caps lock is cleared too,
        // 0x82 becoming 2.
        uint16_t modifiers_after;
    } kCases[] = {
        {'a', 2, &m_plain, 2},    {'A', 3, &m_shifted, 3}, // folded; shift tells the two apart for a letter
        {'a', 0x82, &m_plain, 2},                          // caps lock is no modifier of an accelerator
        {'1', 2, &m_digit, 2},    {'1', 3, &m_digit, 2},   // shift does not count for other characters
        {'a', 4, nullptr, 4},     {'b', 2, nullptr, 2},    // its stack is not open
        {'x', 2, nullptr, 2},
    };
    for (const auto& c : kCases) {
        g_activations.clear();
        g_modifierState = c.modifiers;
        bool taken = m_list.HandleAccelerator(c.key);
        EXPECT_EQ(taken, c.button != nullptr) << c.key << " " << c.modifiers;
        // The whole record is compared, so a second button that also answered would fail the case.
        std::vector<Activation> expected;
        if (c.button != nullptr) expected.push_back({c.button, "mouseUp"});
        EXPECT_EQ(g_activations, expected) << c.key << " " << c.modifiers;
        EXPECT_EQ(g_modifierState, c.modifiers_after) << c.key << " " << c.modifiers;
    }

    // Changing and deleting entries.
    m_list.ChangeAccelerator(&m_plain, 'q', 2);
    m_list.ChangeAccelerator(&m_closed, 'z', 2); // its first entry changes
    EXPECT_EQ(m_list.GetAcceleratorCount(), 4u);
    // A fifth entry, with the same button and key but another stack. Deleting with that stack
    // takes this entry alone, and 'q' keeps working through the entry in m_open.
    m_list.AddAccelerator(&m_plain, &m_closed_stack, 'q', 2);
    m_list.DeleteAccelerators(&m_plain, &m_closed_stack);
    EXPECT_EQ(m_list.GetAcceleratorCount(), 4u) << "only the entry of that stack goes";
    g_modifierState = 2;
    EXPECT_TRUE(m_list.HandleAccelerator('q'));
    // A null stack deletes the button's entries whatever their stack, leaving those of m_shifted,
    // m_digit and m_closed.
    m_list.DeleteAccelerators(&m_plain, nullptr);
    EXPECT_FALSE(m_list.HandleAccelerator('q'));
    EXPECT_EQ(m_list.GetAcceleratorCount(), 3u);

    ZtStackList empty;
    // The entry is there and names m_open, but that stack is not in this second list.
    empty.AddAccelerator(&m_plain, &m_open, 'a', 2);
    EXPECT_FALSE(empty.HandleAccelerator('a')) << "nothing without open stacks";
}

TEST_F(AcceleratorTest, TheMenubarGroupHearsOfItsAcceleratorsFirst)
{
    MenubarGroup menubar;
    RecordingButton item;
    // Being owned by the group is what makes the entry one of the menu bar's. The stack given with
    // it is closed and does not matter.
    item.SetOwner(&menubar);
    RecordingButton replacement;
    replacement.SetOwner(&menubar);
    g_defaultMenubar = &menubar;
    // The menu bar's entry needs no open stack; an open stack's entry for the same key loses.
    m_list.AddAccelerator(&m_plain, &m_open, 'm', 2);
    m_list.AddAccelerator(&item, &m_closed_stack, 'm', 2);
    g_modifierState = 2;
    EXPECT_TRUE(m_list.HandleAccelerator('m'));
    ASSERT_EQ(menubar.messages.size(), 1u);
    EXPECT_TRUE(ZtStringIsEqualTo(menubar.messages[0], ZtSTR("mouseDown"), kZtStringOptionCompareCaseless));
    EXPECT_EQ(g_activations, (std::vector<Activation>{{&item, "mouseUp"}}));
    EXPECT_FALSE(ZtRedrawIsScreenLocked()) << "the screen lock is given back";

    // A handler that hands the key to another item: the table is searched again.
    g_activations.clear();
    // When "mouseDown" is sent, the entry found is item's. The handler moves item to 'n' and gives
    // 'm' to replacement, so going on with the first find would activate the wrong button.
    menubar.on_message = [&] {
        m_list.ChangeAccelerator(&item, 'n', 2);
        m_list.AddAccelerator(&replacement, &m_closed_stack, 'm', 2);
    };
    EXPECT_TRUE(m_list.HandleAccelerator('m'));
    EXPECT_EQ(g_activations, (std::vector<Activation>{{&replacement, "mouseUp"}}));

    // Without an entry inside the menu bar the group hears nothing and the open stacks' entries
    // answer.
    g_activations.clear();
    menubar.messages.clear();
    // Left in place, the handler would add an entry for 'm' again if it were called.
    menubar.on_message = nullptr;
    // Item is still on 'n', so with this entry gone the menu bar has none for 'm' and the one of
    // m_plain, which lost before, is used.
    m_list.DeleteAccelerators(&replacement, nullptr);
    EXPECT_TRUE(m_list.HandleAccelerator('m'));
    EXPECT_TRUE(menubar.messages.empty());
    EXPECT_EQ(g_activations, (std::vector<Activation>{{&m_plain, "mouseUp"}}));
}

TEST_F(AcceleratorTest, AnInstalledMenubarHearsOfItsAcceleratorsBeforeTheDefaultOne)
{
    MenubarGroup installed, fallback;
    RecordingButton item, fallback_item;
    item.SetOwner(&installed);
    fallback_item.SetOwner(&fallback);
    g_menubar = &installed;
    g_defaultMenubar = &fallback;
    // The default bar's entry comes first in the table, so a search that stopped at the first menu
    // bar entry would pick the wrong one.
    m_list.AddAccelerator(&fallback_item, &m_closed_stack, 'm', 2);
    m_list.AddAccelerator(&item, &m_closed_stack, 'm', 2);
    g_modifierState = 2;
    EXPECT_TRUE(m_list.HandleAccelerator('m'));
    EXPECT_EQ(installed.messages.size(), 1u);
    EXPECT_TRUE(fallback.messages.empty());
    EXPECT_EQ(g_activations, (std::vector<Activation>{{&item, "mouseUp"}}));
}

TEST_F(AcceleratorTest, MenuKeysBelongToTheButtonsOfOpenStacks)
{
    // First in the table for 'f', but its stack is not open, so the search passes over it to
    // m_plain.
    m_list.AddMenuKey(&m_closed, 'f');
    m_list.AddMenuKey(&m_plain, 'f');
    m_list.AddMenuKey(&m_digit, 'g');
    m_list.AddMenuKey(&m_digit, 'h');
    EXPECT_EQ(m_list.FindMenuKey('f'), &m_plain);
    EXPECT_EQ(m_list.FindMenuKey('g'), &m_digit);
    // Takes one entry for each call: 'g' was added before 'h', so 'g' goes and 'h' still works.
    m_list.RemoveMenuKey(&m_digit);
    EXPECT_EQ(m_list.FindMenuKey('g'), nullptr) << "the button's first entry goes";
    EXPECT_EQ(m_list.FindMenuKey('h'), &m_digit);
    EXPECT_EQ(m_list.FindMenuKey('x'), nullptr);
}

// The keys a stack takes when its card leaves them: the default button, the mnemonics in their
// order, and the editing keys on the selected objects.
class StackKeys : public testing::Test
{
protected:
    class Screen : public ZtScreen
    {
    public:
        bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
        {
            // The array is not freed here: it goes to the caller through r_displays. A failed
            // allocation is reported by returning false.
            if (!ZtMemoryNewArray(1, sizeof(ZtDisplayInfo), reinterpret_cast<void*&>(r_displays)))
                return false;
            r_displays[0] = ZtDisplayInfo{0, {0, 0, 1024, 768}, {0, 0, 1024, 768}, 1.0f};
            r_count = 1;
            return true;
        }
        uint8_t QueryModifiers() override { return modifiers; }
        uint8_t modifiers = 0;
    };
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        g_activations.clear();
        // The engine finds these five through globals. They are saved before being replaced and
        // put back together in TearDown, in the same order.
        m_saved = {g_dispatcher, g_screen, g_openStacks, g_selection, g_undoList};
        g_dispatcher = &m_dispatcher;
        g_screen = &m_screen;
        g_openStacks = &m_open_stacks;
        g_selection = &m_selection;
        g_undoList = &m_undo;
        // Added first, so it becomes the home stack, and the stack under test has it as owner.
        m_home = new ZtStack;
        m_home->SetOwner(&m_dispatcher);
        m_dispatcher.AddMainStack(m_home);
        m_stack = new ZtStack;
        m_stack->SetOwner(m_home);
        m_dispatcher.AddMainStack(m_stack);
        m_card = new ZtCard;
        m_stack->AppendCard(m_card);
        // The id comes from the stack that the card has just joined.
        m_card->StoreId(m_stack->NewId());
        for (int i = 0; i < 4; ++i) {
            auto* button = new RecordingButton;
            button->StoreId(m_stack->NewId());
            button->SetOwner(m_card);
            // A button has to be in two places: in the stack's list of controls, and on the card
            // through a reference, which AddObject makes. OnCard looks for the latter.
            m_stack->AppendControl(button);
            ASSERT_TRUE(m_card->AddObject(button));
            m_buttons.push_back(button);
        }
        ASSERT_EQ(m_stack->OpenWithMode(m_stack->GetRect(), 1), 1u);
        g_lookAndFeel = 1;
    }
    void TearDown() override
    {
        // The undo list and the selection refer to controls of the stack, so they are emptied
        // before Close destroys it. The globals are restored after that, as closing still uses
        // this test's objects.
        m_undo.FreeAll();
        m_selection.ClearQuiet();
        m_dispatcher.Close();
        std::tie(g_dispatcher, g_screen, g_openStacks, g_selection, g_undoList) = m_saved;
        g_defaultStack = nullptr;
        g_activations.clear();
        ZtEngineFreeScriptRings();
        ZtEngineReleaseNames();
    }
    bool Press(uint32_t key, uint8_t modifiers = 0)
    {
        m_screen.modifiers = modifiers;
        // Keys from 0x80 up have no character and go with an empty text. The temporary string
        // lives until the end of this statement, long enough for ZtTestString to read it.
        ZtStringRef text = ZtTestString(key < 0x80 ? std::string(1, char(key)).c_str() : "");
        bool taken = m_stack->KeyDown(text, key);
        ZtValueRelease(text);
        // Reset so that modifiers given for one key do not reach the next.
        m_screen.modifiers = 0;
        return taken;
    }
    bool OnCard(ZtControl* control) const { return m_card->FindReference(control) != nullptr; }

    ZtDispatcher m_dispatcher;
    Screen m_screen;
    ZtStackList m_open_stacks;
    ZtSelection m_selection;
    ZtUndoList m_undo;
    std::tuple<ZtDispatcher*, ZtScreen*, ZtStackList*, ZtSelection*, ZtUndoList*> m_saved;
    ZtStack* m_home = nullptr;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    std::vector<ZtButton*> m_buttons;
};

TEST_F(StackKeys, TheDefaultButtonThenTheFirstMnemonicThatCanTakeTheKey)
{
    ZtButton* hidden = m_buttons[0];
    ZtButton* disabled = m_buttons[1];
    ZtButton* plain = m_buttons[2];
    ZtButton* fallback = m_buttons[3];
    hidden->ChangeFlags(kZtObjectFlagVisible, false);
    disabled->ChangeFlags(kZtObjectFlagDisabled, true);
    // Three buttons share one key, and the order of adding is the order of trying: the hidden and
    // the disabled one come first and must be passed over.
    for (ZtButton* button : {hidden, disabled, plain})
        ASSERT_TRUE(m_stack->AddMnemonic(button, 'k'));
    ASSERT_TRUE(m_stack->AddMnemonic(fallback, 0xFF0D));
    struct Case
    {
        uint32_t key;
        uint8_t modifiers;
        ZtObject* focus_button;
        ZtObject* default_button;
        bool taken;
        std::vector<Activation> activated;
    };
    // A button in the focus slot goes before the one in the default slot. A disabled default
    // button still takes the key, so the mnemonics are not tried. With control held both slots are
    // skipped and the mnemonic for 0xFF0D answers.
    const Case kCases[] = {
        {'K', 0, nullptr, nullptr, true, {{plain, "mouseUp"}}}, // folded; hidden and disabled buttons are
                                                                // passed by
        {'q', 0, nullptr, nullptr, false, {}},
        {0xFF0D, 0, plain, fallback, true, {{plain, "mouseUp"}}},
        {0xFF8D, 0, nullptr, disabled, true, {}}, // the second slot when the first is empty: disabled, it
                                                  // does nothing
        {0xFF0D, 0, nullptr, nullptr, true, {{fallback, "mouseUp"}}}, // no default button: the mnemonics
        {0xFF0D, 0x02, plain, plain, true, {{fallback, "mouseUp"}}},  // with control, not the default button
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.key << "/" << int(c.modifiers));
        g_activations.clear();
        m_card->SetFocusButton(c.focus_button);
        m_card->SetDefaultButton(c.default_button);
        EXPECT_EQ(Press(c.key, c.modifiers), c.taken);
        EXPECT_EQ(g_activations, c.activated);
    }
    // The last case left a button in both of the card's slots, so they are cleared before the
    // fixture takes the stack apart.
    m_card->ForgetButton(m_card->GetFocusButton());
    m_card->ForgetButton(m_card->GetDefaultButtonObject());
}

TEST_F(StackKeys, DeleteUndoAndTheControlLetterShortcuts)
{
    ZtButton* button = m_buttons[1];
    ASSERT_TRUE(m_selection.Add(button, false));
    struct Step
    {
        uint32_t key;
        uint8_t modifiers;
        uint16_t look;
        bool taken;
        bool on_card;
    };
    // Each step starts from the state the last one left, so the order matters: a deletion takes
    // the button off the card and the undo after it brings it back. The third step deletes again
    // without a new selection, so undoing must also leave the button selected.
    const Step kSteps[] = {
        {0xFF08, 0, 1, true, false},   // Backspace deletes the selected objects
        {0xFF08, 0x04, 1, true, true}, // with option it undoes
        {0xFFFF, 0, 1, true, false},   // Delete
        {'z', 0x02, 1, true, true},    // control-Z undoes outside Motif
        {0xFFFF, 0, 1, true, false},    {'z', 0x02, 2, false, false}, // not under Motif
        {0x1004FF65, 0, 2, true, true},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(testing::Message() << s.key << "/" << int(s.modifiers) << "/" << s.look);
        g_lookAndFeel = s.look;
        // The steps under look 2 show both sides: control-Z is not taken and the button stays off
        // the card, then 0x1004FF65 undoes the same deletion.
        EXPECT_EQ(Press(s.key, s.modifiers), s.taken);
        EXPECT_EQ(OnCard(button), s.on_card);
    }
}

} // namespace
