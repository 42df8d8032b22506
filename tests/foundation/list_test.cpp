// Lists: building delimited text from values, copies, the value dispatch and clean failure of
// appends.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// Builds lists, which are kept as one delimited text, and reads them back with Text to compare.
// Values made through List and String, or passed to Own, are released in TearDown, so a test can
// create them in the middle of an expression. A reference that a call uses up, as the AndRelease
// functions do, must not be given to Own as well.
class ListTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (ZtValueRef value : owned_)
            ZtValueRelease(value);
    }

    // Takes over the caller's reference and answers the same value, so it can wrap an argument.
    template <typename T> T Own(T value)
    {
        owned_.push_back(value);
        return value;
    }

    // The list is already owned by the fixture, so it must not be released or passed to Own again.
    ZtListRef List(ZtNativeChar delimiter = ',')
    {
        ZtListRef list = nullptr;
        EXPECT_TRUE(ZtListCreateMutable(delimiter, list));
        return Own(list);
    }

    ZtStringRef String(const std::u16string& text)
    {
        ZtStringRef string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), string));
        return Own(string);
    }

    static std::u16string Chars(ZtStringRef string)
    {
        std::u16string text(ZtStringGetLength(string), u'\0');
        // The range reaches far past the end and is cut to the string's length, which is also the
        // size of the buffer.
        ZtStringGetChars(string, ZtRangeMake(0, UINT32_MAX), text.data());
        return text;
    }

    // Reads a copy, so the list can be appended to afterwards.
    static std::u16string Text(ZtListRef list)
    {
        ZtStringRef string = nullptr;
        EXPECT_TRUE(ZtListCopyAsString(list, string));
        std::u16string text = Chars(string);
        ZtValueRelease(string);
        return text;
    }

    static std::u16string Describe(ZtValueRef value)
    {
        ZtStringRef description = nullptr;
        EXPECT_TRUE(ZtValueCopyDescription(value, description));
        std::u16string text = Chars(description);
        ZtValueRelease(description);
        return text;
    }

    std::vector<ZtValueRef> owned_;
};

TEST_F(ListTest, EachValueKindAppendsItsText)
{
    ZtNumberRef number = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(42, number));
    Own(number);
    ZtNameRef name = nullptr;
    ASSERT_TRUE(ZtNameCreate(String(u"Name"), name));
    Own(name);
    // Has a delimiter of its own, which stays in its text when it is appended to a list that uses
    // commas: the result is "a,x;y".
    ZtListRef inner = List(';');
    ASSERT_TRUE(ZtListAppend(inner, String(u"x")));
    ASSERT_TRUE(ZtListAppend(inner, String(u"y")));

    struct Case
    {
        ZtValueRef value;
        std::u16string text;
    };
    const Case kCases[] = {
        {kZtTrue, u"true"}, {kZtFalse, u"false"}, {String(u"\u03a9mega"), u"\u03a9mega"},
        {name, u"Name"},    {inner, u"x;y"},      {List(), u""},
        {number, u"42"},    {kZtNull, u"<null>"}, {kZtEmptyString, u""},
    };
    for (const Case& c : kCases) {
        ZtListRef list = List();
        // A first element makes the delimiter visible, so even a value with no text shows up, as
        // "a,".
        ASSERT_TRUE(ZtListAppend(list, String(u"a")));
        ASSERT_TRUE(ZtListAppend(list, c.value));
        EXPECT_EQ(Text(list), u"a," + c.text);
    }
}

