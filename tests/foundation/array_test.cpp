// Arrays: keyed storage under the case and form options, paths, growth and shrinkage, iteration,
// copy on write, equality, hash and description.

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/array_private.h"
#include "foundation/include/zt_array_entries.h"
#include "foundation/include/zt_foundation.h"
#include "foundation/name_private.h"
#include "tests/support/alloc_failure.h"

namespace {

// Test-local names and numbers, released when the fixture ends.
class ArrayTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (ZtValueRef value : owned_)
            ZtValueRelease(value);
    }

    ZtNameRef Name(const std::string& text)
    {
        ZtNameRef name = nullptr;
        EXPECT_TRUE(ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                                static_cast<uint32_t>(text.size()), name));
        owned_.push_back(name);
        return name;
    }

    ZtValueRef Number(int32_t value)
    {
        ZtNumberRef number = nullptr;
        EXPECT_TRUE(ZtNumberCreateWithInteger(value, number));
        owned_.push_back(number);
        return number;
    }

    ZtArrayRef Mutable()
    {
        ZtArrayRef array = nullptr;
        EXPECT_TRUE(ZtArrayCreateMutable(array));
        owned_.push_back(array);
        return array;
    }

    ZtValueRef Fetch(ZtArrayRef array, const std::string& key, bool case_sensitive = false)
    {
        ZtValueRef value = nullptr;
        if (!ZtArrayFetchValue(array, case_sensitive, Name(key), value)) return nullptr;
        return value;
    }

    std::string Describe(ZtValueRef value)
    {
        ZtStringRef description = nullptr;
        EXPECT_TRUE(ZtValueCopyDescription(value, description));
        std::string text;
        for (uint32_t i = 0; i < ZtStringGetLength(description); ++i)
            text += static_cast<char>(ZtStringGetNativeCharAtIndex(description, i));
        ZtValueRelease(description);
        return text;
    }

    std::vector<ZtValueRef> owned_;
};

TEST_F(ArrayTest, KeysMatchUnderTheCallsCaseFlagAndTheArraysFormOption)
{
    ZtArrayRef array = Mutable();
    ASSERT_TRUE(ZtArrayStoreValue(array, false, Name("Key"), Number(1)));
    EXPECT_EQ(Fetch(array, "KEY"), Fetch(array, "key"));
    EXPECT_NE(Fetch(array, "KEY"), nullptr);
    EXPECT_EQ(Fetch(array, "KEY", true), nullptr);
    EXPECT_NE(Fetch(array, "Key", true), nullptr);

    // A case-sensitive store keeps case variants apart; a caseless store replaces whichever matches.
    ASSERT_TRUE(ZtArrayStoreValue(array, true, Name("KEY"), Number(2)));
    EXPECT_EQ(ZtArrayGetCount(array), 2u);
    ASSERT_TRUE(ZtArrayStoreValue(array, true, Name("Key"), Number(3)));
    EXPECT_EQ(ZtArrayGetCount(array), 2u);
    EXPECT_TRUE(ZtValueIsEqualTo(Fetch(array, "Key", true), Number(3)));

    ZtArrayRef form = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutableWithOptions(form, false, true));
    owned_.push_back(form);
    EXPECT_TRUE(ZtArrayIsFormSensitive(form));
    EXPECT_FALSE(ZtArrayIsCaseSensitive(form));
    ASSERT_TRUE(ZtArrayStoreValue(form, false, Name("Pear"), Number(1)));
    EXPECT_NE(Fetch(form, "PEAR"), nullptr);
    EXPECT_EQ(Fetch(form, "PEAR", true), nullptr);

    EXPECT_TRUE(ZtArrayRemoveValue(array, false, Name("nothere")));
    EXPECT_TRUE(ZtArrayRemoveValue(array, false, Name("kEy")));
    EXPECT_EQ(ZtArrayGetCount(array), 1u);
}

TEST_F(ArrayTest, GrowsAtTheLoadLimitsAndShrinksTwoStepsDown)
{
    ZtArrayRef array = Mutable();
    EXPECT_EQ(ZtArrayDebugCapacity(array), 0u);
    const uint32_t expected_capacity[] = {3, 3, 3, 7, 7, 7, 13};
    for (uint32_t i = 0; i < 7; ++i) {
        ASSERT_TRUE(ZtArrayStoreValueAtIndex(array, i, Number(static_cast<int32_t>(i))));
        EXPECT_EQ(ZtArrayDebugCapacity(array), expected_capacity[i]) << i;
    }
    for (uint32_t i = 7; i < 1000; ++i)
        ASSERT_TRUE(ZtArrayStoreValueAtIndex(array, i, Number(static_cast<int32_t>(i))));
    EXPECT_EQ(ZtArrayGetCount(array), 1000u);
    EXPECT_EQ(ZtArrayDebugCapacity(array), 1723u);
    for (uint32_t i = 0; i < 1000; ++i) {
        ZtValueRef value = nullptr;
        ASSERT_TRUE(ZtArrayFetchValueAtIndex(array, i, value)) << i;
        EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(value)), static_cast<int32_t>(i));
    }
    // Index 13 (1723 slots) shrinks once the count falls below the limit of index 11 (390).
    for (uint32_t i = 0; i < 610; ++i)
        ASSERT_TRUE(ZtArrayRemoveValueAtIndex(array, i));
    EXPECT_EQ(ZtArrayDebugCapacity(array), 1723u);
    ASSERT_TRUE(ZtArrayRemoveValueAtIndex(array, 610));
    EXPECT_EQ(ZtArrayGetCount(array), 389u);
    EXPECT_EQ(ZtArrayDebugCapacity(array), 631u);
    for (uint32_t i = 611; i < 1000; ++i)
        ASSERT_TRUE(ZtArrayRemoveValueAtIndex(array, i));
    EXPECT_TRUE(ZtArrayIsEmpty(array));
    // The last shrink (from index 3, below 3 elements) gives index 1; index 2 and below never shrink.
    EXPECT_EQ(ZtArrayDebugCapacity(array), 3u);
    ZtValueRef value = nullptr;
    EXPECT_FALSE(ZtArrayFetchValueAtIndex(array, 5, value));
}

