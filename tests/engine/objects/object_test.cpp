// The object base: defaults, colour slots, visibility through groups, the walk order, nested opens
// and the copy.

#include "engine/objects/object.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/private_fonts.h"

namespace {

// Differs from a plain object just in the type it reports, which is what the visibility walk uses
// to tell an owning group from other owners.
class Group : public ZtObject
{
public:
    uint32_t GetType() const override { return kZtChunkTypeGroup; }
};

// Visits a fixed list of children, recording the order the visitor sees them in.
class Parent : public ZtObject
{
public:
    // Plain pointers to objects that the test keeps on its own stack. Nothing is deleted through
    // them.
    std::vector<ZtObject*> children;
    bool VisitChildren(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor) override
    {
        for (ZtObject* child : children)
            if (!child->Visit(flags, part_id, visitor)) return false;
        return true;
    }
};

// Notes the object first and then decides whether to go on, so the object that stops the walk is
// itself the last entry in `seen`. With stop_at left null no object matches and the walk runs to
// its end.
class Recorder : public ZtObjectVisitor
{
public:
    std::vector<ZtObject*> seen;
    ZtObject* stop_at = nullptr;
    bool OnObject(ZtObject* object) override
    {
        seen.push_back(object);
        return object != stop_at;
    }
};

TEST(ObjectBase, FreshObjectHasTheDocumentedDefaults)
{
    ZtObject object;
    EXPECT_EQ(object.GetId(), 0u);
    EXPECT_EQ(object.GetOwner(), nullptr);
    EXPECT_EQ(object.GetName(), kZtEmptyName);
    // The whole flag word is compared, so a change to any default bit fails here.
    EXPECT_EQ(object.GetFlags(), 0x960u);
    EXPECT_EQ(object.GetBorderWidth(), 2);
    EXPECT_EQ(object.GetShadowOffset(), 4);
    EXPECT_EQ(object.GetInk(), 3);
    EXPECT_EQ(object.GetBlendLevel(), 100);
    EXPECT_TRUE(ZtStringIsEmpty(object.GetScriptText()));
    object.SetRect(ZtRectangle{5, 6, 30, 40});
    ZtRectangle effective = object.GetRectangle(true);
    EXPECT_EQ(effective.x, 5);
    EXPECT_EQ(effective.width, 30);
    EXPECT_EQ(object.GetType(), 0u);
    EXPECT_STREQ(object.GetTypeName(), "control");
}

TEST(ObjectBase, RemovingAColourClosesTheGapInSlotOrder)
{
    ZtObject object;
    // The red values differ, so a lookup that lands on the wrong array entry after the removal is
    // noticed.
    const ZtColor fore = {1, 1, 1}, hilite = {2, 2, 2}, bottom = {5, 5, 5};
    // Set out of order: the arrays stay in slot order.
    ASSERT_TRUE(object.SetColor(kZtColorSlotBottom, bottom, nullptr));
    ASSERT_TRUE(object.SetColor(kZtColorSlotFore, fore, ZtSTR("black")));
    ASSERT_TRUE(object.SetColor(kZtColorSlotHilite, hilite, nullptr));
    EXPECT_EQ(object.GetColorCount(), 3);
    // Before this the entries are fore, hilite, bottom for slots 0, 2 and 5. Taking out slot 2
    // moves bottom from the third place to the second, and a lookup of slot 5 must follow it
    // there.
    object.RemoveColor(kZtColorSlotHilite);
    EXPECT_EQ(object.GetColorCount(), 2);
    EXPECT_EQ(object.GetColorSet(), (1u << 0) | (1u << 5));
    const struct
    {
        uint32_t slot;
        bool present;
        uint16_t red;
    } kCases[] = {{0, true, 1}, {2, false, 0}, {5, true, 5}, {7, false, 0}};
    // Slot 2 was removed and slot 7 was never set, and both must answer false. The red of such
    // rows is not compared.
    for (const auto& c : kCases) {
        ZtColor color = {};
        ZtStringRef name = nullptr;
        EXPECT_EQ(object.GetColor(c.slot, color, &name), c.present) << c.slot;
        if (c.present) {
            EXPECT_EQ(color.red, c.red) << c.slot;
        }
        if (c.slot == 0) {
            // Slot 0 is the one colour set with a name, and the name must still belong to it after
            // the removal has shifted the entries behind it.
            EXPECT_TRUE(ZtStringIsEqualTo(name, ZtSTR("black"), kZtStringOptionCompareExact));
        }
    }
}

TEST(ObjectBase, PatternsUseTheHighByteOfTheColourSet)
{
    ZtObject object;
    // Slot 3 is set before slot 1, so the second call has to insert in front of the first entry.
    // Removing slot 1 later moves slot 3 back, and its id must read 103 both times.
    ASSERT_TRUE(object.SetPattern(3, 103));
    ASSERT_TRUE(object.SetPattern(1, 101));
    uint32_t pattern = 0;
    ASSERT_TRUE(object.GetPattern(3, pattern));
    EXPECT_EQ(pattern, 103u);
    object.RemovePattern(1);
    ASSERT_TRUE(object.GetPattern(3, pattern));
    EXPECT_EQ(pattern, 103u);
    // Pattern slot n takes bit 8 + n, so slot 3 alone is bit 11, or 0x0800. The colour bits in the
    // low byte stay clear.
    EXPECT_EQ(object.GetColorSet(), 0x0800u);
}

TEST(ObjectBase, EffectiveVisibilityFollowsOwningGroupsOnly)
{
    ZtObject card;
    Group group;
    ZtObject inside;
    ZtObject on_card;
    group.SetOwner(&card);
    inside.SetOwner(&group);
    on_card.SetOwner(&card);
    // Both the group and the card are hidden, while `inside` and `on_card` keep their own visible
    // flag. Any false answer for those two must therefore come from an owner.
    group.ChangeFlags(kZtObjectFlagVisible, false);
    card.ChangeFlags(kZtObjectFlagVisible, false);
    // With false just the object's own flag counts. With true the hidden group above it counts as
    // well, so the next line gives the opposite answer.
    EXPECT_TRUE(inside.IsVisible(false));
    EXPECT_FALSE(inside.IsVisible(true));
    // The walk stops at the first owner that is not a group.
    EXPECT_TRUE(on_card.IsVisible(true));
    // The group was never handed a list of children; it was only made the owner. Containment is
    // thus answered by following owners up from the object asked about.
    EXPECT_TRUE(group.IsOrContains(&inside));
    EXPECT_FALSE(on_card.IsOrContains(&inside));
}

TEST(ObjectBase, VisitOrderAndStop)
{
    Parent parent;
    ZtObject first, second;
    parent.children = {&first, &second};
    const struct
    {
        uint32_t flags;
        ZtObject* stop;
        bool result;
        std::vector<ZtObject*> seen;
    } kCases[] = {
        {kZtVisitRecurse, nullptr, true, {&parent, &first, &second}},
        {kZtVisitRecurse | kZtVisitChildrenFirst, nullptr, true, {&first, &second, &parent}},
        {0, nullptr, true, {&parent}},
        {kZtVisitRecurse, &first, false, {&parent, &first}},
        {kZtVisitRecurse, &parent, false, {&parent}},
    };
    // Without the recurse flag the walk sees just the parent. Stopping at `first` keeps `second`
    // from being seen, and stopping at the parent keeps both children out. In both cases the false
    // passes up through VisitChildren to become the result of the outer Visit.
    for (const auto& c : kCases) {
        Recorder recorder;
        recorder.stop_at = c.stop;
        EXPECT_EQ(parent.Visit(c.flags, 0, &recorder), c.result) << c.flags;
        EXPECT_EQ(recorder.seen, c.seen) << c.flags;
    }
}

TEST(ObjectBase, FirstOpenTakesAnIdFromTheStackAndNestedOpensCount)
{
    ZtStack stack;
    ZtObject object;
    // The object is declared after the stack, so it is destroyed first and its owner pointer stays
    // valid for its whole life.
    object.SetOwner(&stack);
    object.Open();
    object.Open();
    // The counter is advanced before the id is handed out, so 1001 gives 1002. The second Open
    // finds an id already stored and takes no other.
    EXPECT_EQ(object.GetId(), 1002u) << "the stack's id counter starts at 1001";
    object.Close();
    EXPECT_EQ(object.GetOpenCount(), 1u);
    object.Close();
    // One close more than there were opens. The count goes 2, 1, 0 and stays at 0; as an unsigned
    // number it would otherwise wrap to a huge value and the object would count as open.
    object.Close();
    EXPECT_EQ(object.GetOpenCount(), 0u);
    // An object without an owner keeps id 0.
    ZtObject loose;
    loose.Open();
    EXPECT_EQ(loose.GetId(), 0u);
    loose.Close();
}

TEST(ObjectBase, CopyKeepsAppearanceAndDropsIdentityState)
{
    ZtStack stack;
    ZtObject source;
    source.SetOwner(&stack);
    source.StoreName(ZtNAME("Source"));
    source.SetScriptText(ZtSTR("on mouseUp\nend mouseUp"));
    ASSERT_TRUE(source.SetColor(kZtColorSlotBack, ZtColor{9, 9, 9}, ZtSTR("gray")));
    // Opening gives the source an id and an open count, and selecting sets a state bit, so the
    // zeros expected of the copy below are a real difference from the source.
    source.Open();
    source.Select();
    ZtObject copy(source);
    EXPECT_EQ(copy.GetOwner(), &stack);
    // The name was stored as "Source" and is matched here as "source", so the comparison ignores
    // case.
    EXPECT_TRUE(copy.HasName(ZtNAME("source")));
    // The copy must not share the source's id. With 0 it is free to take its own from the stack
    // when it is first opened.
    EXPECT_EQ(copy.GetId(), 0u);
    EXPECT_EQ(copy.GetOpenCount(), 0u);
    EXPECT_EQ(copy.GetState() & kZtObjectStateSelected, 0u);
    EXPECT_EQ(copy.GetScriptText(), source.GetScriptText());
    ZtColor color = {};
    ASSERT_TRUE(copy.GetColor(kZtColorSlotBack, color));
    EXPECT_EQ(color.red, 9);
    source.Deselect();
    source.Close();
}

TEST(ObjectBase, ATornDownObjectRefusesMessages)
{
    // Answers 1 to whatever it is sent. A 1 from Message therefore proves that the handler ran,
    // and a 10 that the message was not delivered.
    class Answering : public ZtObject
    {
    public:
        bool HasStepsAroundOwnStep() const override { return true; }
        uint32_t Handle(ZtHandlerType, ZtNameRef, ZtParameter*, ZtObject*) override { return 1; }
    };
    ZtStack stack;
    Answering object;
    // Without an owner nothing is delivered.
    EXPECT_EQ(object.Message(ZtNAME("hello"), nullptr), 10u);
    object.SetOwner(&stack);
    EXPECT_EQ(object.Message(ZtNAME("hello"), nullptr), 1u);
    // The owner is still set at this point, so the 10 that follows comes from the switch alone and
    // not from a missing owner.
    object.AllowMessages(false);
    EXPECT_EQ(object.Message(ZtNAME("hello"), nullptr), 10u);
}

TEST(ObjectBase, AnOpenObjectHoldsItsFontUntilTheLastClose)
{
    ZtTestUsePrivateFonts();
    ASSERT_TRUE(ZtGraphicsInitialize());
    ZtStack stack;
    ZtObject object;
    object.SetOwner(&stack);
    object.Open();
    // The caller gets a use of its own, released below, besides the one the object keeps. After
    // that release the pointer is used just for comparing, and it remains valid because the open
    // object still holds the font.
    ZtFont* font = object.GetFontCopy();
    EXPECT_NE(font, nullptr);
    ZtFontRelease(font);
    EXPECT_EQ(object.GetFont(), font) << "the open object keeps the font it computed";
    object.Open();
    object.Close();
    EXPECT_EQ(object.GetFont(), font) << "a nested close keeps it";
    object.Close();
    EXPECT_EQ(object.GetFont(), nullptr);
}

// The resolver is a plain function that can capture nothing, so the test's images reach it through
// this array.
ZtImage* s_patternImages[2];

ZtImage* ResolvePatternImage(ZtObject*, uint32_t id)
{
    // Id 140 gives entry 0 and 141 gives entry 1. The range is tested before indexing, and any
    // other id resolves to no image.
    return id >= 140 && id < 142 ? s_patternImages[id - 140] : nullptr;
}

// Pattern ids are resolved to images through the engine's pattern list while the object is open,
// and every use taken from the list is given back.
TEST(ObjectBase, PatternImagesAreHeldFromTheListWhileOpen)
{
    ZtImage first, second;
    s_patternImages[0] = &first;
    s_patternImages[1] = &second;
    ZtImageList list;
    // The list is a local, so the engine's globals are saved here and put back at the end, before
    // the list goes away.
    ZtImageList* saved_list = g_patterns;
    ZtImageResolver saved_resolver = g_imageResolveById;
    g_patterns = &list;
    g_imageResolveById = ResolvePatternImage;
    {
        // The inner block ends the life of the objects and their stack while the globals still
        // point at the test's list and resolver.
        ZtStack stack;
        ZtObject a, b;
        for (ZtObject* object : {&a, &b}) {
            object->SetOwner(&stack);
            ASSERT_TRUE(object->SetPattern(kZtColorSlotBack, 140));
        }
        EXPECT_EQ(a.GetPatternImage(kZtColorSlotBack), nullptr) << "a closed object resolves nothing";
        a.Open();
        b.Open();
        ASSERT_NE(a.GetPatternImage(kZtColorSlotBack), nullptr);
        EXPECT_EQ(a.GetPatternImage(kZtColorSlotBack), b.GetPatternImage(kZtColorSlotBack));
        // Both objects use id 140, so they share one node in the list, which is why the two image
        // pointers above are equal.
        EXPECT_EQ(list.GetNodeCount(), 1u);

        // A new id on an open object takes the new image and gives the old use back.
        ASSERT_TRUE(a.SetPattern(kZtColorSlotBack, 141));
        ASSERT_TRUE(a.SetPattern(kZtColorSlotFore, 141));
        EXPECT_NE(a.GetPatternImage(kZtColorSlotBack), b.GetPatternImage(kZtColorSlotBack));
        EXPECT_EQ(a.GetPatternImage(kZtColorSlotFore), a.GetPatternImage(kZtColorSlotBack));
        // Image 140 is still held by b, and 141 is held twice by a, for its back and fore slots.
        // That makes two nodes, as nodes stand for images and not for uses.
        EXPECT_EQ(list.GetNodeCount(), 2u);
        a.RemovePattern(kZtColorSlotFore);
        EXPECT_EQ(list.GetNodeCount(), 2u) << "the back slot still uses the image";
        a.Close();
        EXPECT_EQ(a.GetPatternImage(kZtColorSlotBack), nullptr);
        // Closing a gives back its last use of 141, so that node goes. The node of 140 stays until
        // b closes too.
        EXPECT_EQ(list.GetNodeCount(), 1u);
        b.Close();
        EXPECT_EQ(list.GetNodeCount(), 0u);
    }
    g_patterns = saved_list;
    g_imageResolveById = saved_resolver;
}

TEST(ObjectBase, OnlyAnObjectThatReportsChangesIsMarkedChanged)
{
    struct Case
    {
        bool reports;
        uint8_t expected;
    };
    const Case cases[] = {{false, 0}, {true, kZtObjectChangeReports | kZtObjectChangePending}};
    for (const Case& c : cases) {
        // MarkChanged sets this global for an object that reports changes, so it is cleared per
        // row to keep one row from deciding the next.
        g_objectChangePending = false;
        ZtObject object;
        object.SetReportsChanges(c.reports);
        object.MarkChanged();
        EXPECT_EQ(object.GetChangeNotification(), c.expected) << c.reports;
        EXPECT_EQ(g_objectChangePending, c.reports);
        object.ClearPendingChange();
        EXPECT_EQ(object.GetChangeNotification() & kZtObjectChangePending, 0u);
        // In the second row the source still reports changes, so the 0 below shows that the copy
        // starts with this state cleared instead of inheriting it.
        ZtObject copy(object);
        EXPECT_EQ(copy.GetChangeNotification(), 0u) << "a copy does not report changes";
    }
    // The second row leaves the global set, and tests that run later in the process would see it.
    g_objectChangePending = false;
}

} // namespace
