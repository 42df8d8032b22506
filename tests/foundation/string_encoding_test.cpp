// Tests of string encodings: decoding bytes in every encoding, encoding back, the C-string, wide,
// UTF-8 and UTF-32 forms, and making text native in place.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"

namespace {

// Lone surrogates, which literals cannot spell.
constexpr char16_t kHigh = 0xD83D;
// Written right after kHigh this would make a real pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
// The tests therefore never put the two in that order when they want lone surrogates.
constexpr char16_t kLow = 0xDE00;

// The caller owns the returned reference and must release it or hand it to a call that consumes
// it. EXPECT is used rather than ASSERT because gtest's ASSERT macros return without a value, so
// they compile only in void functions.
ZtStringRef Make(const std::u16string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
    return string;
}

// UTF-16 storage even when every unit has a native form.
ZtStringRef Wide(const std::u16string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateMutable(0, string));
    EXPECT_TRUE(ZtStringAppendChars(string, text.data(), uint32_t(text.size())));
    // A non-null unit pointer is the proof that storage is UTF-16. It is expected for empty text
    // too, since the encoding test passes u"" here.
    EXPECT_NE(ZtStringGetCharPtr(string), nullptr);
    return string;
}

// Copies the units out through a range, so it works whichever way the string is stored. Lengths
// count UTF-16 units: U+1F600 comes back as two.
std::u16string UnitsOf(ZtStringRef string)
{
    std::u16string units(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, ZtRangeMake(0, uint32_t(units.size())), units.data());
    return units;
}

// Meant for strings already known to be native, where the length is also the byte count. The
// buffer is sized from that length before the copy.
std::string NativeOf(ZtStringRef string)
{
    std::string bytes(ZtStringGetLength(string), '\0');
    ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(bytes.size())),
                           reinterpret_cast<ZtNativeChar*>(bytes.data()));
    return bytes;
}

// Returns false when no error was pending. Otherwise it drops the reference it was given, so a
// loop can call it after each failed attempt without leaking.
bool CatchError()
{
    ZtErrorRef error;
    // The variable is uninitialised until the catch succeeds, so it must not be touched on the
    // false path.
    if (!ZtErrorCatch(error)) return false;
    ZtValueRelease(error);
    return true;
}

