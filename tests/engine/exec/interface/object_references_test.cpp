// Object references over real stacks, cards and groups: each kind's not-found error with the out
// reference untouched, the card filters that never outlive one lookup, "recent" across stacks,
// optional forms and the order in which a string names a stack.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/object_references.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The flag bit that the filter test sets on one card, so that a lookup limited to marked cards has
// a single card to find.
constexpr uint32_t kMarked = 0x8000;

// The code of the first execution error, or 0 without one.
uint32_t FirstError()
{
    // Copy fills this reference and the release below balances it once the text is in a
    // std::string.
    ZtStringRef text = nullptr;
    if (ZtExecErrors.IsEmpty() || !ZtExecErrors.Copy(text)) return 0;
    std::string line = ZtTestUtf8(text);
    ZtValueRelease(text);
    // std::stoul reads the leading digits and stops at the first other character, so text that
    // starts with "88," gives 88. Text without a leading number makes it throw, which fails the
    // test instead of passing as 0.
    return uint32_t(std::stoul(line));
}

// Builds a small world for each test: stack Main with cards "one", "two" and "three", a group
// "panel" placed on card "two" alone, and stack Other with one unnamed card. The engine's globals
// point at the fixture's own dispatcher and recent list while a test runs. Many expected values
// below depend on this layout, so a change to it has to be checked against each test.
class ObjectReferences : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the lines below make names with ZtNAME. A fatal failure here skips
        // the test body, but TearDown still runs.
        ASSERT_TRUE(ZtEngineCreateNames());
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
        m_saved_recent = g_recentCards;
        g_recentCards = &m_recent;
        ZtExecErrors.Clear();
        m_main = AddStack("Main");
        // This is the number that the string "1004" is matched against in
        // StringsNameStacksInOrder.
        m_main->SetAlternateId(1004);
        m_other = AddStack("Other");
        for (const char* name : {"one", "two", "three"}) {
            ZtCard* card = new ZtCard;
            card->StoreName(ZtNAME(name));
            m_main->AppendCard(card);
            card->StoreId(m_main->NewId());
            m_cards.push_back(card);
        }
        m_group = new ZtGroup;
        m_group->StoreName(ZtNAME("panel"));
        m_group->StoreId(m_main->NewId());
        m_group->SetOwner(m_main);
        m_main->AppendControl(m_group);
        // Only card "two" gets the group. Looking for "panel" on card "one" must therefore fail,
        // and narrowing Main's cards to this background must lead to card "two".
        ASSERT_TRUE(m_cards[1]->AddObject(m_group));
        auto* far = new ZtCard;
        m_other->AppendCard(far);
        far->StoreId(m_other->NewId());
        m_far_card = far;
        g_defaultStack = m_main;
    }
    void TearDown() override
    {
        // The recent list is emptied before the dispatcher closes, so it keeps no entry for a card
        // beyond that point. The names go last, after the result variable and the stacks that were
        // given them.
        m_recent.Clear();
        g_recentCards = m_saved_recent;
        m_dispatcher.Close();
        g_dispatcher = m_saved_dispatcher;
        g_defaultStack = nullptr;
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    ZtStack* AddStack(const char* name)
    {
        // The stack is handed to the dispatcher and nothing in the fixture deletes it. The
        // returned pointer is only for use until TearDown closes the dispatcher.
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME(name));
        m_dispatcher.AddMainStack(stack);
        return stack;
    }
    ZtObjectRef Main() const { return {m_main, 0}; }

    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtRecentCards m_recent;
    ZtRecentCards* m_saved_recent = nullptr;
    ZtStack* m_main = nullptr;
    ZtStack* m_other = nullptr;
    std::vector<ZtCard*> m_cards;
    ZtGroup* m_group = nullptr;
    ZtCard* m_far_card = nullptr;
};

