// Data: creation, comparison, ranges and search, editing, copy on write, the value dispatch and
// clean failure of growth and sharing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// As a length this reaches the end of any value used here, and as an offset it lies past the end.
// Adding it to an offset in 32 bits would wrap, 5 + UINT32_MAX being 4, so clamping must not
// depend on that sum.
constexpr uint32_t kAll = UINT32_MAX;

// Values handed to Own are released after the test, so test bodies can build them inside larger
// expressions without tracking each one.
class DataTest : public ::testing::Test
{
protected:
    // GoogleTest runs this even when an ASSERT leaves the test body early, so the values recorded
    // up to that point are still released.
    void TearDown() override
    {
        for (ZtValueRef value : owned_)
            ZtValueRelease(value);
    }

    // Takes over one reference without adding another. Each reference may be recorded only once,
    // and one that is later consumed by an AndRelease call must not be recorded at all, or it
    // would be released twice.
    ZtDataRef Own(ZtDataRef data)
    {
        owned_.push_back(data);
        return data;
    }

    ZtDataRef Bytes(const std::string& bytes)
    {
        ZtDataRef data = nullptr;
        EXPECT_TRUE(ZtDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data));
        return Own(data);
    }

    // Builds the value by appending to an empty mutable one, so it stays editable, unlike the
    // result of Bytes. With an empty text the append of zero bytes must succeed as well.
    ZtDataRef Mutable(const std::string& bytes)
    {
        ZtDataRef data = nullptr;
        EXPECT_TRUE(ZtDataCreateMutable(0, data));
        EXPECT_TRUE(ZtDataAppendBytes(data, bytes.data(), static_cast<uint32_t>(bytes.size())));
        return Own(data);
    }

    // Copies by length, so zero bytes are kept and the text stays valid after the data changes or
    // is released.
    static std::string Text(ZtDataRef data)
    {
        return std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
    }

    static std::string Describe(ZtValueRef value)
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

TEST_F(DataTest, EmptyInputGivesTheSharedEmptyValue)
{
    ZtDataRef data = nullptr;
    // A null pointer with a length of 5 counts as empty input, and nothing may be read through it.
    // The comparisons in this test are of pointers: an equal but separate empty value would not
    // pass.
    ASSERT_TRUE(ZtDataCreateWithBytes(nullptr, 5, data));
    EXPECT_EQ(Own(data), kZtEmptyData);
    ASSERT_TRUE(ZtDataCreateWithBytes("x", 0, data));
    EXPECT_EQ(Own(data), kZtEmptyData);
    ASSERT_TRUE(ZtDataCreateWithData(data, kZtEmptyData, kZtEmptyData));
    EXPECT_EQ(Own(data), kZtEmptyData);
    EXPECT_TRUE(ZtValueIsEmpty(kZtEmptyData));
    EXPECT_FALSE(ZtDataIsMutable(kZtEmptyData));

    ASSERT_TRUE(ZtDataCreateWithData(data, Bytes("ab"), Bytes("cd")));
    EXPECT_EQ(Text(Own(data)), "abcd");
    EXPECT_FALSE(ZtDataIsMutable(data));
}

TEST_F(DataTest, CompareToOrdersBytesUnsignedThenByLength)
{
    struct Case
    {
        std::string a, b;
        int32_t expected;
    };
    // The results are exact numbers, not just signs. When the shorter value is a prefix of the
    // longer, the result is the difference in length, so "abcde" against "a" gives 4. Otherwise
    // the first differing byte decides, ahead of length, as "b" against "abc" shows. Read as
    // signed, \xff would be -1 and sort before \x01, turning two rows around.
    const Case kCases[] = {
        {"abc", "ab", 1},     {"ab", "abc", -1},   {"", "", 0},       {"abc", "abc", 0}, {"b", "abc", 1},
        {"\x01", "\xff", -1}, {"\xff", "\x01", 1}, {"abcde", "a", 4}, {"", "abcd", -4},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ZtDataCompareTo(Bytes(c.a), Bytes(c.b)), c.expected) << c.a << " / " << c.b;
        // The equality of std::string serves as an independent answer, so the table needs no
        // column for it.
        EXPECT_EQ(ZtDataIsEqualTo(Bytes(c.a), Bytes(c.b)), c.a == c.b) << c.a << " / " << c.b;
    }
}

