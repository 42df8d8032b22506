// Tests of string editing: adding, removing and replacing text in both storage forms, find and
// replace under every option, case mapping, normal forms, splitting, and allocation failure.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "foundation/include/zt_proper_list.h"
#include "foundation/string_private.h"
#include "tests/support/alloc_failure.h"

namespace {

// Checks the operations that change, map, copy or split strings, by comparing the resulting text
// and often its storage form with literal expectations. Mutable builds the string to edit and Make
// the immutable arguments; the adding and removing tests pass their edits as lambdas to
// RunEditCases, which applies each one to a fresh string. References from create, copy and split
// calls are owned by the test and released by hand. The last test repeats the growing operations
// under induced allocation failures and checks that the text and a shared copy survive. The range
// kAll relies on clamping to cover a text of whatever length.
constexpr ZtRange kAll = {0, UINT32_MAX};
// Lone surrogates, which literals cannot spell.
constexpr char16_t kHigh = 0xD83D;
// After kHigh this makes one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
constexpr char16_t kLow = 0xDE00;

// Reads the text through the public interface, so the result is UTF-16 whatever the storage form.
std::u16string Text(ZtStringRef string)
{
    std::u16string text(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, kAll, text.data());
    return text;
}

// An immutable string stored natively when it can be.
ZtStringRef Make(const std::u16string& text)
{
    // The caller owns the returned reference. EXPECT is used because GoogleTest allows fatal
    // assertions just in functions that return void.
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
    return string;
}

// A mutable string holding `text`: native when every unit has a native form, unless `wide` asks for
// UTF-16 storage.
ZtStringRef Mutable(const std::u16string& text, bool wide = false)
{
    ZtStringRef string = nullptr;
    // The string starts empty with no room asked for, so its contents and storage form come from
    // the append path and not from creation.
    EXPECT_TRUE(ZtStringCreateMutable(0, string));
    EXPECT_TRUE(ZtStringAppendChars(string, text.data(), uint32_t(text.size())));
    if (wide) {
        // Asking for the pointer is what moves the string to UTF-16 storage; the check also shows
        // that the move succeeded.
        EXPECT_NE(ZtStringGetCharPtr(string), nullptr);
    }
    return string;
}

// The bytes of native text, for checks of the native tables.
std::u16string Bytes(std::initializer_list<int> bytes)
{
    // Expected texts can thus be written as native bytes: {0x99} gives U+2122, the trade mark
    // sign.
    std::u16string text;
    for (int byte : bytes)
        text += ZtUnicodeCharMapFromNative(ZtNativeChar(byte));
    return text;
}

// One edit and its expected outcome. The edit returns whether it succeeded, and a failure fails
// the test.
struct EditCase
{
    const char* name;
    std::u16string initial;
    // Forces UTF-16 storage before the edit, even for text that could be native.
    bool wide;
    std::function<bool(ZtStringRef)> edit;
    std::u16string expected;
    // The storage form expected after the edit, which is not always what the final characters
    // would allow: an edit may leave native-capable text in UTF-16.
    bool native;
};

// Each case gets its own string, so an edit cannot influence the next one.
void RunEditCases(const std::vector<EditCase>& cases)
{
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZtStringRef string = Mutable(c.initial, c.wide);
        EXPECT_TRUE(c.edit(string));
        EXPECT_EQ(Text(string), c.expected);
        EXPECT_EQ(ZtStringIsNative(string), c.native);
        // Whatever the edit did to the flags, the terminating zero and the search must agree with the text.
        ZtStringRef copy = Make(c.expected);
        // The copy is built from the expected text alone, so a hash or flag left over from before
        // the edit shows up as a difference.
        EXPECT_TRUE(ZtStringIsEqualTo(string, copy, kZtStringOptionCompareExact));
        EXPECT_EQ(ZtStringHash(string, kZtStringOptionCompareExact),
                  ZtStringHash(copy, kZtStringOptionCompareExact));
        ZtValueRelease(copy);
        ZtValueRelease(string);
    }
}