TEST(StringEncodingTest, DecodesBytesInEveryEncoding)
{
    struct Case
    {
        // Rows with embedded zeros need the explicit-length constructor, because a plain literal
        // would stop at the first zero byte.
        std::string bytes;
        ZtStringEncoding encoding;
        std::u16string expected;
        // Whether the result is expected in one-byte native storage, which depends on the decoded
        // characters and not on the encoding they came from.
        bool native;
    };
    // Incomplete trailing units are dropped: 3 bytes of UTF-16 give one unit, and 7 bytes of
    // UTF-32 give one code point. The unsuffixed UTF-16 and UTF-32 rows read little-endian, so 00
    // F6 01 00 is 0x0001F600. An invalid UTF-8 byte disappears, while a UTF-32 value beyond
    // 0x10FFFF becomes U+FFFD. Byte 0x80 is the euro sign in ASCII and native, but U+0080 in ISO
    // 8859-1, which has no native form.
    const Case kCases[] = {
        {std::string("H\0i\0", 4), kZtStringEncodingUTF16LE, u"Hi", true},
        {std::string("H\0i\0", 4), kZtStringEncodingUTF16BE, u"\u4800\u6900", false},
        {std::string("H\0i", 3), kZtStringEncodingUTF16LE, u"H", true},
        {std::string("\0H\0i", 4), kZtStringEncodingUTF16BE, u"Hi", true},
        {std::string("H\0i\0", 4), kZtStringEncodingUTF16, u"Hi", true},
        {std::string("A\0\0\0B\0\0", 7), kZtStringEncodingUTF32LE, u"A", true},
        {std::string("\0\xF6\x01\0", 4), kZtStringEncodingUTF32LE, u"\U0001F600", false},
        {std::string("\0\x01\xF6\0", 4), kZtStringEncodingUTF32BE, u"\U0001F600", false},
        {std::string("\0\xF6\x01\0", 4), kZtStringEncodingUTF32, u"\U0001F600", false},
        // Past the last code point: no pair can be made of it.
        {std::string("\0\0\x11\0", 4), kZtStringEncodingUTF32LE, u"\uFFFD", false},
        {std::string("\xFF\xFF\xFF\xFF", 4), kZtStringEncodingUTF32BE, u"\uFFFD", false},
        {"caf\xC3\xA9", kZtStringEncodingUTF8, u"caf\u00E9", true},
        {"plain ASCII, as names are", kZtStringEncodingUTF8, u"plain ASCII, as names are", true},
        {"a\xFF"
         "b",
         kZtStringEncodingUTF8, u"ab", true},
        {"\xF0\x9F\x98\x80", kZtStringEncodingUTF8, u"\U0001F600", false},
        {"\x80", kZtStringEncodingASCII, u"\u20AC", true},
        {"\x80", kZtStringEncodingNative, u"\u20AC", true},
        {"\x80\xBD", kZtStringEncodingMacRoman, u"\u00C4\u03A9", false},
        {"\x80\xE9", kZtStringEncodingISO8859_1, u"\u0080\u00E9", false},
        {"", kZtStringEncodingUTF8, u"", true},
        {"x", kZtStringEncodingUTF16LE, u"", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << "encoding " << c.encoding << " bytes " << testing::PrintToString(c.bytes));
        ZtStringRef string = nullptr;
        ASSERT_TRUE(
            ZtStringCreateWithBytes(c.bytes.data(), uint32_t(c.bytes.size()), c.encoding, false, string));
        EXPECT_EQ(UnitsOf(string), c.expected);
        EXPECT_EQ(ZtStringIsNative(string), c.native);
        if (c.expected.empty()) {
            // Pointer comparison: empty results must be the shared empty string itself, including
            // the one-byte UTF-16 row where nothing whole could be decoded.
            EXPECT_EQ(string, kZtEmptyString);
        }
        ZtValueRelease(string);
    }
}

TEST(StringEncodingTest, EncodesTextInEveryEncoding)
{
    struct Case
    {
        std::u16string text;
        ZtStringEncoding encoding;
        std::string expected;
    };
    // Characters the target cannot hold become '?'. ASCII is not symmetric with decoding: byte
    // 0x80 decodes to the euro sign, yet the euro sign encodes to '?'. No byte order mark is
    // written, so "Hi" in unsuffixed UTF-16 is exactly four bytes.
    const Case kCases[] = {
        {u"Hi", kZtStringEncodingUTF16LE, std::string("H\0i\0", 4)},
        {u"Hi", kZtStringEncodingUTF16BE, std::string("\0H\0i", 4)},
        {u"Hi", kZtStringEncodingUTF16, std::string("H\0i\0", 4)},
        {u"\U0001F600", kZtStringEncodingUTF32LE, std::string("\0\xF6\x01\0", 4)},
        {u"\U0001F600", kZtStringEncodingUTF32BE, std::string("\0\x01\xF6\0", 4)},
        {u"A", kZtStringEncodingUTF32, std::string("A\0\0\0", 4)},
        {u"\u20AC", kZtStringEncodingASCII, "?"},
        {u"\u20AC", kZtStringEncodingNative, "\x80"},
        {u"\u20AC", kZtStringEncodingUTF8, "\xE2\x82\xAC"},
        {u"a\u03A9", kZtStringEncodingNative, "a?"},
        {u"a\u03A9", kZtStringEncodingASCII, "a?"},
        {u"\u00E9\u03A9", kZtStringEncodingISO8859_1, "\xE9?"},
        {u"\u00C4\u03A9\u4E00", kZtStringEncodingMacRoman, "\x80\xBD?"},
        {u"\u20AC", kZtStringEncodingISO8859_1, "?"},
        {u"", kZtStringEncodingUTF16LE, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "encoding " << c.encoding);
        // Both storage forms must produce identical bytes, so text that fits native storage is
        // also run from UTF-16 units.
        for (bool wide : {false, true}) {
            ZtStringRef string = wide ? Wide(c.text) : Make(c.text);
            uint8_t* bytes = nullptr;
            uint32_t count = 0;
            ASSERT_TRUE(ZtStringConvertToBytes(string, c.encoding, false, bytes, count));
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), count), c.expected);
            // A zero byte follows the data and is not included in count. The buffer belongs to the
            // caller, who frees it below.
            EXPECT_EQ(bytes[count], 0);
            ZtMemoryDeallocate(bytes);
            ZtValueRelease(string);
        }
    }
}