TEST_F(DataTest, PrefixSuffixAndContainment)
{
    struct Case
    {
        std::string data, part;
        bool begins, ends, contains;
    };
    // An empty part begins, ends and is contained in any data, even empty data, while a part
    // longer than the data matches nowhere.
    const Case kCases[] = {
        {"abcdef", "", true, true, true},     {"", "", true, true, true},
        {"abcdef", "abc", true, false, true}, {"abcdef", "def", false, true, true},
        {"abcdef", "cd", false, false, true}, {"abc", "abcd", false, false, false},
        {"abc", "x", false, false, false},    {"abcabc", "abcabc", true, true, true},
    };
    for (const Case& c : kCases) {
        ZtDataRef data = Bytes(c.data), part = Bytes(c.part);
        EXPECT_EQ(ZtDataBeginsWith(data, part), c.begins) << c.data << " / " << c.part;
        EXPECT_EQ(ZtDataEndsWith(data, part), c.ends) << c.data << " / " << c.part;
        EXPECT_EQ(ZtDataContains(data, part), c.contains) << c.data << " / " << c.part;
    }
}

TEST_F(DataTest, IndexSearchesStayInsideTheClampedRange)
{
    // A match has to lie wholly inside the range. For "bc" with range {2, 4} the searched bytes
    // are "cabc", so first and last are both 2. "cab" is found in the first five bytes, "abcab",
    // but not in the first four. An empty part is not found by either search, although
    // ZtDataContains accepts it.
    struct Case
    {
        std::string part;
        ZtRange range;
        bool found_first;
        uint32_t first;
        bool found_last;
        uint32_t last;
    };
    // The data is "abcabcab"; offsets are relative to the range's start.
    const Case kCases[] = {
        {"bc", {0, kAll}, true, 1, true, 4},          {"bc", {2, 4}, true, 2, true, 2},
        {"bc", {2, 2}, false, 0, false, 0},           {"ab", {1, kAll}, true, 2, true, 5},
        {"ab", {kAll, kAll}, false, 0, false, 0},     {"", {0, kAll}, false, 0, false, 0},
        {"abcabcabc", {0, kAll}, false, 0, false, 0}, {"cab", {0, 5}, true, 2, true, 2},
        {"cab", {0, 4}, false, 0, false, 0},          {"a", {3, 1}, true, 0, true, 0},
    };
    ZtDataRef data = Bytes("abcabcab");
    for (const Case& c : kCases) {
        uint32_t offset = 99;
        EXPECT_EQ(ZtDataFirstIndexOf(data, Bytes(c.part), c.range, offset), c.found_first) << c.part;
        if (c.found_first) {
            EXPECT_EQ(offset, c.first) << c.part;
        }
        // Resetting the offset keeps the answer of the first search from passing as the answer of
        // the last one.
        offset = 99;
        EXPECT_EQ(ZtDataLastIndexOf(data, Bytes(c.part), c.range, offset), c.found_last) << c.part;
        if (c.found_last) {
            EXPECT_EQ(offset, c.last) << c.part;
        }
    }
}