TEST(StringEditTest, AddingText)
{
    // The lambdas capture these references by value without owning them, so they are released
    // after RunEditCases has returned.
    ZtStringRef abcd = Make(u"abcd");
    ZtStringRef omega = Make(u"x\u03A9");
    ZtStringRef pad = Make(u"-=");
    // The number given to pad counts copies and not units: three times "-=" at offset 1 of "ab"
    // gives "a-=-=-=b". A null pad string pads with spaces. A code point above 0x10FFFF is stored
    // as U+FFFD, and an insertion offset past the end means the end.
    const std::vector<EditCase> cases = {
        {"native letter stays native", u"ab", false,
         [](ZtStringRef s) { return ZtStringAppendChar(s, u'c'); }, u"abc", true},
        {"a unit without a native form widens", u"ab", false,
         [](ZtStringRef s) { return ZtStringAppendChar(s, u'\u03A9'); }, u"ab\u03A9", false},
        {"a native byte into UTF-16 text", u"\u03A9", false,
         [](ZtStringRef s) { return ZtStringAppendNativeChar(s, 0xE9); }, u"\u03A9\u00E9", false},
        {"native bytes map through the native table", u"a", false,
         [](ZtStringRef s) {
             // These bytes stand for the euro and trade mark signs. Taken as code units they would
             // be U+0080 and U+0099, so the expected text shows that the table was used.
             const ZtNativeChar bytes[] = {0x80, 0x99};
             return ZtStringAppendNativeChars(s, bytes, 2);
         },
         u"a\u20AC\u2122", true},
        {"a supplementary code point is a pair", u"a", false,
         [](ZtStringRef s) { return ZtStringAppendCodepoint(s, 0x1F600); }, u"a\U0001F600", false},
        {"a code point past Unicode", u"a", false,
         [](ZtStringRef s) { return ZtStringAppendCodepoint(s, 0x110000); }, u"a\uFFFD", false},
        {"a native code point", u"a", false, [](ZtStringRef s) { return ZtStringPrependCodepoint(s, 0xE9); },
         u"\u00E9a", true},
        {"append itself doubles", u"ab\u03A9", false, [](ZtStringRef s) { return ZtStringAppend(s, s); },
         u"ab\u03A9ab\u03A9", false},
        {"prepend a substring", u"xy", false,
         [abcd](ZtStringRef s) {
             return ZtStringPrependSubstring(s, abcd, ZtRange{1, 2});
         },
         u"bcxy", true},
        {"insert a clamped substring", u"xy", false,
         [abcd](ZtStringRef s) {
             // The source range is clamped to the two units left in "abcd", so "cd" goes in
             // between 'x' and 'y'.
             return ZtStringInsertSubstring(s, 1, abcd, ZtRange{2, 100});
         },
         u"xcdy", true},
        {"insert past the end appends", u"xy", false,
         [abcd](ZtStringRef s) { return ZtStringInsert(s, 99, abcd); }, u"xyabcd", true},
        {"insert its own substring", u"hello", false,
         [](ZtStringRef s) {
             // Source and target are one string. {3, 2} names "lo" as it stood before the edit:
             // "h" + "lo" + "ello". Opening the gap first and reading afterwards would pick up
             // moved text.
             return ZtStringInsertSubstring(s, 1, s, ZtRange{3, 2});
         },
         u"hloello", true},
        {"insert UTF-16 into native", u"ab", false,
         [omega](ZtStringRef s) { return ZtStringInsert(s, 1, omega); }, u"ax\u03A9b", false},
        {"insert native chars into UTF-16", u"\u03A9\u03A9", true,
         [](ZtStringRef s) {
             // The bytes are widened on the way in, because the receiving string already holds
             // UTF-16 units.
             const ZtNativeChar bytes[] = {'a', 'b'};
             return ZtStringInsertNativeChars(s, 1, bytes, 2);
         },
         u"\u03A9ab\u03A9", false},
        {"insert units from the string's own buffer", u"\u03A9bc", false,
         [](ZtStringRef s) {
             // The pointer is into the buffer that the insertion grows.
             return ZtStringInsertChars(s, 0, ZtStringGetCharPtr(s), 3);
         },
         u"\u03A9bc\u03A9bc", false},
        {"insert units that a shared buffer lends", u"\u03A9bc", false,
         [](ZtStringRef s) {
             // After a copy the string shows the frozen buffer; nobody else holds it, so the insertion
             // takes it over and grows it.
             ZtStringRef frozen = nullptr;
             // The copy is made just to put the text into a shared buffer. A false result here is
             // reported as a failed edit.
             if (!ZtStringCopy(s, frozen)) return false;
             ZtValueRelease(frozen);
             // The pointer is obtained before the append starts, and the append must still read
             // three valid units from it after the buffer has moved or grown.
             return ZtStringAppendChars(s, ZtStringGetCharPtr(s), 3);
         },
         u"\u03A9bc\u03A9bc", false},
        {"pad with a string", u"ab", false, [pad](ZtStringRef s) { return ZtStringPad(s, 1, 3, pad); },
         u"a-=-=-=b", true},
        {"pad with itself", u"ab", false, [](ZtStringRef s) { return ZtStringPad(s, 2, 2, s); }, u"ababab",
         true},
        {"pad without a pad string", u"ab", false,
         [](ZtStringRef s) { return ZtStringPad(s, 0, 2, nullptr); }, u"  ab", true},
        {"nothing added", u"ab", false, [](ZtStringRef s) { return ZtStringAppendChars(s, nullptr, 0); },
         u"ab", true},
    };
    RunEditCases(cases);
    ZtValueRelease(pad);
    ZtValueRelease(omega);
    ZtValueRelease(abcd);
}

