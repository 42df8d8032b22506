// The Filters module: URL encoding over UTF-8 or native bytes and decoding with its line-end rules,
// compression, Base64, Mac Roman, UTF-16 for a language and the digests.

#include "engine/exec/filters/filters.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/script/exec_context.h"
#include "tests/engine/exec/exec_test_text.h"

namespace {

// Takes the length from the std::string, so embedded zeros are passed on. The caller owns the
// result and must release it. The check is an EXPECT because ASSERT macros cannot be used in a
// function that returns a value.
ZtStringRef FromUtf8(const std::string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(
        ZtStringCreateWithBytes(text.data(), uint32_t(text.size()), kZtStringEncodingUTF8, false, string));
    return string;
}

// The conversion hands over a buffer that has to be freed here once it is copied. Copying by count
// keeps embedded zeros, which the decode row "100%" relies on.
std::string Utf8(ZtStringRef string)
{
    char* bytes;
    uint32_t count;
    // The marker equals no expected text in the tables, so a failed conversion makes the
    // comparison fail instead of passing as an empty string.
    if (!ZtStringConvertToUTF8(string, bytes, count)) return "<failed>";
    std::string text(bytes, count);
    ZtMemoryDeallocate(bytes);
    return text;
}

// One URL encode row. Both input and expectation are UTF-8 text in the source; the flag picks the
// bytes that get escaped, not how the row is written.
struct EncodeCase
{
    std::string text; // UTF-8
    bool utf8;
    std::string encoded;
};

class UrlEncode : public testing::TestWithParam<EncodeCase>
{};

TEST_P(UrlEncode, Encodes)
{
    const EncodeCase& c = GetParam();
    ZtStringRef string = FromUtf8(c.text);
    ZtStringRef encoded = nullptr;
    ASSERT_TRUE(ZtUrlEncode(string, c.utf8, encoded));
    // The output consists of ASCII characters only, so it has to come back as a native string even
    // when the input had characters without a native form.
    EXPECT_TRUE(ZtStringIsNative(encoded));
    EXPECT_EQ(Utf8(encoded), c.encoded);
    ZtValueRelease(encoded);
    ZtValueRelease(string);
}

// A line feed becomes the pair %0D%0A, while a lone carriage return stays a single %0D. Of the
// punctuation, "*", "-", "." and "_" pass unescaped, but "~" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEncode,
    testing::Values(EncodeCase{"Az09*-._", true, "Az09*-._"}, EncodeCase{"a b", true, "a+b"},
                    EncodeCase{"a\nb", false, "a%0D%0Ab"}, EncodeCase{"a\rb", true, "a%0Db"},
                    EncodeCase{"~/?&=%+", true, "%7E%2F%3F%26%3D%25%2B"},
                    // "é" is C3 A9 in UTF-8 and E9 natively; "€" is 0x80 natively.
                    EncodeCase{"\xC3\xA9", true, "%C3%A9"}, EncodeCase{"\xC3\xA9", false, "%E9"},
                    EncodeCase{"\xE2\x82\xAC", false, "%80"},
                    // A character without a native form is "?" natively.
                    EncodeCase{"\xE6\x97\xA5", false, "%3F"}, EncodeCase{"\xE6\x97\xA5", true, "%E6%97%A5"},
                    EncodeCase{"", true, ""}));

struct DecodeCase
{
    std::string encoded;
    bool utf8;
    std::string text; // UTF-8
};

class UrlDecode : public testing::TestWithParam<DecodeCase>
{};

// The result is compared as UTF-8 whichever encoding the row decodes with, so a wrong choice of
// encoding shows as different bytes.
TEST_P(UrlDecode, Decodes)
{
    const DecodeCase& c = GetParam();
    ZtStringRef string = FromUtf8(c.encoded);
    ZtStringRef decoded = nullptr;
    ASSERT_TRUE(ZtUrlDecode(string, c.utf8, decoded));
    EXPECT_EQ(Utf8(decoded), c.text);
    ZtValueRelease(decoded);
    ZtValueRelease(string);
}