TEST_F(ArrayTest, Paths)
{
    ZtArrayRef array = Mutable();
    ZtNameRef path[] = {Name("a"), Name("b"), Name("c")};
    ASSERT_TRUE(ZtArrayStoreValueOnPath(array, false, path, 3, Number(1)));
    ZtValueRef value = nullptr;
    ASSERT_TRUE(ZtArrayFetchValueOnPath(array, false, path, 3, value));
    EXPECT_TRUE(ZtValueIsEqualTo(value, Number(1)));
    ASSERT_TRUE(ZtArrayFetchValueOnPath(array, false, path, 2, value));
    EXPECT_TRUE(ZtValueIsArray(value));

    // Through a value that is not an array: fetch fails, remove succeeds, store replaces it.
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("text", text));
    owned_.push_back(text);
    ASSERT_TRUE(ZtArrayStoreValueOnPath(array, false, path, 2, text));
    EXPECT_FALSE(ZtArrayFetchValueOnPath(array, false, path, 3, value));
    EXPECT_TRUE(ZtArrayRemoveValueOnPath(array, false, path, 3));
    ASSERT_TRUE(ZtArrayStoreValueOnPath(array, false, path, 3, Number(2)));
    ASSERT_TRUE(ZtArrayFetchValueOnPath(array, false, path, 2, value));
    EXPECT_TRUE(ZtValueIsArray(value));
    EXPECT_EQ(ZtArrayGetCount(static_cast<ZtArrayRef>(value)), 1u);

    // A nested array that is shared elsewhere is copied before it changes.
    ZtArrayRef copy = nullptr;
    ASSERT_TRUE(ZtArrayCopy(array, copy));
    owned_.push_back(copy);
    ZtNameRef other[] = {Name("a"), Name("b"), Name("d")};
    ASSERT_TRUE(ZtArrayStoreValueOnPath(array, false, other, 3, Number(3)));
    ASSERT_TRUE(ZtArrayFetchValueOnPath(array, false, path, 2, value));
    EXPECT_EQ(ZtArrayGetCount(static_cast<ZtArrayRef>(value)), 2u);
    ASSERT_TRUE(ZtArrayFetchValueOnPath(copy, false, path, 2, value));
    EXPECT_EQ(ZtArrayGetCount(static_cast<ZtArrayRef>(value)), 1u);
    EXPECT_FALSE(ZtArrayIsMutable(static_cast<ZtArrayRef>(value)));

    ASSERT_TRUE(ZtArrayRemoveValueOnPath(array, false, other, 3));
    EXPECT_FALSE(ZtArrayFetchValueOnPath(array, false, other, 3, value));
    EXPECT_TRUE(ZtArrayFetchValueOnPath(array, false, path, 3, value));
}

TEST_F(ArrayTest, IterationSkipsDeletedSlotsAndCountsSlots)
{
    ZtArrayRef array = Mutable();
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_TRUE(ZtArrayStoreValueAtIndex(array, static_cast<uint32_t>(i), Number(i)));
    ASSERT_TRUE(ZtArrayRemoveValueAtIndex(array, 2));
    ASSERT_TRUE(ZtArrayRemoveValueAtIndex(array, 4));

    std::set<int32_t> seen;
    uint32_t cursor = 0;
    ZtNameRef key = nullptr;
    ZtValueRef value = nullptr;
    while (ZtArrayIterate(array, cursor, key, value)) {
        EXPECT_LE(cursor, ZtArrayDebugCapacity(array));
        seen.insert(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(value)));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 3, 5}));

    struct Walk
    {
        uint32_t calls;
        uint32_t stop_after;
    };
    Walk walk = {0, 2};
    auto callback = [](void* context, ZtArrayRef, ZtNameRef, ZtValueRef) {
        Walk* state = static_cast<Walk*>(context);
        return ++state->calls < state->stop_after;
    };
    EXPECT_FALSE(ZtArrayApply(array, callback, &walk));
    EXPECT_EQ(walk.calls, 2u);
    walk = {0, 100};
    EXPECT_TRUE(ZtArrayApply(array, callback, &walk));
    EXPECT_EQ(walk.calls, 4u);
}

// Tables of names, of number keys or of both, in either order, grow past several sizes with some
// keys removed on the way, keep every element, and end releasing every name they alone held.
TEST_F(ArrayTest, TablesOfNamesNumbersOrBothGrowAndEnd)
{
    struct Case
    {
        const char* what;
        // The kind of key i: a number, a short name or a long name.
        std::function<int(uint32_t i)> kind;
    };
    const Case kCases[] = {
        {"short and long names", [](uint32_t i) { return i % 3 == 0 ? 2 : 1; }},
        {"numbers", [](uint32_t) { return 0; }},
        {"numbers, then names", [](uint32_t i) { return i < 500 ? 0 : 1; }},
        {"names, then numbers", [](uint32_t i) { return i < 500 ? 1 : 0; }},
        {"numbers and names in turn", [](uint32_t i) { return int(i % 2); }},
    };
    constexpr uint32_t kCount = 2000;
    auto text_of = [](int kind, uint32_t i) {
        return std::string(kind == 1 ? "k" : "a longer key ") + std::to_string(i);
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        uint32_t runs = ZtNameDebugRunCount();
        ZtArrayRef array = nullptr;
        ASSERT_TRUE(ZtArrayCreateMutable(array));
        for (uint32_t i = 0; i < kCount; ++i) {
            int kind = c.kind(i);
            if (kind == 0) {
                ASSERT_TRUE(ZtArrayStoreValueWithNumber(array, i, Number(int32_t(i))));
            } else {
                std::string text = text_of(kind, i);
                ZtNameRef name = nullptr;
                ASSERT_TRUE(ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                                        uint32_t(text.size()), name));
                ASSERT_TRUE(ZtArrayStoreValue(array, false, name, Number(int32_t(i))));
                ZtValueRelease(name);
            }
            if (i % 7 == 3) {
                // Removed again: a deleted slot for the walks of later growth and of the end.
                uint32_t gone = i - 3;
                if (c.kind(gone) == 0) {
                    ASSERT_TRUE(ZtArrayRemoveValueAtIndex(array, gone));
                } else {
                    ASSERT_TRUE(ZtArrayRemoveValue(array, false, Name(text_of(c.kind(gone), gone))));
                }
            }
        }
        uint32_t kept = 0;
        for (uint32_t i = 0; i < kCount; ++i) {
            bool removed = i % 7 == 0 && i + 3 < kCount;
            ZtValueRef value = nullptr;
            bool found = c.kind(i) == 0 ? ZtArrayFetchValueWithNumber(array, i, value)
                                        : ZtArrayFetchValue(array, false, Name(text_of(c.kind(i), i)), value);
            ASSERT_EQ(found, !removed) << i;
            if (found) {
                EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(value)), int32_t(i));
                kept += 1;
            }
        }
        EXPECT_EQ(ZtArrayGetCount(array), kept);
        // The names the lookups above made are held by the fixture; those are the runs left.
        uint32_t held = 0;
        for (uint32_t i = 0; i < kCount; ++i)
            held += c.kind(i) != 0 ? 1 : 0;
        ZtValueRelease(array);
        EXPECT_EQ(ZtNameDebugRunCount(), runs + held);
        for (ZtValueRef value : owned_)
            ZtValueRelease(value);
        owned_.clear();
        EXPECT_EQ(ZtNameDebugRunCount(), runs);
    }
}