TEST(StringEditTest, RemovingAndReplacing)
{
    ZtStringRef xyz = Make(u"xyz");
    ZtStringRef omega = Make(u"\u03A9");
    // A low surrogate on its own, for the row that completes a pair by replacement.
    ZtStringRef low = Make(std::u16string{kLow});
    const std::vector<EditCase> cases = {
        {"remove past the end", u"hello", false,
         [](ZtStringRef s) {
             // The length is cut to the three units after offset 2, which leaves "he".
             return ZtStringRemove(s, ZtRange{2, 100});
         },
         u"he", true},
        {"remove from UTF-16", u"a\u03A9bc", false,
         [](ZtStringRef s) {
             // What is left, "ac", could be native, but the string stays UTF-16: removal does not
             // convert the storage back.
             return ZtStringRemove(s, ZtRange{1, 2});
         },
         u"ac", false},
        {"remove nothing", u"abc", false,
         [](ZtStringRef s) {
             // An offset past the end selects nothing; the call succeeds and leaves the text
             // alone.
             return ZtStringRemove(s, ZtRange{9, 1});
         },
         u"abc", true},
        {"keep a range", u"hello", false,
         [](ZtStringRef s) {
             // Edits in place: the range is kept and the text on both sides of it is dropped.
             return ZtStringSubstring(s, ZtRange{1, 3});
         },
         u"ell", true},
        {"keep a clamped range", u"h\u03A9llo", false,
         [](ZtStringRef s) {
             return ZtStringSubstring(s, ZtRange{3, 50});
         },
         u"lo", false},
        {"replace with longer", u"abcd", false,
         [xyz](ZtStringRef s) {
             // One unit goes and three come, so the tail "cd" has to move two units to the right
             // before "xyz" is written.
             return ZtStringReplace(s, ZtRange{1, 1}, xyz);
         },
         u"axyzcd", true},
        {"replace with shorter", u"abcdef", false,
         [xyz](ZtStringRef s) {
             // Five units go and three come, so here the tail moves to the left.
             return ZtStringReplace(s, ZtRange{0, 5}, xyz);
         },
         u"xyzf", true},
        {"replace widens native", u"abcd", false,
         [omega](ZtStringRef s) {
             return ZtStringReplace(s, ZtRange{1, 2}, omega);
         },
         u"a\u03A9d", false},
        {"replace with itself", u"abc", false,
         [](ZtStringRef s) {
             // The replacement is the string as it was before the edit: "a" + "abc" + "c". Writing
             // into the text before the replacement has been read would spoil it.
             return ZtStringReplace(s, ZtRange{1, 1}, s);
         },
         u"aabcc", true},
        {"replace with nothing", u"abc", false,
         [](ZtStringRef s) {
             return ZtStringReplace(s, ZtRange{1, 1}, kZtEmptyString);
         },
         u"ac", true},
        {"replace past the end appends", u"ab", false,
         [xyz](ZtStringRef s) {
             // An offset past the end becomes the end and nothing is removed, so the replacement
             // is appended.
             return ZtStringReplace(s, ZtRange{7, 3}, xyz);
         },
         u"abxyz", true},
        {"replace completes a pair", std::u16string{kHigh, u'x', u'x'}, false,
         [low](ZtStringRef s) {
             // Two units are replaced by one, and the high surrogate kept at offset 0 now pairs
             // with the new low one.
             return ZtStringReplace(s, ZtRange{1, 2}, low);
         },
         u"\U0001F600", false},
    };
    RunEditCases(cases);
    ZtValueRelease(low);
    ZtValueRelease(omega);
    ZtValueRelease(xyz);
}

TEST(StringEditTest, OversizedAdditionsFailAndKeepTheText)
{
    ZtStringRef string = Mutable(u"ab");
    ZtStringRef pad = Make(u"xyz");
    // The pad text has three units, so each size passes 31 bits or wraps in 32: 0x2AAAAAAB * 3 is
    // 0x80000001, 0x80000000 * 3 wraps to 0x80000000, and UINT32_MAX * 3 wraps to 0xFFFFFFFD.
    const uint32_t kCounts[] = {0x80000000u, 0x2AAAAAABu, UINT32_MAX};
    for (uint32_t count : kCounts) {
        EXPECT_FALSE(ZtStringPad(string, 1, count, pad));
        ZtErrorRef error = nullptr;
        // The failed call leaves an error pending. It is caught on each turn, and the reference
        // received is released below.
        ASSERT_TRUE(ZtErrorCatch(error));
        EXPECT_EQ(ZtValueGetTypeInfo(error), kZtOutOfMemoryErrorTypeInfo);
        ZtValueRelease(error);
        // The size has to be refused before the text is touched, so "ab" must still be there.
        EXPECT_EQ(Text(string), u"ab");
    }
    ZtValueRelease(pad);
    ZtValueRelease(string);
}

TEST(StringEditTest, EditsSeeTheCharactersTheyMake)
{
    // Joining a high and a low surrogate by removing what lay between them makes one code point; the
    // analysis must notice it.
    ZtStringRef string = Mutable(std::u16string{kHigh, u'-', kLow});
    // Taking out the '-' at offset 1 brings the two halves together, although the removed unit was
    // itself plain ASCII.
    EXPECT_TRUE(ZtStringRemove(string, ZtRange{1, 1}));
    EXPECT_FALSE(ZtStringIsBasic(string));
    EXPECT_TRUE(ZtStringIsValidSurrogatePair(string, 0));
    ZtValueRelease(string);

    // A mark added after a letter joins its character.
    string = Mutable(u"eab", true);
    // Asking before the insertion makes the string analyse its text, so an answer kept from then
    // would be caught by the second question.
    EXPECT_TRUE(ZtStringIsTrivial(string));
    EXPECT_TRUE(ZtStringInsertChar(string, 1, 0x0301));
    EXPECT_FALSE(ZtStringIsTrivial(string));
    // The 'e' and the combining acute accent now form one character, so offset 1 falls inside it.
    EXPECT_FALSE(ZtStringIsGraphemeClusterBoundary(string, 1));
    ZtValueRelease(string);
}

TEST(StringEditTest, EditsLeaveSharedCopiesAlone)
{
    ZtStringRef string = Mutable(u"shared text");
    ZtStringRef frozen = nullptr;
    // The frozen copy holds the original text for the whole test and is the source of each string
    // edited below.
    ASSERT_TRUE(ZtStringCopy(string, frozen));
    ZtStringRef pattern = Make(u"e");
    ZtStringRef replacement = Make(u"\u03A9");
    // One edit for each way of changing a buffer: growing, shrinking, cutting down, rebuilding,
    // and mapping in place or into a new buffer.
    const std::function<bool(ZtStringRef)> edits[] = {
        [](ZtStringRef s) { return ZtStringAppendChar(s, '!'); },
        [](ZtStringRef s) {
            return ZtStringRemove(s, ZtRange{0, 2});
        },
        [](ZtStringRef s) {
            return ZtStringSubstring(s, ZtRange{1, 2});
        },
        [&](ZtStringRef s) {
            // Captures by reference, so pattern and replacement have to live until the loop below
            // is done.
            return ZtStringFindAndReplace(s, pattern, replacement, kZtStringOptionCompareExact);
        },
        [](ZtStringRef s) { return ZtStringFindAndReplaceChar(s, 'e', 'E', kZtStringOptionCompareExact); },
        [](ZtStringRef s) { return ZtStringUppercase(s, nullptr); },
    };
    for (const auto& edit : edits) {
        ZtStringRef copy = nullptr;
        // Starting from the frozen text on each turn keeps the edits independent of one another.
        ASSERT_TRUE(ZtStringMutableCopy(frozen, copy));
        EXPECT_TRUE(edit(copy));
        // Shows that the edit did something. Otherwise the check of the frozen copy would pass
        // without proving anything.
        EXPECT_NE(Text(copy), u"shared text");
        ZtValueRelease(copy);
        EXPECT_EQ(Text(frozen), u"shared text");
    }
    ZtValueRelease(replacement);
    ZtValueRelease(pattern);
    ZtValueRelease(frozen);
    ZtValueRelease(string);
}

