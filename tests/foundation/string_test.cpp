// Tests of string representation and creation: storage form, copy on write between mutable and
// immutable strings, buffer growth, substrings, accessors, constants and allocation failure.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "foundation/string_private.h"
#include "tests/support/alloc_failure.h"

namespace {

// Reads the whole string back as UTF-16 whatever its storage form, so tests can compare contents
// alone. The buffer is sized from the string's length first, because ZtStringGetChars is given
// only a pointer; the oversized range is cut to the string's end.
std::u16string Text(ZtStringRef string)
{
    std::u16string text(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, ZtRange{0, UINT32_MAX}, text.data());
    return text;
}

// Builds an immutable string from zero-terminated native bytes; the caller owns the reference and
// must release it. The check is EXPECT_TRUE because the fatal ASSERT macros cannot be used in a
// function that returns a value.
ZtStringRef Native(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

// The length is passed explicitly and the creator picks the storage form, so text that fits the
// native set comes out native even though it arrives as UTF-16. Tests that need such text in
// UTF-16 storage call ZtStringGetCharPtr on the result afterwards.
ZtStringRef Units(const std::u16string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
    return string;
}

// Starts from a request of zero, which still gives room for 63 characters, and then appends. Short
// texts therefore sit in a mutable record's buffer with spare room, and no growth has happened yet
// when a test starts.
ZtStringRef Mutable(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateMutable(0, string));
    EXPECT_TRUE(ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>(text),
                                                   uint32_t(std::strlen(text))));
    return string;
}

// Follows a string that shows another record to the record that holds the characters. Equal
// results mean that two strings share one buffer; the pointer is meant for comparing addresses,
// not for reading text.
const void* Buffer(ZtStringRef string)
{
    return ZtStringRecordFollow(string)->native_chars;
}

TEST(StringTest, CreationChoosesTheStorageForm)
{
    struct Case
    {
        std::u16string units;
        bool native;
        // The byte that native access gives for the first unit: the mapped byte where one exists,
        // such as 0x80 for U+20AC, and '?' where none does.
        int first_byte;
    };
    // One character without a native form is enough to put the whole text in UTF-16, as "ab" plus
    // U+03A9 shows, while its first byte still reads as 'a'. The last case is a surrogate pair, so
    // index 0 is only its first half, 0xD83D, which has no byte and gives '?'.
    const Case kCases[] = {
        {u"\u00E9", true, 0xE9}, {u"\u20AC", true, 0x80},   {u"a\u2122", true, 'a'},
        {u"\u03A9", false, '?'}, {u"ab\u03A9", false, 'a'}, {u"\U0001F600", false, '?'},
    };
    for (const Case& c : kCases) {
        ZtStringRef string = Units(c.units);
        EXPECT_EQ(ZtStringIsNative(string), c.native);
        EXPECT_EQ(Text(string), c.units);
        EXPECT_EQ(ZtStringGetNativeCharAtIndex(string, 0), c.first_byte);
        EXPECT_EQ(ZtStringGetCharAtIndex(string, 0), c.units[0]);
        EXPECT_FALSE(ZtStringIsMutable(string));
        ZtValueRelease(string);
    }
}

TEST(StringTest, EmptyInputGivesTheSharedEmptyString)
{
    // The empty string is shared by the whole program, so its count is compared with a starting
    // value and not with a fixed number.
    uint32_t before = ZtValueGetRetainCount(kZtEmptyString);
    ZtStringRef strings[6] = {};
    EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>("x"), 0, strings[0]));
    // A null pointer counts as empty input even with a length of 5; the call succeeds and does not
    // read the characters.
    EXPECT_TRUE(ZtStringCreateWithNativeChars(nullptr, 5, strings[1]));
    EXPECT_TRUE(ZtStringCreateWithChars(u"x", 0, strings[2]));
    EXPECT_TRUE(ZtStringCreateWithCString("", strings[3]));
    const unsigned char pascal[] = {0};
    EXPECT_TRUE(ZtStringCreateWithPascalString(pascal, strings[4]));
    EXPECT_TRUE(ZtStringCreateWithStrings(strings[5], kZtEmptyString, kZtEmptyString));
    for (ZtStringRef string : strings)
        EXPECT_EQ(string, kZtEmptyString);
    // Each of the six creators hands out a counted reference to the shared string, so a caller can
    // release the result without asking whether it was empty. The loop below gives the six back.
    EXPECT_EQ(ZtValueGetRetainCount(kZtEmptyString), before + 6);
    for (ZtStringRef string : strings)
        ZtValueRelease(string);
    EXPECT_TRUE(ZtStringIsEmpty(nullptr));
}