TEST_F(DataTest, RangeCopiesClampAndShareOneByteValues)
{
    struct Case
    {
        ZtRange range;
        std::string expected;
    };
    const Case kCases[] = {
        {{0, kAll}, "0123456789"}, {{3, 4}, "3456"},     {{8, 100}, "89"}, {{10, 1}, ""},
        {{kAll, 5}, ""},           {{5, kAll}, "56789"}, {{9, 1}, "9"},    {{2, 0}, ""},
    };
    // The source is mutable, so the check that each copy is immutable tests the copying itself and
    // not a property carried over from the source.
    ZtDataRef data = Mutable("0123456789");
    for (const Case& c : kCases) {
        ZtDataRef copy = nullptr;
        ASSERT_TRUE(ZtDataCopyRange(data, c.range, copy));
        EXPECT_EQ(Text(Own(copy)), c.expected);
        EXPECT_FALSE(ZtDataIsMutable(copy));
        if (c.expected.empty()) {
            // Whether the range is empty, starts at the end or starts far beyond it, the result
            // has to be the shared constant itself.
            EXPECT_EQ(copy, kZtEmptyData);
        }
    }

    // The same byte value gives the same record, from any data.
    ZtDataRef first = nullptr, second = nullptr;
    // Byte 4 of the digits and byte 1 of "x4y" are both '4', so the pointers compared below must
    // be equal although the sources differ.
    ASSERT_TRUE(ZtDataCopyRange(data, ZtRangeMake(4, 1), first));
    ASSERT_TRUE(ZtDataCopyRange(Bytes("x4y"), ZtRangeMake(1, 1), second));
    EXPECT_EQ(Own(first), Own(second));

    ZtDataRef input = nullptr, copy = nullptr;
    ASSERT_TRUE(ZtDataCopy(data, input));
    // The call consumes the reference in input, which is why only the result goes to Own.
    ASSERT_TRUE(ZtDataCopyRangeAndRelease(input, ZtRangeMake(1, 2), copy));
    EXPECT_EQ(Text(Own(copy)), "12");
}

TEST_F(DataTest, EditsOfAMutableValue)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*edit)(ZtDataRef data);
        std::string expected;
    };
    // Offsets and lengths are clamped instead of refused: inserting at 50 into ten bytes appends,
    // and removing from 7 with kAll stops at the end. The replace rows cover a tail that moves
    // left, moves right and stays put, since each has to move the bytes after the range
    // differently.
    const Case kCases[] = {
        {"insert at 3", [](ZtDataRef d) { return ZtDataInsertBytes(d, 3, "xy", 2); }, "012xy3456789"},
        {"insert past the end", [](ZtDataRef d) { return ZtDataInsertBytes(d, 50, "x", 1); }, "0123456789x"},
        {"append byte", [](ZtDataRef d) { return ZtDataAppendByte(d, 'z'); }, "0123456789z"},
        {"prepend bytes", [](ZtDataRef d) { return ZtDataPrependBytes(d, "ab", 2); }, "ab0123456789"},
        {"prepend byte", [](ZtDataRef d) { return ZtDataPrependByte(d, '-'); }, "-0123456789"},
        {"remove", [](ZtDataRef d) { return ZtDataRemove(d, ZtRangeMake(2, 3)); }, "0156789"},
        {"remove clamped", [](ZtDataRef d) { return ZtDataRemove(d, ZtRangeMake(7, kAll)); }, "0123456"},
        {"replace shorter", [](ZtDataRef d) { return ZtDataReplaceBytes(d, ZtRangeMake(1, 4), "x", 1); },
         "0x56789"},
        {"replace longer", [](ZtDataRef d) { return ZtDataReplaceBytes(d, ZtRangeMake(8, 1), "abc", 3); },
         "01234567abc9"},
        {"replace same", [](ZtDataRef d) { return ZtDataReplaceBytes(d, ZtRangeMake(0, 2), "ab", 2); },
         "ab23456789"},
        {"pad", [](ZtDataRef d) { return ZtDataPad(d, '.', 3); }, "0123456789..."},
        {"pad none", [](ZtDataRef d) { return ZtDataPad(d, '.', 0); }, "0123456789"},
    };
    for (const Case& c : kCases) {
        // Each edit runs on a direct value and on one that still shares its bytes with a copy.
        for (bool shared : {false, true}) {
            ZtDataRef data = Mutable("0123456789");
            ZtDataRef copy = nullptr;
            if (shared) {
                // The copy is taken right before the edit, so the edit meets shared bytes and has
                // to leave the copy's view of them as it was.
                ASSERT_TRUE(ZtDataCopy(data, copy));
            }
            ASSERT_TRUE(c.edit(data)) << c.name;
            EXPECT_EQ(Text(data), c.expected) << c.name << (shared ? " (shared)" : "");
            if (shared) {
                EXPECT_EQ(Text(copy), "0123456789") << c.name;
                ZtValueRelease(copy);
            }
        }
    }
}