TEST_F(ObjectReferences, FailuresThrowTheirKindsErrorAndLeaveTheReference)
{
    // The fixture's own address serves as a recognisable non-null value. It is compared and never
    // dereferenced here, and together with part id 77 it shows up a lookup that writes null, zero
    // or a partial result before it fails.
    ZtObjectRef untouched = {reinterpret_cast<ZtObject*>(this), 77};
    struct Case
    {
        const char* what;
        std::function<void(ZtExecContext&, ZtObjectRef&)> lookup;
        uint32_t error;
    };
    // The expected code follows the kind asked for: 87 for backgrounds and groups, 88 for cards,
    // 89 for controls and clips, 91 for stacks and substacks, 92 for the click stack and the mouse
    // control. The lambdas capture by reference, which holds because they run before this function
    // returns.
    const Case kCases[] = {
        {"background",
         [&](ZtExecContext& c, ZtObjectRef& r) { ZtInterfaceEvalBackgroundOfStackById(c, Main(), 9, r); },
         87},
        {"group on card",
         [&](ZtExecContext& c, ZtObjectRef& r) {
             // The group exists in the stack but stands on card "two", so a lookup on card "one"
             // must not widen to the stack.
             ZtInterfaceEvalGroupOfCardByName(c, {m_cards[0], 0}, 0, ZtNAME("panel"), r);
         },
         87},
        {"card",
         [&](ZtExecContext& c, ZtObjectRef& r) { ZtInterfaceEvalCardOfStackById(c, Main(), false, 1, r); },
         88},
        {"card name",
         [&](ZtExecContext& c, ZtObjectRef& r) {
             // A numeric name is taken as a position counted from 1: "3" finds the third card in
             // the next test, so "0" finds none.
             ZtInterfaceEvalCardOfStackByName(c, Main(), false, ZtNAME("0"), r);
         },
         88},
        {"control",
         [&](ZtExecContext& c, ZtObjectRef& r) {
             // The id is right and the group is on this card, so the lookup has to fail on the
             // kind asked for, 49, and not on the id.
             ZtInterfaceEvalObjectOfCardById(c, {m_cards[1], 0}, 49, 0, m_group->GetId(), r);
         },
         89},
        {"clip next",
         [&](ZtExecContext& c, ZtObjectRef& r) {
             ZtInterfaceEvalAudioClipOfStackByOrdinal(c, Main(), 22, r);
         },
         89},
        {"stack",
         [&](ZtExecContext& c, ZtObjectRef& r) {
             ZtInterfaceEvalStackOfStackByName(c, Main(), ZtNAME("none"), r);
         },
         91},
        {"substack",
         [&](ZtExecContext& c, ZtObjectRef& r) { ZtInterfaceEvalSubstackOfStackById(c, Main(), 3, r); }, 91},
        {"click stack", [&](ZtExecContext& c, ZtObjectRef& r) { ZtInterfaceEvalClickStackAsObject(c, r); },
         92},
        {"mouse control",
         [&](ZtExecContext& c, ZtObjectRef& r) { ZtInterfaceEvalMouseControlAsObject(c, r); }, 92},
        {"recent",
         [&](ZtExecContext& c, ZtObjectRef& r) {
             // Fails because the fixture's recent list is still empty. The next test makes the
             // same request after adding a card.
             ZtInterfaceEvalCardOfStackByOrdinal(c, Main(), false, 9, r);
         },
         88},
    };
    for (const Case& c : kCases) {
        ZtExecErrors.Clear();
        ZtExecContext context;
        // Each row starts with an empty error list, a new context and a new copy of the marker, so
        // no row can pass or fail on what an earlier one left.
        ZtObjectRef out = untouched;
        c.lookup(context, out);
        EXPECT_EQ(context.GetStatus(), 0u) << c.what;
        EXPECT_EQ(FirstError(), c.error) << c.what;
        EXPECT_EQ(out.object, untouched.object) << c.what;
        EXPECT_EQ(out.part_id, 77u) << c.what;
    }
}