TEST(StringTest, OtherCreators)
{
    // The first byte is the length, 3, so the 'd' after it must not appear in the result.
    const unsigned char pascal[] = {3, 'a', 'b', 'c', 'd'};
    ZtStringRef string;
    ASSERT_TRUE(ZtStringCreateWithPascalString(pascal, string));
    EXPECT_EQ(Text(string), u"abc");
    ZtValueRelease(string);

    ASSERT_TRUE(ZtStringCreateWithWString(u"x\u03A9y", string));
    EXPECT_EQ(Text(string), u"x\u03A9y");
    ZtValueRelease(string);

    // A buffer without room for the terminating zero is enlarged; the string owns it afterwards.
    void* block;
    ASSERT_TRUE(ZtMemoryAllocate(3, block));
    std::memcpy(block, "xyz", 3);
    ASSERT_TRUE(
        ZtStringCreateWithNativeCharBufferAndRelease(static_cast<ZtNativeChar*>(block), 3, 3, string));
    EXPECT_EQ(Text(string), u"xyz");
    EXPECT_EQ(ZtStringGetNativeCharPtr(string)[3], 0);
    ZtValueRelease(string);

    // With a length of zero the result is the shared empty string and not a string around this
    // block. The call has still taken the block over, so the test does not free it.
    ASSERT_TRUE(ZtMemoryAllocate(4, block));
    ASSERT_TRUE(
        ZtStringCreateWithNativeCharBufferAndRelease(static_cast<ZtNativeChar*>(block), 0, 4, string));
    EXPECT_EQ(string, kZtEmptyString);
    ZtValueRelease(string);

    char* cstring;
    ASSERT_TRUE(ZtMemoryAllocateTyped(4, cstring));
    // Four bytes are copied so that the terminating zero goes along; the creator gets no length
    // and has to find the end by it.
    std::memcpy(cstring, "abc", 4);
    ASSERT_TRUE(ZtStringCreateWithCStringAndRelease(cstring, string));
    EXPECT_EQ(Text(string), u"abc");
    ZtValueRelease(string);
}

TEST(StringTest, Concatenation)
{
    struct Case
    {
        std::u16string first;
        std::u16string second;
        bool separated;
        ZtChar separator;
        std::u16string expected;
        // The result is native only if both parts and a separator in use are native: "ab" and "cd"
        // joined by U+03A9 must be stored as UTF-16 although both parts are native.
        bool native;
    };
    // A requested separator is written even beside an empty part, so "" and "cd" with '-' give
    // "-cd". In the rows marked false the separator field is not used.
    const Case kCases[] = {
        {u"ab", u"cd", false, 0, u"abcd", true},
        {u"ab", u"cd", true, u',', u"ab,cd", true},
        {u"ab", u"\u03A9", true, u',', u"ab,\u03A9", false},
        {u"ab", u"cd", true, 0x03A9, u"ab\u03A9cd", false},
        {u"", u"cd", true, u'-', u"-cd", true},
        {u"\u20AC", u"", false, 0, u"\u20AC", true},
    };
    for (const Case& c : kCases) {
        ZtStringRef first = Units(c.first);
        ZtStringRef second = Units(c.second);
        ZtStringRef joined;
        ASSERT_TRUE(c.separated ? ZtStringCreateWithStringsAndSeparator(joined, c.separator, first, second)
                                : ZtStringCreateWithStrings(joined, first, second));
        EXPECT_EQ(Text(joined), c.expected);
        EXPECT_EQ(ZtStringIsNative(joined), c.native);
        EXPECT_FALSE(ZtStringIsMutable(joined));
        ZtValueRelease(joined);
        ZtValueRelease(first);
        ZtValueRelease(second);
    }
}

TEST(StringTest, MutableCapacityGrowsInSteps)
{
    struct Case
    {
        uint32_t requested;
        uint32_t capacity;
    };
    // Each capacity is one less than 64, 128 or 256, which leaves a place for the terminating
    // zero. A request for 63 needs 64 units and fits the first step; 64 needs 65 and moves on to
    // 127; 200 needs 201 and gets 255.
    const Case kCases[] = {{0, 63}, {1, 63}, {63, 63}, {64, 127}, {200, 255}};
    for (const Case& c : kCases) {
        ZtStringRef string;
        ASSERT_TRUE(ZtStringCreateMutable(c.requested, string));
        EXPECT_EQ(ZtStringRecordOf(string)->capacity, c.capacity);
        EXPECT_EQ(ZtStringGetLength(string), 0u);
        EXPECT_TRUE(ZtStringIsMutable(string));
        ZtValueRelease(string);
    }

    ZtStringRef string;
    ASSERT_TRUE(ZtStringCreateMutable(0, string));
    const void* buffer = Buffer(string);
    std::string text(63, 'x');
    // Fills the string to exactly its capacity of 63. The buffer must stay where it was, as growth
    // is due only when a character no longer fits.
    ASSERT_TRUE(
        ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>(text.data()), 63));
    EXPECT_EQ(Buffer(string), buffer);
    EXPECT_EQ(ZtStringRecordOf(string)->capacity, 63u);
    // The 64th character does not fit, so the capacity steps from 63 to 127. The zero has to
    // follow the new end, at index 64.
    ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>("y"), 1));
    EXPECT_EQ(ZtStringRecordOf(string)->capacity, 127u);
    EXPECT_EQ(ZtStringGetLength(string), 64u);
    EXPECT_EQ(ZtStringGetNativeCharPtr(string)[64], 0);
    ZtValueRelease(string);

    // A request this large is refused and no string is created, so there is nothing to release but
    // the error, which the test catches and owns.
    EXPECT_FALSE(ZtStringCreateMutable(0x7FFFFFFF, string));
    ZtErrorRef error;
    ASSERT_TRUE(ZtErrorCatch(error));
    ZtValueRelease(error);
}

TEST(StringTest, CopyOfMutableSharesUntilTheNextChange)
{
    ZtStringRef string = Mutable("hello");
    ZtStringRef copy;
    // The copy is made without moving characters: they end up in an immutable record that the copy
    // refers to, and the mutable string keeps its own identity and points to that record as its
    // target.
    ASSERT_TRUE(ZtStringCopy(string, copy));
    EXPECT_FALSE(ZtStringIsMutable(copy));
    EXPECT_TRUE(ZtStringIsMutable(string));
    // Frozen, not copied: the mutable string now shows the copy's record.
    EXPECT_EQ(ZtStringRecordOf(string)->target, ZtStringRecordOf(copy));
    EXPECT_EQ(Text(string), u"hello");

    // The copy still holds the shared record, so the change copies the characters.
    ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>("!"), 1));
    EXPECT_EQ(Text(copy), u"hello");
    EXPECT_EQ(Text(string), u"hello!");
    EXPECT_NE(Buffer(string), Buffer(copy));
    ZtValueRelease(copy);
    ZtValueRelease(string);
}

