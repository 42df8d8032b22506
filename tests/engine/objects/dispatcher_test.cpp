// The dispatcher's library mappings.

#include "engine/objects/dispatcher.h"

#include <gtest/gtest.h>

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

} // namespace