TEST_F(ListTest, DelimitersGoBetweenElementsAndEmptyElementsCount)
{
    ZtListRef list = List();
    EXPECT_TRUE(ZtListIsEmpty(list));
    EXPECT_TRUE(ZtValueIsEmpty(list));
    EXPECT_EQ(Text(list), u"");
    ASSERT_TRUE(ZtListAppend(list, String(u"a")));
    ASSERT_TRUE(ZtListAppend(list, kZtEmptyString));
    ASSERT_TRUE(ZtListAppend(list, String(u"b")));
    EXPECT_EQ(Text(list), u"a,,b");

    // A single empty element makes the list non-empty: the next one is preceded by the delimiter.
    ZtListRef empty_first = List('\t');
    ASSERT_TRUE(ZtListAppend(empty_first, kZtEmptyString));
    EXPECT_FALSE(ZtListIsEmpty(empty_first));
    EXPECT_FALSE(ZtValueIsEmpty(empty_first));
    // Only two of the three characters are taken. The tab in front of them comes from the empty
    // first element.
    ASSERT_TRUE(ZtListAppendNativeChars(empty_first, reinterpret_cast<const ZtNativeChar*>("xyz"), 2));
    EXPECT_EQ(Text(empty_first), u"\txy");

    ZtListRef wide = nullptr;
    ASSERT_TRUE(ZtListCreateMutableWithDelimiter(String(u" \u2192 "), wide));
    Own(wide);
    ASSERT_TRUE(ZtListAppendFormat(wide, "%d-%s", 7, "x"));
    ASSERT_TRUE(ZtListAppendSubstring(wide, String(u"abcdef"), ZtRangeMake(2, 3)));
    // Offset 9 lies past the six characters, so the substring is empty. It still counts as an
    // element, which is why the text below ends in a delimiter.
    ASSERT_TRUE(ZtListAppendSubstring(wide, String(u"abcdef"), ZtRangeMake(9, 3)));
    EXPECT_EQ(Text(wide), u"7-x \u2192 cde \u2192 ");

    // A format that cannot be used adds nothing, not even the delimiter.
    ZtListRef bad = List();
    ASSERT_TRUE(ZtListAppend(bad, String(u"a")));
    EXPECT_FALSE(ZtListAppendFormat(bad, "%n", nullptr));
    ZtErrorRef error = nullptr;
    // Any error is cleared here so that it does not stay pending for the tests that follow.
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    EXPECT_EQ(Text(bad), u"a");
}

TEST_F(ListTest, AListAppendedToItselfAddsItsEarlierText)
{
    ZtListRef list = List();
    ASSERT_TRUE(ZtListAppend(list, String(u"a")));
    ASSERT_TRUE(ZtListAppend(list, String(u"b")));
    // The source has to be read as it was before the append began. If the delimiter went in first,
    // the text would end in a comma.
    ASSERT_TRUE(ZtListAppend(list, list));
    EXPECT_EQ(Text(list), u"a,b,a,b");
}

TEST_F(ListTest, CopiesAreIndependent)
{
    ZtListRef list = List();
    ASSERT_TRUE(ZtListAppend(list, String(u"one")));
    ZtListRef copy = nullptr;
    ASSERT_TRUE(ZtListCopy(list, copy));
    Own(copy);
    ASSERT_TRUE(ZtListAppend(list, String(u"two")));
    ASSERT_TRUE(ZtListAppend(copy, String(u"three")));
    EXPECT_EQ(Text(list), u"one,two");
    EXPECT_EQ(Text(copy), u"one,three");

    // The string read out does not change with later appends.
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtListCopyAsString(list, text));
    Own(text);
    ASSERT_TRUE(ZtListAppend(list, String(u"four")));
    EXPECT_EQ(Chars(text), u"one,two");

    // A list held only by its caller is passed on; a shared one is copied.
    ZtListRef only = nullptr;
    ASSERT_TRUE(ZtListCreateMutable(',', only));
    ZtListRef same = nullptr;
    // The reference in only is used up and comes back as same, so just one of the two names is
    // given to Own.
    ASSERT_TRUE(ZtListCopyAndRelease(only, same));
    EXPECT_EQ(Own(same), only);
    // This second reference is the one the next call uses up; the fixture keeps the first, so list
    // stays usable.
    ZtListRef held = ZtRetain(list);
    ZtListRef other = nullptr;
    ASSERT_TRUE(ZtListCopyAndRelease(held, other));
    // With two holders the list could not be handed on without the append below showing up in
    // both.
    EXPECT_NE(Own(other), list);
    ASSERT_TRUE(ZtListAppend(other, String(u"five")));
    EXPECT_EQ(Text(list), u"one,two,four");

    ZtListRef consumed = nullptr;
    ASSERT_TRUE(ZtListCopy(list, consumed));
    ZtStringRef result = nullptr;
    // Uses up consumed, so only the string is left to release.
    ASSERT_TRUE(ZtListCopyAsStringAndRelease(consumed, result));
    EXPECT_EQ(Chars(Own(result)), u"one,two,four");
    EXPECT_FALSE(ZtStringIsMutable(result));
}

