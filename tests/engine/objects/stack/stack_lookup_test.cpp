// Lookups in a stack: cards by ordinal, position, id, alternate id, name and "window" under the
// marked-only filter; controls through the id cache; clips across the family; stacks by name and
// alternate id.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack/stack_id_cache.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The flag bit a card must carry to pass the marked-only filter.
constexpr uint32_t kMarked = 0x8000;

// A control kind that reports a button's type and counts the searches that reach it.
class Button : public ZtControl
{
public:
    uint32_t GetType() const override { return 49; }
    ZtControl* FindById(uint32_t type, uint32_t id, bool also_alternate_id) override
    {
        // Only a walk through the controls gets here. An answer from the id cache does not, so an
        // unchanged count shows that no walk took place.
        ++searches;
        return ZtControl::FindById(type, id, also_alternate_id);
    }
    uint32_t searches = 0;
};

// The caller owns the string returned and has to release it. T() does this for the tests by
// collecting its strings until TearDown.
ZtStringRef Text(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

class StackLookup : public testing::Test
{
protected:
    void SetUp() override
    {
        m_stack = new ZtStack;
        m_stack->StoreName(ZtNAME("Main"));
        const char* names[] = {"one", "two", "three", "four"};
        for (const char* name : names) {
            ZtCard* card = new ZtCard;
            card->StoreName(ZtNAME(name));
            m_stack->AppendCard(card);
            // The cases below name cards by literal ids that rely on NewId counting up from a new
            // stack: 1003 is "two" and 1004 is "three".
            card->StoreId(m_stack->NewId());
            m_cards.push_back(card);
        }
        // The alternate id lets "four" be found by a number that is neither its id nor its
        // position.
        m_cards[3]->SetAlternateId(5);
    }
    void TearDown() override
    {
        // The cards go with their stack, so they are not deleted one by one.
        delete m_stack;
        for (ZtStringRef text : m_texts)
            ZtValueRelease(text);
    }
    ZtStringRef T(const char* text)
    {
        m_texts.push_back(Text(text));
        return m_texts.back();
    }
    // The card's index in m_cards, or -1 for none.
    int Card(uint32_t mode, const char* text = nullptr)
    {
        ZtCard* card = m_stack->GetCard(mode, text != nullptr ? T(text) : nullptr, 45);
        for (size_t i = 0; i < m_cards.size(); ++i)
            if (m_cards[i] == card) return int(i);
        // A card that is not one of the four gives 99, which no case expects, so it cannot be
        // taken for "none".
        return card == nullptr ? -1 : 99;
    }

    ZtStack* m_stack = nullptr;
    std::vector<ZtCard*> m_cards;
    std::vector<ZtStringRef> m_texts;
};

TEST_F(StackLookup, CardsByOrdinalPositionIdAndName)
{
    struct Case
    {
        uint32_t mode;
        const char* text;
        int all;
        int marked; // with cards two and four marked and the marked-only filter on
    };
    // The current card is the first (index 0) unless a case says otherwise.
    const Case kCases[] = {
        {10, nullptr, 0, 0},                     // this: the current card even when it is not marked
        {11, nullptr, 0, 1},                     // first
        {13, nullptr, 2, -1},                    // third
        {21, nullptr, 3, 3},                     // last
        {24, nullptr, 2, 3},                     // middle: count / 2
        {22, nullptr, 1, 1},                     // next
        {23, nullptr, 3, 3},                     // previous wraps
        {27, "1003", 1, 1},                      // by id
        {27, "1004", 2, -1},                     // a match that fails the filter answers none
        {27, "5", 3, 3},                         // by alternate id
        {27, "77", -1, -1},   {28, "two", 1, 1}, // by name, caseless
        {28, "TWO", 1, 1},    {28, "card \"three\"", 2, -1},
        {28, "3", 2, -1}, // a number is a position
        {28, "2", 1, 3},      {28, "0", -1, -1},
        {28, "window", 0, 0},                        // the current card
        {28, "nine", -1, -1}, {45, nullptr, -1, -1}, // not a card ordinal
    };
    for (const Case& c : kCases) {
        // The filter is set again before each lookup, here and in the loop below, so no case
        // depends on the state the last one left.
        m_stack->ClearMarkedOnly();
        EXPECT_EQ(Card(c.mode, c.text), c.all) << c.mode << " " << (c.text ? c.text : "");
    }
    // Cards are marked only after the first loop, which therefore shows that without the filter
    // unmarked cards are found.
    m_cards[1]->ChangeFlags(kMarked, true);
    m_cards[3]->ChangeFlags(kMarked, true);
    for (const Case& c : kCases) {
        m_stack->SetMarkedOnly();
        EXPECT_EQ(Card(c.mode, c.text), c.marked) << "marked " << c.mode << " " << (c.text ? c.text : "");
    }
    m_stack->ClearMarkedOnly();
    EXPECT_EQ(m_stack->GetCard(11, nullptr, 41), nullptr) << "any type but a card answers none";
}

TEST_F(StackLookup, NextAndPreviousWrapAndFilteredCounts)
{
    m_stack->SetCard(m_cards[3]);
    EXPECT_EQ(Card(22), 0) << "next wraps to the first";
    // No card is marked yet, so every card fails the filter.
    m_stack->SetMarkedOnly();
    EXPECT_EQ(Card(22), -1) << "no marked card";
    EXPECT_EQ(Card(21), -1);
    // Starts at 9 so that the 0 expected below must have been written by the call.
    uint16_t count = 9;
    ASSERT_TRUE(m_stack->CountObjects(45, 0, nullptr, count));
    EXPECT_EQ(count, 0u);
    // The only marked card is also the current one, so next and previous go all the way round and
    // come back to it.
    m_cards[3]->ChangeFlags(kMarked, true);
    EXPECT_EQ(Card(22), 3) << "a single passing card is its own next";
    EXPECT_EQ(Card(23), 3);
    m_stack->ClearMarkedOnly();
    ASSERT_TRUE(m_stack->CountObjects(45, 0, m_cards[2], count));
    EXPECT_EQ(count, 3u) << "up to and including the card";
    EXPECT_EQ(m_stack->GetCardByIdCached(1004), m_cards[2]);
    // The lookup before this one put the card into the id cache.
    EXPECT_EQ(m_stack->IdCacheLookup(1004), m_cards[2]);
    EXPECT_EQ(m_stack->FindCardById(5), nullptr) << "no alternate ids in the plain walk";
}

TEST_F(StackLookup, ControlsAreFoundOnceThroughTheCache)
{
    // Id, name and owner are set before the control joins the stack's list.
    auto* button = new Button;
    button->StoreId(m_stack->NewId());
    button->StoreName(ZtNAME("OK"));
    button->SetOwner(m_stack);
    auto* group = new ZtGroup;
    group->StoreId(m_stack->NewId());
    group->StoreName(ZtNAME("Back"));
    group->SetOwner(m_stack);
    m_stack->AppendControl(button);
    m_stack->AppendControl(group);

    // This first lookup walks the controls and leaves the button in the cache. The count taken
    // after it is the baseline for the two lookups that follow.
    EXPECT_EQ(m_stack->FindControlById(49, button->GetId()), button);
    uint32_t searches = button->searches;
    EXPECT_EQ(m_stack->FindControlById(48, button->GetId()), button);
    EXPECT_EQ(m_stack->FindControlById(49, button->GetId()), button);
    EXPECT_EQ(button->searches, searches) << "answered by the cache";
    // The id alone is not enough: the button is cached, but its type is 49 and 47 was asked for.
    EXPECT_EQ(m_stack->FindControlById(47, button->GetId()), nullptr) << "a cached object of another type";
    EXPECT_EQ(m_stack->FindControlById(47, group->GetId()), group);
    EXPECT_EQ(m_stack->FindControlByName(49, T("ok")), button);
    EXPECT_EQ(m_stack->GetBackgroundById(group->GetId()), group);
    // A number is taken as a position counting from 1, so "1" is the only group and "0" is none.
    EXPECT_EQ(m_stack->GetBackgroundByName(T("1")), group);
    EXPECT_EQ(m_stack->GetBackgroundByName(T("0")), nullptr);
    EXPECT_EQ(m_stack->GetGroup(28, T("back"), 47), group);
    EXPECT_EQ(m_stack->GetGroup(11, nullptr, 47), group);
    EXPECT_EQ(m_stack->FindObjectById(49, 0), nullptr);
    // Deleting the button takes it out of the cache; the lookup walks again and finds nothing.
    uint32_t id = button->GetId();
    // RemoveControl only takes the button off the list, so the test has to delete it. Its id was
    // copied beforehand because it is needed after the button is gone.
    m_stack->RemoveControl(button);
    delete button;
    EXPECT_EQ(m_stack->IdCacheLookup(id), nullptr);
    EXPECT_EQ(m_stack->FindControlById(49, id), nullptr);
}

TEST_F(StackLookup, ClipsAcrossTheFamilyAndStacksByNameAndAlternateId)
{
    auto* sub = new ZtStack;
    sub->StoreName(ZtNAME("Tools"));
    sub->SetAlternateId(7);
    auto* sibling = new ZtStack;
    sibling->StoreName(ZtNAME("Other"));
    // The main stack takes over both substacks, and deleting it in TearDown deletes them as well.
    m_stack->AppendSubstack(sub);
    m_stack->AppendSubstack(sibling);
    auto* clip = new ZtObject;
    clip->StoreName(ZtNAME("beep"));
    sub->AppendAudioClip(clip);
    auto* video = new ZtObject;
    m_stack->AppendVideoClip(video);

    ZtObject* found = nullptr;
    EXPECT_TRUE(sub->FindClipByName(42, T("beep"), found));
    EXPECT_EQ(found, clip);
    EXPECT_FALSE(m_stack->FindClipByName(42, T("beep"), found)) << "this stack's clips only";
    // The clip belongs to sub alone. The family search reaches it from above and from the side,
    // while FindClipByName on the main stack does not.
    EXPECT_EQ(m_stack->FindObjectByNameInFamily(42, T("beep")), clip) << "from the main stack";
    EXPECT_EQ(sibling->FindObjectByNameInFamily(42, T("beep")), clip) << "from a sibling substack";
    EXPECT_EQ(sibling->FindObjectById(42, clip->GetId()), clip);
    EXPECT_EQ(m_stack->GetObjectByName(42, T("beep")), clip);
    EXPECT_EQ(sub->FindClipByOrdinal(11, nullptr, 42), clip);
    EXPECT_EQ(sub->FindClipByOrdinal(22, nullptr, 42), nullptr) << "next finds no clip";
    EXPECT_EQ(sub->FindClipByOrdinal(28, T("0"), 42), nullptr);
    EXPECT_EQ(m_stack->FindClipByOrdinal(21, nullptr, 43), video);

    EXPECT_EQ(sibling->FindSubstackByAltId(7), sub) << "a substack finds a sibling";
    // Here 0 means that no alternate id is set, as in sibling, so looking for it must not match
    // such a stack.
    EXPECT_EQ(m_stack->FindSubstackByAltId(0), nullptr);
    EXPECT_EQ(m_stack->FindSubstackByName(T("tools")), sub);
    // Substack positions follow the order of appending, so sibling is the second.
    EXPECT_EQ(m_stack->FindSubstackByName(T("2")), sibling);
    EXPECT_EQ(m_stack->FindSubstackByName(T("0")), nullptr);
    EXPECT_EQ(sibling->FindStackByName(ZtNAME("Tools")), sub) << "among the main stack's substacks";
    EXPECT_EQ(sub->GetMainStack(), m_stack);
    EXPECT_TRUE(sub->IsSubstack());
    EXPECT_FALSE(m_stack->IsSubstack());
    uint16_t count = 0;
    // Given an object, the count stops at it and includes it: sub is first and gives 1, while null
    // counts both.
    ASSERT_TRUE(m_stack->CountObjects(41, 0, sub, count));
    EXPECT_EQ(count, 1u);
    ASSERT_TRUE(m_stack->CountObjects(41, 0, nullptr, count));
    EXPECT_EQ(count, 2u);
}

TEST_F(StackLookup, MainStacksThroughTheDispatcher)
{
    ZtDispatcher dispatcher;
    ZtDispatcher* saved = g_dispatcher;
    // Searches beyond the family go through this global, so the local dispatcher takes its place
    // for the test.
    g_dispatcher = &dispatcher;
    auto* other = new ZtStack;
    other->StoreName(ZtNAME("Library"));
    // The same number is the id of the card "three" in m_stack, so the stack lookup must not be
    // misled by a card.
    other->SetAlternateId(1004);
    auto* button = new Button;
    button->StoreId(2000);
    button->SetOwner(other);
    other->AppendControl(button);
    dispatcher.AddMainStack(other);

    EXPECT_EQ(m_stack->FindStackByName(ZtNAME("library")), other);
    EXPECT_EQ(m_stack->FindStackByAltId(1004), other);
    EXPECT_EQ(m_stack->FindStackByAltId(4), nullptr);
    EXPECT_EQ(m_stack->FindObjectById(49, 2000), button) << "the widest search reaches every stack";
    EXPECT_EQ(m_stack->IdCacheLookup(2000), nullptr) << "another stack's object stays out of this cache";
    // The text is a number, and the button has no name, so it is found by its id.
    EXPECT_EQ(m_stack->GetObjectByName(49, T("2000")), button);
    // The dispatcher is closed while the global still points at it, and the saved one is put back
    // before the local goes out of scope.
    dispatcher.Close();
    g_dispatcher = saved;
}

} // namespace