TEST(StringEditTest, FindAndReplace)
{
    struct Case
    {
        std::u16string text;
        bool wide;
        std::u16string pattern;
        std::u16string replacement;
        ZtStringOptions options;
        std::u16string expected;
        bool native;
    };
    // Replaced text is not searched again: "aaaa" with "aa" for "a" gives "aa" and not "a". A
    // caseless search leaves the rest as it was, so "BaNaNa" becomes "Bamama" with its capital B.
    // Native text turns to UTF-16 when the replacement needs it, while UTF-16 text stays so even
    // if the result could be native.
    const Case kCases[] = {
        {u"banana", false, u"a", u"bb", kZtStringOptionCompareExact, u"bbbnbbnbb", true},
        {u"banana", false, u"A", u"bb", kZtStringOptionCompareCaseless, u"bbbnbbnbb", true},
        {u"banana", false, u"A", u"bb", kZtStringOptionCompareExact, u"banana", true},
        {u"banana", false, u"A", u"bb", kZtStringOptionCompareCaselessNormalized, u"bbbnbbnbb", true},
        {u"BaNaNa", false, u"n", u"m", kZtStringOptionCompareCaseless, u"Bamama", true},
        {u"BaNaNa", false, u"N", u"m", kZtStringOptionCompareExact, u"Bamama", true},
        {u"BaNaNa", false, u"N", u"m", kZtStringOptionCompareNormalized, u"Bamama", true},
        {u"aaaa", false, u"aa", u"a", kZtStringOptionCompareExact, u"aa", true},
        {u"banana", false, u"\u03A9", u"x", kZtStringOptionCompareExact, u"banana", true},
        {u"banana", false, u"", u"x", kZtStringOptionCompareExact, u"banana", true},
        {u"banana", false, u"an", u"", kZtStringOptionCompareExact, u"ba", true},
        {u"banana", false, u"banana", u"", kZtStringOptionCompareExact, u"", true},
        {u"banana", false, u"na", u"\u03A9", kZtStringOptionCompareExact, u"ba\u03A9\u03A9", false},
        {u"\u03A9 and \u03A9", false, u"\u03A9", u"o", kZtStringOptionCompareExact, u"o and o", false},
        {u"\u03A9 AND \u03A9", false, u"and", u"&", kZtStringOptionCompareCaseless, u"\u03A9 & \u03A9",
         false},
        {u"a\U0001F600b\U0001F600", false, u"\U0001F600", u"-", kZtStringOptionCompareExact, u"a-b-", false},
        {u"text", true, u"x", u"\u00E9", kZtStringOptionCompareExact, u"te\u00E9t", false},
        {u"", false, u"a", u"b", kZtStringOptionCompareExact, u"", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " / " +
                     std::string(c.pattern.begin(), c.pattern.end()));
        ZtStringRef string = Mutable(c.text, c.wide);
        ZtStringRef pattern = Make(c.pattern);
        ZtStringRef replacement = Make(c.replacement);
        // The result tells whether the operation succeeded and not whether something matched: an
        // empty pattern, or one that does not occur, also returns true.
        EXPECT_TRUE(ZtStringFindAndReplace(string, pattern, replacement, c.options));
        EXPECT_EQ(Text(string), c.expected);
        EXPECT_EQ(ZtStringIsNative(string), c.native);
        ZtValueRelease(replacement);
        ZtValueRelease(pattern);
        ZtValueRelease(string);
    }
}

TEST(StringEditTest, FindAndReplaceWithItselfAndBeyondTheFirstBuffer)
{
    ZtStringRef string = Mutable(u"ab");
    // Text, pattern and replacement are one object, so the call must not change the string while
    // it still reads from it.
    EXPECT_TRUE(ZtStringFindAndReplace(string, string, string, kZtStringOptionCompareExact));
    EXPECT_EQ(Text(string), u"ab");
    ZtStringRef b = Make(u"b");
    // The replacement is the text from before the call: "a" is kept and 'b' becomes "ab", which
    // gives "aab".
    EXPECT_TRUE(ZtStringFindAndReplace(string, b, string, kZtStringOptionCompareExact));
    EXPECT_EQ(Text(string), u"aab");
    ZtValueRelease(b);
    ZtValueRelease(string);

    // The result outgrows the first buffer several times, in both storage forms.
    for (bool wide : {false, true}) {
        // Each of the 3000 letters becomes three, so the result has 9000 units.
        std::u16string text(3000, u'a');
        ZtStringRef big = Mutable(text, wide);
        ZtStringRef a = Make(u"a");
        ZtStringRef xyz = Make(u"xyz");
        EXPECT_TRUE(ZtStringFindAndReplace(big, a, xyz, kZtStringOptionCompareExact));
        std::u16string expected;
        for (int i = 0; i < 3000; i++)
            expected += u"xyz";
        EXPECT_EQ(Text(big), expected);
        // The result is native exactly when the string started that way, as "xyz" gives no cause
        // to widen and UTF-16 storage is kept.
        EXPECT_EQ(ZtStringIsNative(big), !wide);
        ZtValueRelease(xyz);
        ZtValueRelease(a);
        ZtValueRelease(big);
    }
}

