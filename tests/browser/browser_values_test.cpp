// Browser lists and dictionaries: typed slots, ownership of what they hold, growth, caseless keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "browser/browser.h"
#include "engine/core/cstring_util.h"
#include "tests/support/alloc_failure.h"

namespace {

// Checks the list and dictionary containers that carry values between a page and its host. Tests
// create a container, fill its typed slots, read them back, and release it. Getters report a
// missing or differently typed value by returning false. Strings come out as copies that the
// caller frees, which TakeString does while turning them into std::string, whereas nested
// containers come out borrowed and are not released. The last two tests make growth and string
// copies fail, and check that the container still holds its earlier contents.
std::string TakeString(char* string)
{
    // A null pointer becomes visible text, so a comparison fails with a readable message instead
    // of crashing.
    std::string copy = string != nullptr ? string : "<null>";
    ZtCStringFree(string);
    return copy;
}

TEST(BrowserList, NewElementsAreNoneAndGettersCheckTheType)
{
    ZtBrowserListRef list = nullptr;
    ASSERT_TRUE(ZtBrowserListCreate(list, 3));
    uint32_t size = 0;
    ASSERT_TRUE(ZtBrowserListGetSize(list, size));
    EXPECT_EQ(size, 3u);
    // An arbitrary starting value that is not the expected type, so the check proves the getter
    // wrote it.
    ZtBrowserValueType type = 99;
    ASSERT_TRUE(ZtBrowserListGetType(list, 2, type));
    EXPECT_EQ(type, kZtBrowserValueTypeNone);
    // Starts true because a getter that cleared its output on failure would otherwise go
    // unnoticed.
    bool flag = true;
    EXPECT_FALSE(ZtBrowserListGetBoolean(list, 0, flag));
    EXPECT_TRUE(flag) << "a failed getter writes nothing";

    ASSERT_TRUE(ZtBrowserListSetInteger(list, 0, -7));
    ASSERT_TRUE(ZtBrowserListSetDouble(list, 1, 2.5));
    // The accented letter is two bytes in UTF-8. The escape ends at the following "l", which is
    // not a hex digit.
    ASSERT_TRUE(ZtBrowserListSetUTF8String(list, 2, "h\xC3\xA9llo"));
    int32_t integer = 0;
    double real = 0;
    char* text = nullptr;
    EXPECT_TRUE(ZtBrowserListGetInteger(list, 0, integer));
    EXPECT_EQ(integer, -7);
    // An integer slot is not converted on reading: asking for a double fails instead of giving
    // -7.0.
    EXPECT_FALSE(ZtBrowserListGetDouble(list, 0, real));
    EXPECT_TRUE(ZtBrowserListGetDouble(list, 1, real));
    EXPECT_EQ(real, 2.5);
    ASSERT_TRUE(ZtBrowserListGetUTF8String(list, 2, text));
    EXPECT_EQ(TakeString(text), "h\xC3\xA9llo");
    ZtBrowserListRelease(list);
}

TEST(BrowserList, SettersNeedAnExistingIndexAndAppendersGrowByOne)
{
    ZtBrowserListRef list = nullptr;
    ASSERT_TRUE(ZtBrowserListCreate(list, 0));
    EXPECT_FALSE(ZtBrowserListSetInteger(list, 0, 1));
    // The largest index, 4294967295. A bounds check written as index + 1 <= size would wrap to 0
    // and let it through.
    EXPECT_FALSE(ZtBrowserListSetInteger(list, uint32_t(-1), 1));
    ASSERT_TRUE(ZtBrowserListAppendInteger(list, 1));
    ASSERT_TRUE(ZtBrowserListAppendBoolean(list, true));
    uint32_t size = 0;
    ZtBrowserListGetSize(list, size);
    EXPECT_EQ(size, 2u);
    bool flag = false;
    EXPECT_TRUE(ZtBrowserListGetBoolean(list, 1, flag));
    EXPECT_TRUE(flag);
    // The size is 2, so index 2 is the first one past the end; setting there must not append.
    EXPECT_FALSE(ZtBrowserListSetInteger(list, 2, 1));
    ZtBrowserListRelease(list);
}

TEST(BrowserList, ContainersAreSharedAndFreedWithTheirLastHolder)
{
    ZtBrowserListRef outer = nullptr;
    ZtBrowserListRef inner = nullptr;
    ZtBrowserDictionaryRef dictionary = nullptr;
    ASSERT_TRUE(ZtBrowserListCreate(outer, 2));
    ASSERT_TRUE(ZtBrowserListCreate(inner, 0));
    ASSERT_TRUE(ZtBrowserDictionaryCreate(dictionary, 0));
    ASSERT_TRUE(ZtBrowserDictionarySetInteger(dictionary, "x", 1));

    ASSERT_TRUE(ZtBrowserListSetList(outer, 0, inner));
    // The outer list took its own reference when the inner one was stored, so giving up this one
    // leaves the inner list alive.
    ZtBrowserListRelease(inner);
    // Storing the list into the slot that already holds it must not free it on the way.
    ZtBrowserListRef held = nullptr;
    ASSERT_TRUE(ZtBrowserListGetList(outer, 0, held));
    ASSERT_TRUE(ZtBrowserListSetList(outer, 0, held));
    ASSERT_TRUE(ZtBrowserListGetList(outer, 0, held));
    // The inner list must still be usable after being stored over itself. held is borrowed from
    // the outer list and so is never released here.
    EXPECT_TRUE(ZtBrowserListAppendInteger(held, 5));

    // A string replaced by an integer is freed (the leak check sees it otherwise).
    ASSERT_TRUE(ZtBrowserListSetUTF8String(outer, 1, "gone"));
    ASSERT_TRUE(ZtBrowserListSetInteger(outer, 1, 3));
    // The outer list was created with two slots, so the appended dictionary lands at index 2.
    ASSERT_TRUE(ZtBrowserListAppendDictionary(outer, dictionary));
    ZtBrowserDictionaryRelease(dictionary);
    ZtBrowserDictionaryRef borrowed = nullptr;
    ASSERT_TRUE(ZtBrowserListGetDictionary(outer, 2, borrowed));
    int32_t value = 0;
    EXPECT_TRUE(ZtBrowserDictionaryGetInteger(borrowed, "X", value));
    EXPECT_EQ(value, 1);
    // The last release frees the inner list and the dictionary too.
    ZtBrowserListRelease(outer);
}

TEST(BrowserDictionary, KeysKeepTheirFirstOrderAndCaseAndMatchCaselessly)
{
    ZtBrowserDictionaryRef dictionary = nullptr;
    // The argument is room, not a count of entries. With room for one, the second distinct key
    // makes the dictionary grow.
    ASSERT_TRUE(ZtBrowserDictionaryCreate(dictionary, 1));
    ASSERT_TRUE(ZtBrowserDictionarySetInteger(dictionary, "a", 1));
    ASSERT_TRUE(ZtBrowserDictionarySetInteger(dictionary, "B", 2));
    // Matches the existing "a": the value changes from 1 to 3, but the spelling and position of
    // the first key stay, so the count is 2 and not 3.
    ASSERT_TRUE(ZtBrowserDictionarySetInteger(dictionary, "A", 3));
    char** keys = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(ZtBrowserDictionaryGetKeys(dictionary, keys, count));
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(keys[0], "a");
    EXPECT_STREQ(keys[1], "B");
    int32_t value = 0;
    ASSERT_TRUE(ZtBrowserDictionaryGetInteger(dictionary, "a", value));
    EXPECT_EQ(value, 3);
    char* key = nullptr;
    ASSERT_TRUE(ZtBrowserDictionaryGetKey(dictionary, 1, key));
    EXPECT_EQ(TakeString(key), "B");
    EXPECT_FALSE(ZtBrowserDictionaryGetKey(dictionary, 2, key));

    char* text = nullptr;
    EXPECT_FALSE(ZtBrowserDictionaryGetUTF8String(dictionary, "missing", text));
    // This key exists but holds the integer 2, so asking for a string fails just as it does for a
    // missing key.
    EXPECT_FALSE(ZtBrowserDictionaryGetUTF8String(dictionary, "b", text));
    // Replacing a value may change its type; the slot then reports the new one.
    ASSERT_TRUE(ZtBrowserDictionarySetUTF8String(dictionary, "b", "two"));
    ASSERT_TRUE(ZtBrowserDictionaryGetUTF8String(dictionary, "B", text));
    EXPECT_EQ(TakeString(text), "two");
    ZtBrowserValueType type = 0;
    ASSERT_TRUE(ZtBrowserDictionaryGetType(dictionary, "b", type));
    EXPECT_EQ(type, kZtBrowserValueTypeUTF8String);
    ZtBrowserDictionaryRelease(dictionary);
}

TEST(BrowserValues, NullContainersFailWithoutEffect)
{
    // A non-zero start shows that the failed call leaves the output alone.
    uint32_t size = 7;
    EXPECT_FALSE(ZtBrowserListGetSize(nullptr, size));
    EXPECT_EQ(size, 7u);
    EXPECT_FALSE(ZtBrowserListAppendInteger(nullptr, 1));
    EXPECT_FALSE(ZtBrowserDictionarySetInteger(nullptr, "a", 1));
    EXPECT_EQ(ZtBrowserListRetain(nullptr), nullptr);
    EXPECT_EQ(ZtBrowserDictionaryRetain(nullptr), nullptr);
    // There is no result to check: releasing null has to return quietly.
    ZtBrowserListRelease(nullptr);
    ZtBrowserDictionaryRelease(nullptr);
}

bool s_failReallocation = false;

// Stands in for the library's reallocation and fails on demand. r_block is written only on
// success, so on failure the caller still has its old block, which realloc leaves valid as well.
bool FailingReallocate(void* block, size_t size, void*& r_block)
{
    if (s_failReallocation) return false;
    void* grown = realloc(block, size);
    if (grown == nullptr) return false;
    r_block = grown;
    return true;
}

// When a slot array cannot grow, the append or the new key fails and the container keeps what it had.
TEST(BrowserValues, FailedGrowthLeavesTheContainerAsItWas)
{
    ZtBrowserLibrarySetReallocator(FailingReallocate);
    ZtBrowserListRef list = nullptr;
    ZtBrowserDictionaryRef dictionary = nullptr;
    // One slot, already in use, so the append below cannot succeed without growing.
    ASSERT_TRUE(ZtBrowserListCreate(list, 1));
    ASSERT_TRUE(ZtBrowserDictionaryCreate(dictionary, 0));
    ASSERT_TRUE(ZtBrowserDictionarySetInteger(dictionary, "kept", 1));
    s_failReallocation = true;
    EXPECT_FALSE(ZtBrowserListAppendUTF8String(list, "more"));
    EXPECT_FALSE(ZtBrowserDictionarySetUTF8String(dictionary, "new", "value"));
    // "KEPT" finds "kept" without regard to case and overwrites its integer in place, so it works
    // even while reallocation fails.
    EXPECT_TRUE(ZtBrowserDictionarySetInteger(dictionary, "KEPT", 2)) << "an existing key needs no growth";
    s_failReallocation = false;
    // The reallocator is set for the whole library, so it must be taken out again before other
    // tests run.
    ZtBrowserLibrarySetReallocator(nullptr);
    uint32_t count = 0;
    ZtBrowserListGetSize(list, count);
    EXPECT_EQ(count, 1u);
    ZtBrowserDictionaryGetKeyCount(dictionary, count);
    EXPECT_EQ(count, 1u);
    int32_t value = 0;
    EXPECT_TRUE(ZtBrowserDictionaryGetInteger(dictionary, "kept", value));
    EXPECT_EQ(value, 2);
    ZtBrowserDictionaryRelease(dictionary);
    ZtBrowserListRelease(list);
}

// A string that cannot be copied leaves the slot's old value, and adds no key.
TEST(BrowserValues, FailedStringCopiesChangeNothing)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure is not built in";
    ZtBrowserListRef list = nullptr;
    ZtBrowserDictionaryRef dictionary = nullptr;
    ASSERT_TRUE(ZtBrowserListCreate(list, 1));
    ASSERT_TRUE(ZtBrowserDictionaryCreate(dictionary, 4));
    ASSERT_TRUE(ZtBrowserListSetInteger(list, 0, 42));
    // The body returns false when an allocation failed and true once everything went through. It
    // can run several times, so each false return must leave the containers as the next run
    // expects them: 42 in the slot and no key.
    ZtTestFailEachAllocation([&] {
        if (!ZtBrowserListSetUTF8String(list, 0, "new")) {
            int32_t value = 0;
            EXPECT_TRUE(ZtBrowserListGetInteger(list, 0, value));
            EXPECT_EQ(value, 42);
            return false;
        }
        if (!ZtBrowserDictionarySetUTF8String(dictionary, "key", "value")) {
            // Starts at 9, so a count that was never written cannot pass for the expected 0.
            uint32_t count = 9;
            ZtBrowserDictionaryGetKeyCount(dictionary, count);
            EXPECT_EQ(count, 0u);
            // The list step has already succeeded in this run and slot 0 holds "new"; without
            // putting 42 back, the next run's check would fail.
            ZtBrowserListSetInteger(list, 0, 42);
            return false;
        }
        return true;
    });
    char* text = nullptr;
    // After the run that succeeded, the key is there and is found in another case.
    ASSERT_TRUE(ZtBrowserDictionaryGetUTF8String(dictionary, "KEY", text));
    EXPECT_EQ(TakeString(text), "value");
    ZtBrowserDictionaryRelease(dictionary);
    ZtBrowserListRelease(list);
}

} // namespace
