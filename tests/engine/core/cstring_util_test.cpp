// C-string, span and list helpers.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/cstring_util.h"
#include "tests/support/alloc_failure.h"

namespace {

// Copies the entries into owned strings, so a result can be compared with a list of expected
// pieces and the original array can still be freed with its count. With a count of 0 the array
// pointer is not touched, which lets the null row below pass. Every counted entry has to be a real
// string, since std::string cannot be built from a null pointer.
std::vector<std::string> Strings(char** strings, uint32_t count)
{
    std::vector<std::string> result;
    for (uint32_t i = 0; i < count; i++)
        result.emplace_back(strings[i]);
    return result;
}

TEST(CString, SplitJoinAndCommandLine)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Two delimiters in a row give an empty piece between them and a trailing delimiter gives an
    // empty last piece. Empty text still counts as one empty piece, while null text gives no
    // pieces at all.
    const Case cases[] = {{"a,,b", {"a", "", "b"}}, {"", {""}}, {"a,", {"a", ""}}, {nullptr, {}}};
    for (const Case& c : cases) {
        char** strings = nullptr;
        // The count starts at a wrong value so that the null row can pass only if the split itself
        // writes 0; left at 99, the comparison would run through entries that do not exist.
        uint32_t count = 99;
        ASSERT_TRUE(ZtCStringSplit(c.text, ',', strings, count));
        EXPECT_EQ(Strings(strings, count), c.pieces) << (c.text ? c.text : "null");
        ZtCStringArrayFree(strings, count);
    }
    // A null part takes part in the join as empty text and keeps its separators: "x", nothing and
    // "z" give "x//z".
    const char* parts[] = {"x", nullptr, "z"};
    char* joined = nullptr;
    ASSERT_TRUE(ZtCStringJoin(parts, 3, '/', joined));
    EXPECT_STREQ(joined, "x//z");
    ZtCStringFree(joined);

    char** words = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(ZtCStringSplitCommandLine("a \"b c\" d", words, count));
    // The quotes keep the space in "b c" from splitting the word, and they stay in the result, so
    // the caller gets them as part of the word.
    EXPECT_EQ(Strings(words, count), (std::vector<std::string>{"a", "\"b c\"", "d"}));
    ZtCStringArrayFree(words, count);
    // The call overwrites the pointer and the count, so the first array had to be freed before
    // this line. Runs of spaces here give no empty words, unlike repeated delimiters in
    // ZtCStringSplit, and a quote that is never closed takes the rest of the text.
    ASSERT_TRUE(ZtCStringSplitCommandLine("  lone  \"open", words, count));
    EXPECT_EQ(Strings(words, count), (std::vector<std::string>{"lone", "\"open"}));
    ZtCStringArrayFree(words, count);
}

TEST(CString, SplitFailsCleanlyAtEveryAllocation)
{
    // The function reports whether the split succeeded. On the failing path it returns without
    // freeing anything, so pieces allocated before the failure are for the split itself to
    // release; only a successful split hands over an array that must be freed here.
    ZtTestFailEachAllocation([] {
        char** strings = nullptr;
        uint32_t count = 0;
        if (!ZtCStringSplit("one,two,three", ',', strings, count)) return false;
        ZtCStringArrayFree(strings, count);
        return true;
    });
}

TEST(CString, ComparisonsAndSearch)
{
    EXPECT_TRUE(ZtCStringIsEqualCaseless("Hello", "hELLO"));
    // The ZtCString comparison treats null and empty text as equal. The ZtUtilCString one further
    // down tells them apart and matches null only with null, so the two cannot be swapped where
    // null may occur.
    EXPECT_TRUE(ZtCStringIsEqual(nullptr, ""));
    EXPECT_TRUE(ZtCStringBeginsWithCaseless("Hello", "HE"));
    EXPECT_FALSE(ZtCStringBeginsWith("He", "Hello"));
    EXPECT_TRUE(ZtCStringEndsWith("file.txt", ".txt"));
    EXPECT_FALSE(ZtCStringEndsWith("txt", "file.txt"));
    uint32_t offset = 0;
    // The offset is where the last match starts: "bc" is found at 1 and at 4 in "abcabc", and 4 is
    // returned.
    EXPECT_TRUE(ZtCStringLastIndexOf("abcabc", "bc", offset));
    EXPECT_EQ(offset, 4u);
    EXPECT_TRUE(ZtCStringFirstIndexOfChar("abcabc", 'c', offset));
    EXPECT_EQ(offset, 2u);
    EXPECT_FALSE(ZtCStringFirstIndexOf(nullptr, "a", offset));
    EXPECT_TRUE(ZtCStringIsInteger("0123"));
    // Only digits count, so a sign fails and empty text, which has no character to object to,
    // passes. A caller that needs a number has to check for empty text as well.
    EXPECT_TRUE(ZtCStringIsInteger(""));
    EXPECT_FALSE(ZtCStringIsInteger("-1"));

    EXPECT_TRUE(ZtUtilCStringIsEqual(nullptr, nullptr));
    EXPECT_FALSE(ZtUtilCStringIsEqual(nullptr, ""));
    // Letter case decides the sign here: compared byte by byte, 'a' (97) would sort after 'B'
    // (66), but with case ignored "apple" comes before "BANANA".
    EXPECT_LT(ZtUtilCStringCompareCaseless("apple", "BANANA"), 0);
    // The limit of 3 stops the comparison before the differing 'x' and 'y'. In the next check "ab"
    // ends inside the limit, and its end does not match the 'c'.
    EXPECT_EQ(ZtUtilCompareCaselessN("ABCx", "abcy", 3), 0);
    EXPECT_NE(ZtUtilCompareCaselessN("ab", "abc", 3), 0);
}