TEST(StringEncodingTest, EveryUnicodeEncodingRoundTrips)
{
    // The high surrogate sits at the very end because UTF-32 refuses one that is followed by
    // anything but a low surrogate. A lone low surrogate may stand before other text.
    const std::u16string kTexts[] = {
        u"",
        u"plain",
        u"caf\u00E9 \u20AC",
        u"\u03A9\u05D0\U0001F600z",
        std::u16string(u"end") + kHigh,
        std::u16string(u"lone ") + kLow + u"x",
    };
    const ZtStringEncoding kEncodings[] = {
        kZtStringEncodingUTF8,    kZtStringEncodingUTF16LE, kZtStringEncodingUTF16BE,
        kZtStringEncodingUTF32LE, kZtStringEncodingUTF32BE, kZtStringEncodingUTF16,
        kZtStringEncodingUTF32,
    };
    for (const std::u16string& text : kTexts) {
        for (ZtStringEncoding encoding : kEncodings) {
            SCOPED_TRACE(testing::Message() << "encoding " << encoding << " length " << text.size());
            ZtStringRef string = Make(text);
            ZtDataRef data = nullptr;
            ASSERT_TRUE(ZtStringEncode(string, encoding, false, data));
            ZtStringRef decoded = nullptr;
            // Consumes data, so there is no separate release for it here.
            ASSERT_TRUE(ZtStringDecodeAndRelease(data, encoding, true, decoded));
            EXPECT_EQ(UnitsOf(decoded), text);
            EXPECT_TRUE(ZtStringIsEqualTo(decoded, string, kZtStringOptionCompareExact));
            ZtValueRelease(decoded);
            ZtValueRelease(string);
        }
    }
}

TEST(StringEncodingTest, RefusesUnknownEncodingsWithoutAnError)
{
    ZtStringRef string = nullptr;
    EXPECT_FALSE(ZtStringCreateWithBytes("abc", 3, ZtStringEncoding(11), false, string));
    EXPECT_EQ(string, nullptr);
    ZtStringRef text = Make(u"abc");
    uint8_t* bytes = nullptr;
    // A nonzero start value shows that a refused conversion leaves count unwritten.
    uint32_t count = 7;
    EXPECT_FALSE(ZtStringConvertToBytes(text, ZtStringEncoding(11), false, bytes, count));
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(count, 7u);
    // Refusal is reported by the return value alone, so callers cannot rely on a pending error to
    // explain every false result.
    EXPECT_FALSE(ZtErrorIsPending());
    ZtValueRelease(text);
}

TEST(StringEncodingTest, Utf32RefusesAHighSurrogateBeforeAnythingButALowOne)
{
    struct Case
    {
        std::u16string text;
        bool converts;
        std::vector<ZtCodepoint> expected;
    };
    // A proper pair merges into one code point, so three units give two results. A lone low
    // surrogate, or a high one at the end, passes through as its own value. In the last row the
    // first high surrogate is followed by another high one, which is enough to refuse the whole
    // string.
    const Case kCases[] = {
        {u"a\U0001F600", true, {'a', 0x1F600}},
        {std::u16string(u"a") + kHigh, true, {'a', kHigh}},
        {std::u16string(1, kLow) + u"a", true, {kLow, 'a'}},
        {std::u16string(1, kHigh) + u"a", false, {}},
        {std::u16string(2, kHigh), false, {}},
    };
    for (const Case& c : kCases) {
        ZtStringRef string = Make(c.text);
        ZtCodepoint* codepoints = nullptr;
        uint32_t count = 0;
        ASSERT_EQ(ZtStringConvertToUTF32(string, codepoints, count), c.converts);
        EXPECT_FALSE(ZtErrorIsPending());
        if (c.converts) {
            EXPECT_EQ(std::vector<ZtCodepoint>(codepoints, codepoints + count), c.expected);
            EXPECT_EQ(codepoints[count], 0u);
            ZtMemoryDeallocate(codepoints);
        } else {
            ZtDataRef data = nullptr;
            // Encoding to UTF-32 follows the same rule as the direct conversion and yields no data
            // to release.
            EXPECT_FALSE(ZtStringEncode(string, kZtStringEncodingUTF32LE, false, data));
        }
        ZtValueRelease(string);
    }
}