TEST(StringEditTest, FindAndReplaceChar)
{
    struct Case
    {
        std::u16string text;
        bool wide;
        ZtCodepoint character;
        ZtCodepoint replacement;
        ZtStringOptions options;
        std::u16string expected;
        bool native;
    };
    // The euro sign is one native byte, so replacing it with '$' leaves the text native. Searching
    // for an omega in native text finds nothing and must not widen it. In the last row the low
    // surrogate lands before the high one, which makes no pair, so both stay separate units.
    const Case kCases[] = {
        {u"a-b-c", false, '-', '+', kZtStringOptionCompareExact, u"a+b+c", true},
        {u"AbAb", false, 'a', 'x', kZtStringOptionCompareExact, u"AbAb", true},
        {u"AbAb", false, 'a', 'x', kZtStringOptionCompareCaseless, u"xbxb", true},
        {u"a\u20ACb", false, 0x20AC, '$', kZtStringOptionCompareExact, u"a$b", true},
        {u"a-b", false, '-', 0x03A9, kZtStringOptionCompareExact, u"a\u03A9b", false},
        {u"a-b", false, 0x03A9, '+', kZtStringOptionCompareExact, u"a-b", true},
        {u"\u03A9-\u03A9", false, 0x03A9, 'o', kZtStringOptionCompareExact, u"o-o", false},
        {u"a\U0001F600b", false, 0x1F600, 'x', kZtStringOptionCompareExact, u"axb", false},
        {u"a.b", false, '.', 0x1F600, kZtStringOptionCompareExact, u"a\U0001F600b", false},
        {std::u16string{u'x', kHigh}, false, 'x', kLow, kZtStringOptionCompareExact,
         std::u16string{kLow, kHigh}, false},
    };
    for (const Case& c : kCases) {
        ZtStringRef string = Mutable(c.text, c.wide);
        // Both characters are code points, so one unit may become two and two may become one: the
        // text can change its length here too.
        EXPECT_TRUE(ZtStringFindAndReplaceChar(string, c.character, c.replacement, c.options));
        EXPECT_EQ(Text(string), c.expected);
        EXPECT_EQ(ZtStringIsNative(string), c.native);
        ZtValueRelease(string);
    }
}

TEST(StringEditTest, CaseMapping)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        bool wide;
        int mapping; // 0 fold under the option, 1 lower, 2 upper
        ZtStringOptions options;
        std::u16string expected;
    };
    // The result for sharp s depends on the storage. Native text is mapped byte for byte and keeps
    // 0xDF, while UTF-16 text expands it to "SS", so the eight units of the mixed text become
    // nine. In the first row 0xFF maps to 0x9F, which no fixed distance between the cases would
    // give, as 0xE9 maps to 0xC9.
    const Case kCases[] = {
        {"native upper through the table", Bytes({'a', 0xFF, 0xE9}), false, 2, kZtStringOptionCompareExact,
         Bytes({'A', 0x9F, 0xC9})},
        {"native sharp s has no upper case byte", Bytes({0xDF}), false, 2, kZtStringOptionCompareExact,
         Bytes({0xDF})},
        {"native lower", Bytes({'A', 0x9F, 0xC9}), false, 1, kZtStringOptionCompareExact,
         Bytes({'a', 0xFF, 0xE9})},
        {"fold does nothing exactly", u"ABC", false, 0, kZtStringOptionCompareExact, u"ABC"},
        {"fold does nothing normalised", u"ABC", false, 0, kZtStringOptionCompareNormalized, u"ABC"},
        {"native fold", u"ABC", false, 0, kZtStringOptionCompareCaseless, u"abc"},
        {"UTF-16 fold", u"\u03A9BC", false, 0, kZtStringOptionCompareCaselessNormalized, u"\u03C9bc"},
        {"UTF-16 upper changes the length", u"stra\u00DFe \u03C9", false, 2, kZtStringOptionCompareExact,
         u"STRASSE \u03A9"},
        {"UTF-16 lower", u"\u03A9 ABC", false, 1, kZtStringOptionCompareExact, u"\u03C9 abc"},
        {"wide native-capable upper", u"\u00FF\u00E9", true, 2, kZtStringOptionCompareExact, u"\u0178\u00C9"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtStringRef string = Mutable(c.text, c.wide);
        // Chooses the operation by the number in the table. The option matters for folding alone:
        // under the exact and normalized options folding succeeds and leaves the text as it is.
        bool mapped = c.mapping == 0   ? ZtStringFold(string, c.options)
                      : c.mapping == 1 ? ZtStringLowercase(string, nullptr)
                                       : ZtStringUppercase(string, nullptr);
        EXPECT_TRUE(mapped);
        EXPECT_EQ(Text(string), c.expected);
        ZtValueRelease(string);
    }
}