TEST_F(DataTest, GrowthAcrossManyAppendsKeepsEveryByte)
{
    ZtDataRef data = Mutable("");
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        // The cast keeps the low eight bits, so at i = 37 the product 259 becomes 3. Neighbouring
        // bytes differ, which makes a lost or misplaced byte visible, and zero bytes occur as
        // well.
        uint8_t byte = static_cast<uint8_t>(i * 7);
        ASSERT_TRUE(ZtDataAppendByte(data, byte));
        expected += static_cast<char>(byte);
        if (i % 50 == 0) {
            // Copies in between trim the buffer and take it back on the next change.
            ZtDataRef copy = nullptr;
            ASSERT_TRUE(ZtDataCopy(data, copy));
            EXPECT_EQ(Text(copy), expected);
            // Releasing the copy before the next append leaves the value as the only holder of its
            // bytes again, so growth resumes after sharing has ended.
            ZtValueRelease(copy);
        }
    }
    EXPECT_EQ(Text(data), expected);
}

TEST_F(DataTest, TheValueItselfAsTheOtherGoesInOnce)
{
    ZtDataRef data = Mutable("abcd");
    ASSERT_TRUE(ZtDataAppend(data, data));
    EXPECT_EQ(Text(data), "abcdabcd");

    data = Mutable("abcd");
    // The inserted bytes have to be those from before the change: "ab", then "abcd", then "cd".
    // Reading the source while its tail is being moved would give something else.
    ASSERT_TRUE(ZtDataInsert(data, 2, data));
    EXPECT_EQ(Text(data), "ababcdcd");

    data = Mutable("abcd");
    ASSERT_TRUE(ZtDataPrepend(data, data));
    EXPECT_EQ(Text(data), "abcdabcd");

    data = Mutable("abcd");
    // Bytes 1 and 2, "bc", give way to the whole old value, so the result is "a", "abcd", "d".
    ASSERT_TRUE(ZtDataReplace(data, ZtRangeMake(1, 2), data));
    EXPECT_EQ(Text(data), "aabcdd");

    // A value sharing the bytes of the changing one.
    data = Mutable("xyz");
    ZtDataRef copy = nullptr;
    ASSERT_TRUE(ZtDataCopy(data, copy));
    // The two values are separate records over the same bytes, so a check for the same pointer
    // alone would not catch this overlap. The copy has to keep its three bytes while the value
    // doubles.
    ASSERT_TRUE(ZtDataAppend(data, Own(copy)));
    EXPECT_EQ(Text(data), "xyzxyz");
    EXPECT_EQ(Text(copy), "xyz");
}