TEST(StringEncodingTest, ConvertsToTerminatedForms)
{
    // A native string holding 0x80 (the euro sign).
    ZtStringRef euro = nullptr;
    ASSERT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>("\x80"), 1, euro));
    ZtCodepoint* codepoints = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(ZtStringConvertToUTF32(euro, codepoints, count));
    ASSERT_EQ(count, 1u);
    // The native byte is mapped to its Unicode character, not merely widened: 0x80 becomes 0x20AC.
    EXPECT_EQ(codepoints[0], 0x20ACu);
    ZtMemoryDeallocate(codepoints);
    ZtNativeChar* ascii = nullptr;
    ASSERT_TRUE(ZtStringConvertToAscii(euro, ascii, count));
    EXPECT_STREQ(reinterpret_cast<char*>(ascii), "?");
    ZtMemoryDeallocate(ascii);
    ZtValueRelease(euro);

    // Empty text gives a count of 0 and a lone terminator.
    char* utf8 = nullptr;
    // Starting from 9 proves the call itself writes the zero.
    count = 9;
    ASSERT_TRUE(ZtStringConvertToUTF8(kZtEmptyString, utf8, count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(utf8[0], 0);
    ZtMemoryDeallocate(utf8);
    char* sys = nullptr;
    count = 9;
    ASSERT_TRUE(ZtStringConvertToSysString(kZtEmptyString, sys, count));
    EXPECT_EQ(count, 0u);
    ZtMemoryDeallocate(sys);

    // Unpaired surrogates: their own code point in UTF-8, U+FFFD on the console.
    ZtStringRef lone = Make(std::u16string(u"a") + kLow);
    ASSERT_TRUE(ZtStringConvertToUTF8(lone, utf8, count));
    // 0xDE00 split into UTF-8 groups is D, 0x38 and 0x00, giving ED B8 80.
    EXPECT_EQ(std::string(utf8, count), "a\xED\xB8\x80");
    ZtMemoryDeallocate(utf8);
    ASSERT_TRUE(ZtStringConvertToSysString(lone, sys, count));
    EXPECT_EQ(std::string(sys, count), "a\xEF\xBF\xBD");
    ZtMemoryDeallocate(sys);
    ZtChar* wide = nullptr;
    ASSERT_TRUE(ZtStringConvertToWString(lone, wide));
    EXPECT_EQ(std::u16string(wide), std::u16string(u"a") + kLow);
    ZtMemoryDeallocate(wide);
    char* cstring = nullptr;
    ASSERT_TRUE(ZtStringConvertToCString(lone, cstring));
    // The C-string form is native text, so a surrogate with no native form turns into '?'.
    EXPECT_STREQ(cstring, "a?");
    ZtMemoryDeallocate(cstring);
    ZtValueRelease(lone);

    // Normalising first composes what the native set can hold.
    ZtStringRef decomposed = Make(u"e\u0301!");
    // e followed by U+0301 composes to U+00E9, native byte 0xE9. Without that step, as in the next
    // conversion, the accent stands alone and becomes its own '?'. The pointer is reused, so each
    // buffer has to be freed before the next call overwrites it.
    ASSERT_TRUE(ZtStringNormalizeAndConvertToCString(decomposed, cstring));
    EXPECT_STREQ(cstring, "\xE9!");
    ZtMemoryDeallocate(cstring);
    ASSERT_TRUE(ZtStringConvertToCString(decomposed, cstring));
    EXPECT_STREQ(cstring, "e?!");
    ZtMemoryDeallocate(cstring);
    ZtValueRelease(decomposed);
}

TEST(StringEncodingTest, DataBytesBecomeTheirOwnCodePoints)
{
    ZtDataRef data = nullptr;
    // The literal is split because a hex escape takes in every hex digit after it, and the letter
    // a would be read as part of \xFF.
    ASSERT_TRUE(ZtDataCreateWithBytes("\x80\xFF"
                                      "a",
                                      3, data));
    ZtStringRef string = nullptr;
    ASSERT_TRUE(ZtStringCreateFromDataBytes(data, string));
    // Byte 0x80 must stay U+0080 here, unlike native decoding, which would give the euro sign.
    EXPECT_EQ(UnitsOf(string), u"\u0080\u00FFa");
    ZtValueRelease(string);
    ZtValueRelease(data);
    ASSERT_TRUE(ZtStringCreateFromDataBytes(kZtEmptyData, string));
    EXPECT_EQ(string, kZtEmptyString);
    ZtValueRelease(string);
}

// Ownership of the buffer passes to the call, so the test never frees it. The buffer has to come
// from the library's allocator.
TEST(StringEncodingTest, CreateWithBytesAndReleaseTakesTheBuffer)
{
    for (ZtStringEncoding encoding :
         {kZtStringEncodingNative, kZtStringEncodingUTF16LE, kZtStringEncodingUTF8}) {
        char* bytes = nullptr;
        ASSERT_TRUE(ZtMemoryAllocateTyped(4, bytes));
        std::memcpy(bytes, "H\0i\0", 4);
        ZtStringRef string = nullptr;
        ASSERT_TRUE(ZtStringCreateWithBytesAndRelease(bytes, 4, encoding, false, string));
        // UTF-16 reads the four bytes as two units; the other encodings keep four characters,
        // zeros included. The explicit length matters in the comparison for the same reason.
        EXPECT_EQ(UnitsOf(string),
                  encoding == kZtStringEncodingUTF16LE ? u"Hi" : std::u16string(u"H\0i\0", 4));
        ZtValueRelease(string);
    }
    char* empty = nullptr;
    ASSERT_TRUE(ZtMemoryAllocateTyped(1, empty));
    ZtStringRef string = nullptr;
    // The buffer is handed over even at length zero, when the result is the shared empty string.
    ASSERT_TRUE(ZtStringCreateWithBytesAndRelease(empty, 0, kZtStringEncodingUTF8, false, string));
    EXPECT_EQ(string, kZtEmptyString);
    ZtValueRelease(string);
}

TEST(StringEncodingTest, NativizeMakesOneByteForEachCharacter)
{
    struct Case
    {
        std::u16string text;
        std::string expected;
    };
    // Output is counted per character, not per unit. In the fifth row, a with two accents cannot
    // be composed into one native character and gives a single '?', b stays, and the surrogate
    // pair gives one more '?': six units become three bytes.
    const Case kCases[] = {
        {u"\u03A9", "?"},
        {u"e\u0301", "\xE9"},
        {u"caf\u00E9", "caf\xE9"},
        {u"\u20ACx", "\x80x"},
        {u"a\u0301\u0302b\U0001F600", "?b?"},
        // Line ends stay as they were.
        {u"\u03A9\r\n", "?\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        for (bool wide : {false, true}) {
            ZtStringRef string = wide ? Wide(c.text) : Make(c.text);
            ZtStringRef copy = nullptr;
            // The copy is tested first because fetching the native pointer below converts the
            // string in place and would lose the original text.
            ASSERT_TRUE(ZtStringNativeCopy(string, copy));
            EXPECT_TRUE(ZtStringIsNative(copy));
            EXPECT_EQ(NativeOf(copy), c.expected);
            if (!ZtStringIsNative(string)) {
                EXPECT_EQ(UnitsOf(string), c.text);
            }
            ZtValueRelease(copy);

            uint32_t length = 0;
            // The pointer refers to the string's own storage, so it is not freed and must not be
            // used after the release.
            const ZtNativeChar* chars = ZtStringGetNativeCharPtrAndLength(string, length);
            ASSERT_NE(chars, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(chars), length), c.expected);
            EXPECT_EQ(chars[length], 0);
            EXPECT_TRUE(ZtStringIsNative(string));
            EXPECT_STREQ(ZtStringGetCString(string), c.expected.c_str());
            ZtValueRelease(string);
        }
    }
    EXPECT_EQ(ZtStringGetCString(nullptr), nullptr);
}