TEST_F(ArrayTest, CopyOnWrite)
{
    ZtArrayRef array = Mutable();
    ASSERT_TRUE(ZtArrayStoreValue(array, false, Name("x"), Number(1)));

    // A mutable string stored in the array is frozen when the array is shared.
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateMutable(0, text));
    ASSERT_TRUE(ZtStringAppendFormat(text, "abc"));
    ASSERT_TRUE(ZtArrayStoreValue(array, false, Name("s"), text));
    ZtValueRelease(text);

    ZtArrayRef copy = nullptr;
    ASSERT_TRUE(ZtArrayCopy(array, copy));
    owned_.push_back(copy);
    EXPECT_FALSE(ZtArrayIsMutable(copy));
    EXPECT_TRUE(ZtArrayDebugIsIndirect(array));
    EXPECT_FALSE(ZtStringIsMutable(static_cast<ZtStringRef>(Fetch(copy, "s"))));
    EXPECT_TRUE(ZtValueIsEqualTo(array, copy));
    EXPECT_EQ(ZtValueHash(array), ZtValueHash(copy));

    ZtArrayRef mutable_copy = nullptr;
    ASSERT_TRUE(ZtArrayMutableCopy(copy, mutable_copy));
    owned_.push_back(mutable_copy);
    EXPECT_TRUE(ZtValueIsEqualTo(mutable_copy, copy));
    ASSERT_TRUE(ZtArrayStoreValue(mutable_copy, false, Name("y"), Number(2)));
    ASSERT_TRUE(ZtArrayStoreValue(array, false, Name("x"), Number(5)));
    EXPECT_EQ(ZtArrayGetCount(copy), 2u);
    EXPECT_TRUE(ZtValueIsEqualTo(Fetch(copy, "x"), Number(1)));
    EXPECT_EQ(Fetch(copy, "y"), nullptr);
    EXPECT_EQ(ZtArrayGetCount(mutable_copy), 3u);
    EXPECT_TRUE(ZtValueIsEqualTo(Fetch(mutable_copy, "x"), Number(1)));
    EXPECT_FALSE(ZtArrayDebugIsIndirect(array));
    EXPECT_FALSE(ZtValueIsEqualTo(array, copy));

    // A uniquely held array changes kind in place.
    ZtArrayRef single = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(single));
    ASSERT_TRUE(ZtArrayStoreValue(single, false, Name("k"), Number(1)));
    ZtArrayRef frozen = nullptr;
    ASSERT_TRUE(ZtArrayCopyAndRelease(single, frozen));
    EXPECT_EQ(frozen, single);
    EXPECT_FALSE(ZtArrayIsMutable(frozen));
    ZtArrayRef thawed = nullptr;
    ASSERT_TRUE(ZtArrayMutableCopyAndRelease(frozen, thawed));
    EXPECT_EQ(thawed, single);
    EXPECT_TRUE(ZtArrayIsMutable(thawed));
    ZtValueRelease(thawed);

    // Changing an immutable array is refused with an error.
    EXPECT_FALSE(ZtArrayStoreValue(copy, false, Name("z"), Number(1)));
    ZtErrorRef error = nullptr;
    ASSERT_TRUE(ZtErrorCatch(error));
    ZtValueRelease(error);
    EXPECT_EQ(ZtArrayGetCount(copy), 2u);
}

TEST_F(ArrayTest, EqualityHashAndDescription)
{
    ZtNameRef keys[] = {Name("a"), Name("b")};
    ZtValueRef values[] = {Number(1), Number(2)};
    ZtValueRef equal_values[] = {Number(1), Number(2)};
    ZtArrayRef first = nullptr, second = nullptr, same = nullptr;
    ASSERT_TRUE(ZtArrayCreate(false, keys, values, 2, first));
    ASSERT_TRUE(ZtArrayCreate(false, keys, equal_values, 2, second));
    ASSERT_TRUE(ZtArrayCreate(false, keys, values, 2, same));
    owned_.insert(owned_.end(), {first, second, same});
    EXPECT_FALSE(ZtArrayIsMutable(first));
    // Values are compared by identity.
    EXPECT_FALSE(ZtValueIsEqualTo(first, second));
    EXPECT_TRUE(ZtValueIsEqualTo(first, same));
    EXPECT_EQ(ZtValueHash(first), 2u);

    std::string description = Describe(first);
    EXPECT_TRUE(description == "{a: 1, b: 2}" || description == "{b: 2, a: 1}") << description;
    EXPECT_EQ(Describe(kZtEmptyArray), "{}");

    ZtArrayRef empty = nullptr;
    ASSERT_TRUE(ZtArrayCreate(false, nullptr, nullptr, 0, empty));
    EXPECT_EQ(empty, kZtEmptyArray);
    ZtValueRelease(empty);
    EXPECT_TRUE(ZtValueIsEmpty(kZtEmptyArray));
    EXPECT_FALSE(ZtValueIsEmpty(first));

    ZtArrayRef options = nullptr;
    ASSERT_TRUE(ZtArrayCreateWithOptions(true, true, keys, values, 2, options));
    owned_.push_back(options);
    EXPECT_TRUE(ZtArrayIsCaseSensitive(options));
    EXPECT_TRUE(ZtArrayIsFormSensitive(options));
}

TEST_F(ArrayTest, StoringTheStoredValueAgainKeepsItAlive)
{
    ZtArrayRef array = Mutable();
    ZtNumberRef number = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(12345, number));
    ASSERT_TRUE(ZtArrayStoreValue(array, false, Name("n"), number));
    ZtValueRelease(number);
    ASSERT_EQ(ZtValueGetRetainCount(number), 1u);
    ASSERT_TRUE(ZtArrayStoreValue(array, false, Name("n"), number));
    EXPECT_EQ(Fetch(array, "n"), number);
    EXPECT_EQ(ZtNumberFetchAsInteger(number), 12345);
}