TEST_F(ListTest, EqualityIgnoresDelimitersAndHashFollowsTheText)
{
    ZtListRef comma = List(','), line = List('\n');
    ASSERT_TRUE(ZtListAppend(comma, String(u"a,b")));
    ASSERT_TRUE(ZtListAppend(line, String(u"a")));
    ASSERT_TRUE(ZtListAppend(line, String(u"b")));
    // The texts are "a,b" and "a\nb". A delimiter matters once it has been written between
    // elements.
    EXPECT_FALSE(ZtValueIsEqualTo(comma, line));
    ZtListRef same_text = List('\t');
    ASSERT_TRUE(ZtListAppend(same_text, String(u"a,b")));
    // One element each, so neither delimiter is in the text and the lists are equal although the
    // delimiters differ.
    EXPECT_TRUE(ZtValueIsEqualTo(comma, same_text));
    EXPECT_EQ(ZtValueHash(comma), ZtValueHash(same_text));
    // The hash is that of the text as an exactly compared string, which keeps equal lists on equal
    // hashes.
    EXPECT_EQ(ZtValueHash(comma), ZtStringHash(String(u"a,b"), kZtStringOptionCompareExact));
    EXPECT_TRUE(ZtValueIsEqualTo(List(), kZtEmptyList));
    EXPECT_EQ(Describe(comma), u"\"a,b\"");
    EXPECT_EQ(Describe(kZtEmptyList), u"\"\"");

    ZtValueRef copy = nullptr;
    ASSERT_TRUE(ZtValueCopy(comma, copy));
    EXPECT_TRUE(ZtValueIsEqualTo(Own(copy), comma));
}

TEST_F(ListTest, TheSharedEmptyListStaysEmpty)
{
    EXPECT_TRUE(ZtListIsEmpty(kZtEmptyList));
    // Refused with an error, because every user of the shared list would see the change.
    EXPECT_FALSE(ZtListAppend(kZtEmptyList, String(u"x")));
    ZtErrorRef error = nullptr;
    ASSERT_TRUE(ZtErrorCatch(error));
    ZtValueRelease(error);
    EXPECT_TRUE(ZtListIsEmpty(kZtEmptyList));

    // Its copies have its delimiter and can grow.
    ZtListRef copy = nullptr;
    ASSERT_TRUE(ZtListCopy(kZtEmptyList, copy));
    Own(copy);
    ASSERT_TRUE(ZtListAppend(copy, String(u"a")));
    ASSERT_TRUE(ZtListAppend(copy, String(u"b")));
    // The newline is the shared list's own delimiter, carried over by the copy.
    EXPECT_EQ(Text(copy), u"a\nb");
}

TEST_F(ListTest, AppendsFailCleanly)
{
    ZtListRef list = List();
    ASSERT_TRUE(ZtListAppend(list, String(u"first")));
    ZtStringRef word = String(u"word");
    // A copy holds the text, so the append must copy it back first.
    ZtListRef copy = nullptr;
    ASSERT_TRUE(ZtListCopy(list, copy));
    Own(copy);
    // The append is tried until it succeeds, with allocations made to fail. After a failed try the
    // list must still read "first", without a stray delimiter.
    uint64_t failures = ZtTestFailEachAllocation([&] {
        if (ZtListAppend(list, word)) return true;
        EXPECT_EQ(Text(list), u"first");
        return false;
    });
    // Shows that the append did need memory, so the failure path has been run.
    EXPECT_GT(failures, 0u);
    // A single "word", so no failed try left anything behind.
    EXPECT_EQ(Text(list), u"first,word");
    EXPECT_EQ(Text(copy), u"first");
}

} // namespace
