// The stack object: defaults, copies and their names, paste names, the message path past the home
// stack, delete refusals and a clean destruction of everything a stack owns.

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

std::string NameOf(const ZtObject& object)
{
    return ZtTestUtf8(ZtNameGetString(object.GetName()));
}

// Sets up a small world for the stack tests: a dispatcher reachable through g_dispatcher, with a
// home stack in it that the dispatcher owns. Further main stacks are owned by the home stack, so
// the owner chain runs from substack to main stack to home to dispatcher.
class StackObject : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtCommandName = ZtRetain(ZtSTR("vandrolite"));
        ZtExecErrors.Clear();
        ZtTestClearLog();
        // The global is swapped for the fixture's own dispatcher and put back in TearDown, so that
        // stacks added by a test never reach another test's dispatcher.
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
        m_home = new ZtStack;
        m_home->StoreName(ZtNAME("Home"));
        m_home->SetOwner(&m_dispatcher);
        m_dispatcher.AddMainStack(m_home);
        g_tool = 1;
    }
    void TearDown() override
    {
        // Runs largely in the reverse order of SetUp. The dispatcher closes while g_dispatcher
        // still points to it, and the engine names, which were created first, are released last.
        ZtEngineFreeScriptRings();
        m_dispatcher.Close();
        g_dispatcher = m_saved_dispatcher;
        // A test may have made one of its stacks the default, and the pointer must not outlive
        // that stack.
        g_defaultStack = nullptr;
        ZtExecErrors.Clear();
        ZtTestClearLog();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtValueRelease(ZtCommandName);
        ZtCommandName = nullptr;
        ZtEngineReleaseNames();
    }
    // Adds a named main stack below the home stack. The dispatcher holds it afterwards, so a
    // caller may delete it only once it has been taken out again, as DeleteRefusals does after a
    // successful Delete.
    ZtStack* AddMainStack(const char* name)
    {
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME(name));
        stack->SetOwner(m_home);
        m_dispatcher.AddMainStack(stack);
        return stack;
    }
    // The string made here is released as soon as the script is set, so a caller passes a literal
    // and has nothing to free.
    static void SetScript(ZtObject& object, const char* text)
    {
        ZtStringRef script = ZtTestString(text);
        object.SetScriptText(script);
        ZtValueRelease(script);
    }

    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtStack* m_home = nullptr;
};

TEST_F(StackObject, Defaults)
{
    ZtStack stack;
    EXPECT_EQ(stack.GetRect().width, 256);
    EXPECT_EQ(stack.GetRect().height, 256);
    EXPECT_EQ(stack.GetId(), 1001u);
    // New ids count up from the stack's own id, so the first one handed out after 1001 is 1002.
    EXPECT_EQ(stack.NewId(), 1002u);
    // The masked value is compared with the whole mask, because a mere test for nonzero would pass
    // with just one of the two flags set.
    EXPECT_EQ(stack.GetFlags() & (kZtStackFlagResizable | kZtStackFlagDecorations),
              kZtStackFlagResizable | kZtStackFlagDecorations);
    EXPECT_EQ(stack.GetFlags() & (kZtStackFlagLinkAttributes | kZtStackFlagOldFormat), 0u);
    EXPECT_EQ(stack.GetDecorations(), 0x21f);
    EXPECT_EQ(stack.GetMaxWidth(), 65535u);
    EXPECT_EQ(stack.GetMinWidth(), 32u);
}

