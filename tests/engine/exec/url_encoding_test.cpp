// URL encoding over UTF-8 or native bytes, and decoding with its line-end rules.

#include "engine/exec/url_encoding.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Checks URL encoding and decoding with tables of input and expected output, then by a round trip.
// Text enters through FromUtf8 and decoded text leaves through Utf8, so the tables stay in UTF-8
// whichever byte form a case selects. The utf8 flag picks the bytes that the percent escapes stand
// for: UTF-8 or the native character set.
ZtStringRef FromUtf8(const std::string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(
        ZtStringCreateWithBytes(text.data(), uint32_t(text.size()), kZtStringEncodingUTF8, false, string));
    return string;
}

std::string Utf8(ZtStringRef string)
{
    char* bytes;
    uint32_t count;
    // On success the caller owns the buffer and must free it, hence the copy. The marker text
    // makes a failed conversion show up as a mismatch.
    if (!ZtStringConvertToUTF8(string, bytes, count)) return "<failed>";
    std::string text(bytes, count);
    ZtMemoryDeallocate(bytes);
    return text;
}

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
    uint8_t* bytes = nullptr;
    // A nonzero start shows that the length is written even for empty text, where it must become
    // 0.
    uint32_t length = 99;
    ASSERT_TRUE(ZtExecUrlEncodeBytes(string, c.utf8, bytes, length));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), c.encoded);
    ZtMemoryDeallocate(bytes);
    ZtValueRelease(string);
}

// A line feed is sent as CR LF, while a lone carriage return stays a lone %0D.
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

TEST_P(UrlDecode, Decodes)
{
    const DecodeCase& c = GetParam();
    ZtStringRef string = FromUtf8(c.encoded);
    ZtStringRef decoded = nullptr;
    ASSERT_TRUE(ZtExecUrlDecodeBytes(string, c.utf8, decoded));
    EXPECT_EQ(Utf8(decoded), c.text);
    ZtValueRelease(decoded);
    ZtValueRelease(string);
}

// A raw carriage return becomes a line feed, but an encoded one is dropped: "a\rb" would give two
// lines, "a%0db" gives "ab". In "%%41" the first "%" stays and %41 becomes "A". Without UTF-8,
// %C3%A9 is two native characters, not one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlDecode,
    testing::Values(DecodeCase{"a+b%20c", true, "a b c"},
                    // The encoded line end comes back as one line feed.
                    DecodeCase{"a%0D%0Ab", true, "a\nb"}, DecodeCase{"a%0db", true, "ab"},
                    DecodeCase{"a\r\nb\rc\n", true, "a\nb\nc\n"}, DecodeCase{"a\r\r\n", true, "a\n\n"},
                    // A "%" without two hexadecimal digits stays as it is.
                    DecodeCase{"100%", true, "100%"}, DecodeCase{"%4", true, "%4"},
                    DecodeCase{"%G1%4g", true, "%G1%4g"}, DecodeCase{"%%41", true, "%A"},
                    DecodeCase{"%C3%A9", true, "\xC3\xA9"}, DecodeCase{"%C3%A9", false, "\xC3\x83\xC2\xA9"},
                    DecodeCase{"%E9%80", false, "\xC3\xA9\xE2\x82\xAC"}, DecodeCase{"", true, ""}));

TEST(UrlRoundTrip, EncodedTextDecodesToItself)
{
    // Holds no lone carriage return, since that does not survive: "a\rb" encodes to "a%0Db", which
    // decodes to "ab". The accented letter and the euro sign both have native forms, so both flags
    // can restore them.
    const char* texts[] = {"line one\nline two", "caf\xC3\xA9 \xE2\x82\xAC 100% *-._~"};
    for (bool utf8 : {true, false}) {
        for (const char* text : texts) {
            ZtStringRef string = FromUtf8(text);
            uint8_t* bytes;
            uint32_t length;
            ASSERT_TRUE(ZtExecUrlEncodeBytes(string, utf8, bytes, length));
            ZtStringRef encoded;
            // Encoded output is plain ASCII, so reading it as native characters is right for
            // either flag.
            ASSERT_TRUE(ZtStringCreateWithNativeChars(bytes, length, encoded));
            ZtStringRef decoded;
            ASSERT_TRUE(ZtExecUrlDecodeBytes(encoded, utf8, decoded));
            EXPECT_EQ(Utf8(decoded), text);
            ZtValueRelease(decoded);
            ZtValueRelease(encoded);
            ZtMemoryDeallocate(bytes);
            ZtValueRelease(string);
        }
    }
}

} // namespace