TEST_F(ArrayTest, FailedGrowthLeavesTheArrayAsItWas)
{
    ZtArrayRef array = Mutable();
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(ZtArrayStoreValueAtIndex(array, i, Number(static_cast<int32_t>(i))));
    ZtNameRef key = Name("grow");
    ZtValueRef value = Number(9);
    uint64_t failures = ZtTestFailEachAllocation([&] {
        if (ZtArrayStoreValue(array, false, key, value)) return true;
        EXPECT_EQ(ZtArrayGetCount(array), 3u);
        EXPECT_EQ(ZtArrayDebugCapacity(array), 3u);
        return false;
    });
    EXPECT_GT(failures, 0u);
    EXPECT_EQ(ZtArrayGetCount(array), 4u);
    EXPECT_EQ(Fetch(array, "grow"), value);
    for (uint32_t i = 0; i < 3; ++i) {
        ZtValueRef fetched = nullptr;
        EXPECT_TRUE(ZtArrayFetchValueAtIndex(array, i, fetched));
    }

    // A copy whose table must be duplicated on the next change fails cleanly too.
    ZtArrayRef copy = nullptr;
    ASSERT_TRUE(ZtArrayCopy(array, copy));
    owned_.push_back(copy);
    ZtNameRef other = Name("other");
    failures = ZtTestFailEachAllocation([&] {
        if (ZtArrayStoreValue(array, false, other, value)) return true;
        ZtValueRef fetched = nullptr;
        EXPECT_EQ(ZtArrayGetCount(array), 4u);
        EXPECT_FALSE(ZtArrayFetchValue(array, false, other, fetched));
        return false;
    });
    EXPECT_GT(failures, 0u);
    EXPECT_EQ(ZtArrayGetCount(array), 5u);
    EXPECT_EQ(ZtArrayGetCount(copy), 4u);
}

} // namespace

