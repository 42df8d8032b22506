// The standard library's text and byte operations: strict index rules, offset searches, value
// semantics of in-out targets and the errors they throw.

#include <gtest/gtest.h>

#include <string>

#include "modules/library/standard_library.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/test_text.h"

namespace {

// The reason of the pending error (caught), or "" when none is pending.
std::string CaughtReason()
{
    ZtErrorRef error = nullptr;
    if (!ZtErrorCatch(error)) return "";
    // Copied out before the error that holds the message is released.
    std::string reason = ZtTestText(ZtErrorGetMessage(error));
    ZtValueRelease(error);
    return reason;
}

// Owns a string made from UTF-16 units.
struct Text
{
    explicit Text(std::u16string units)
    {
        // The length is passed as a count of units, so nothing depends on a terminator.
        ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(units.data()), uint32_t(units.size()),
                                string);
    }
    explicit Text(const char* native) { ZtStringCreateWithCString(native, string); }
    ~Text() { ZtValueRelease(string); }
    ZtStringRef string = nullptr;
};

// Owns a data value for one scope. Taking a std::string and passing its size lets the bytes
// include values that aren't text, such as 0xFF.
struct Bytes
{
    explicit Bytes(const std::string& bytes)
    {
        ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data);
    }
    ~Bytes() { ZtValueRelease(data); }
    ZtDataRef data = nullptr;
};

// Builds the text from pointer and length, since data carries no terminating zero to rely on.
std::string ByteText(ZtDataRef data)
{
    return std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
}

TEST(TextBindings, CodeunitRangesResolveStrictly)
{
    struct Case
    {
        int32_t first;
        int32_t last;
        const char* result; // null: "chunk index out of range"
    };
    // Positions start at 1 and negative ones count from the end, so -2,-1 in "abc" means units 2
    // to 3, "bc". Position 0, 4 past the end and -4 before the start are errors and aren't
    // clamped. Of the reversed ranges, 2,1 is an error while 3,1 gives the empty string.
    const Case cases[] = {
        {2, 1, nullptr}, {3, 1, ""},      {1, 4, nullptr}, {1, 3, "abc"},
        {-2, -1, "bc"},  {0, 1, nullptr}, {2, 2, "b"},     {-4, 1, nullptr},
    };
    Text abc("abc");
    for (const Case& c : cases) {
        // Starts at null for each row, so a null after the call shows that nothing was delivered.
        ZtStringRef result = nullptr;
        ZtCodeunitFetchCodeunitRangeOf(c.first, c.last, abc.string, result);
        std::string label = std::to_string(c.first) + "," + std::to_string(c.last);
        if (c.result == nullptr) {
            EXPECT_EQ(result, nullptr) << label;
            EXPECT_EQ(CaughtReason(), "chunk index out of range") << label;
        } else {
            ASSERT_NE(result, nullptr) << label;
            EXPECT_EQ(ZtTestText(result), c.result) << label;
            EXPECT_EQ(CaughtReason(), "") << label;
            ZtValueRelease(result);
        }
    }
    ZtStringRef last = nullptr;
    // An empty string has no last unit, and asking for it is an error and not an empty result.
    ZtCodeunitFetchLastCodeunitOf(kZtEmptyString, last);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(CaughtReason(), "chunk index out of range");
}