TEST_F(StackObject, CopiesKeepIdsAndNameUnnamedCopiesByTheSecond)
{
    ZtStack source;
    // An empty name is what makes the copies invent names of their own from the clock.
    source.StoreName(kZtEmptyName);
    source.SetTitle(ZtSTR("Title"));
    auto* group = new ZtGroup;
    group->StoreId(source.NewId());
    group->SetOwner(&source);
    source.AppendControl(group);
    auto* card = new ZtCard;
    source.AppendCard(card);
    card->StoreId(source.NewId());
    // The card now refers to the group, which gives the copy a reference to redirect: it has to
    // lead to the copied group and not back to this one.
    ASSERT_TRUE(card->AddObject(group));
    source.AppendSubstack(new ZtStack);

    // Unless the second changes between the copies, they are "Stack N", "Stack N.2", "Stack N.3".
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The clock is read before and after the copying. Equal readings prove that the three
        // copies were made within one second, so their expected names are known; otherwise the
        // attempt is dropped and made again.
        long long second = static_cast<long long>(std::time(nullptr));
        ZtStack first(source), second_copy(source), third(source);
        if (static_cast<long long>(std::time(nullptr)) != second) continue;
        // Each buffer has ample room: "Stack " takes 6 characters, a 64-bit number at most 20 and
        // the suffix 2, which makes 29 with the terminator.
        char expected[3][48];
        std::snprintf(expected[0], sizeof expected[0], "Stack %lld", second);
        std::snprintf(expected[1], sizeof expected[1], "Stack %lld.2", second);
        std::snprintf(expected[2], sizeof expected[2], "Stack %lld.3", second);
        EXPECT_EQ(NameOf(second_copy), expected[1]);
        EXPECT_EQ(NameOf(third), expected[2]);
        if (NameOf(first) != expected[0]) {
            // The previous second's copies were made in this second too: the count went on.
            EXPECT_EQ(NameOf(first).rfind(expected[0], 0), 0u);
        }
        EXPECT_EQ(ZtTestUtf8(first.GetTitle()), "Title");
        EXPECT_EQ(first.GetSubstacks(), nullptr) << "substacks are not copied";
        EXPECT_EQ(first.GetId(), source.GetId()) << "ids continue from the source's";
        ASSERT_NE(first.GetControls(), nullptr);
        // The copied group carries the same id as the source's but is another object, and so does
        // the card below. Ids stay valid within the copy while the two stacks share no controls.
        EXPECT_EQ(first.GetControls()->GetId(), group->GetId());
        EXPECT_NE(first.GetControls(), group);
        ASSERT_NE(first.GetCard(), nullptr);
        EXPECT_EQ(first.GetCard()->GetId(), card->GetId());
        EXPECT_EQ(first.GetCard()->GetStack(), &first);
        ASSERT_NE(first.GetCard()->GetObjectRefs(), nullptr);
        EXPECT_EQ(first.GetCard()->GetObjectRefs()->GetObject(), first.GetControls()) << "places the copy";
        break;
    }
}

TEST_F(StackObject, PastedStacksAreRenamedWhileTheNameIsTaken)
{
    AddMainStack("Main");
    AddMainStack("Copy of Main");
    struct Case
    {
        const char* name;
        const char* pasted;
    };
    // The rows depend on their order. "Main" and "Copy of Main" are both taken at the start, so
    // the first paste has to go on to "Copy (2) of Main". That stack stays in the dispatcher,
    // which is why the third row, with the same name, gets number 3.
    const Case kCases[] = {{"Main", "Copy (2) of Main"}, {"Fresh", "Fresh"}, {"Main", "Copy (3) of Main"}};
    for (const Case& c : kCases) {
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME(c.name));
        stack->Paste();
        EXPECT_EQ(NameOf(*stack), c.pasted);
        // The paste itself has put the stack into the dispatcher below the home stack, so the test
        // does not delete it.
        EXPECT_TRUE(m_dispatcher.HoldsStack(stack));
        EXPECT_EQ(stack->GetOwner(), m_home);
    }
}

TEST_F(StackObject, MessagesPassTheHomeStackByAndSubstacksReachTheirMainStack)
{
    ZtStack* main = AddMainStack("Main");
    auto* sub = new ZtStack;
    main->AppendSubstack(sub);
    SetScript(*m_home, "on hello\nput \"home\" & cr after $log\nend hello\n");
    SetScript(*main, "on hello\nput \"main\" & cr after $log\nend hello\n");
    // The substack has no script of its own, so the message goes on to its main stack. The result
    // is 1 when a handler ran, and 10 further down when none on the path took the message.
    EXPECT_EQ(sub->Message(ZtNAME("hello"), nullptr), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"main"});
    ZtTestClearLog();
    // With an empty script the main stack no longer has the handler. The home stack still has one
    // and would log "home" if the message got that far.
    SetScript(*main, "");
    EXPECT_EQ(sub->Message(ZtNAME("hello"), nullptr), 10u);
    EXPECT_TRUE(ZtTestLoggedValues().empty()) << "the home stack is passed by";
    // Sent to the home stack directly, the same message is handled. This shows that its script
    // works and that the 10 above came from the path alone.
    EXPECT_EQ(m_home->Message(ZtNAME("hello"), nullptr), 1u);
}