// A whole number's key is the name of its shortest text, whichever way it is given: by number, by
// name, by text; other texts of the number are other keys.
TEST_F(ArrayTest, NumberKeysAreTheNamesOfTheirShortestTexts)
{
    struct Case
    {
        int64_t number;
        const char* text;
        // Texts that name other elements.
        std::vector<const char*> others;
    };
    const Case cases[] = {
        {0, "0", {"-0", "00", "+0", "0.0"}},
        {7, "7", {"07", "+7", "7.0", " 7", "7 "}},
        {-12, "-12", {"-012", "--12", "- 12"}},
        {999999999999999999, "999999999999999999", {"0999999999999999999"}},
        {-999999999999999999, "-999999999999999999", {}},
        // Too many digits to be held as a number: an ordinary name all the same.
        {1000000000000000000, "1000000000000000000", {"01000000000000000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZtValueRef value = Number(5);
        ZtValueRef other = Number(6);
        // Stored by number, by name, and by the text of a name held in UTF-16.
        for (int way = 0; way < 3; ++way) {
            ZtArrayRef array = Mutable();
            if (way == 0) {
                ASSERT_TRUE(ZtArrayStoreValueWithNumber(array, c.number, value));
            } else if (way == 1) {
                ASSERT_TRUE(ZtArrayStoreValue(array, false, Name(c.text), value));
            } else {
                std::vector<ZtChar> units(c.text, c.text + std::strlen(c.text));
                ZtStringRef wide = nullptr;
                ZtNameRef name = nullptr;
                ASSERT_TRUE(ZtStringCreateWithChars(units.data(), uint32_t(units.size()), wide));
                ASSERT_TRUE(ZtNameCreate(wide, name));
                ZtValueRelease(wide);
                owned_.push_back(name);
                ASSERT_TRUE(ZtArrayStoreValue(array, true, name, value));
            }
            for (const char* text : c.others)
                ASSERT_TRUE(ZtArrayStoreValue(array, false, Name(text), other));
            EXPECT_EQ(ZtArrayGetCount(array), 1 + c.others.size());
            ZtValueRef found = nullptr;
            EXPECT_TRUE(ZtArrayFetchValueWithNumber(array, c.number, found) && found == value);
            EXPECT_EQ(Fetch(array, c.text), value);
            ZtStringRef text = nullptr;
            ASSERT_TRUE(ZtStringCreateWithCString(c.text, text));
            found = nullptr;
            EXPECT_TRUE(ZtArrayFetchValueWithText(array, true, text, found) && found == value);
            ZtValueRelease(text);
            found = nullptr;
            EXPECT_TRUE(ZtArrayFetchValueWithNativeChars(array, false,
                                                         reinterpret_cast<const ZtNativeChar*>(c.text),
                                                         uint32_t(std::strlen(c.text)), found) &&
                        found == value);
            for (const char* text_of_other : c.others)
                EXPECT_EQ(Fetch(array, text_of_other), other);
        }
    }
}

// Number keys take names when a walk asks for them, in the slots the names would have had: the
// walk's order is the names', and the elements are found and changed as before.
TEST_F(ArrayTest, NumberKeysWalkAsTheirNames)
{
    ZtArrayRef by_number = Mutable();
    ZtArrayRef by_name = Mutable();
    for (int64_t i = -20; i <= 200; ++i) {
        ZtValueRef value = Number(int32_t(i));
        ASSERT_TRUE(ZtArrayStoreValueWithNumber(by_number, i, value));
        ASSERT_TRUE(ZtArrayStoreValue(by_name, false, Name(std::to_string(i)), value));
    }
    ZtValueRef text_value = Number(0);
    ASSERT_TRUE(ZtArrayStoreValue(by_number, false, Name("x"), text_value));
    ASSERT_TRUE(ZtArrayStoreValue(by_name, false, Name("x"), text_value));
    // Copies share the table until a change; a copy then holds the number keys too.
    ZtArrayRef copy = nullptr;
    ASSERT_TRUE(ZtArrayMutableCopy(by_number, copy));
    owned_.push_back(copy);
    ASSERT_TRUE(ZtArrayRemoveValueAtIndex(copy, 7));
    EXPECT_EQ(ZtArrayGetCount(copy) + 1, ZtArrayGetCount(by_number));
    EXPECT_TRUE(ZtValueIsEqualTo(by_number, by_name));
    auto keys = [](ZtArrayRef array) {
        std::vector<ZtNameRef> walked;
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef value;
        while (ZtArrayIterate(array, cursor, key, value))
            walked.push_back(key);
        EXPECT_NE(cursor, kZtArrayIterateFailed);
        return walked;
    };
    std::vector<ZtNameRef> walked = keys(by_number);
    EXPECT_EQ(walked, keys(by_name));
    EXPECT_EQ(Describe(by_number), Describe(by_name));
    for (int64_t i = -20; i <= 200; ++i) {
        ASSERT_TRUE(ZtArrayStoreValueWithNumber(by_number, i, Number(1)));
        ZtValueRef found = nullptr;
        EXPECT_TRUE(ZtArrayFetchValueWithNumber(by_number, i, found) && found != nullptr &&
                    ZtValueIsEqualTo(found, Number(1)));
    }
    EXPECT_EQ(keys(by_number), walked);
    EXPECT_EQ(ZtArrayGetCount(by_number), 222u);
    ASSERT_TRUE(ZtArrayRemoveValue(by_number, false, Name("5")));
    ZtValueRef found = nullptr;
    EXPECT_FALSE(ZtArrayFetchValueWithNumber(by_number, 5, found));
    EXPECT_EQ(ZtArrayGetCount(by_number), 221u);
}

// The order of a walk is the one scripts and stored files have always seen: pinned for small
// keys of both signs among names and keys too long for numbers, and, by a sum over positions, for
// 300,000 keys stored in turn through every growth of the table.
TEST_F(ArrayTest, AWalkKeepsItsOrder)
{
    ZtArrayRef small = Mutable();
    for (int64_t i = -30; i <= 20; ++i)
        ASSERT_TRUE(ZtArrayStoreValueWithNumber(small, i, Number(1)));
    const int64_t kLong[] = {999999999999999999, -1000000000000000000, 1000000000000000000};
    for (int64_t number : kLong)
        ASSERT_TRUE(ZtArrayStoreValueWithNumber(small, number, Number(1)));
    ASSERT_TRUE(ZtArrayStoreValue(small, false, Name("x"), Number(1)));
    ASSERT_TRUE(ZtArrayStoreValue(small, false, Name("010"), Number(1)));
    std::string walked;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef value;
    while (ZtArrayIterate(small, cursor, key, value)) {
        ZtStringRef text = ZtNameGetString(key);
        for (uint32_t i = 0; i < ZtStringGetLength(text); ++i)
            walked += static_cast<char>(ZtStringGetNativeCharAtIndex(text, i));
        walked += ",";
    }
    EXPECT_EQ(walked, "18,4,9,-26,-10,16,13,-30,-28,-9,-4,2,-16,19,7,8,-27,-13,17,010,-29,-5,-22,-19,x,6,-23,"
                      "-24,-12,10,1,-1,-6,1000000000000000000,-18,-20,999999999999999999,-25,-15,11,0,-2,-14,"
                      "-7,14,5,-21,-11,12,20,3,-8,-3,-17,-1000000000000000000,15,");

    ZtArrayRef large = Mutable();
    ZtValueRef one = Number(1);
    for (int64_t i = 1; i <= 300000; ++i)
        ASSERT_TRUE(ZtArrayStoreValueWithNumber(large, i, one));
    int64_t sum = 0, position = 0;
    cursor = 0;
    ZtArrayEntry entry;
    while (ZtArrayIterateEntries(large, cursor, entry)) {
        ASSERT_EQ(entry.name, nullptr);
        position += 1;
        sum = (sum * 31 + entry.number * position) % 1000000007;
    }
    EXPECT_EQ(position, 300000);
    EXPECT_EQ(sum, 512844661);
}

// A number key and the name of its text are one key, whatever was asked before: keys that share
// all but their last digit, that cross to another ten, negative ones and the ends of the number
// range, asked in an order that jumps about.
TEST_F(ArrayTest, NumberKeysAndTheirNamesFindOneElement)
{
    const int64_t kKeys[] = {19,
                             20,
                             11,
                             1000019,
                             19,
                             -19,
                             9,
                             10,
                             99,
                             100,
                             -1,
                             0,
                             999999999999999999,
                             -999999999999999999,
                             1000000000000000000,
                             8,
                             90,
                             1234567890,
                             -123456789,
                             12345678901,
                             -1234567890};
    ZtArrayRef by_number = Mutable();
    ZtArrayRef by_name = Mutable();
    int32_t n = 0;
    for (int64_t key : kKeys) {
        ZtValueRef value = Number(++n);
        ASSERT_TRUE(ZtArrayStoreValueWithNumber(by_number, key, value));
        ASSERT_TRUE(ZtArrayStoreValue(by_name, false, Name(std::to_string(key)), value));
    }
    for (int64_t key : kKeys) {
        ZtValueRef from_number = nullptr;
        ZtValueRef from_name = nullptr;
        EXPECT_TRUE(ZtArrayFetchValueWithNumber(by_name, key, from_number)) << key;
        EXPECT_TRUE(ZtArrayFetchValue(by_number, false, Name(std::to_string(key)), from_name)) << key;
        EXPECT_TRUE(from_number != nullptr && from_name != nullptr &&
                    ZtValueIsEqualTo(from_number, from_name))
            << key;
    }
    EXPECT_EQ(ZtArrayGetCount(by_number), 20u);
    EXPECT_TRUE(ZtValueIsEqualTo(by_number, by_name));
}

// A walk that cannot make a number key's name fails with its cursor marked.
TEST_F(ArrayTest, AWalkThatCannotNameANumberKeySaysSo)
{
    ZtValueRef stored = Number(1);
    uint64_t failures = ZtTestFailEachAllocation([&] {
        ZtArrayRef made = nullptr;
        if (!ZtArrayCreateMutable(made)) return false;
        ZtValueRef value = stored;
        bool walked = ZtArrayStoreValueWithNumber(made, 123456, value);
        uint32_t cursor = 0;
        ZtNameRef key = nullptr;
        if (walked) {
            walked = ZtArrayIterate(made, cursor, key, value);
            if (!walked) {
                EXPECT_EQ(cursor, kZtArrayIterateFailed);
            }
        }
        ZtValueRelease(made);
        return walked;
    });
    EXPECT_GT(failures, 0u);
}

// The walk that makes no names gives the elements ZtArrayIterate gives, in its order, with no
// allocation at all: keys held as numbers come as numbers with their text's length, named keys as
// names, and so do number keys a walk has named.
TEST_F(ArrayTest, AWalkOfEntriesGivesEveryElementWithoutAllocating)
{
    ZtArrayRef array = Mutable();
    auto text_of = [](ZtNameRef name) {
        ZtStringRef string = ZtNameGetString(name);
        std::string text;
        for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
            text += static_cast<char>(ZtStringGetNativeCharAtIndex(string, i));
        return text + ":" + std::to_string(ZtStringGetLength(string));
    };
    const int64_t kNumbers[] = {-12, 0, 7, 100, 999999999999999999};
    for (int64_t number : kNumbers)
        ASSERT_TRUE(ZtArrayStoreValueWithNumber(array, number, Number(int32_t(number % 1000))));
    ASSERT_TRUE(ZtArrayStoreValue(array, false, Name("x"), Number(5)));
    auto entries = [&] {
        std::vector<std::string> walked;
        uint32_t cursor = 0;
        ZtArrayEntry entry;
        if (ZtTestAllocationFailureIsAvailable()) ZtMemoryDebugFailAt(1);
        while (ZtArrayIterateEntries(array, cursor, entry)) {
            std::string text = "#";
            text += std::to_string(entry.number);
            text += ":";
            text += std::to_string(ZtArrayEntryKeyLength(entry));
            walked.push_back(entry.name != nullptr ? text_of(entry.name) : text);
        }
        ZtMemoryDebugFailAt(0);
        EXPECT_FALSE(ZtErrorIsPending());
        return walked;
    };
    std::vector<std::string> before = entries();
    EXPECT_EQ(std::set<std::string>(before.begin(), before.end()),
              (std::set<std::string>{"#-12:3", "#0:1", "#7:1", "#100:3", "#999999999999999999:18", "x:1"}));
    std::vector<std::string> named;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef value;
    while (ZtArrayIterate(array, cursor, key, value))
        named.push_back(text_of(key));
    ASSERT_EQ(named.size(), before.size());
    for (std::string& text : before)
        if (text[0] == '#') text.erase(0, 1);
    EXPECT_EQ(named, before);
    EXPECT_EQ(entries(), named);
}

// The slot of any element is given out under arrays held once and mutable all along the path,
// whoever else holds the element itself: a value put into the slot replaces the element there alone.
TEST_F(ArrayTest, FetchingASlotNeedsTheArraysOnThePathHeldOnce)
{
    enum Holder
    {
        kNothingElse,
        kCopyOfArray,
        kCopyOfNested,
        kElementRetained,
    };
    const Holder kHolders[] = {kNothingElse, kCopyOfArray, kCopyOfNested, kElementRetained};
    for (Holder holder : kHolders) {
        ZtNameRef keys[] = {Name("a"), Name("b")};
        ZtArrayRef array = Mutable();
        ZtValueRef element = Number(7);
        ASSERT_TRUE(ZtArrayStoreValueOnPath(array, false, keys, 2, element));
        ZtArrayRef copy = nullptr;
        if (holder == kCopyOfArray) {
            ASSERT_TRUE(ZtArrayCopy(array, copy));
        } else if (holder == kCopyOfNested) {
            ZtValueRef nested;
            ASSERT_TRUE(ZtArrayFetchValueOnPath(array, false, keys, 1, nested));
            ASSERT_TRUE(ZtArrayCopy(reinterpret_cast<ZtArrayRef>(nested), copy));
        }
        ZtValueRef* slot = nullptr;
        bool given = ZtArrayFetchMutableSlotOnPath(array, false, keys, 2, slot);
        EXPECT_EQ(given, holder == kNothingElse || holder == kElementRetained) << holder;
        if (given) {
            EXPECT_EQ(*slot, element) << holder;
            ZtValueRelease(*slot);
            *slot = ZtRetain(Number(8));
        }
        ZtValueRef stored;
        ASSERT_TRUE(ZtArrayFetchValueOnPath(array, false, keys, 2, stored));
        EXPECT_TRUE(ZtValueIsEqualTo(stored, Number(given ? 8 : 7))) << holder;
        if (copy != nullptr) {
            ZtValueRef kept;
            uint32_t depth = holder == kCopyOfArray ? 2 : 1;
            ASSERT_TRUE(ZtArrayFetchValueOnPath(copy, false, keys + (2 - depth), depth, kept));
            EXPECT_TRUE(ZtValueIsEqualTo(kept, Number(7))) << holder;
            ZtValueRelease(copy);
        }
    }
    ZtArrayRef array = Mutable();
    ZtNameRef missing[] = {Name("none")};
    ZtValueRef* slot;
    EXPECT_FALSE(ZtArrayFetchMutableSlotOnPath(array, false, missing, 1, slot));
}

// A key given as its text finds exactly what the name of that text finds, under each case and form
// option: case variants, composed and decomposed forms, texts that look alike as numbers, the empty
// key, a deleted key and a key never stored.
TEST_F(ArrayTest, KeysGivenAsTextFindWhatTheirNamesFind)
{
    const std::u16string kStored[] = {u"Key", u"KEY", u"", u"01", u"\u00e9t\u00e9", u"Gone"};
    const std::u16string kProbes[] = {
        u"Key",           u"key",  u"KEY",   u"", u"01", u"1", u"\u00e9t\u00e9", u"e\u0301te\u0301",
        u"\u00c9T\u00c9", u"Gone", u"absent"};
    auto text = [&](const std::u16string& chars) {
        ZtStringRef string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(chars.data()),
                                            static_cast<uint32_t>(chars.size()), string));
        owned_.push_back(string);
        return string;
    };
    auto name = [&](const std::u16string& chars) {
        ZtNameRef key = nullptr;
        EXPECT_TRUE(ZtNameCreate(text(chars), key));
        owned_.push_back(key);
        return key;
    };
    for (bool form_sensitive : {false, true}) {
        for (bool store_case : {false, true}) {
            ZtArrayRef array = nullptr;
            ASSERT_TRUE(ZtArrayCreateMutableWithOptions(array, false, form_sensitive));
            owned_.push_back(array);
            int32_t n = 0;
            for (const std::u16string& key : kStored)
                ASSERT_TRUE(ZtArrayStoreValue(array, store_case, name(key), Number(++n)));
            ASSERT_TRUE(ZtArrayRemoveValue(array, true, name(u"Gone")));
            for (bool case_sensitive : {false, true}) {
                for (const std::u16string& probe : kProbes) {
                    ZtValueRef by_name = nullptr, by_text = nullptr;
                    bool found = ZtArrayFetchValue(array, case_sensitive, name(probe), by_name);
                    EXPECT_EQ(ZtArrayFetchValueWithText(array, case_sensitive, text(probe), by_text), found);
                    EXPECT_EQ(by_text, by_name) << form_sensitive << store_case << case_sensitive;
                    ZtValueRef* slot = nullptr;
                    EXPECT_EQ(ZtArrayFetchMutableSlotWithText(array, case_sensitive, text(probe), slot),
                              found);
                    if (found) {
                        EXPECT_EQ(*slot, by_name);
                    }
                }
            }
            // A copy held elsewhere keeps its slots from being changed in place.
            ZtArrayRef copy = nullptr;
            ASSERT_TRUE(ZtArrayCopy(array, copy));
            ZtValueRef* slot = nullptr;
            EXPECT_FALSE(ZtArrayFetchMutableSlotWithText(array, false, text(u"Key"), slot));
            ZtValueRef value = nullptr;
            EXPECT_TRUE(ZtArrayFetchValueWithText(copy, false, text(u"Key"), value));
            ZtValueRelease(copy);
        }
    }
}

