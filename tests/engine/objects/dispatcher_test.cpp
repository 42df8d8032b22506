// The dispatcher's library mappings and its lookup of stacks by name.

#include "engine/objects/dispatcher.h"

#include <gtest/gtest.h>

#include "engine/objects/stack.h"
#include "tests/engine/objects/dispatcher_test_access.h"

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
    ASSERT_TRUE(dispatcher.AppendStack(first));
    ASSERT_TRUE(dispatcher.AppendStack(unnamed));
    ASSERT_TRUE(dispatcher.AppendStack(second));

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

} // namespace