// A raw carriage return, alone or before a line feed, becomes one line feed, but an escaped %0D is
// dropped, so "a%0db" gives "ab". In "%%41" the first "%" takes "%4": the second "%" counts as 0,
// giving 04, and the "1" is left as text. "%C3%A9" read natively is two characters, which take
// four bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlDecode,
    testing::Values(DecodeCase{"a+b%20c", true, "a b c"},
                    // The encoded line end comes back as one line feed.
                    DecodeCase{"a%0D%0Ab", true, "a\nb"}, DecodeCase{"a%0db", true, "ab"},
                    DecodeCase{"a\r\nb\rc\n", true, "a\nb\nc\n"}, DecodeCase{"a\r\r\n", true, "a\n\n"},
                    // "%" takes the next two characters; one that is not a hexadecimal digit, or
                    // is missing at the end, counts as 0.
                    DecodeCase{"100%", true, std::string("100\0", 4)}, DecodeCase{"%4", true, "@"},
                    DecodeCase{"%4", false, "@"}, DecodeCase{"%G1%4g", true, "\x01@"},
                    DecodeCase{"%%41", true, std::string(1, '\x04') + "1"},
                    DecodeCase{"%C3%A9", true, "\xC3\xA9"}, DecodeCase{"%C3%A9", false, "\xC3\x83\xC2\xA9"},
                    DecodeCase{"%E9%80", false, "\xC3\xA9\xE2\x82\xAC"}, DecodeCase{"", true, ""},
                    // Text outside ASCII is read in the chosen encoding and survives either way.
                    DecodeCase{"\xC3\xA9+", true, "\xC3\xA9 "}, DecodeCase{"\xC3\xA9+", false, "\xC3\xA9 "}));

// Holds only for texts that both steps keep. A lone carriage return would not come back, since it
// is encoded as %0D and that is dropped in decoding.
TEST(UrlRoundTrip, EncodedTextDecodesToItself)
{
    // The accented e and the euro sign both have native forms, so the native pass can restore
    // them; a character without one would return as "?".
    const char* texts[] = {"line one\nline two", "caf\xC3\xA9 \xE2\x82\xAC 100% *-._~"};
    for (bool utf8 : {true, false}) {
        for (const char* text : texts) {
            ZtStringRef string = FromUtf8(text);
            ZtStringRef encoded;
            ASSERT_TRUE(ZtUrlEncode(string, utf8, encoded));
            ZtStringRef decoded;
            ASSERT_TRUE(ZtUrlDecode(encoded, utf8, decoded));
            EXPECT_EQ(Utf8(decoded), text);
            ZtValueRelease(decoded);
            ZtValueRelease(encoded);
            ZtValueRelease(string);
        }
    }
}

// GoogleTest builds a new fixture for each test, so the context starts fresh every time, while the
// shared error list has to be cleared by hand.
struct FiltersTest : testing::Test
{
    void SetUp() override { ZtExecErrors.Clear(); }
    void TearDown() override { ZtExecErrors.Clear(); }
    ZtExecContext context;
};

// The script-level calls take no encoding flag: the accented e must come out as the one native
// byte E9, not as C3 A9.
TEST_F(FiltersTest, ScriptUrlEncodingIsNative)
{
    ZtStringRef text = ZtTestString(u"caf\u00e9 \n"), encoded = nullptr, decoded = nullptr;
    ZtFiltersEvalUrlEncode(context, text, encoded);
    EXPECT_EQ(ZtTestUnits(encoded), u"caf%E9+%0D%0A");
    ZtFiltersEvalUrlDecode(context, encoded, decoded);
    EXPECT_EQ(ZtTestUnits(decoded), u"caf\u00e9 \n");
    // The variable is reused as an out parameter, so the first result is released before the next
    // call overwrites the pointer.
    ZtValueRelease(decoded);
    // Plus signs turn into spaces only where they stand unescaped: "%2B" yields a real "+", the
    // "+" after it a space.
    ZtFiltersEvalUrlDecode(context, ZtSTR("%2B+"), decoded);
    EXPECT_EQ(ZtTestUnits(decoded), u"+ ");
    ZtValueRelease(decoded);
    ZtValueRelease(encoded);
    ZtValueRelease(text);
}