TEST(StringTest, ReleasedCopyGivesItsBufferBack)
{
    ZtStringRef string = Mutable("hello");
    ZtStringRef copy;
    ASSERT_TRUE(ZtStringCopy(string, copy));
    // The address is taken while the copy still lives, as it is the proof later that the
    // characters were handed over and not duplicated.
    const void* shared = Buffer(copy);
    ZtValueRelease(copy);
    // Once the copy is gone, the mutable string is the only holder of the shared record, so
    // resolving can move the buffer back. The next line reads the string's own record without
    // following a target, which shows that the string holds the buffer itself again.
    ASSERT_TRUE(ZtStringResolveIndirect(ZtStringRecordOf(string)));
    EXPECT_EQ(ZtStringRecordOf(string)->native_chars, shared);
    EXPECT_EQ(Text(string), u"hello");
    ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>("!"), 1));
    EXPECT_EQ(Text(string), u"hello!");
    ZtValueRelease(string);
}

TEST(StringTest, CopyAndReleaseFreezesInPlace)
{
    ZtStringRef string = Mutable("abc");
    ZtStringRef copy;
    // The only reference is given up to the call, so the record can be frozen where it is and
    // returned under the same address. The caller then owns it through copy and must not release
    // string as well.
    ASSERT_TRUE(ZtStringCopyAndRelease(string, copy));
    EXPECT_EQ(copy, string);
    EXPECT_FALSE(ZtStringIsMutable(copy));
    // A frozen record reports no capacity even though it holds three characters; capacity
    // describes the room of a mutable string only.
    EXPECT_EQ(ZtStringRecordOf(copy)->capacity, 0u);
    EXPECT_EQ(Text(copy), u"abc");
    ZtValueRelease(copy);

    ZtStringRef empty;
    ASSERT_TRUE(ZtStringCreateMutable(10, empty));
    // An empty mutable string is not frozen in place: the call consumes it and returns a reference
    // to the shared empty string.
    ASSERT_TRUE(ZtStringCopyAndRelease(empty, copy));
    EXPECT_EQ(copy, kZtEmptyString);
    ZtValueRelease(copy);

    // With a second holder the mutable string freezes into a new record instead.
    string = Mutable("abc");
    // The call uses up one of the two references. The other one stays with string, which has to
    // remain mutable and is released at the end.
    ZtValueRetain(string);
    ASSERT_TRUE(ZtStringCopyAndRelease(string, copy));
    EXPECT_NE(copy, string);
    EXPECT_TRUE(ZtStringIsMutable(string));
    EXPECT_EQ(Text(string), u"abc");
    ZtValueRelease(copy);
    ZtValueRelease(string);
}

TEST(StringTest, MutableCopies)
{
    ZtStringRef source = Native("abc");
    ZtStringRef copy;
    ASSERT_TRUE(ZtStringMutableCopy(source, copy));
    EXPECT_TRUE(ZtStringIsMutable(copy));
    // A mutable copy of an immutable string starts out showing the source's characters, so both
    // give the same address. The append that follows gives the copy its own characters, and the
    // source keeps "abc".
    EXPECT_EQ(Buffer(copy), Buffer(source));
    ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(copy, reinterpret_cast<const ZtNativeChar*>("d"), 1));
    EXPECT_EQ(Text(source), u"abc");
    EXPECT_EQ(Text(copy), u"abcd");

    // A mutable copy of a mutable string freezes the source, and both then show one record.
    ZtStringRef second;
    // The characters of copy move to a frozen record that both strings have as target. Changing
    // second must then separate it alone: copy still reads "abcd" while second becomes "abcde".
    ASSERT_TRUE(ZtStringMutableCopy(copy, second));
    EXPECT_EQ(ZtStringRecordOf(second)->target, ZtStringRecordOf(copy)->target);
    ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(second, reinterpret_cast<const ZtNativeChar*>("e"), 1));
    EXPECT_EQ(Text(copy), u"abcd");
    EXPECT_EQ(Text(second), u"abcde");
    ZtValueRelease(second);
    ZtValueRelease(copy);

    // The only holder gets the same record back, now mutable.
    ZtStringRef alone = Native("xyz");
    ASSERT_TRUE(ZtStringMutableCopyAndRelease(alone, copy));
    EXPECT_EQ(copy, alone);
    EXPECT_TRUE(ZtStringIsMutable(copy));
    ZtValueRelease(copy);

    // A shared source is copied and loses one reference.
    uint32_t count = ZtValueGetRetainCount(source);
    ZtValueRetain(source);
    ASSERT_TRUE(ZtStringMutableCopyAndRelease(source, copy));
    EXPECT_NE(copy, source);
    EXPECT_EQ(ZtValueGetRetainCount(source), count + 1); // the copy's target holds it
    ZtValueRelease(copy);
    ZtValueRelease(source);
}