TEST(CString, CopiesAppendsAndFormats)
{
    char* copy = nullptr;
    ASSERT_TRUE(ZtCStringCloneN("abcdef", 3, copy));
    EXPECT_STREQ(copy, "abc");
    // The text grows from three characters to ten over the two appends, so the pointer is passed
    // in itself and only read again through the same variable; a second pointer kept from before
    // an append could be stale.
    ASSERT_TRUE(ZtCStringAppend(copy, "de"));
    ASSERT_TRUE(ZtCStringAppendFormat(copy, "-%d-%s", 42, "x"));
    EXPECT_STREQ(copy, "abcde-42-x");
    ZtCStringFree(copy);
    // Starts as a non-null value so that the check below shows the clone of null stored null, not
    // merely left the variable alone. The value is never dereferenced.
    char* null_copy = reinterpret_cast<char*>(1);
    ASSERT_TRUE(ZtCStringClone(nullptr, null_copy));
    EXPECT_EQ(null_copy, nullptr);

    // The limit of 10 is longer than the text, so the copy ends at the terminator after five
    // characters.
    char* duplicate = ZtUtilCStringDuplicateN("hello", 10);
    EXPECT_STREQ(duplicate, "hello");
    // This duplicate is released with delete[], while the clones above go to ZtCStringFree; each
    // release has to match the function that made the text.
    delete[] duplicate;

    struct NumberCase
    {
        const char* text;
        bool ok;
        int32_t value;
    };
    // The whole text must be a number: "12x" fails on its last character and empty text fails too.
    // 99999999999 is above 2147483647, the largest int32_t, and is refused instead of being cut
    // down to fit.
    const NumberCase numbers[] = {
        {"-7", true, -7}, {"12x", false, 0}, {"", false, 0}, {"99999999999", false, 0}};
    for (const NumberCase& c : numbers) {
        int32_t value = 0;
        EXPECT_EQ(ZtUtilStringToLong(c.text, value), c.ok) << c.text;
        // The value is compared only after a successful conversion; what a failed one leaves in it
        // is not part of the test.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    double real = 0;
    EXPECT_TRUE(ZtUtilStringToReal("2.5e1", real));
    // 2.5e1 is exactly 25, which a double holds without rounding, so an exact comparison works. A
    // trailing space, as in the next check, makes the conversion fail.
    EXPECT_EQ(real, 25);
    EXPECT_FALSE(ZtUtilStringToReal("2.5 ", real));
}

TEST(CharSpan, EqualityAndFind)
{
    ZtCharSpan a, b;
    a.SetCString("Hello");
    b.SetCString("hello");
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_TRUE(a.IsEqualCaseless(b));
    ZtCharSpan empty;
    empty.SetCString(nullptr);
    EXPECT_EQ(empty.length, 0u);
    char* clone = a.CloneCString();
    EXPECT_STREQ(clone, "Hello");
    delete[] clone;

    ZtCharSpan span = ZtCharSpanMake("a=b", 3);
    // A successful search moves the span itself up to the found character: "a=b" shrinks from
    // length 3 to the 2 characters of "=b". When nothing is found the span keeps its length, so
    // the caller can go on using it.
    ASSERT_TRUE(ZtUtilSpanFindChar(span, '=', false));
    EXPECT_EQ(span.length, 2u);
    ZtCharSpan missing = ZtCharSpanMake("ab", 2);
    EXPECT_FALSE(ZtUtilSpanFindChar(missing, '=', false));
    EXPECT_EQ(missing.length, 2u);
    const char16_t wide[] = u"xy=z";
    // Lengths are in bytes even for wide text: four units make 8 bytes, and the '=' at unit 2
    // leaves 4 bytes, "=z".
    ZtCharSpan wide_span = ZtCharSpanMake(reinterpret_cast<const char*>(wide), 8);
    ASSERT_TRUE(ZtUtilSpanFindChar(wide_span, '=', true));
    EXPECT_EQ(wide_span.length, 4u);
}

TEST(Names, CreateLookupAndCompare)
{
    ZtNameRef name = nullptr;
    ASSERT_TRUE(ZtNameCreateWithCString("MixedCase", name));
    // The lookup takes text in another case and yields the caseless key of the existing name, not
    // the name itself. The original spelling stays with the name, as the next check shows.
    EXPECT_EQ(ZtNameLookupCString("mixedcase"), ZtNameGetCaselessSearchKey(name));
    EXPECT_STREQ(ZtNameGetCString(name), "MixedCase");
    EXPECT_EQ(ZtNameGetNativeCharAtIndex(name, 5), 'C');
    ZtNameRef other = nullptr;
    ASSERT_TRUE(ZtNameCreateWithCharSpan(ZtCharSpanMake("MIXEDCASE", 9), other));
    // Two names that differ only in case are unequal under the exact option and equal under both
    // caseless ones, so the option decides the answer, not the stored text.
    EXPECT_FALSE(ZtNameIsEqualTo(name, other, kZtStringOptionCompareExact));
    EXPECT_TRUE(ZtNameIsEqualTo(name, other, kZtStringOptionCompareCaselessNormalized));
    EXPECT_TRUE(ZtNameIsEqualTo(name, other, kZtStringOptionCompareCaseless));
    EXPECT_TRUE(ZtNameIsEqualToCString(name, "mixedcase", kZtStringOptionCompareCaseless));
    EXPECT_FALSE(ZtNameIsEqualToCString(name, "mixedcase", kZtStringOptionCompareExact));
    ZtValueRelease(other);
    ZtValueRelease(name);
    // Looking up text that no name carries gives null, so a lookup can be used to ask whether a
    // name exists.
    EXPECT_EQ(ZtNameLookupCString("no name has ever had this text"), nullptr);
}

// Reads the string as UTF-16 units. The buffer is given its full length first because
// ZtStringGetChars writes into memory the caller provides.
std::u16string Units(ZtStringRef string)
{
    std::u16string units(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, ZtRangeMake(0, uint32_t(units.size())), units.data());
    return units;
}

TEST(Text, LineEndings)
{
    ZtStringRef text = nullptr, converted = nullptr;
    // The literal is split after \x2028 because the following 'e' would otherwise be read as
    // another hex digit. The 12 counts units without the terminator. Both CR LF and LF CR between
    // letters become one LF, the line separator becomes a vertical tab and the paragraph separator
    // an LF.
    ASSERT_TRUE(ZtStringCreateWithChars(u"a\r\nb\rc\n\rd\x2028"
                                        u"e\x2029",
                                        12, text));
    ASSERT_TRUE(ZtTextNormalizeLineEndings(text, converted));
    EXPECT_EQ(Units(converted), u"a\nb\nc\nd\ve\n");
    ZtValueRelease(converted);
    ZtValueRelease(text);
    ASSERT_TRUE(ZtStringCreateWithCString("x\ny\n", text));
    // The call takes over the reference to the source text, so only the converted string is
    // released afterwards.
    ASSERT_TRUE(ZtTextConvertLFToCRLFAndRelease(text, converted));
    EXPECT_EQ(Units(converted), u"x\r\ny\r\n");
    ZtValueRelease(converted);
}

TEST(Text, LineEndingRuns)
{
    // Runs of line endings, text that needs no change, and endings at either end.
    const struct
    {
        std::u16string text;
        std::u16string normalized;
    } cases[] = {
        {u"", u""},
        {u"plain words\n", u"plain words\n"},
        {u"\r\n\r", u"\n\n"},
        {u"\r\r\n", u"\n\n"},
        {u"\n\r\n\r", u"\n\n\n"},
        {u"\r", u"\n"},
        {u"a\r\n", u"a\n"},
        {u"\x2028\x2029\r\n", u"\v\n\n"},
    };
    // In the row LF CR LF CR the middle CR LF counts as one ending with a single ending on either
    // side, which gives three. Likewise CR CR LF is a lone CR followed by a pair and gives two.
    for (const auto& c : cases) {
        ZtStringRef text = nullptr, converted = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(c.text.data(), uint32_t(c.text.size()), text));
        ASSERT_TRUE(ZtTextNormalizeLineEndings(text, converted));
        EXPECT_EQ(Units(converted), c.normalized);
        ZtValueRelease(converted);
        ZtValueRelease(text);
    }
}