// Empty input is the smallest case that must still produce a complete gzip stream. Its first ten
// bytes are used again below to build a damaged one.
TEST_F(FiltersTest, CompressionRoundTripAndRefusals)
{
    ZtDataRef empty = ZtTestData(""), compressed = nullptr, back = nullptr;
    ZtFiltersEvalCompress(context, empty, compressed);
    ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
    std::string bytes = ZtTestBytes(compressed);
    // A gzip member has a 10-byte header and an 8-byte trailer, so nothing shorter than 18 bytes
    // can be whole.
    ASSERT_GE(bytes.size(), 18u);
    // The header is fixed: gzip signature, deflate method, no flags and a zero time field, so the
    // same input does not give a different header at another time.
    EXPECT_EQ(bytes.substr(0, 10), std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10));
    ZtFiltersEvalDecompress(context, compressed, back);
    ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtDataGetLength(back), 0u);
    ZtValueRelease(back);

    struct Case
    {
        std::string data;
        uint32_t code;
    };
    // Code 141 covers headers that are refused: 9 bytes are one short of a header, flag 20 is a
    // reserved bit, and plain text lacks the signature. Code 142 needs a valid header first; the
    // FF that follows announces a block type that deflate does not define.
    const Case cases[] = {
        {std::string("\x1F\x8B\x08\0\0\0\0\0\0", 9), 141},
        {std::string("\x1F\x8B\x08\x20\0\0\0\0\0\x03\0\0", 12), 141},
        {"plain text, not gzip", 141},
        // A gzip header over a damaged deflate stream.
        {bytes.substr(0, 10) + "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 142},
    };
    for (const Case& c : cases) {
        // The context and the error list are reused across rows. Without both resets, the error
        // from one row could satisfy the checks of the next even if its data were accepted.
        ZtExecErrors.Clear();
        context.SetStatus(kZtExecStatusNormal);
        ZtDataRef data = ZtTestData(c.data);
        ZtFiltersEvalDecompress(context, data, back);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
        EXPECT_EQ(ZtTestLastErrorCode(), c.code);
        ZtValueRelease(data);
    }
    ZtValueRelease(compressed);
    ZtValueRelease(empty);
}