TEST(StringEncodingTest, NativizingAnInternedStringLeavesTheUniqueTableSound)
{
    ZtValueRef unique = nullptr;
    // The interning call consumes the reference from Make and returns one the test must release.
    ASSERT_TRUE(ZtValueInterAndRelease(Make(u"\u03A9 interned"), unique));
    ZtStringRef string = reinterpret_cast<ZtStringRef>(unique);
    ASSERT_TRUE(ZtStringNativize(string));
    EXPECT_EQ(NativeOf(string), "? interned");
    // Nativizing changed the text in place, so the string can no longer stand for its old content
    // in the table.
    EXPECT_FALSE(ZtValueIsUnique(string));
    ZtValueRelease(string);

    // Interning the same text again makes a new representative instead of finding the freed one.
    ZtValueRef again = nullptr;
    ASSERT_TRUE(ZtValueInterAndRelease(Make(u"\u03A9 interned"), again));
    EXPECT_EQ(UnitsOf(reinterpret_cast<ZtStringRef>(again)), u"\u03A9 interned");
    ZtValueRelease(again);
}

TEST(StringEncodingTest, NativeCopyOfNativeTextSharesIt)
{
    ZtStringRef string = Make(u"plain");
    ZtStringRef copy = nullptr;
    ASSERT_TRUE(ZtStringNativeCopy(string, copy));
    // Native text needs no conversion, so the same object comes back with an extra reference. That
    // is why both variables are released.
    EXPECT_EQ(copy, string);
    ZtValueRelease(copy);
    ZtValueRelease(string);
}