TEST_F(ObjectReferences, FoundObjectsAndTheirPartIds)
{
    ZtExecContext context;
    ZtObjectRef out = {};
    // No card is called "window", yet the lookup succeeds with the current card. The part id 5
    // passed in is replaced by the card's own id.
    ZtInterfaceEvalCardOfStackByName(context, {m_main, 5}, false, ZtNAME("window"), out);
    EXPECT_EQ(out.object, m_cards[0]) << "the current card";
    EXPECT_EQ(out.part_id, m_cards[0]->GetId()) << "a card carries its own id";
    ZtInterfaceEvalCardOfStackByName(context, Main(), false, ZtNAME("3"), out);
    EXPECT_EQ(out.object, m_cards[2]) << "a number is a position";
    // Unlike a card, a group takes over the part id of the reference it was looked up through,
    // here 1005.
    ZtInterfaceEvalGroupOfCardByName(context, {m_cards[1], 1005}, 0, ZtNAME("panel"), out);
    EXPECT_EQ(out.object, m_group);
    EXPECT_EQ(out.part_id, 1005u);
    // Card "one" does not hold the group, so the search goes on to the stack. The part id then
    // comes out as 0, not as the 1003 of the card that was passed in.
    ZtInterfaceEvalGroupOfCardOrStackById(context, {m_cards[0], 1003}, 0, m_group->GetId(), out);
    EXPECT_EQ(out.object, m_group) << "not on the card: any group of the stack";
    EXPECT_EQ(out.part_id, 0u);
    ZtInterfaceEvalStackOfObject(context, {m_group, 3}, out);
    EXPECT_EQ(out.object, m_main);
    EXPECT_EQ(out.part_id, 3u);
    ZtInterfaceEvalThisCardOfStack(context, {m_group, 3}, out);
    EXPECT_EQ(out.object, m_group) << "a group goes out unchanged";
    // "recent" answers the newest recent card, in whatever stack.
    m_recent.Add(m_far_card);
    ZtInterfaceEvalCardOfStackByOrdinal(context, Main(), false, 9, out);
    EXPECT_EQ(out.object, m_far_card);
    EXPECT_EQ(context.GetStatus(), 1u);
    ZtInterfaceEvalHomeStackAsObject(context, out);
    EXPECT_EQ(out.object, m_main);
    ZtInterfaceEvalDefaultStackAsObject(context, out);
    EXPECT_EQ(out.object, m_main);
}

TEST_F(ObjectReferences, CardFiltersNeverOutliveOneLookup)
{
    // Only the third card is marked, so asking for the first marked card must pass over two
    // others.
    m_cards[2]->ChangeFlags(kMarked, true);
    ZtExecContext context;
    ZtObjectRef out = {};
    ZtInterfaceEvalCardOfStackByOrdinal(context, Main(), true, 11, out);
    EXPECT_EQ(out.object, m_cards[2]) << "the first marked card";
    EXPECT_FALSE(m_main->IsMarkedOnly());
    // A background step sets the filter for the card step, which clears it, found or not.
    ZtObjectRef with = {};
    ZtInterfaceEvalStackWithBackgroundByName(context, Main(), ZtNAME("panel"), with);
    EXPECT_EQ(with.object, m_main);
    EXPECT_EQ(m_main->GetBackgroundFilter(), m_group->GetId());
    // The background step left the group's id on the stack itself, and this call uses it up. Card
    // "one" is skipped because it lacks the group, which makes card "two" the first match.
    ZtInterfaceEvalCardOfBackgroundByOrdinal(context, with, false, 11, out);
    EXPECT_EQ(out.object, m_cards[1]) << "the first card that places the background";
    EXPECT_EQ(m_main->GetBackgroundFilter(), 0u);
    // The filter has to be set again, since the lookup above cleared it. This time the card step
    // fails, with the marked filter asked for as well, and both must still be gone afterwards.
    ZtInterfaceEvalStackWithBackgroundByName(context, Main(), ZtNAME("panel"), with);
    ZtInterfaceEvalCardOfBackgroundById(context, with, true, m_cards[0]->GetId(), out);
    EXPECT_EQ(context.GetStatus(), 0u) << "card one does not place the background";
    EXPECT_EQ(m_main->GetBackgroundFilter(), 0u);
    EXPECT_FALSE(m_main->IsMarkedOnly());
    // An evaluation that fails before its card step clears them too.
    m_main->SetBackgroundFilter(m_group);
    m_main->SetMarkedOnly();
    ZtInterfaceClearCardFilters(Main());
    EXPECT_EQ(m_main->GetBackgroundFilter(), 0u);
    EXPECT_FALSE(m_main->IsMarkedOnly());
    // A stack without the background is not narrowed: nothing is written, no error.
    ZtExecContext quiet;
    ZtObjectRef kept = {nullptr, 4};
    ZtInterfaceEvalStackWithBackgroundById(quiet, Main(), 12345, kept);
    EXPECT_EQ(kept.object, nullptr);
    EXPECT_EQ(quiet.GetStatus(), 1u);
}