TEST(StringTest, InternedStringsNeverBecomeMutable)
{
    // The text is used by no other test here, so no second holder of it is expected. That leaves
    // the interning itself as the reason why the string may not be turned mutable in place.
    ZtStringRef string = Native("interned-only-here");
    ZtValueRef unique;
    ASSERT_TRUE(ZtValueInterAndRelease(string, unique));
    ZtStringRef copy;
    // Other users find an interned string by its contents, so changing it in place would corrupt
    // what they share. The call therefore has to give a separate mutable string, and it consumes
    // the reference held in unique.
    ASSERT_TRUE(ZtStringMutableCopyAndRelease(reinterpret_cast<ZtStringRef>(unique), copy));
    ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(copy, reinterpret_cast<const ZtNativeChar*>("!"), 1));
    EXPECT_EQ(Text(copy), u"interned-only-here!");
    ZtValueRelease(copy);
}

TEST(StringTest, SubstringsClampTheirRange)
{
    struct Case
    {
        ZtRange range;
        std::u16string expected;
    };
    // The source has 7 characters. Offset 5 leaves 2 of them whatever length is asked for, and
    // offset 9 leaves none. The cases with UINT32_MAX rule out clamping by a plain 32-bit sum: 3 +
    // UINT32_MAX wraps to 2, yet four characters are expected.
    const Case kCases[] = {
        {{5, 100}, u"fg"},
        {{9, 1}, u""},
        {{0, 3}, u"abc"},
        {{2, 0}, u""},
        {{0, 100}, u"abcdefg"},
        {{3, UINT32_MAX}, u"defg"},
        {{UINT32_MAX, UINT32_MAX}, u""},
        {{6, 1}, u"g"},
    };
    ZtStringRef native = Native("abcdefg");
    ZtStringRef wide = Units(u"abcdefg");
    ZtStringGetCharPtr(wide); // stored as UTF-16 from here on
    ASSERT_FALSE(ZtStringIsNative(wide));
    for (ZtStringRef source : {native, wide}) {
        for (const Case& c : kCases) {
            ZtStringRef substring;
            ASSERT_TRUE(ZtStringCopySubstring(source, c.range, substring));
            EXPECT_EQ(Text(substring), c.expected) << c.range.offset << "," << c.range.length;
            EXPECT_FALSE(ZtStringIsMutable(substring));
            ZtValueRelease(substring);

            ASSERT_TRUE(ZtStringMutableCopySubstring(source, c.range, substring));
            EXPECT_EQ(Text(substring), c.expected);
            EXPECT_TRUE(ZtStringIsMutable(substring));
            // A mutable substring keeps the storage form of its source, even when it is empty or
            // when UTF-16 text would fit the native set.
            EXPECT_EQ(ZtStringIsNative(substring), ZtStringIsNative(source));
            ZtValueRelease(substring);
        }
        std::vector<ZtNativeChar> bytes(8, 0);
        // Only 3 of the 10 requested characters exist from offset 4 on, and the returned count
        // says so. For the wide source the units are converted back to bytes on the way.
        EXPECT_EQ(ZtStringGetNativeChars(source, ZtRange{4, 10}, bytes.data()), 3u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "efg");
    }
    // The whole range is the plain copy.
    ZtStringRef whole;
    ASSERT_TRUE(ZtStringCopySubstring(native, ZtRange{0, 100}, whole));
    // Asking for everything yields the same record with one more reference, so both whole and
    // native have to be released.
    EXPECT_EQ(whole, native);
    ZtValueRelease(whole);
    ZtValueRelease(wide);
    ZtValueRelease(native);
}

TEST(StringTest, CharPointers)
{
    ZtStringRef string = Native("a\x80");
    EXPECT_NE(ZtStringGetNativeCharPtr(string), nullptr);
    // Asking for UTF-16 units changes the storage form of the string itself, not just what is
    // returned. The native pointer was checked before this call, because from here on it is null.
    const ZtChar* units = ZtStringGetCharPtr(string);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(std::u16string(units), u"a\u20AC");
    EXPECT_FALSE(ZtStringIsNative(string));
    // Storage form and content are separate questions: the string is now kept as UTF-16, but each
    // of its characters still has a native byte, which is why index 1 still reads as 0x80 below.
    EXPECT_TRUE(ZtStringCanBeNative(string));
    EXPECT_EQ(ZtStringGetNativeCharPtr(string), nullptr);
    EXPECT_EQ(ZtStringGetNativeCharAtIndex(string, 1), 0x80);
    ZtValueRelease(string);

    // The shared empty string stays native.
    EXPECT_EQ(ZtStringGetCharPtr(kZtEmptyString)[0], 0);
    EXPECT_TRUE(ZtStringIsNative(kZtEmptyString));
}

// Each analysis bit holds or not on its own: a combining mark rules out only trivial, a character
// without a native form only can-be-native, a surrogate pair all three.
TEST(StringTest, Analysis)
{
    struct Case
    {
        std::u16string units;
        bool basic;
        bool trivial;
        bool can_be_native;
    };
    // Each text has at least one unit without a native form, so all are stored as UTF-16 and have
    // to be examined. U+03A9 in front of "\r\n" serves that purpose; the line end pair is what
    // rules out trivial. A lone surrogate half stays basic and trivial, unlike a full pair.
    const Case kCases[] = {
        {u"a\u0301", true, false, false},
        {u"e\u0301x", true, false, false},
        {u"\u03A9", true, true, false},
        {u"x\u03A9y", true, true, false},
        {u"\u03A9\r\n", true, false, false},
        {u"a\xDC00", true, true, false},
        {u"\U0001F600", false, false, false},
        {u"\u03A9\U0001F600", false, false, false},
        {u"a\u0301\U0001F600", false, false, false},
    };
    for (const Case& c : kCases) {
        ZtStringRef string = Units(c.units);
        EXPECT_FALSE(ZtStringIsNative(string));
        // The text is narrowed unit by unit just to label a failure, so characters beyond one byte
        // show up garbled in the message.
        EXPECT_EQ(ZtStringIsBasic(string), c.basic) << std::string(c.units.begin(), c.units.end());
        EXPECT_EQ(ZtStringIsTrivial(string), c.trivial) << std::string(c.units.begin(), c.units.end());
        EXPECT_EQ(ZtStringCanBeNative(string), c.can_be_native);
        ZtValueRelease(string);
    }
    ZtStringRef native = Native("abc");
    EXPECT_TRUE(ZtStringIsBasic(native));
    EXPECT_TRUE(ZtStringIsTrivial(native));
    ZtValueRelease(native);
}