TEST(StringEncodingTest, FailsCleanlyAtEveryAllocation)
{
    // Each conversion is run with the nth allocation failing until it succeeds: every failure leaves
    // the out-of-memory error and the original text.
    const std::u16string text = u"e\u0301 \u03A9\U0001F600";
    for (uint64_t n = 1;; n++) {
        ZtStringRef string = Wide(text);
        // Armed after the string is built, so that the failure lands in the conversion and not in
        // the setup. Setting it back to 0 before the checks keeps them from being hit.
        ZtMemoryDebugFailAt(n);
        uint32_t length = 0;
        const ZtNativeChar* chars = ZtStringGetNativeCharPtrAndLength(string, length);
        ZtMemoryDebugFailAt(0);
        if (chars != nullptr) {
            // The accent composes to 0xE9, the space stays, and the omega and the surrogate pair
            // give one '?' each.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(chars), length), "\xE9 ??");
            ZtValueRelease(string);
            break;
        }
        EXPECT_TRUE(CatchError());
        EXPECT_EQ(UnitsOf(string), text);
        ZtValueRelease(string);
        // Ends the test if the conversion never succeeds, which would otherwise loop forever.
        ASSERT_LT(n, 50u);
    }
    for (uint64_t n = 1;; n++) {
        ZtMemoryDebugFailAt(n);
        ZtStringRef string = nullptr;
        // Eight bytes hold two code points, 0x1F600 and 'A', which decode to three units. Mixing a
        // pair with a plain character means the unit count differs from the code point count.
        bool decoded =
            ZtStringCreateWithBytes("\0\xF6\x01\0A\0\0\0", 8, kZtStringEncodingUTF32LE, false, string);
        ZtMemoryDebugFailAt(0);
        if (decoded) {
            EXPECT_EQ(UnitsOf(string), u"\U0001F600A");
            ZtValueRelease(string);
            break;
        }
        // A failed decode must leave an error to catch, unlike an unknown encoding, which returns
        // false with none pending.
        EXPECT_TRUE(CatchError());
        ASSERT_LT(n, 50u);
    }
}

} // namespace