TEST_F(ObjectReferences, OptionalFormsGiveAnEmptyReference)
{
    ZtExecErrors.Clear();
    ZtExecContext context;
    // Starts with a real object, so the null expected after the first lookup must have been
    // written by it. The required forms leave the reference alone in the same situation.
    ZtObjectRef out = {m_main, 6};
    ZtInterfaceEvalCardOfOptionalStackByName(context, {nullptr, 6}, false, ZtNAME("one"), out);
    EXPECT_EQ(out.object, nullptr);
    EXPECT_EQ(out.part_id, 6u);
    ZtInterfaceEvalCardOfOptionalStackByName(context, Main(), false, ZtNAME("two"), out);
    EXPECT_EQ(out.object, m_cards[1]);
    ZtInterfaceEvalStackOfOptionalStackByName(context, Main(), ZtNAME("none"), out);
    EXPECT_EQ(out.object, nullptr);
    ZtInterfaceEvalOptionalStackWithBackgroundByName(context, Main(), ZtNAME("panel"), out);
    EXPECT_EQ(out.object, m_main);
    EXPECT_EQ(m_main->GetBackgroundFilter(), m_group->GetId()) << "narrows like its twins";
    // The same variable is both the stack looked in and the result, so this also covers a call
    // whose input and output coincide. The filter set just above makes the first card "two"
    // instead of "one".
    ZtInterfaceEvalCardOfOptionalStackByOrdinal(context, out, false, 11, out);
    EXPECT_EQ(out.object, m_cards[1]);
    EXPECT_EQ(m_main->GetBackgroundFilter(), 0u);
    ZtInterfaceEvalOptionalStackWithBackgroundById(context, Main(), 999, out);
    EXPECT_EQ(m_main->GetBackgroundFilter(), 0u) << "none found: no filter";
    ZtInterfaceEvalSubstackOfOptionalStackById(context, Main(), 5, out);
    EXPECT_EQ(out.object, nullptr);
    ZtInterfaceEvalThisCardOfOptionalStack(context, {nullptr, 2}, out);
    EXPECT_EQ(out.object, nullptr);
    EXPECT_EQ(context.GetStatus(), 1u);
    // Covers the whole test: none of the misses above may have added an error.
    EXPECT_TRUE(ZtExecErrors.IsEmpty());
}

TEST_F(ObjectReferences, StringsNameStacksInOrder)
{
    // Its name equals Main's alternate id, so "1004" has two candidates and the order of the
    // search decides between them.
    auto* numbered = AddStack("1004");
    struct Case
    {
        const char* value;
        ZtStack* stack;
        uint32_t error;
    };
    // "other" finds the stack named "Other", so case does not matter. The string that begins with
    // PLYX8000 fails with 91 instead of 69: it is treated as stack data that cannot be built, not
    // as an unknown name.
    const Case kCases[] = {
        {"1004", m_main, 0}, // the alternate id before a stack of that name
        {"other", m_other, 0},
        {"70540", nullptr, 69}, // beyond 16 bits: no alternate id, and no such name
        {"PLYX8000 damaged", nullptr, 91},
        {"nothing", nullptr, 69},
    };
    for (const Case& c : kCases) {
        ZtExecErrors.Clear();
        ZtExecContext context;
        ZtObjectRef out = {nullptr, 9};
        ZtStringRef value = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(c.value, value));
        ZtInterfaceEvalStackByValue(context, value, out);
        ZtValueRelease(value);
        EXPECT_EQ(out.object, c.stack) << c.value;
        EXPECT_EQ(FirstError(), c.error) << c.value;
    }
    // Without its alternate id Main no longer answers to "1004", which leaves the stack of that
    // name as the only candidate.
    m_main->SetAlternateId(0);
    ZtExecContext context;
    ZtObjectRef out = {};
    ZtInterfaceEvalStackByValue(context, ZtSTR("1004"), out);
    EXPECT_EQ(out.object, numbered) << "then the stack of that name";
}