TEST(Text, Utf8AndUtf16)
{
    ZtChar units[4] = {};
    // Buffer sizes and results are in bytes, not units. The four UTF-8 bytes encode U+1F600; less
    // 0x10000 that is 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00, so two units
    // or 4 bytes are written.
    EXPECT_EQ(ZtUtf8ToUtf16("\xF0\x9F\x98\x80", 4, units, sizeof units), 4u);
    EXPECT_EQ(units[0], 0xD83D);
    EXPECT_EQ(units[1], 0xDE00);
    // A lead byte whose continuation is missing produces no output.
    EXPECT_EQ(ZtUtf8ToUtf16("\xC3", 1, units, sizeof units), 0u);
    // With no buffer the call returns the size needed: three units, 6 bytes.
    EXPECT_EQ(ZtUtf8ToUtf16("abc", 3, nullptr, 0), 6u);
    EXPECT_EQ(ZtUtf8ToUtf16("abc", 3, units, 4), 4u) << "stops before a unit that does not fit";

    char bytes[8] = {};
    const ZtChar pair[] = {0xD83D, 0xDE00};
    EXPECT_EQ(ZtUtf16ToUtf8(pair, 4, bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "\xF0\x9F\x98\x80");
    // The character needs 4 bytes, so a buffer of 3 receives none of it instead of a broken
    // sequence.
    EXPECT_EQ(ZtUtf16ToUtf8(pair, 4, bytes, 3), 0u);
    EXPECT_EQ(ZtUtf16ToUtf8(pair, 2, bytes, sizeof bytes), 3u) << "a lone surrogate is encoded by its value";

    char* native = nullptr;
    ASSERT_TRUE(ZtCStringUtf8ToNative("caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\x83", native));
    // The accented letter and the euro sign have single-byte native forms, 0xE9 and 0x80. The
    // third character has none and becomes "?", and the way back cannot restore it.
    EXPECT_STREQ(native, "caf\xE9 \x80 ?");
    char* utf8 = nullptr;
    ASSERT_TRUE(ZtCStringNativeToUtf8(native, utf8));
    EXPECT_STREQ(utf8, "caf\xC3\xA9 \xE2\x82\xAC ?");
    ZtCStringFree(native);
    ZtCStringFree(utf8);
}

TEST(ByteBuffers, WriteThenReadBack)
{
    void* buffer = nullptr;
    uint32_t capacity = 0, offset = 0;
    ASSERT_TRUE(ZtUtilBufferWriteUInt32(buffer, capacity, offset, 0xA1B2C3D4));
    ASSERT_TRUE(ZtUtilBufferWriteBlock(buffer, capacity, offset, "hello", 5));
    ASSERT_TRUE(ZtUtilBufferWriteBlock(buffer, capacity, offset, nullptr, 0));
    // The buffer starts as null and grows with the writes. A block is stored as a 4-byte length
    // and its bytes: 4 for the word, 4 + 5 for "hello" and 4 for the empty block make 17.
    EXPECT_EQ(capacity, 17u);
    EXPECT_EQ(offset, 17u);

    uint32_t read = 0, word = 0;
    ASSERT_TRUE(ZtUtilBufferReadUInt32(buffer, offset, read, word));
    EXPECT_EQ(word, 0xA1B2C3D4);
    char given[8];
    void* block = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(ZtUtilBufferReadBlock(buffer, offset, read, given, sizeof given, block, length));
    // The five bytes fit the caller's array, so the block points there and there is nothing to
    // deallocate.
    EXPECT_EQ(block, given);
    EXPECT_EQ(std::string(given, length), "hello");
    ASSERT_TRUE(ZtUtilBufferReadBlock(buffer, offset, read, nullptr, 0, block, length));
    // An empty block reads back as null with length 0 and still moves the position past its length
    // field, which is why the next read finds the buffer used up.
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(ZtUtilBufferReadUInt32(buffer, offset, read, word));

    // A block whose length passes the end of the buffer is refused without reading.
    uint32_t at = 4;
    // Position 4 holds the length of the "hello" block, so this write makes it claim 1000 bytes
    // where only 9 are left after the field.
    ZtUtilBufferWriteUInt32(buffer, capacity, at, 1000);
    uint32_t start = 4;
    EXPECT_FALSE(ZtUtilBufferReadBlock(buffer, offset, start, nullptr, 0, block, length));
    // A refused read leaves the position where it was, before the length field.
    EXPECT_EQ(start, 4u);
    ZtMemoryDeallocate(buffer);
}

TEST(Lists, AppendCStringsSpansAndNumbers)
{
    ZtListRef list = nullptr;
    ASSERT_TRUE(ZtListCreateMutable(',', list));
    ASSERT_TRUE(ZtListAppendCString(list, "a"));
    // A null string still adds an element, an empty one, which shows as the two commas in a row in
    // the joined text.
    ASSERT_TRUE(ZtListAppendCString(list, nullptr));
    ASSERT_TRUE(ZtListAppendCharSpan(list, ZtCharSpanMake("bcd", 2)));
    ASSERT_TRUE(ZtListAppendInteger(list, -5));
    // The value is above the int32_t maximum, so it needs the unsigned append to come out
    // positive.
    ASSERT_TRUE(ZtListAppendUnsigned(list, 4000000000u));
    ZtStringRef text = nullptr;
    // The list is given up here and must not be used or released again; the text is now what the
    // caller owns.
    ASSERT_TRUE(ZtListCopyAsStringAndRelease(list, text));
    EXPECT_EQ(Units(text), u"a,,bc,-5,4000000000");
    ZtValueRelease(text);

    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes("xyz", 3, data));
    ZtCharSpan span;
    ZtCharSpanFromData(data, span);
    // The characters are copied out before the data is released, since a span is only a pointer
    // and a length.
    EXPECT_EQ(std::string(span.chars, span.length), "xyz");
    ZtValueRelease(data);
}