TEST_F(StackObject, DeleteRefusals)
{
    ZtStack* main = AddMainStack("Main");
    ZtStack orphan;
    struct Case
    {
        ZtStack* stack;
        uint32_t flags;
        bool error;
    };
    // Each row gives the flags to set for the attempt and whether a refusal also reports an error.
    // Zero flags leave the stack as it is, so the first two rows are refused for where the stack
    // stands in the owner chain.
    const Case kCases[] = {
        {m_home, 0, false},                   // the home stack: refused, no error
        {&orphan, 0, true},                   // no owner
        {main, kZtStackFlagCantDelete, true}, // "cantdelete"
    };
    for (const Case& c : kCases) {
        // Cleared for each row, so that an error left by the row before is not counted for this
        // one.
        ZtExecErrors.Clear();
        c.stack->ChangeFlags(c.flags, true);
        EXPECT_FALSE(c.stack->Delete());
        EXPECT_EQ(!ZtExecErrors.IsEmpty(), c.error);
        // Takes the flag off again; otherwise the deletion of main further down would be refused
        // as well.
        c.stack->ChangeFlags(c.flags, false);
    }
    auto* card = new ZtCard;
    main->AppendCard(card);
    // The handler sits on the card and logs a word, which shows that the deletion is announced by
    // a message while the card can still answer.
    SetScript(*card, "on deleteStack\nput \"deleting\" & cr after $log\nend deleteStack\n");
    EXPECT_TRUE(main->Delete());
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"deleting"});
    EXPECT_FALSE(m_dispatcher.HoldsStack(main));
    // Delete takes the stack out of the dispatcher but does not free it, so the memory is still
    // the caller's to release.
    delete main;
}

// Hangs one of each kind of belonging on a stack, three rounds over, and then deletes just the
// stack. Apart from the card that is removed first, the test frees none of them, so each is the
// stack's to release.
TEST_F(StackObject, DestructionFreesEverythingItOwns)
{
    auto* stack = new ZtStack;
    for (int i = 0; i < 3; ++i) {
        auto* card = new ZtCard;
        stack->AppendCard(card);
        card->StoreId(stack->NewId());
        auto* group = new ZtGroup;
        group->StoreId(stack->NewId());
        group->SetOwner(stack);
        stack->AppendControl(group);
        stack->IdCacheAdd(group);
        stack->IdCacheAdd(card);
        stack->AppendAudioClip(new ZtObject);
        stack->AppendSubstack(new ZtStack);
    }
    stack->SetTitle(ZtSTR("t"));
    ASSERT_TRUE(stack->ParseStackFiles(ZtSTR("a,b")));
    stack->SetLinkAttributes(new ZtStackLinkAttributes{});
    // Makes the stack the default one, so that its destructor has a global pointer to clear that
    // would otherwise dangle.
    g_defaultStack = stack;
    ZtCard* card = stack->GetCard();
    // Removing a card hands it back to the caller, who deletes it. Two cards remain, and one of
    // them becomes the current card.
    stack->RemoveCard(card);
    EXPECT_NE(stack->GetCard(), card) << "the current card moves on";
    delete card;
    delete stack;
    EXPECT_EQ(g_defaultStack, nullptr);
}

// An object that shows a stack as its menu and records being told that the stack goes.
class MenuUser : public ZtObject
{
public:
    explicit MenuUser(std::vector<MenuUser*>& told) : m_told(told) {}
    // Stores the user that was told and not the object that goes, so the shared list shows both
    // who was told and in what order.
    void ClearReference(ZtObject*) override { m_told.push_back(this); }

private:
    std::vector<MenuUser*>& m_told;
};