TEST_F(DataTest, BytesTakenFromTheValueItselfGoInAsTheyWere)
{
    // Doubling by its own bytes outgrows the buffer again and again.
    ZtDataRef data = Mutable("abc");
    std::string expected = "abc";
    for (int i = 0; i < 8; ++i) {
        // The source pointer leads into the buffer that the call may have to replace, so the bytes
        // must be secured before the old buffer goes. Eight doublings take 3 bytes to 768.
        ASSERT_TRUE(ZtDataAppendBytes(data, ZtDataGetBytePtr(data), ZtDataGetLength(data)));
        expected += expected;
    }
    EXPECT_EQ(Text(data), expected);

    // In each row the source overlaps bytes that the edit moves or overwrites. For the longer
    // replacement, "bcd" is read from offset 1 and put in place of "a", giving "bcd" followed by
    // the untouched "bcd".
    const struct
    {
        const char* name;
        bool (*change)(ZtDataRef data);
        const char* expected;
    } cases[] = {
        {"insert inside", [](ZtDataRef d) { return ZtDataInsertBytes(d, 2, ZtDataGetBytePtr(d), 4); },
         "ababcdcd"},
        {"prepend the tail", [](ZtDataRef d) { return ZtDataPrependBytes(d, ZtDataGetBytePtr(d) + 2, 2); },
         "cdabcd"},
        {"replace by a longer part",
         [](ZtDataRef d) { return ZtDataReplaceBytes(d, ZtRangeMake(0, 1), ZtDataGetBytePtr(d) + 1, 3); },
         "bcdbcd"},
        {"replace by a shorter part",
         [](ZtDataRef d) { return ZtDataReplaceBytes(d, ZtRangeMake(0, 3), ZtDataGetBytePtr(d) + 2, 2); },
         "cdd"},
    };
    for (const auto& c : cases) {
        ZtDataRef edited = Mutable("abcd");
        ASSERT_TRUE(c.change(edited)) << c.name;
        EXPECT_EQ(Text(edited), c.expected) << c.name;
    }

    // Bytes shown through a copy that the caller let go: the value takes the buffer over and grows it.
    data = Mutable(std::string(100, 'q'));
    ZtDataRef copy = nullptr;
    ASSERT_TRUE(ZtDataCopy(data, copy));
    // The pointer is taken while the copy still shares the bytes and is used after the copy is
    // gone. Growing from 100 to 200 bytes must therefore not drop the old buffer before the source
    // has been read.
    const uint8_t* shown = ZtDataGetBytePtr(data);
    ZtValueRelease(copy);
    ASSERT_TRUE(ZtDataAppendBytes(data, shown, 100));
    EXPECT_EQ(Text(data), std::string(200, 'q'));
}

TEST_F(DataTest, ImmutableValuesRefuseChanges)
{
    ZtDataRef data = Bytes("abc");
    EXPECT_FALSE(ZtDataAppendByte(data, 'x'));
    ZtErrorRef error = nullptr;
    // Each refusal raises an error that the test then owns and releases. Catching it before the
    // next call ensures that every catch proves an error from its own call.
    ASSERT_TRUE(ZtErrorCatch(error));
    ZtValueRelease(error);
    EXPECT_FALSE(ZtDataAppend(data, data));
    ASSERT_TRUE(ZtErrorCatch(error));
    ZtValueRelease(error);
    // The constant is shared by all empty values, so it must refuse even a removal that would take
    // nothing away.
    EXPECT_FALSE(ZtDataRemove(kZtEmptyData, ZtRangeMake(0, 1)));
    ASSERT_TRUE(ZtErrorCatch(error));
    ZtValueRelease(error);
    EXPECT_EQ(Text(data), "abc");
}