TEST(StringTest, UnmarkedUtf16TextThatFitsTheNativeSetStillEqualsNativeText)
{
    // Edits can leave all-native text in UTF-16 storage without the can-be-native mark.
    ZtStringRef wide = Units(u"abc");
    // "abc" is created native, and this call moves it to UTF-16 storage. The mark is then cleared
    // by hand to reach the state that edits can leave behind.
    ZtStringGetCharPtr(wide);
    ZtStringRecordClear(ZtStringRecordOf(wide), kZtStringFlagCanBeNative);
    ZtStringRef native = Native("ABC");
    for (ZtStringOptions options : {kZtStringOptionCompareExact, kZtStringOptionCompareCaseless}) {
        // A missing mark means only that nothing is known, so this quick test must not rule
        // equality out. If it did, the comparisons below would give up before looking at the
        // characters.
        EXPECT_FALSE(ZtStringCantBeEqualToNative(wide, options));
        EXPECT_TRUE(ZtStringIsEqualToCString(wide, "abc", options));
    }
    EXPECT_TRUE(ZtStringIsEqualTo(native, wide, kZtStringOptionCompareCaseless));
    EXPECT_TRUE(ZtStringContains(native, wide, kZtStringOptionCompareCaseless));
    ZtValueRelease(native);
    ZtValueRelease(wide);
}

TEST(StringTest, NumericValueCache)
{
    ZtStringRef string = Native("12.5");
    double value = 0;
    // Reading the cache does not parse the text: "12.5" has no numeric value until one has been
    // stored.
    EXPECT_FALSE(ZtStringGetNumericValue(string, value));
    EXPECT_TRUE(ZtStringSetNumericValue(string, 12.5));
    EXPECT_TRUE(ZtStringGetNumericValue(string, value));
    EXPECT_EQ(value, 12.5);

    // A mutable string caches nothing; a change drops what the frozen text had.
    ZtStringRef mutable_string = Mutable("3");
    EXPECT_FALSE(ZtStringSetNumericValue(mutable_string, 3));
    EXPECT_FALSE(ZtStringGetNumericValue(mutable_string, value));
    ZtValueRelease(mutable_string);

    ZtStringRef copy;
    ASSERT_TRUE(ZtStringMutableCopy(string, copy));
    // The unchanged copy shows the source's record, cached number included. Appending "1" makes
    // the text "12.51", so a kept 12.5 would be wrong and the value has to go.
    EXPECT_TRUE(ZtStringGetNumericValue(copy, value));
    ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(copy, reinterpret_cast<const ZtNativeChar*>("1"), 1));
    EXPECT_FALSE(ZtStringGetNumericValue(copy, value));
    ZtValueRelease(copy);
    ZtValueRelease(string);
}

TEST(StringTest, AppendingNonNativeTextWidens)
{
    ZtStringRef string = Mutable("ab");
    ASSERT_TRUE(ZtStringAppendSubstringToMutable(string, kZtCommaString, ZtRange{0, 1}));
    EXPECT_TRUE(ZtStringIsNative(string));
    ZtStringRef omega = Units(u"\u03A9");
    ASSERT_TRUE(ZtStringAppendSubstringToMutable(string, omega, ZtRange{0, 1}));
    EXPECT_FALSE(ZtStringIsNative(string));
    EXPECT_EQ(Text(string), u"ab,\u03A9");
    // After widening, native bytes are converted as they are added: 0xE9 becomes the unit U+00E9.
    ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>("\xE9"), 1));
    EXPECT_EQ(Text(string), u"ab,\u03A9\u00E9");
    // Appending a string to itself doubles it.
    ASSERT_TRUE(ZtStringAppendSubstringToMutable(string, string, ZtRange{0, UINT32_MAX}));
    EXPECT_EQ(Text(string), u"ab,\u03A9\u00E9ab,\u03A9\u00E9");
    ZtValueRelease(omega);
    ZtValueRelease(string);
}

TEST(StringTest, AppendingTheStringsOwnCharactersPastItsRoom)
{
    // Each doubling reads the characters from the buffer that must grow to take them.
    ZtStringRef string = Mutable("abc");
    std::u16string expected = u"abc";
    // Eight doublings take 3 characters to 768. With the first capacity of 63, the fifth one, from
    // 48 to 96, is the first that needs a larger buffer, and the old characters must stay readable
    // until they have been copied.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(string, ZtStringGetNativeCharPtr(string),
                                                       ZtStringGetLength(string)));
        expected += expected;
    }
    EXPECT_EQ(Text(string), expected);
    // Characters shown through a copy that the caller let go: the string takes that buffer over.
    ZtStringRef copy;
    ASSERT_TRUE(ZtStringCopy(string, copy));
    // The pointer is taken while string and copy share the buffer. It stays usable after the
    // release because string still holds the shared record, and the append has to keep those
    // characters alive until it has read them.
    const ZtNativeChar* shown = ZtStringGetNativeCharPtr(string);
    ZtValueRelease(copy);
    ASSERT_TRUE(ZtStringAppendNativeCharsToMutable(string, shown, 3));
    EXPECT_EQ(Text(string), expected + u"abc");
    ZtValueRelease(string);

    // UTF-16 text appended to a part of itself as it grows.
    ZtStringRef omega = Units(u"\u03A9b");
    ASSERT_TRUE(ZtStringMutableCopy(omega, string));
    std::u16string units = u"\u03A9b";
    // Leaving out the first unit makes each step add one less than the length: 2, 3, 5, 9 and so
    // on up to 257. The source range starts inside the text that is being grown.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(ZtStringAppendSubstringToMutable(string, string, ZtRange{1, UINT32_MAX}));
        units += units.substr(1);
    }
    EXPECT_EQ(Text(string), units);
    ZtValueRelease(omega);
    ZtValueRelease(string);
}