// Texts of every length up to past the longest compared without a call (and past the longest a name
// keeps in its own record): a text differing from the stored key only in the case of one letter,
// wherever that letter stands, shares the key's hash but is another key under the case-sensitive
// comparison, for a read (as a string or as native characters) and for a slot fetch after a read
// of the key itself; the key's own text and the caseless comparison find it.
TEST_F(ArrayTest, KeyTextsDifferingInOneLetterAreOtherKeysByCase)
{
    const std::string kLetters = "abcdefghijklmnopqrstu";
    auto text = [&](const std::string& chars) {
        ZtStringRef string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(chars.data()),
                                                  static_cast<uint32_t>(chars.size()), string));
        owned_.push_back(string);
        return string;
    };
    for (size_t length = 0; length <= kLetters.size(); ++length) {
        std::string key = kLetters.substr(0, length);
        ZtArrayRef array = Mutable();
        ASSERT_TRUE(ZtArrayStoreValue(array, true, Name(key), Number(1)));
        ZtValueRef value = nullptr;
        ZtValueRef* slot = nullptr;
        EXPECT_TRUE(ZtArrayFetchValueWithText(array, true, text(key), value)) << key;
        EXPECT_TRUE(ZtArrayFetchMutableSlotWithText(array, true, text(key), slot)) << key;
        for (size_t at = 0; at < length; ++at) {
            std::string probe = key;
            probe[at] = char(probe[at] - 'a' + 'A');
            SCOPED_TRACE(probe);
            EXPECT_FALSE(ZtArrayFetchValueWithText(array, true, text(probe), value));
            EXPECT_TRUE(ZtArrayFetchValueWithText(array, true, text(key), value));
            EXPECT_FALSE(ZtArrayFetchMutableSlotWithText(array, true, text(probe), slot));
            EXPECT_TRUE(ZtArrayFetchValueWithText(array, false, text(probe), value));
            // The same given as native characters.
            auto chars = reinterpret_cast<const ZtNativeChar*>(probe.data());
            auto length = static_cast<uint32_t>(probe.size());
            EXPECT_FALSE(ZtArrayFetchValueWithNativeChars(array, true, chars, length, value));
            EXPECT_TRUE(ZtArrayFetchValueWithNativeChars(array, false, chars, length, value));
            EXPECT_TRUE(ZtArrayFetchValueWithNativeChars(
                array, true, reinterpret_cast<const ZtNativeChar*>(key.data()), length, value));
        }
    }
}