TEST_F(DataTest, CopiesShareUntilTheNextChange)
{
    ZtDataRef data = Mutable("hello");
    ZtDataRef copy = nullptr;
    ASSERT_TRUE(ZtDataCopy(data, copy));
    Own(copy);
    EXPECT_FALSE(ZtDataIsMutable(copy));
    // Equal pointers show that copying a mutable value moves no bytes; the separation is put off
    // until the append below.
    EXPECT_EQ(ZtDataGetBytePtr(copy), ZtDataGetBytePtr(data));
    ZtDataRef again = nullptr;
    ASSERT_TRUE(ZtDataCopy(data, again));
    // With no change in between, a second copy is the same record as the first, yet it comes with
    // its own reference, so it is recorded for release separately.
    EXPECT_EQ(Own(again), copy);

    ASSERT_TRUE(ZtDataAppendByte(data, '!'));
    EXPECT_EQ(Text(data), "hello!");
    EXPECT_EQ(Text(copy), "hello");

    // A mutable copy of an immutable value leaves the source alone.
    ZtDataRef mutable_copy = nullptr;
    ASSERT_TRUE(ZtDataMutableCopy(copy, mutable_copy));
    Own(mutable_copy);
    EXPECT_TRUE(ZtDataIsMutable(mutable_copy));
    EXPECT_TRUE(ZtDataIsEqualTo(mutable_copy, copy));
    ASSERT_TRUE(ZtDataPrependByte(mutable_copy, '>'));
    EXPECT_EQ(Text(mutable_copy), ">hello");
    EXPECT_EQ(Text(copy), "hello");

    // A consuming copy of a mutable value held elsewhere leaves the other holder's value mutable.
    ZtDataRef held = ZtRetain(data);
    ZtDataRef frozen = nullptr;
    ASSERT_TRUE(ZtDataCopyAndRelease(held, frozen));
    Own(frozen);
    EXPECT_FALSE(ZtDataIsMutable(frozen));
    EXPECT_TRUE(ZtDataIsMutable(data));
    ASSERT_TRUE(ZtDataAppendByte(data, '?'));
    EXPECT_EQ(Text(frozen), "hello!");
    EXPECT_EQ(Text(data), "hello!?");

    // Held only by the caller, the value itself becomes the immutable copy, and back.
    ZtDataRef only = nullptr;
    // This value is kept out of Own because its reference is about to be consumed. The single
    // reference passes from only to same and back, and it is recorded once the last conversion is
    // done.
    ASSERT_TRUE(ZtDataCreateMutable(0, only));
    ASSERT_TRUE(ZtDataAppendBytes(only, "abc", 3));
    ZtDataRef same = nullptr;
    // With no other holder the record can be frozen in place, so the pointer stays the same and
    // only its mutability changes. From here the reference belongs to same.
    ASSERT_TRUE(ZtDataCopyAndRelease(only, same));
    EXPECT_EQ(same, only);
    EXPECT_FALSE(ZtDataIsMutable(same));
    ASSERT_TRUE(ZtDataMutableCopyAndRelease(same, only));
    EXPECT_EQ(same, only);
    EXPECT_TRUE(ZtDataIsMutable(Own(only)));
    ASSERT_TRUE(ZtDataAppendByte(only, 'd'));
    EXPECT_EQ(Text(only), "abcd");

    // An empty mutable value shares the empty constant.
    ZtDataRef empty = Mutable("");
    ZtDataRef empty_copy = nullptr;
    ASSERT_TRUE(ZtDataCopy(empty, empty_copy));
    EXPECT_EQ(Own(empty_copy), kZtEmptyData);
    // After the copy, the value is tied to the shared empty constant. The append must give it
    // bytes of its own, and the last check confirms that the constant is still empty.
    ASSERT_TRUE(ZtDataAppendByte(empty, 'e'));
    EXPECT_EQ(Text(empty), "e");
    EXPECT_TRUE(ZtDataIsEmpty(kZtEmptyData));
}

TEST_F(DataTest, ValueDispatchHashesComparesCopiesAndDescribes)
{
    // The first two hold equal bytes but differ in mutability, which must affect neither equality
    // nor the hash, as otherwise interning one would not find the other.
    ZtDataRef a = Bytes("abc"), b = Mutable("abc"), c = Bytes("abd");
    EXPECT_TRUE(ZtValueIsEqualTo(a, b));
    EXPECT_FALSE(ZtValueIsEqualTo(a, c));
    EXPECT_EQ(ZtValueHash(a), ZtValueHash(b));
    EXPECT_EQ(ZtValueHash(a), ZtHashBytes("abc", 3));
    EXPECT_EQ(Describe(a), "<data: 3 B>");
    EXPECT_EQ(Describe(kZtEmptyData), "<data: 0 B>");
    EXPECT_FALSE(ZtValueIsEmpty(a));

    ZtValueRef copy = nullptr;
    ASSERT_TRUE(ZtValueCopy(b, copy));
    EXPECT_FALSE(ZtDataIsMutable(static_cast<ZtDataRef>(copy)));
    EXPECT_TRUE(ZtValueIsEqualTo(copy, a));
    ZtValueRelease(copy);

    // An interned value never changes: a mutable copy of it is a new value.
    ZtValueRef unique = nullptr;
    ASSERT_TRUE(ZtValueInter(b, unique));
    ZtDataRef changed = nullptr;
    // The reference in unique is consumed, but the interned record may not become mutable in place
    // as a solely held value would. Changing it there would spoil lookups of equal bytes, so the
    // append has to land in a new value.
    ASSERT_TRUE(ZtDataMutableCopyAndRelease(static_cast<ZtDataRef>(unique), changed));
    ASSERT_TRUE(ZtDataAppendByte(Own(changed), 'x'));
    ZtValueRef again = nullptr;
    // Interning an equal value afterwards must still yield "abc", which shows that the 'x' did not
    // reach the interned record.
    ASSERT_TRUE(ZtValueInter(a, again));
    EXPECT_EQ(Text(static_cast<ZtDataRef>(again)), "abc");
    ZtValueRelease(again);
}