TEST(StringTest, Constants)
{
    struct Case
    {
        ZtStringRef string;
        const char16_t* text;
    };
    const Case kCases[] = {
        {kZtEmptyString, u""},      {kZtTrueString, u"true"}, {kZtFalseString, u"false"},
        {kZtMixedString, u"mixed"}, {kZtCommaString, u","},   {kZtLineEndString, u"\n"},
        {kZtTabString, u"\t"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Text(c.string), c.text);
        EXPECT_TRUE(ZtStringIsNative(c.string));
    }

    ZtStringRef first = ZtSTR("a constant");
    EXPECT_EQ(ZtSTR("a constant"), first);
    EXPECT_EQ(Text(first), u"a constant");
    uint32_t count = ZtValueGetRetainCount(first);
    // Using the constant again does not raise its count: it is lent to the caller, who must not
    // release it. That is why first is never released here.
    ZtSTR("a constant");
    EXPECT_EQ(ZtValueGetRetainCount(first), count);
    ZtStringRef text = Native("a constant");
    ZtValueRef unique;
    // Interning an equal text finds the constant itself, so constants and interned strings share
    // one identity. This call does not consume text, so both references are released below.
    ASSERT_TRUE(ZtValueInter(text, unique));
    EXPECT_EQ(unique, first);
    ZtValueRelease(unique);
    ZtValueRelease(text);
}

TEST(StringTest, ValueOperations)
{
    ZtStringRef a = Native("abc");
    ZtStringRef b = Units(u"abc");
    // Puts b in UTF-16 storage while a stays native. Equal text must compare equal and hash alike
    // in either form, or lookups would depend on how a string was built.
    ZtStringGetCharPtr(b);
    EXPECT_TRUE(ZtValueIsEqualTo(a, b));
    EXPECT_EQ(ZtValueHash(a), ZtValueHash(b));
    EXPECT_FALSE(ZtValueIsEmpty(a));
    EXPECT_TRUE(ZtValueIsEmpty(kZtEmptyString));
    ZtStringRef description;
    ASSERT_TRUE(ZtValueCopyDescription(b, description));
    EXPECT_EQ(Text(description), u"\"abc\"");
    ZtValueRelease(description);

    ZtStringRef m = Mutable("xyz");
    ZtValueRef copy;
    ASSERT_TRUE(ZtValueCopy(m, copy));
    EXPECT_FALSE(ZtStringIsMutable(reinterpret_cast<ZtStringRef>(copy)));
    ZtValueRelease(copy);
    ZtValueRelease(m);
    ZtValueRelease(a);
    ZtValueRelease(b);
}

TEST(StringTest, AllocationFailureIsClean)
{
    const ZtChar units[] = {u'a', 0x03A9, u'b'};
    // Each lambda reports true when its work succeeded and false when an allocation was refused,
    // and releases what it owns on both paths. A failed creation gives nothing to release.
    ZtTestFailEachAllocation([&] {
        ZtStringRef string;
        if (!ZtStringCreateWithChars(units, 3, string)) return false;
        ZtValueRelease(string);
        return true;
    });
    ZtTestFailEachAllocation([] {
        ZtStringRef string;
        if (!ZtStringCreateMutable(0, string)) return false;
        ZtStringRef copy;
        // The copy is made only if the append succeeded, so ok also tells whether copy holds a
        // reference. The second append then needs characters of its own, since the copy still
        // shares the first ones.
        bool ok =
            ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>("abc"), 3) &&
            ZtStringCopy(string, copy);
        if (ok) {
            ok = ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>("d"), 1);
            ZtValueRelease(copy);
        }
        ZtValueRelease(string);
        return ok;
    });
    // The two parts are created outside the lambda, so the failures hit the join alone. Native
    // text joined with UTF-16 text makes the result wide.
    ZtStringRef a = Native("ab");
    ZtStringRef b = Units(u"\u03A9");
    ZtTestFailEachAllocation([&] {
        ZtStringRef joined;
        if (!ZtStringCreateWithStringsAndSeparator(joined, u'-', a, b)) return false;
        ZtValueRelease(joined);
        return true;
    });
    // The copy's record may come from the pool of free records, so the copy is also changed: its first
    // change takes a buffer of its own, and a failure there leaves both strings as they were.
    ZtTestFailEachAllocation([&] {
        ZtStringRef copy;
        if (!ZtStringMutableCopy(a, copy)) return false;
        bool ok = ZtStringAppendNativeCharsToMutable(copy, reinterpret_cast<const ZtNativeChar*>("c"), 1);
        EXPECT_EQ(Text(copy), ok ? u"abc" : u"ab");
        ZtValueRelease(copy);
        return ok;
    });
    EXPECT_EQ(Text(a), u"ab");
    ZtValueRelease(a);
    ZtValueRelease(b);
}

} // namespace