TEST_F(StackObject, MnemonicsFindTheFirstButtonOfTheirKey)
{
    ZtStack stack;
    ZtButton first, second, third;
    // Keys are matched without regard to case, so 'A' and 'a' compete for one key and the button
    // added first wins.
    ASSERT_TRUE(stack.AddMnemonic(&first, 'A'));
    ASSERT_TRUE(stack.AddMnemonic(&second, 'a'));
    ASSERT_TRUE(stack.AddMnemonic(&third, 'x'));
    struct Case
    {
        uint32_t key;
        ZtButton* button;
    };
    const Case kBefore[] = {{'a', &first}, {'A', &first}, {'X', &third}, {'q', nullptr}};
    for (const Case& c : kBefore)
        EXPECT_EQ(stack.FindMnemonic(c.key), c.button) << char(c.key);
    stack.RemoveMnemonic(&first);
    stack.RemoveMnemonic(&first); // a button without an entry: nothing
    EXPECT_EQ(stack.FindMnemonic('a'), &second) << "the next entry of the key takes over";
    // Three entries less one: the second removal of the same button took nothing away.
    EXPECT_EQ(stack.GetMnemonics().size(), 2u);
}

TEST_F(StackObject, MenuUsersDropTheStackLastFirst)
{
    std::vector<MenuUser*> told;
    MenuUser one(told), two(told), three(told);
    auto* stack = new ZtStack;
    // A user may be listed more than once. The list starts as one, two, three, one; dropping the
    // first "one" and then "two" leaves three, one. Telling them from the end gives one, three.
    // Had the last "one" been removed instead, the order would come out as three, one.
    for (MenuUser* user : {&one, &two, &three, &one})
        ASSERT_TRUE(stack->AddMenuUser(user));
    stack->RemoveMenuUser(&one); // the first occurrence
    stack->RemoveMenuUser(&two);
    delete stack;
    EXPECT_EQ(told, (std::vector<MenuUser*>{&one, &three}));
}

TEST_F(StackObject, OwnedWindowStacksInRingOrder)
{
    ZtStack* main = AddMainStack("Main");
    std::vector<ZtStack*> subs;
    for (int i = 0; i < 4; ++i) {
        subs.push_back(new ZtStack);
        main->AppendSubstack(subs.back());
    }
    subs[0]->SetOwnerWindowStack(main);
    subs[2]->SetOwnerWindowStack(main);
    // Owned by another substack and not by main itself, so the walk over main's owned stacks must
    // leave it out: just direct ownership counts.
    subs[3]->SetOwnerWindowStack(subs[2]);
    auto* gone = new ZtStack;
    subs[1]->SetOwnerWindowStack(gone);
    // Deleted while subs[1] still names it as owner. Asking for the owner afterwards has to give
    // null and not the old address.
    delete gone; // a dead owner is no owner
    struct Visit
    {
        std::vector<ZtStack*> seen;
        size_t stop_after;
    };
    auto visitor = [](ZtStack* stack, void* data) {
        auto* visit = static_cast<Visit*>(data);
        visit->seen.push_back(stack);
        // Returning true asks for the next stack, false ends the walk. With stop_after 10 both
        // owned stacks are seen and the walk itself returns true; with 1 the test 1 < 1 fails
        // after the first stack, and the walk returns false.
        return visit->seen.size() < visit->stop_after;
    };
    Visit all{{}, 10};
    EXPECT_TRUE(main->ForEachOwnedWindowStack(visitor, &all));
    EXPECT_EQ(all.seen, (std::vector<ZtStack*>{subs[0], subs[2]}));
    EXPECT_EQ(subs[1]->GetOwnerWindowStack(), nullptr);
    Visit first{{}, 1};
    EXPECT_FALSE(main->ForEachOwnedWindowStack(visitor, &first));
    EXPECT_EQ(first.seen, std::vector<ZtStack*>{subs[0]});
}

} // namespace