TEST(StringEditTest, CaseMappingRecomputesWhatTheTextIs)
{
    // Upper-casing U+01F0 gives J and a combining caron: one character of two units.
    ZtStringRef string = Mutable(u"\u01F0");
    EXPECT_TRUE(ZtStringUppercase(string, nullptr));
    EXPECT_EQ(Text(string), u"J\u030C");
    // The single unit was one character and the two units are still one, so flags and character
    // indices must come from the new text.
    EXPECT_FALSE(ZtStringIsTrivial(string));
    ZtRange characters;
    EXPECT_TRUE(ZtStringUnmapGraphemeIndices(string, kAll, characters));
    EXPECT_EQ(characters.length, 1u);
    ZtValueRelease(string);

    // The micro sign is native, its upper case (capital mu) is not: the text can no longer be native.
    string = Mutable(u"\u00B5", true);
    // Asked before the mapping so that an answer remembered from then would be wrong afterwards.
    EXPECT_TRUE(ZtStringCanBeNative(string));
    EXPECT_TRUE(ZtStringUppercase(string, nullptr));
    EXPECT_EQ(Text(string), u"\u039C");
    EXPECT_FALSE(ZtStringCanBeNative(string));
    ZtValueRelease(string);
}

TEST(StringEditTest, NormalizedCopies)
{
    // The four copy functions share this signature, so a row can name its function directly.
    typedef bool (*Copier)(ZtStringRef, ZtStringRef&);
    struct Case
    {
        const char* name;
        std::u16string text;
        Copier copier;
        std::u16string expected;
        bool native;
    };
    // The storage follows the result: e with a combining accent has no native form, so decomposing
    // native text gives UTF-16, and composing it again gives a native string. The native trade
    // mark sign is left alone by NFC but becomes "TM" under NFKC.
    const Case kCases[] = {
        {"NFKC of the native trade mark sign", Bytes({0x99}), ZtStringNormalizedCopyNFKC, u"TM", true},
        {"NFC of native text is the text", Bytes({0x99, 0xE9}), ZtStringNormalizedCopyNFC, u"\u2122\u00E9",
         true},
        {"NFD of native text decomposes", u"\u00E9", ZtStringNormalizedCopyNFD, u"e\u0301", false},
        {"NFKD of a ligature", u"\uFB01\u03A9", ZtStringNormalizedCopyNFKD, u"fi\u03A9", false},
        {"NFC composes into native storage", u"e\u0301", ZtStringNormalizedCopyNFC, u"\u00E9", true},
        {"NFC of empty text", u"", ZtStringNormalizedCopyNFC, u"", true},
        {"NFKC of empty text", u"", ZtStringNormalizedCopyNFKC, u"", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtStringRef string = Make(c.text);
        ZtStringRef normalized = nullptr;
        ASSERT_TRUE(c.copier(string, normalized));
        EXPECT_EQ(Text(normalized), c.expected);
        EXPECT_EQ(ZtStringIsNative(normalized), c.native);
        // The result is immutable and the source must be unchanged, including when normalizing had
        // nothing to do.
        EXPECT_FALSE(ZtStringIsMutable(normalized));
        EXPECT_EQ(Text(string), c.text);
        ZtValueRelease(normalized);
        ZtValueRelease(string);
    }
}

// Checks the type code before the cast, as containers hold values of different types. The value is
// borrowed and not released here.
std::u16string ElementText(ZtValueRef value)
{
    EXPECT_EQ(ZtValueGetTypeCode(value), kZtValueTypeCodeString);
    return Text(reinterpret_cast<ZtStringRef>(value));
}

TEST(StringEditTest, SplitIntoIndexedElements)
{
    struct Case
    {
        std::u16string text;
        std::u16string delimiter;
        ZtStringOptions options;
        std::vector<std::u16string> elements;
    };
    // As with chunks, a delimiter at the end adds no empty element, so "," gives one empty element
    // and ",," gives two. An empty delimiter does not split: the whole text is the single element.
    // The option applies to finding the delimiter, so " AND " separates just under the caseless
    // one.
    const Case kCases[] = {
        {u"a,b,,c", u",", kZtStringOptionCompareExact, {u"a", u"b", u"", u"c"}},
        {u"a,b,", u",", kZtStringOptionCompareExact, {u"a", u"b"}},
        {u",", u",", kZtStringOptionCompareExact, {u""}},
        {u",,", u",", kZtStringOptionCompareExact, {u"", u""}},
        {u"abc", u",", kZtStringOptionCompareExact, {u"abc"}},
        {u"abc", u"", kZtStringOptionCompareExact, {u"abc"}},
        {u"1 and 2 AND 3", u" and ", kZtStringOptionCompareExact, {u"1", u"2 AND 3"}},
        {u"1 and 2 AND 3", u" and ", kZtStringOptionCompareCaseless, {u"1", u"2", u"3"}},
        {u"\u03A9x\u03A9X\u03A9", u"x", kZtStringOptionCompareCaseless, {u"\u03A9", u"\u03A9", u"\u03A9"}},
        {u"a\U0001F600b", u"\U0001F600", kZtStringOptionCompareExact, {u"a", u"b"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        ZtStringRef string = Make(c.text);
        ZtStringRef delimiter = Make(c.delimiter);
        ZtArrayRef array = nullptr;
        // A null key delimiter asks for elements numbered from 1 instead of keyed ones.
        ASSERT_TRUE(ZtStringSplit(string, delimiter, nullptr, c.options, array));
        EXPECT_FALSE(ZtArrayIsMutable(array));
        // Fatal, because the loop below expects an element for each index.
        ASSERT_EQ(ZtArrayGetCount(array), c.elements.size());
        for (uint32_t i = 0; i < c.elements.size(); i++) {
            ZtValueRef value = nullptr;
            // Array indices start at 1, hence i + 1, whereas the proper list below is read from 0.
            // Fetched values are not released in either case.
            ASSERT_TRUE(ZtArrayFetchValueAtIndex(array, i + 1, value));
            EXPECT_EQ(ElementText(value), c.elements[i]);
        }
        ZtProperListRef list = nullptr;
        // The list variant must give the same elements in the same order as the array.
        ASSERT_TRUE(ZtStringSplitByDelimiter(string, delimiter, c.options, list));
        EXPECT_FALSE(ZtProperListIsMutable(list));
        ASSERT_EQ(ZtProperListGetLength(list), c.elements.size());
        for (uint32_t i = 0; i < c.elements.size(); i++)
            EXPECT_EQ(ElementText(ZtProperListFetchElementAtIndex(list, i)), c.elements[i]);
        ZtValueRelease(list);
        ZtValueRelease(array);
        ZtValueRelease(delimiter);
        ZtValueRelease(string);
    }
}

TEST(StringEditTest, SplitIntoKeyedElements)
{
    struct Pair
    {
        const char* key;
        std::u16string value;
    };
    struct Case
    {
        std::u16string text;
        std::u16string delimiter;
        std::u16string key_delimiter;
        ZtStringOptions options;
        std::vector<Pair> pairs;
    };
    // An element is divided at its first key delimiter, so "x=1=2" gives x the value "1=2".
    // Without a key delimiter the whole element is the key and its value is empty. A repeated key
    // keeps the later value: "k=1,k=2" leaves k with "2". An empty key is allowed.
    const Case kCases[] = {
        {u"x=1,y", u",", u"=", kZtStringOptionCompareExact, {{"x", u"1"}, {"y", u""}}},
        {u"x=1=2,y=", u",", u"=", kZtStringOptionCompareExact, {{"x", u"1=2"}, {"y", u""}}},
        {u"k=1,k=2", u",", u"=", kZtStringOptionCompareExact, {{"k", u"2"}}},
        {u"aSEPbXc", u"sep", u"x", kZtStringOptionCompareCaseless, {{"a", u""}, {"b", u"c"}}},
        {u"=v", u",", u"=", kZtStringOptionCompareExact, {{"", u"v"}}},
        {u"\u03A9:\u03C9;k:v;", u";", u":", kZtStringOptionCompareExact, {{"k", u"v"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        ZtStringRef string = Make(c.text);
        ZtStringRef delimiter = Make(c.delimiter);
        ZtStringRef key_delimiter = Make(c.key_delimiter);
        ZtArrayRef array = nullptr;
        ASSERT_TRUE(ZtStringSplit(string, delimiter, key_delimiter, c.options, array));
        // At least as many, not exactly: the last row lists k alone, although its text also holds
        // an element with an omega for a key.
        EXPECT_GE(ZtArrayGetCount(array), c.pairs.size());
        for (const Pair& pair : c.pairs) {
            ZtValueRef value = nullptr;
            // The key is turned into a name for the lookup; a missing key ends the test here,
            // since there would be no value to look at.
            ASSERT_TRUE(ZtArrayFetchValue(array, true, ZtNAME(pair.key), value)) << pair.key;
            EXPECT_EQ(ElementText(value), pair.value);
        }
        ZtValueRelease(array);
        ZtValueRelease(key_delimiter);
        ZtValueRelease(delimiter);
        ZtValueRelease(string);
    }

    // Keys keep their case: K and k are two elements.
    ZtStringRef string = Make(u"K=1,k=2");
    ZtStringRef comma = Make(u",");
    ZtStringRef equals = Make(u"=");
    ZtArrayRef array = nullptr;
    ASSERT_TRUE(ZtStringSplit(string, comma, equals, kZtStringOptionCompareExact, array));
    // If the two keys were taken as one, the second value would replace the first and the count
    // would be 1.
    EXPECT_EQ(ZtArrayGetCount(array), 2u);
    ZtValueRelease(array);
    ZtValueRelease(equals);
    ZtValueRelease(comma);
    ZtValueRelease(string);
}

TEST(StringEditTest, SplittingEmptyTextGivesTheSharedEmptyValues)
{
    ZtStringRef comma = Make(u",");
    ZtArrayRef array = nullptr;
    ASSERT_TRUE(ZtStringSplit(kZtEmptyString, comma, nullptr, kZtStringOptionCompareExact, array));
    // Compared by pointer: empty text must give the shared empty array and not a new one. This
    // differs from breaking into chunks, where empty text gives one empty chunk.
    EXPECT_EQ(array, kZtEmptyArray);
    ZtProperListRef list = nullptr;
    ASSERT_TRUE(ZtStringSplitByDelimiter(kZtEmptyString, comma, kZtStringOptionCompareExact, list));
    EXPECT_EQ(list, kZtEmptyProperList);
    // The shared values are released like other results, so callers need no special case for them.
    ZtValueRelease(list);
    ZtValueRelease(array);
    ZtValueRelease(comma);
}

// Each operation runs on a fresh string and checks its result; on failure the text must be as before.
TEST(StringEditTest, GrowthPathsFailCleanly)
{
    ZtStringRef omega = Make(u"\u03A9\u03A9");
    ZtStringRef pattern = Make(u"a");
    ZtStringRef comma = Make(u",");
    ZtStringRef equals = Make(u"=");
    std::u16string long_text(300, u'a');
    // Puts commas at 0, 7, 14 and so on up to 294, which makes 43 of them. The text thus starts
    // with an empty element when it is split.
    for (int i = 0; i < 300; i += 7)
        long_text[i] = u',';
    struct Case
    {
        const char* name;
        std::u16string initial;
        std::function<bool(ZtStringRef)> edit;
    };
    // The long texts force real growth: the omega is two units, so replacing each 'a' nearly
    // doubles the units, and padding "ab" with 200 copies adds 400 units. The lambdas capture by
    // reference, so the arguments are released at the end of the test.
    const Case kCases[] = {
        {"append widening", long_text, [&](ZtStringRef s) { return ZtStringAppend(s, omega); }},
        {"append itself", long_text, [&](ZtStringRef s) { return ZtStringAppend(s, s); }},
        {"insert into UTF-16", long_text + u"\u03A9",
         [&](ZtStringRef s) { return ZtStringInsert(s, 5, comma); }},
        {"pad", u"ab", [&](ZtStringRef s) { return ZtStringPad(s, 1, 200, omega); }},
        {"replace widening", long_text,
         [&](ZtStringRef s) {
             return ZtStringReplace(s, ZtRange{3, 1}, omega);
         }},
        {"find and replace native", long_text,
         [&](ZtStringRef s) {
             return ZtStringFindAndReplace(s, pattern, comma, kZtStringOptionCompareExact);
         }},
        {"find and replace UTF-16", long_text,
         [&](ZtStringRef s) {
             return ZtStringFindAndReplace(s, pattern, omega, kZtStringOptionCompareExact);
         }},
        {"find and replace char", long_text,
         [&](ZtStringRef s) {
             return ZtStringFindAndReplaceChar(s, 'a', 0x1F600, kZtStringOptionCompareExact);
         }},
        {"upper case UTF-16", long_text + u"\u03C9",
         [&](ZtStringRef s) { return ZtStringUppercase(s, nullptr); }},
        {"fold UTF-16", long_text + u"\u03A9",
         [&](ZtStringRef s) { return ZtStringFold(s, kZtStringOptionCompareCaseless); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The lambda may run many times, so it builds what it needs afresh, releases it on each
        // path and returns false whenever an allocation failed, be it in the setup or in the edit.
        uint64_t failures = ZtTestFailEachAllocation([&]() {
            // A mutable copy of an immutable string, with a frozen copy of it held: the edit must resolve
            // the shared buffer first, and the copy must not change.
            ZtStringRef initial = nullptr;
            if (!ZtStringCreateWithChars(c.initial.data(), uint32_t(c.initial.size()), initial)) return false;
            ZtStringRef string = nullptr;
            bool made = ZtStringMutableCopy(initial, string);
            // Dropped as soon as the mutable copy exists; the copy must be able to live without
            // the string it was made from.
            ZtValueRelease(initial);
            if (!made) return false;
            ZtStringRef frozen = nullptr;
            if (!ZtStringCopy(string, frozen)) {
                // The frozen copy was not made, but the mutable string was and has to be released
                // before leaving.
                ZtValueRelease(string);
                return false;
            }
            bool edited = c.edit(string);
            // A failed edit must leave the text exactly as it was, even if some of its allocations
            // had already succeeded.
            if (!edited) {
                EXPECT_EQ(Text(string), c.initial);
            }
            // Checked after success and failure alike, as neither may write through to the shared
            // buffer.
            EXPECT_EQ(Text(frozen), c.initial);
            ZtValueRelease(frozen);
            ZtValueRelease(string);
            return edited;
        });
        // Zero failures would mean that no allocation was made to fail, and then the case would
        // have tested nothing.
        EXPECT_GE(failures, 1u);
    }

    // Operations that return a new value instead of editing. On failure they hand out nothing, so
    // the result is released after a success alone, while the source string is released either
    // way.
    const std::function<bool()> makers[] = {
        [&]() {
            ZtStringRef string = nullptr;
            if (!ZtStringCreateWithChars(long_text.data(), uint32_t(long_text.size()), string)) return false;
            ZtArrayRef array = nullptr;
            // The keyed split makes keys as well as values and an array to hold them, so a failure
            // can come after part of the array has been built.
            bool split = ZtStringSplit(string, comma, equals, kZtStringOptionCompareExact, array);
            if (split) ZtValueRelease(array);
            ZtValueRelease(string);
            return split;
        },
        [&]() {
            ZtStringRef string = nullptr;
            if (!ZtStringCreateWithChars(long_text.data(), uint32_t(long_text.size()), string)) return false;
            ZtArrayRef array = nullptr;
            bool split = ZtStringSplit(string, comma, nullptr, kZtStringOptionCompareExact, array);
            if (split) ZtValueRelease(array);
            ZtValueRelease(string);
            return split;
        },
        [&]() {
            ZtStringRef string = nullptr;
            if (!ZtStringCreateWithChars(long_text.data(), uint32_t(long_text.size()), string)) return false;
            ZtProperListRef list = nullptr;
            bool split = ZtStringSplitByDelimiter(string, comma, kZtStringOptionCompareExact, list);
            if (split) ZtValueRelease(list);
            ZtValueRelease(string);
            return split;
        },
        [&]() {
            ZtStringRef string = nullptr;
            ZtStringRef normalized = nullptr;
            // Two units, a ligature and an omega. The ligature decomposes to "fi", so the copy is
            // longer than its source and cannot reuse it.
            if (!ZtStringCreateWithChars(u"\uFB01\u03A9", 2, string)) return false;
            bool made = ZtStringNormalizedCopyNFKD(string, normalized);
            if (made) ZtValueRelease(normalized);
            ZtValueRelease(string);
            return made;
        },
    };
    for (const auto& maker : makers)
        EXPECT_GT(ZtTestFailEachAllocation(maker), 1u);

    ZtValueRelease(equals);
    ZtValueRelease(comma);
    ZtValueRelease(pattern);
    ZtValueRelease(omega);
}

} // namespace