// Short immutable texts keep their characters in their record's own block. Every way a record's
// characters move, grow, shrink or change form must give them a buffer of their own first, and a
// frozen copy must not point into the record it came from.
TEST(StringTest, CharactersInTheRecordsOwnBlockMoveSafely)
{
    struct Case
    {
        const char* name;
        // Takes the string by reference because a change may replace it with another one. Whatever
        // is left in the variable is owned by the loop, which releases it once.
        std::function<std::u16string(ZtStringRef&)> change;
        std::u16string expected;
    };
    auto to_mutable = [](ZtStringRef& string) {
        // The same variable serves as input and output. The string has one holder here, so it can
        // turn mutable in place with its characters still inside the record's block.
        EXPECT_TRUE(ZtStringMutableCopyAndRelease(string, string));
        return string;
    };
    const ZtNativeChar* tail = reinterpret_cast<const ZtNativeChar*>("-and-a-longer-tail");
    const Case kCases[] = {
        {"grown in place",
         [&](ZtStringRef& s) {
             EXPECT_TRUE(ZtStringAppendNativeCharsToMutable(to_mutable(s), tail, 18));
             return Text(s);
         },
         u"short-and-a-longer-tail"},
        {"widened",
         [&](ZtStringRef& s) {
             EXPECT_TRUE(ZtStringAppendChar(to_mutable(s), u'\u3042'));
             return Text(s);
         },
         u"short\u3042"},
        {"case mapped",
         [&](ZtStringRef& s) {
             EXPECT_TRUE(ZtStringUppercase(to_mutable(s), nullptr));
             return Text(s);
         },
         u"SHORT"},
        {"frozen, then grown",
         [&](ZtStringRef& s) {
             ZtStringRef frozen;
             EXPECT_TRUE(ZtStringCopy(to_mutable(s), frozen));
             // Adds the first four characters of the tail, "-and". Both texts are then read
             // together, so a frozen copy that still pointed into the changed record would show up
             // in the part before the bar.
             EXPECT_TRUE(ZtStringAppendNativeCharsToMutable(s, tail, 4));
             std::u16string both = Text(frozen) + u"|" + Text(s);
             ZtValueRelease(frozen);
             return both;
         },
         u"short|short-and"},
        {"taken back after its copy was dropped",
         [&](ZtStringRef& s) {
             ZtStringRef copy;
             EXPECT_TRUE(ZtStringMutableCopy(s, copy));
             // Dropping the original leaves the mutable copy as the only holder of the record it
             // shows. The append may then take that record over, but characters inside its block
             // cannot be handed on like a separate buffer.
             ZtValueRelease(s);
             s = copy;
             EXPECT_TRUE(ZtStringAppendNativeCharsToMutable(s, tail, 4));
             return Text(s);
         },
         u"short-and"},
        {"reused for a longer and a shorter substring",
         [&](ZtStringRef& s) {
             ZtStringRef source = Native("a source text longer than the first");
             // The first reuse needs 11 characters where "short" had 5, and the second only 1. The
             // same string therefore has to cope with a larger and then a smaller text before it
             // is frozen.
             EXPECT_TRUE(ZtStringReuseForSubstring(s, source, ZtRange{2, 11}));
             std::u16string longer = Text(s);
             EXPECT_TRUE(ZtStringReuseForSubstring(s, source, ZtRange{0, 1}));
             ZtValueRelease(source);
             ZtStringRef frozen;
             EXPECT_TRUE(ZtStringCopy(to_mutable(s), frozen));
             std::u16string both = longer + u"|" + Text(frozen);
             ZtValueRelease(frozen);
             return both;
         },
         u"source text|a"},
        {"reused for a shorter substring, then grown",
         [&](ZtStringRef& s) {
             ZtStringRef source = Native("abc");
             // The text shrinks from five characters to two. The growth that follows must carry
             // over just "ab" and nothing left from the longer text.
             EXPECT_TRUE(ZtStringReuseForSubstring(s, source, ZtRange{0, 2}));
             ZtValueRelease(source);
             EXPECT_TRUE(ZtStringAppendNativeCharsToMutable(to_mutable(s), tail, 18));
             return Text(s);
         },
         u"ab-and-a-longer-tail"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtStringRef string = Native("short");
        // Makes sure the starting condition holds; with characters in a separate buffer the cases
        // could pass without touching the behavior under test.
        ASSERT_TRUE(ZtStringRecordHas(ZtStringRecordOf(string), kZtStringFlagInlineChars));
        EXPECT_EQ(c.change(string), c.expected);
        ZtValueRelease(string);
    }

    // A long text has a buffer of its own.
    ZtStringRef long_text = Units(std::u16string(200, u'x'));
    EXPECT_FALSE(ZtStringRecordHas(ZtStringRecordOf(long_text), kZtStringFlagInlineChars));
    ZtValueRelease(long_text);
}

// A text whose key hash was taken keeps one when reused for a substring: the hash a new text of the
// same characters gets, over even and odd lengths, letters of either case, bytes whose characters lie
// beyond one byte, the empty text and a range past the source's end. A text never hashed gets none.
TEST(StringTest, AHashedTextReusedForASubstringKeepsTheSubstringsHash)
{
    constexpr ZtStringOptions kKey = kZtStringOptionCompareCaselessNormalized;
    // The source has 18 characters, so the range of 19 from 0 takes them all and the range of 40
    // from 15 ends up as "rds".
    ZtStringRef source = Native("Mixed \x80\x8C\x9C\xE9t\xC9 words");
    const ZtRange kRanges[] = {{0, 0}, {0, 1}, {1, 2}, {0, 3}, {6, 3}, {7, 4}, {6, 7}, {0, 19}, {15, 40}};
    for (const ZtRange& range : kRanges) {
        SCOPED_TRACE(testing::Message() << range.offset << "," << range.length);
        ZtStringRef reused = Native("a seed text");
        // Called for its side effect: the hash is stored in the record, and the result is not
        // needed.
        ZtStringHash(reused, kKey);
        ASSERT_TRUE(ZtStringReuseForSubstring(reused, source, range));
        // Has to be checked before the comparison of hashes, because ZtStringHash would compute
        // and store a missing hash itself and so hide its absence.
        EXPECT_TRUE(ZtStringRecordHas(ZtStringRecordOf(reused), kZtStringFlagHasHash));
        ZtStringRef fresh = nullptr;
        ASSERT_TRUE(ZtStringCopySubstring(source, range, fresh));
        EXPECT_EQ(Text(reused), Text(fresh));
        EXPECT_EQ(ZtStringHash(reused, kKey), ZtStringHash(fresh, kKey));
        ZtValueRelease(fresh);
        ZtValueRelease(reused);
    }
    ZtStringRef unhashed = Native("a seed text");
    ASSERT_TRUE(ZtStringReuseForSubstring(unhashed, source, ZtRange{0, 5}));
    EXPECT_FALSE(ZtStringRecordHas(ZtStringRecordOf(unhashed), kZtStringFlagHasHash));
    ZtValueRelease(unhashed);
    ZtValueRelease(source);
}

// A text held once becomes one native character in place, as a new text of it would be (its hash
// under every option); a text held twice, whose key hash is kept, stored as UTF-16 or empty is
// left as it was. The character is read back only from a native text, at a position within it.
TEST(StringTest, ATextHeldOnceBecomesOneNativeCharacter)
{
    ZtStringRef source = Native("Ab");
    struct Case
    {
        const char* name;
        std::function<ZtStringRef()> make;
        bool reused;
    };
    ZtStringRef shared = Native("shared");
    const Case kCases[] = {
        {"native", [] { return Native("a longer text"); }, true},
        {"one character", [] { return Native("z"); }, true},
        {"held twice", [&] { return ZtRetain(shared); }, false},
        {"hashed",
         [] {
             ZtStringRef hashed = Native("hashed");
             ZtStringHash(hashed, kZtStringOptionCompareCaselessNormalized);
             return hashed;
         },
         false},
        {"UTF-16", [] { return Units(u"\u2603x"); }, false},
        {"empty", [] { return Native(""); }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtStringRef string = c.make();
        std::u16string before = Text(string);
        // The return value tells the caller whether the string was rewritten. On false nothing has
        // changed, and the caller has to create a new string.
        EXPECT_EQ(ZtStringReuseForNativeChar(string, 'A'), c.reused);
        if (c.reused) {
            EXPECT_EQ(Text(string), u"A");
            ZtNativeChar unit = 0;
            EXPECT_TRUE(ZtStringIsOneNativeChar(string, unit) && unit == 'A');
            ZtStringRef fresh = nullptr;
            // Takes "A" out of "Ab" as an independent text to compare hashes with, so a hash left
            // over from the longer text would be noticed.
            ASSERT_TRUE(ZtStringCopySubstring(source, ZtRange{0, 1}, fresh));
            for (ZtStringOptions options :
                 {kZtStringOptionCompareExact, kZtStringOptionCompareCaselessNormalized})
                EXPECT_EQ(ZtStringHash(string, options), ZtStringHash(fresh, options));
            ZtValueRelease(fresh);
        } else {
            EXPECT_EQ(Text(string), before);
        }
        ZtValueRelease(string);
    }
    ZtValueRelease(shared);

    ZtNativeChar unit = 0;
    EXPECT_TRUE(ZtStringGetNativeUnit(source, 1, unit) && unit == 'b');
    // Index 2 equals the length of "Ab", the first position past the end, and is refused.
    EXPECT_FALSE(ZtStringGetNativeUnit(source, 2, unit));
    ZtStringRef wide = Units(u"\u2603b");
    // Index 0 is a valid position here; the call is refused because of the UTF-16 storage.
    EXPECT_FALSE(ZtStringGetNativeUnit(wide, 0, unit));
    EXPECT_FALSE(ZtStringIsOneNativeChar(source, unit));
    ZtValueRelease(wide);
    ZtValueRelease(source);
}

TEST(StringTest, GrowingCharactersOfTheRecordsOwnBlockFailsCleanly)
{
    ZtTestFailEachAllocation([] {
        ZtStringRef string;
        if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>("tiny"), 4, string))
            return false;
        ZtStringRef grown;
        // On failure the source is not consumed, so it still has to be released here. On success
        // its reference has passed on, and only grown is released.
        if (!ZtStringMutableCopyAndRelease(string, grown)) {
            ZtValueRelease(string);
            return false;
        }
        // The text needs 4 + 19 = 23 characters, which the block made for "tiny" has no room for,
        // so this append has to allocate.
        bool appended = ZtStringAppendNativeCharsToMutable(
            grown, reinterpret_cast<const ZtNativeChar*>("-and-more-than-fits"), 19);
        // A failed growth leaves the text as it was.
        bool intact = appended ? Text(grown) == u"tiny-and-more-than-fits" : Text(grown) == u"tiny";
        EXPECT_TRUE(intact);
        ZtValueRelease(grown);
        return appended;
    });
}