TEST(TextBindings, OffsetSearchesCountFromTheirRange)
{
    Text abcb("abcb");
    Text b("b");
    uint32_t offset = 99;
    // The flag chooses the last occurrence: b stands at 2 and 4, so false gives 2 and true gives
    // 4.
    ZtCodeunitEvalOffsetOfCodeunits(false, b.string, abcb.string, offset);
    EXPECT_EQ(offset, 2u);
    ZtCodeunitEvalOffsetOfCodeunits(true, b.string, abcb.string, offset);
    EXPECT_EQ(offset, 4u);
    // After unit 2 the rest is "cb", where b is the second unit. In the whole string it would be
    // 4.
    ZtCodeunitEvalOffsetOfCodeunitsAfter(false, b.string, 2, abcb.string, offset);
    EXPECT_EQ(offset, 2u) << "relative to the unit after the index";
    ZtCodeunitEvalOffsetOfCodeunitsAfter(false, b.string, 0, abcb.string, offset);
    EXPECT_EQ(offset, 2u);
    ZtCodeunitEvalOffsetOfCodeunitsBefore(false, b.string, 4, abcb.string, offset);
    EXPECT_EQ(offset, 2u) << "the last occurrence before the index";
    // Before index 5 lie all four units. Here true picks the b at 2 and not the one at 4: a search
    // before an index runs backwards, so its "last" is the match farthest from the index.
    ZtCodeunitEvalOffsetOfCodeunitsBefore(true, b.string, 5, abcb.string, offset);
    EXPECT_EQ(offset, 2u);
    // An empty needle gives 0, which no match can produce because positions start at 1.
    ZtCodeunitEvalOffsetOfCodeunits(false, kZtEmptyString, abcb.string, offset);
    EXPECT_EQ(offset, 0u);

    Bytes data("abcb");
    Bytes byte("b");
    ZtByteEvalOffsetOfBytesAfter(false, byte.data, 2, data.data, offset);
    EXPECT_EQ(offset, 4u) << "byte offsets are positions in the whole data";
    ZtByteEvalOffsetOfBytesBefore(false, byte.data, 0, data.data, offset);
    EXPECT_EQ(offset, 4u) << "index 0 searches the whole data";
    // The bytes before index 4 are "abc", so the b at 4 itself is out of reach.
    ZtByteEvalOffsetOfBytesBefore(true, byte.data, 4, data.data, offset);
    EXPECT_EQ(offset, 2u);
    ZtByteEvalOffsetOfBytesInRange(byte.data, data.data, true, 0, 3, offset);
    EXPECT_EQ(offset, 2u);
}

TEST(TextBindings, CharsAreGraphemeClusters)
{
    Text accented(u"xe\u0301y"); // e and a combining acute are one char
    uint32_t count = 0;
    ZtCharEvalNumberOfCharsIn(accented.string, count);
    EXPECT_EQ(count, 3u);
    ZtCodeunitEvalNumberOfCodeunitsIn(accented.string, count);
    EXPECT_EQ(count, 4u);

    ZtStringRef second = nullptr;
    // Char 2 is the e together with its accent, which is why the result is two units long. It has
    // no single code, so asking for one fails below.
    ZtCharFetchCharOf(2, accented.string, second);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ZtStringGetLength(second), 2u);
    uint32_t code = 0;
    ZtStringEvalCodeOfChar(second, code);
    EXPECT_EQ(CaughtReason(), "not a single code character");

    bool among = false;
    ZtCharEvalIsAmongTheCharsOf(second, accented.string, among);
    EXPECT_TRUE(among);
    Text plain_e("e");
    // The string does contain the unit e, but only as part of an accented char, and part of a char
    // doesn't match.
    ZtCharEvalIsAmongTheCharsOf(plain_e.string, accented.string, among);
    EXPECT_FALSE(among) << "a char compares whole";
    Text two("ab");
    ZtCharEvalIsAmongTheCharsOf(two.string, accented.string, among);
    EXPECT_EQ(CaughtReason(), "needle must be a single char");
    ZtValueRelease(second);

    Text y("y");
    uint32_t offset = 0;
    // y is the fourth code unit but the third char.
    ZtCharEvalOffsetOfChars(false, y.string, accented.string, offset);
    EXPECT_EQ(offset, 3u) << "the char index, not the code unit";

    // The iterator starts at null, holds the state of the walk between calls and is null again
    // after the call that returns false. Each element is a reference the loop has to release.
    void* iterator = nullptr;
    std::string walked;
    ZtStringRef element = nullptr;
    while (ZtCharRepeatForEachChar(iterator, element, accented.string)) {
        walked += std::to_string(ZtStringGetLength(element));
        ZtValueRelease(element);
    }
    EXPECT_EQ(walked, "121");
    EXPECT_EQ(iterator, nullptr);
}