// A key's text keeps its hash from one lookup to the next only while its characters stand: the text
// reused in place for another key, grown in place, or a name's own text each find their own element.
TEST_F(ArrayTest, KeyTextsFindTheirElementAfterTheirCharactersChange)
{
    ZtArrayRef array = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(array));
    owned_.push_back(array);
    ASSERT_TRUE(ZtArrayStoreValue(array, true, Name("alpha"), Number(1)));
    ASSERT_TRUE(ZtArrayStoreValue(array, true, Name("be"), Number(2)));
    ASSERT_TRUE(ZtArrayStoreValue(array, true, Name("beta"), Number(3)));
    auto fetch = [&](ZtStringRef key) {
        ZtValueRef value = nullptr;
        if (!ZtArrayFetchValueWithText(array, true, key, value)) return int32_t(0);
        return ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(value));
    };
    ZtStringRef key = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("alpha", key));
    owned_.push_back(key);
    ZtStringRef source = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("beta", source));
    owned_.push_back(source);
    EXPECT_EQ(fetch(key), 1);
    EXPECT_EQ(fetch(key), 1);
    ASSERT_TRUE(ZtStringReuseForSubstring(key, source, ZtRange{0, 2}));
    EXPECT_EQ(fetch(key), 2);
    ZtStringRef grown = nullptr;
    ASSERT_TRUE(ZtStringMutableCopy(key, grown));
    owned_.push_back(grown);
    EXPECT_EQ(fetch(grown), 2);
    ASSERT_TRUE(ZtStringAppendNativeChars(grown, reinterpret_cast<const ZtNativeChar*>("ta"), 2));
    EXPECT_EQ(fetch(grown), 3);
    EXPECT_EQ(fetch(ZtNameGetString(Name("alpha"))), 1);
}