TEST_F(ObjectReferences, StringsNameObjectsLastAndTheOptionalFormFailsSoftly)
{
    struct Case
    {
        const char* value;
        ZtObject* object;
        uint32_t error;
        const char* optional_result;
    };
    // A well-formed reference to a missing card and a plain unknown word end alike: 69 from the
    // required form, "no such card" from the optional one.
    const Case kCases[] = {
        {"card \"two\"", m_cards[1], 0, ""}, // an object reference, after the stacks
        {"Other", m_other, 0, ""},
        {"PLYX8000 damaged", nullptr, 91, "can't build stack from string"},
        {"card \"nine\"", nullptr, 69, "no such card"},
        {"nothing", nullptr, 69, "no such card"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        ZtStringRef value = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(c.value, value));
        ZtExecErrors.Clear();
        ZtExecContext context;
        // Emptied for each row, so that a message from an earlier row cannot stand in the result
        // when a successful row expects "".
        context.SetTheResultToEmpty();
        ZtObjectRef out = {reinterpret_cast<ZtObject*>(this), 9};
        ZtInterfaceEvalStackByValue(context, value, out);
        EXPECT_EQ(FirstError(), c.error);
        // On failure the required form must leave the marker in place, while the optional form
        // below replaces it with null.
        EXPECT_EQ(out.object, c.error == 0 ? c.object : reinterpret_cast<ZtObject*>(this));
        // Removes the error of the required form, so that the empty list checked below speaks for
        // the optional form alone.
        ZtExecErrors.Clear();
        ZtObjectRef optional = {reinterpret_cast<ZtObject*>(this), 9};
        ZtInterfaceEvalStackByOptionalValue(context, value, optional);
        EXPECT_TRUE(ZtExecErrors.IsEmpty());
        EXPECT_EQ(optional.object, c.object);
        EXPECT_EQ(ZtTestValueText(context, g_resultVariable->GetValueRef()), c.optional_result);
        ZtValueRelease(value);
    }
}

} // namespace

namespace {

// An object of a given type whose "text" is fixed, or that has none.
class TextObject : public ZtObject
{
public:
    // Keeps the pointer without copying the text, so the string must outlive the object. The table
    // below passes literals.
    TextObject(uint32_t type, const char* text) : m_type(type), m_text(text) {}
    uint32_t GetType() const override { return m_type; }
    bool GetProperty(ZtExecContext&, uint32_t, uint32_t property, ZtNameRef, bool, ZtExecValue& r_value) override
    {
        // Answers a single property, 567, and reports failure for others. A null text makes that
        // property fail too, which gives an object of an accepted type without any text.
        if (property != 567 || m_text == nullptr) return false;
        r_value.type = kZtExecValueTypeStringRef;
        r_value.stringref_value = ZtTestString(m_text);
        return true;
    }

private:
    uint32_t m_type;
    const char* m_text;
};

TEST(TextOfContainer, ClipsButtonsAndImagesGiveTheirTextOthersFailWith94)
{
    // Types 45 and 48 do have a text and must still fail, so the type is what decides. The last
    // row is the reverse: 53 is accepted above, but here the object has no text to give.
    const struct
    {
        uint32_t type;
        const char* text;
        const char* expected; // null: error 94
    } kCases[] = {
        {42, "samples", "samples"}, {43, "movie", "movie"}, {49, "label", "label"}, {53, "pixels", "pixels"},
        {45, "card", nullptr},      {48, "control", nullptr}, {53, nullptr, nullptr},
    };
    for (const auto& c : kCases) {
        ZtExecErrors.Clear();
        TextObject object(c.type, c.text);
        ZtExecContext context;
        ZtValueRef text = nullptr;
        ZtInterfaceEvalTextOfContainer(context, ZtObjectRef{&object, 0}, text);
        if (c.expected != nullptr) {
            EXPECT_FALSE(context.HasError()) << c.type;
            ASSERT_NE(text, nullptr) << c.type;
            EXPECT_EQ(ZtTestUtf8(static_cast<ZtStringRef>(text)), c.expected);
        } else {
            EXPECT_TRUE(context.HasError()) << c.type;
            EXPECT_EQ(text, nullptr) << c.type;
            EXPECT_EQ(FirstError(), 94u) << c.type;
        }
        // On the failing rows text is still null when this is reached.
        ZtValueRelease(text);
        // This test has no fixture to clean up after it, so the error of the last row would
        // otherwise stay in the global list for whatever test runs next.
        ZtExecErrors.Clear();
    }
}

} // namespace