TEST(TextBindings, CharCodesAndTheirLimits)
{
    struct Case
    {
        uint32_t code;
        std::u16string units; // empty: "code out of range"
    };
    // 0xFFFF is the last code that fits one unit, and 0x10000 the first that needs a pair. For
    // 0x110000 the pair formula overflows its first half: 0x110000 - 0x10000 is 0x100000, shifted
    // right by 10 it is 0x400, and 0xD800 + 0x400 is 0xDC00.
    const Case cases[] = {
        {0x41, u"A"},
        {0xFFFF, u"\xFFFF"},
        {0x10000, u"\xD800\xDC00"},
        {0x110000, u"\xDC00\xDC00"}, // past the last code point: still a pair of units
        {0x200000, u""},
    };
    for (const Case& c : cases) {
        ZtStringRef result = nullptr;
        ZtStringEvalCharWithCode(c.code, result);
        if (c.units.empty()) {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(CaughtReason(), "code out of range");
            continue;
        }
        ASSERT_NE(result, nullptr) << c.code;
        // The equal length is asserted first, as the loop indexes both strings up to it.
        ASSERT_EQ(ZtStringGetLength(result), c.units.size());
        for (size_t i = 0; i < c.units.size(); ++i)
            EXPECT_EQ(ZtStringGetCharAtIndex(result, uint32_t(i)), c.units[i]);
        uint32_t code = 0;
        // Only real code points are turned back. Two 0xDC00 units aren't a surrogate pair and so
        // have no single code.
        if (c.code <= 0x10FFFF) {
            ZtStringEvalCodeOfChar(result, code);
            EXPECT_EQ(code, c.code);
        }
        ZtValueRelease(result);
    }
}

TEST(TextBindings, TargetsChangeWithValueSemantics)
{
    // A target that holds nothing takes the string.
    ZtStringRef target = nullptr;
    Text hello("hello");
    ZtStringExecPutStringBefore(hello.string, target);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ZtTestText(target), "hello");

    // The old value is never edited in place: a second holder keeps it.
    ZtStringRef shared = ZtRetain(target);
    Text suffix("!");
    ZtStringExecPutStringAfter(suffix.string, target);
    EXPECT_EQ(ZtTestText(target), "hello!");
    EXPECT_EQ(ZtTestText(shared), "hello");

    Text y("y");
    ZtCodeunitStoreFirstCodeunitOf(y.string, target);
    EXPECT_EQ(ZtTestText(target), "yello!");
    ZtCharExecDeleteLastCharOf(target);
    EXPECT_EQ(ZtTestText(target), "yello");
    Text l("l");
    Text big("L");
    ZtStringExecReplace(l.string, big.string, target);
    EXPECT_EQ(ZtTestText(target), "yeLLo");

    // A failed store leaves the target as it was.
    ZtStringRef before = target;
    // "yeLLo" has five units, so position 9 doesn't exist.
    ZtCodeunitStoreCodeunitOf(y.string, 9, target);
    EXPECT_EQ(CaughtReason(), "chunk index out of range");
    // Compares references and not text: even an equal copy would fail. No reference is taken for
    // `before`, because the target still holds the string.
    EXPECT_EQ(target, before);
    ZtValueRelease(target);
    ZtValueRelease(shared);

    ZtDataRef data = nullptr;
    Bytes ab("ab");
    // A data target that holds nothing takes the bytes, just as a string target does.
    ZtBinaryExecPutBytesAfter(ab.data, data);
    Bytes c("c");
    ZtByteStoreLastByteOf(c.data, data);
    EXPECT_EQ(ByteText(data), "ac");
    ZtByteExecDeleteFirstByteOf(data);
    EXPECT_EQ(ByteText(data), "c");
    ZtValueRelease(data);
}