// The expected values are the well-known digests of the empty input and of "abc"; the empty case
// also checks that no bytes at all is valid input.
TEST_F(FiltersTest, Digests)
{
    ZtDataRef empty = ZtTestData(""), abc = ZtTestData("abc"), digest = nullptr;
    auto hex = [](ZtDataRef data) {
        std::string text;
        for (char c : ZtTestBytes(data)) {
            char pair[3];
            // The cast keeps bytes from 80 up from being sign-extended: D4 as a signed char would
            // print as ffffffd4 and be cut to "ff" in the buffer, which holds two digits and the
            // terminator.
            snprintf(pair, sizeof pair, "%02x", uint8_t(c));
            text += pair;
        }
        return text;
    };
    ZtFiltersEvalMD5Digest(context, empty, digest);
    EXPECT_EQ(hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
    ZtValueRelease(digest);
    ZtFiltersEvalSHA1Digest(context, abc, digest);
    EXPECT_EQ(hex(digest), "a9993e364706816aba3e25717850c26c9cd0d89d");
    ZtValueRelease(digest);
    ZtValueRelease(empty);
    ZtValueRelease(abc);
}

TEST_F(FiltersTest, MacRomanBothWays)
{
    // Native E9 (e acute) is 8E in Mac Roman; Mac Roman A5 (bullet) is native 95; ASCII stays; a
    // character the other set lacks becomes "?".
    ZtDataRef native = ZtTestData("a\xE9\x95"), mac = nullptr, back = nullptr;
    ZtFiltersEvalIsoToMac(context, native, mac);
    EXPECT_EQ(ZtTestBytes(mac), "a\x8E\xA5");
    // The way back restores the input exactly because each of these three characters exists in
    // both sets.
    ZtFiltersEvalMacToIso(context, mac, back);
    EXPECT_EQ(ZtTestBytes(back), "a\xE9\x95");
    ZtValueRelease(back);
    // F0 is a Mac Roman character with no native counterpart, so it shows the replacement by "?"
    // in this direction.
    ZtDataRef apple = ZtTestData("\xF0");
    ZtFiltersEvalMacToIso(context, apple, back);
    EXPECT_EQ(ZtTestBytes(back), "?");
    ZtValueRelease(back);
    ZtValueRelease(apple);
    ZtValueRelease(mac);
    ZtValueRelease(native);
}

// Without a language, native text and UTF-16 are converted into each other. With one, the side
// that is not UTF-16 is raw data in that language's encoding.
TEST_F(FiltersTest, UniEncodeAndDecode)
{
    ZtDataRef encoded = nullptr;
    ZtStringRef text = ZtTestString(u"A\u20ac");
    ZtFiltersEvalUniEncode(context, text, nullptr, encoded);
    // Little-endian units: "A" is 41 00 and the euro sign, U+20AC, is AC 20.
    EXPECT_EQ(ZtTestBytes(encoded), std::string("A\0\xAC\x20", 4));
    // Declared as a general value because the result's type depends on the language: a string
    // without one, data with "UTF8". The casts in the checks follow that.
    ZtValueRef decoded = nullptr;
    ZtFiltersEvalUniDecode(context, encoded, nullptr, decoded);
    EXPECT_EQ(ZtTestUnits(ZtStringRef(decoded)), u"A\u20ac");
    ZtValueRelease(decoded);
    ZtValueRelease(encoded);
    ZtValueRelease(text);

    ZtNameRef utf8 = nullptr;
    // Must succeed before going on, since a null name would select the form without a language
    // that was tested above.
    ASSERT_TRUE(ZtNameCreate(ZtSTR("UTF8"), utf8));
    ZtDataRef bytes = ZtTestData("\xC3\xA9");
    // The two input bytes are one UTF-8 character, U+00E9, so a single UTF-16 unit, E9 00, is
    // expected rather than one unit for each byte.
    ZtFiltersEvalUniEncode(context, bytes, utf8, encoded);
    ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtTestBytes(encoded), std::string("\xE9\0", 2));
    ZtFiltersEvalUniDecode(context, encoded, utf8, decoded);
    ASSERT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtTestBytes(ZtDataRef(decoded)), "\xC3\xA9");
    ZtValueRelease(decoded);
    ZtValueRelease(encoded);
    ZtValueRelease(bytes);
    ZtValueRelease(utf8);
}

// Encoding goes from data to a string and decoding back to data. Three bytes fill exactly four
// characters, so "YWJj" carries no "=" padding.
TEST_F(FiltersTest, Base64)
{
    ZtDataRef data = ZtTestData("abc"), decoded = nullptr;
    ZtStringRef encoded = nullptr;
    ZtFiltersEvalBase64Encode(context, data, encoded);
    EXPECT_EQ(ZtTestUnits(encoded), u"YWJj");
    ZtFiltersEvalBase64Decode(context, encoded, decoded);
    EXPECT_EQ(ZtTestBytes(decoded), "abc");
    ZtValueRelease(decoded);
    ZtValueRelease(encoded);
    ZtValueRelease(data);
}

} // namespace