// UTF-16 strings are made native in place, so the span and the string agree afterwards.
TEST(Spans, FromStringMakesTextNative)
{
    struct Case
    {
        std::u16string units;
        std::string native;
    };
    const Case cases[] = {
        {u"plain", "plain"},
        {u"caf\u00e9 \u20ac", "caf\xe9 \x80"},
        // Characters without a native form become "?"; a combining sequence is one character.
        {u"a\u2192b", "a?b"},
        {u"e\u0301x", "\xe9x"},
        {u"\U0001F600!", "?!"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        ZtStringRef string = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(c.units.data(), uint32_t(c.units.size()), string));
        ZtCharSpan span{};
        ASSERT_TRUE(ZtCharSpanFromString(string, span));
        EXPECT_EQ(std::string(span.chars, span.length), c.native);
        // The length of the string follows the conversion: "e" and a combining accent are two
        // units before it and one native character after it.
        EXPECT_EQ(ZtStringGetLength(string), span.length);
        // The span points at the string's own characters, not at a copy, so it can be used only
        // while the string is alive.
        EXPECT_EQ(reinterpret_cast<const char*>(ZtStringGetNativeCharPtr(string)), span.chars);
        ZtValueRelease(string);
    }

    ZtNameRef name = nullptr;
    const char16_t wide[] = u"N\u00e4me\u2192";
    // The count of 5 leaves out the terminator of the literal. A name is converted as a string is,
    // with "?" for the arrow.
    ASSERT_TRUE(ZtNameCreateWithChars(wide, 5, name));
    ZtCharSpan span{};
    ASSERT_TRUE(ZtCharSpanFromName(name, span));
    EXPECT_EQ(std::string(span.chars, span.length), "N\xe4me?");
    ZtValueRelease(name);
}

TEST(SList, PushPopAppendRemove)
{
    // The entries live on the stack and are linked through their own next pointers, so the list
    // neither allocates nor frees anything. After the two appends and the push the order is c, a,
    // b.
    ZtSListEntry a, b, c;
    ZtSListEntry* list = nullptr;
    ZtSListAppend(list, &a);
    ZtSListAppend(list, &b);
    ZtSListPushFront(list, &c);
    EXPECT_EQ(list, &c);
    EXPECT_EQ(c.next, &a);
    EXPECT_EQ(a.next, &b);
    EXPECT_TRUE(ZtSListRemove(list, &a));
    // Removing an entry that is no longer in the list reports false and leaves the other links
    // alone.
    EXPECT_FALSE(ZtSListRemove(list, &a));
    EXPECT_EQ(c.next, &b);
    EXPECT_EQ(ZtSListPopFront(list), &c);
    EXPECT_EQ(ZtSListPopFront(list), &b);
    EXPECT_EQ(ZtSListPopFront(list), nullptr);
    EXPECT_EQ(list, nullptr);
}

} // namespace
