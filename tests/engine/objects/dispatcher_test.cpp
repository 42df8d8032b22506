// The dispatcher's library mappings and its lookup of stacks by name.

#include "engine/objects/dispatcher.h"

#include <gtest/gtest.h>

#include "engine/core/globals.h"

#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"
#include "tests/engine/objects/dispatcher_test_access.h"
#include "tests/support/property_test_access.h"

namespace {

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
    ASSERT_TRUE(ZtDispatcherTestAccess::StoreLibraryMapping(dispatcher, "thing", path));
    ASSERT_TRUE(ZtDispatcherTestAccess::StoreLibraryMapping(dispatcher, "empty", kZtEmptyString));
    ASSERT_TRUE(ZtDispatcherTestAccess::StoreLibraryMapping(dispatcher, "number", number));

    struct Case
    {
        const char* name;
        bool found;
    };
    const Case cases[] = {{"thing", true},  {"THING", true},   {"thin", false},
                          {"empty", false}, {"number", false}, {"", false}};
    for (const Case& c : cases) {
        ZtStringRef key = Make(c.name);
        found = nullptr;
        EXPECT_EQ(dispatcher.FetchLibraryMapping(key, found), c.found) << c.name;
        if (c.found) {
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
    auto* first = new ZtStack;
    first->StoreName(ZtNAME("Message Box"));
    auto* unnamed = new ZtStack;
    auto* second = new ZtStack;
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
    const Case cases[] = {
        {296, "Helvetica"}, {298, "14"},       {297, "18"},       {295, "left"},     {657, "plain"},
        {229, "0"},         {230, "12632256"}, {233, "16777215"}, {236, "0"},        {237, "black"},
        {238, "white"},     {239, "white"},    {240, "black"},    {244, "black"},    {246, "0"},
        {253, "0"},
    };
    for (const Case& c : cases) {
        for (bool effective : {false, true})
            EXPECT_EQ(access.Get(dispatcher, c.property, effective), c.expected) << c.property << " " << effective;
        EXPECT_EQ(access.Set(dispatcher, c.property, "1"), "error 361,0,0") << c.property;
    }
    EXPECT_EQ(ZtDispatcher::GetDefaultTextStyle(), 85u);
    EXPECT_EQ(ZtDispatcher::GetDefaultPattern(), 0u);
    const Case names[] = {{237, "black"}, {238, "white"}, {239, "white"}, {243, "black"}, {245, ""}, {236, ""}};
    for (const Case& c : names) {
        ZtStringRef expected = Make(c.expected);
        EXPECT_TRUE(ZtStringIsEqualTo(ZtDispatcher::GetDefaultColorName(c.property), expected,
                                      kZtStringOptionCompareExact))
            << c.property;
        ZtValueRelease(expected);
    }
}

ZtWindowRef Window(uintptr_t token)
{
    return reinterpret_cast<ZtWindowRef>(token);
}

// The rings of main, menu and auxiliary stacks: names in ring order, lookups by window, and what
// destroying a default stack leaves as the defaults.
TEST(DispatcherStacks, RingsListFindAndDestroy)
{
    ZtDispatcher dispatcher;
    auto* home = new ZtStack;
    home->StoreName(ZtNAME("Home"));
    auto* other = new ZtStack;
    other->StoreName(ZtNAME("Other"));
    ZtStack menu, tip;
    ASSERT_TRUE(dispatcher.AddMainStack(home));
    ASSERT_TRUE(dispatcher.AddMainStack(other));
    dispatcher.AddMenuStack(&menu);
    ASSERT_TRUE(dispatcher.AddAuxiliaryStack(&tip));
    EXPECT_EQ(dispatcher.GetStacks(), home);
    EXPECT_TRUE(dispatcher.IsMainStack(other));
    EXPECT_FALSE(dispatcher.IsMainStack(&menu));
    ZtStringRef names = nullptr;
    ASSERT_TRUE(dispatcher.ListMainStackNames(names));
    ZtStringRef expected = Make("Home\nOther");
    EXPECT_TRUE(ZtStringIsEqualTo(names, expected, kZtStringOptionCompareExact));
    ZtValueRelease(expected);
    ZtValueRelease(names);

    other->SetWindow(Window(0x10));
    menu.SetWindow(Window(0x20));
    tip.SetWindow(Window(0x30));
    const struct
    {
        uintptr_t window;
        ZtStack* found;
    } kWindows[] = {{0x10, other}, {0x20, &menu}, {0x30, &tip}, {0x40, nullptr}, {0, nullptr}};
    for (const auto& c : kWindows)
        EXPECT_EQ(dispatcher.FindStackByWindow(Window(c.window)), c.found) << c.window;
    dispatcher.RemoveMenuStack(&menu);
    EXPECT_EQ(dispatcher.FindStackByWindow(Window(0x20)), nullptr);

    // The home stack takes the place of a destroyed static default; a default stack that was the
    // destroyed one follows the static default.
    ZtStack* saved_static = g_staticDefaultStack;
    ZtStack* saved_default = g_defaultStack;
    g_staticDefaultStack = other;
    g_defaultStack = other;
    dispatcher.DestroyStack(other);
    EXPECT_EQ(g_staticDefaultStack, home);
    EXPECT_EQ(g_defaultStack, home);
    EXPECT_FALSE(g_lockMessages) << "messages are locked only while the stack is deleted";
    dispatcher.DestroyStack(home);
    EXPECT_EQ(g_staticDefaultStack, nullptr);
    EXPECT_EQ(g_defaultStack, nullptr);
    g_staticDefaultStack = saved_static;
    g_defaultStack = saved_default;
    dispatcher.RemoveStack(&tip);
}

// Lookups over every main stack in ring order, substacks included.
TEST(DispatcherStacks, FindsStacksByAltIdAndObjectsByTypeAndId)
{
    ZtDispatcher dispatcher;
    auto* first = new ZtStack;
    auto* second = new ZtStack;
    auto* sub = new ZtStack;
    sub->SetAlternateId(7);
    second->AppendSubstack(sub);
    ASSERT_TRUE(dispatcher.AddMainStack(first));
    ASSERT_TRUE(dispatcher.AddMainStack(second));
    second->SetAlternateId(9);
    auto* group = new ZtGroup;
    group->StoreId(1010);
    group->SetOwner(sub);
    sub->AppendControl(group);

    EXPECT_EQ(dispatcher.FindStackByAltId(7), sub);
    EXPECT_EQ(dispatcher.FindStackByAltId(9), second);
    EXPECT_EQ(dispatcher.FindStackByAltId(0), nullptr);
    EXPECT_EQ(dispatcher.FindStackByAltId(8), nullptr);
    EXPECT_EQ(dispatcher.FindObjectOfTypeById(kZtChunkTypeGroup, 1010), group);
    EXPECT_EQ(dispatcher.FindObjectOfTypeById(kZtChunkTypeGroup, 1011), nullptr);
    EXPECT_EQ(dispatcher.FindObjectOfTypeById(kZtChunkTypeButton, 1010), nullptr);
}

} // namespace