TEST(TextBindings, ByteCodesAndSingleByteNeedles)
{
    ZtDataRef byte = nullptr;
    // 256 is the first code that doesn't fit a byte, and it must be refused, not reduced to 0.
    ZtByteEvalByteWithCode(256, byte);
    EXPECT_EQ(byte, nullptr);
    EXPECT_EQ(CaughtReason(), "overflow in byte operation");
    ZtByteEvalByteWithCode(255, byte);
    uint32_t code = 0;
    ZtByteEvalCodeOfByte(byte, code);
    EXPECT_EQ(code, 255u);

    // The literal is split because a hex escape takes every hex digit after it, and b is one.
    Bytes data("a\xFF"
               "b");
    bool among = false;
    // The flag negates the question. The byte 0xFF is in the data, so "is not among" is false.
    ZtByteEvalIsAmongTheBytesOf(byte, data.data, true, among);
    EXPECT_FALSE(among);
    ZtByteEvalIsAmongTheBytesOf(data.data, data.data, false, among);
    EXPECT_EQ(CaughtReason(), "needle must be a single byte");
    ZtByteEvalCodeOfByte(data.data, code);
    EXPECT_EQ(CaughtReason(), "not a single byte");
    ZtValueRelease(byte);

    ZtDataRef random = nullptr;
    // Random content can't be predicted, so only its length is checked.
    ZtDataExecRandomBytes(16, random);
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(ZtDataGetLength(random), 16u);
    ZtValueRelease(random);
}

TEST(TextBindings, SplitAndCombine)
{
    Text text("a,b,,c");
    Text comma(",");
    ZtProperListRef list = nullptr;
    // The two adjacent commas enclose an empty element, which is kept. That makes four elements
    // and lets the join below give "a-b--c" with its double dash.
    ZtTypeConvertExecSplitStringByDelimiter(text.string, comma.string, list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ZtProperListGetLength(list), 4u);
    Text dash("-");
    ZtStringRef joined = nullptr;
    ZtTypeConvertExecCombineListWithDelimiter(list, dash.string, joined);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(ZtTestText(joined), "a-b--c");
    ZtValueRelease(joined);
    ZtValueRelease(list);

    ZtValueRef mixed[] = {text.string, kZtNull};
    ZtProperListCreate(mixed, 2, list);
    joined = nullptr;
    ZtTypeConvertExecCombineListWithDelimiter(list, dash.string, joined);
    EXPECT_EQ(joined, nullptr);
    EXPECT_EQ(CaughtReason(), "cannot combine list with non-string elements");
    ZtValueRelease(list);
}

// Memory running out midway leaves every target as it was.
TEST(TextBindings, StoresThatRunOutOfMemoryKeepTheTarget)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure is not built in";
    Text hello(u"he\u0301llo");
    Text x("X");
    Bytes abc("abc");
    ZtTestFailEachAllocation([&] {
        // Each run takes fresh references to the same two values, so a failed run leaves nothing
        // behind for the next.
        ZtStringRef text = ZtRetain(hello.string);
        ZtDataRef data = ZtRetain(abc.data);
        // The chars are h, accented e, l, l, o. Replacing chars 2 to 3, three code units, with X
        // gives "hXlo".
        ZtCharStoreCharRangeOf(x.string, 2, 3, text);
        // The second store runs only when the first raised nothing, so a pending error stays the
        // one that is judged. Replacing byte 2 of "abc" with "abc" gives "aabcc".
        if (!ZtErrorIsPending()) ZtByteStoreByteOf(abc.data, 2, data);
        bool failed = ZtErrorIsPending();
        if (failed) {
            // The failure may lie in the second store, after the first went through, so the text
            // may be old or new but never something between. The data must still be the original
            // reference in both cases.
            EXPECT_TRUE(text == hello.string || ZtTestText(text) == "hXlo");
            EXPECT_EQ(data, abc.data);
        } else {
            EXPECT_EQ(ZtTestText(text), "hXlo");
            EXPECT_EQ(ByteText(data), "aabcc");
        }
        ZtValueRelease(text);
        ZtValueRelease(data);
        return !failed;
    });
}

} // namespace