TEST_F(DataTest, StringsConvertToTheirNativeBytes)
{
    struct Case
    {
        std::u16string text;
        std::string expected;
    };
    // A character with no native form becomes '?' instead of failing the conversion, as the omega
    // row shows. The literal "\x80" "1" is split because a hex escape takes in all hex digits that
    // follow, so the 1 would otherwise become part of it.
    const Case kCases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"caf\u00e9", "caf\xe9"},
        {u"\u20ac1", "\x80"
                     "1"},
        {u"a\u03a9b", "a?b"},
    };
    for (const Case& c : kCases) {
        ZtStringRef string = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(c.text.data(), static_cast<uint32_t>(c.text.size()), string));
        ZtDataRef data = nullptr;
        ASSERT_TRUE(ZtDataConvertStringToData(string, data));
        // The string is released before the data is read, so the data has to stand without it.
        ZtValueRelease(string);
        EXPECT_EQ(Text(Own(data)), c.expected);
        EXPECT_FALSE(ZtDataIsMutable(data));
    }
}

TEST_F(DataTest, GrowthAndSharingFailCleanly)
{
    // Growth of a value whose bytes a copy still holds: each failure leaves both as they were.
    ZtDataRef data = Mutable("0123456789");
    ZtDataRef copy = nullptr;
    ASSERT_TRUE(ZtDataCopy(data, copy));
    Own(copy);
    std::string tail(100, 't');
    // The callback returns true once the append has gone through. After a failed attempt it first
    // checks that the value still reads as before, so a half-finished growth is caught at the very
    // attempt that caused it.
    uint64_t failures = ZtTestFailEachAllocation([&] {
        if (ZtDataAppendBytes(data, tail.data(), static_cast<uint32_t>(tail.size()))) return true;
        EXPECT_EQ(Text(data), "0123456789");
        return false;
    });
    // At least one failure must have occurred, or the checks inside the callback would not have
    // run at all.
    EXPECT_GT(failures, 0u);
    // The tail appears exactly once, so the failed attempts added nothing before the successful
    // one.
    EXPECT_EQ(Text(data), "0123456789" + tail);
    EXPECT_EQ(Text(copy), "0123456789");

    // Copies of a value with spare room trim it and make a record; self-appends copy first.
    failures = ZtTestFailEachAllocation([&] {
        ZtDataRef shared = nullptr;
        // Two steps can fail here, the copy and the append after it, and both must leave the 110
        // bytes unchanged.
        if (!ZtDataCopy(data, shared)) {
            EXPECT_EQ(Text(data), "0123456789" + tail);
            return false;
        }
        bool appended = ZtDataAppend(data, data);
        // The copy is released before the outcome is looked at, so failed and successful attempts
        // give it back alike. It has to live through the append, which makes the value grow from
        // shared bytes while also being its own source.
        ZtValueRelease(shared);
        if (!appended) {
            EXPECT_EQ(Text(data), "0123456789" + tail);
        }
        return appended;
    });
    EXPECT_GT(failures, 0u);
    EXPECT_EQ(Text(data), "0123456789" + tail + "0123456789" + tail);

    ZtDataRef ab = Bytes("ab");
    failures = ZtTestFailEachAllocation([&] {
        ZtDataRef joined = nullptr;
        if (!ZtDataCreateWithData(joined, ab, ab)) return false;
        // Success counts only if the joined bytes are right, and the result is released on either
        // outcome so that repeated attempts leave nothing behind.
        bool right = Text(joined) == "abab";
        ZtValueRelease(joined);
        return right;
    });
    EXPECT_GT(failures, 0u);
}

} // namespace