// The slot found by a read of a key's text is reused by the next slot fetch of that key only while
// it is the slot a search would find: each change between the two below still gives what a fetch by
// the key's name gives.
TEST_F(ArrayTest, ASlotFetchAfterAReadFindsWhatItsNameFinds)
{
    struct Case
    {
        const char* what;
        bool read_case;
        const char* probe;
        // Runs between the read of "a" and the slot fetch of the probe; may replace the probe's text.
        std::function<void(ZtArrayRef array, ZtStringRef& x_probe)> change;
        // The case option of the slot fetch, and what runs before the read.
        bool fetch_case = true;
        std::function<void(ZtArrayRef array)> before = [](ZtArrayRef) {};
    };
    auto store = [&](ZtArrayRef array, const char* key, int32_t value) {
        ASSERT_TRUE(ZtArrayStoreValue(array, true, Name(key), Number(value)));
    };
    const Case kCases[] = {
        {"nothing", true, "a", [](ZtArrayRef, ZtStringRef&) {}},
        {"the caseless read found the other case", false, "a", [](ZtArrayRef, ZtStringRef&) {}},
        {"the fetch without the read's case", true, "a", [](ZtArrayRef, ZtStringRef&) {}, false},
        {"another key", true, "b", [](ZtArrayRef, ZtStringRef&) {}},
        {"the read text reused for another key", true, "a",
         [&](ZtArrayRef, ZtStringRef& x_probe) {
             ZtStringRef source = nullptr;
             ASSERT_TRUE(ZtStringCreateWithCString("bx", source));
             owned_.push_back(source);
             ASSERT_TRUE(ZtStringReuseForSubstring(x_probe, source, ZtRange{0, 1}));
         }},
        {"keys added until the table grows", true, "a",
         [&](ZtArrayRef array, ZtStringRef&) {
             for (int32_t i = 0; i < 40; ++i) {
                 char key[16];
                 std::snprintf(key, sizeof key, "k%d", int(i));
                 store(array, key, 100 + i);
             }
         }},
        {"one key added", true, "a", [&](ZtArrayRef array, ZtStringRef&) { store(array, "a2", 5); }},
        {"the key removed", true, "a",
         [&](ZtArrayRef array, ZtStringRef&) { ASSERT_TRUE(ZtArrayRemoveValue(array, true, Name("a"))); }},
        {"the key removed and stored again", true, "a",
         [&](ZtArrayRef array, ZtStringRef&) {
             ASSERT_TRUE(ZtArrayRemoveValue(array, true, Name("a")));
             store(array, "c", 7);
             store(array, "a", 8);
         }},
        {"the array copied and the copy let go", true, "a",
         [&](ZtArrayRef array, ZtStringRef&) {
             ZtArrayRef copy = nullptr;
             ASSERT_TRUE(ZtArrayCopy(array, copy));
             ZtValueRelease(copy);
         }},
        {"a key of the read's class stored ahead of the slot the read found", false, "a",
         [&](ZtArrayRef array, ZtStringRef&) { store(array, "A", 4); }, false,
         [&](ZtArrayRef array) { ASSERT_TRUE(ZtArrayRemoveValue(array, true, Name("A"))); }},
        {"another array read since", true, "a",
         [&](ZtArrayRef, ZtStringRef& x_probe) {
             ZtArrayRef other = Mutable();
             store(other, "a", 9);
             ZtValueRef value = nullptr;
             ASSERT_TRUE(ZtArrayFetchValueWithText(other, true, x_probe, value));
         }},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        ZtArrayRef array = Mutable();
        store(array, "A", 1);
        store(array, "a", 2);
        store(array, "b", 3);
        test.before(array);
        ZtStringRef probe = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString("a", probe));
        owned_.push_back(probe);
        ZtValueRef read = nullptr;
        ASSERT_TRUE(ZtArrayFetchValueWithText(array, test.read_case, probe, read));
        if (std::strcmp(test.probe, "a") != 0) {
            ZtStringRef other = nullptr;
            ASSERT_TRUE(ZtStringCreateWithCString(test.probe, other));
            owned_.push_back(other);
            probe = other;
        }
        test.change(array, probe);
        ZtNameRef key = nullptr;
        ASSERT_TRUE(ZtNameCreate(probe, key));
        owned_.push_back(key);
        ZtValueRef by_name = nullptr;
        bool found = ZtArrayFetchValue(array, test.fetch_case, key, by_name);
        ZtValueRef* slot = nullptr;
        ASSERT_EQ(ZtArrayFetchMutableSlotWithText(array, test.fetch_case, probe, slot), found);
        if (found) {
            EXPECT_EQ(*slot, by_name);
        }
    }
}

// Only a string or data element that the array alone holds, under arrays held once and mutable all
// along the path, is given out to change in place; anything shared stays as it was.
TEST_F(ArrayTest, FetchingAMutableValueNeedsEverythingOnThePathHeldOnce)
{
    enum Holder
    {
        kNothingElse,
        kCopyOfArray,
        kCopyOfNested,
        kElementRetained,
        kNumberElement
    };
    const Holder kHolders[] = {kNothingElse, kCopyOfArray, kCopyOfNested, kElementRetained, kNumberElement};
    for (Holder holder : kHolders) {
        ZtNameRef keys[] = {Name("a"), Name("b")};
        ZtArrayRef array = Mutable();
        ZtValueRef element;
        if (holder == kNumberElement) {
            ZtNumberRef number = nullptr;
            ASSERT_TRUE(ZtNumberCreateWithInteger(7, number));
            element = number;
        } else {
            ZtStringRef text = nullptr;
            ASSERT_TRUE(ZtStringCreateWithCString("text", text));
            element = text;
        }
        ASSERT_TRUE(ZtArrayStoreValueOnPath(array, false, keys, 2, element));
        ZtValueRelease(element);
        ZtValueRef other = nullptr;
        if (holder == kCopyOfArray) {
            ZtArrayRef copy;
            ASSERT_TRUE(ZtArrayCopy(array, copy));
            other = copy;
        } else if (holder == kCopyOfNested) {
            ZtValueRef nested;
            ASSERT_TRUE(ZtArrayFetchValueOnPath(array, false, keys, 1, nested));
            ZtArrayRef copy;
            ASSERT_TRUE(ZtArrayCopy(reinterpret_cast<ZtArrayRef>(nested), copy));
            other = copy;
        } else if (holder == kElementRetained) {
            other = ZtRetain(element);
        }
        ZtValueRef value = nullptr;
        bool given = ZtArrayFetchMutableValueOnPath(array, false, keys, 2, value);
        EXPECT_EQ(given, holder == kNothingElse) << holder;
        ZtValueRef stored;
        ASSERT_TRUE(ZtArrayFetchValueOnPath(array, false, keys, 2, stored));
        if (given) {
            EXPECT_EQ(value, stored);
            EXPECT_TRUE(ZtStringIsMutable(static_cast<ZtStringRef>(value)));
        } else {
            EXPECT_FALSE(ZtValueIsMutable(stored)) << holder;
        }
        if (other != nullptr) ZtValueRelease(other);
    }
    ZtArrayRef array = Mutable();
    ZtNameRef missing[] = {Name("none")};
    ZtValueRef value;
    EXPECT_FALSE(ZtArrayFetchMutableValueOnPath(array, false, missing, 1, value));
}
