// Base64, gzip compression and decompression (including refusal of damaged input) and URL encoding.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zlib.h>

#include "foundation/filter_private.h"
#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The whole string is copied out as UTF-16 units, counted by length, so embedded zeros and
// surrogate pairs reach the comparison unchanged.
std::u16string Units(ZtStringRef string)
{
    std::u16string units(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, ZtRangeMake(0, ZtStringGetLength(string)), units.data());
    return units;
}

// One native char is taken per index and narrowed to a byte. That suits Base64 output, which is
// plain ASCII; the URL tests compare through Units instead.
std::string Native(ZtStringRef string)
{
    std::string text;
    for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
        text += static_cast<char>(ZtStringGetNativeCharAtIndex(string, i));
    return text;
}

// Immutable data of the bytes; the caller releases it.
ZtDataRef MakeData(const void* bytes, size_t count)
{
    ZtDataRef data;
    EXPECT_TRUE(ZtDataCreateWithBytes(bytes, static_cast<uint32_t>(count), data));
    return data;
}

// The container is built from a pointer range, so zero bytes survive and the same helper serves
// std::string and Bytes.
template <typename Container> Container BytesOf(ZtDataRef data)
{
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    return Container(bytes, bytes + ZtDataGetLength(data));
}

// Input comes as std::string so that a case can hold zero bytes. Both values are released here,
// after the text has been copied out.
std::string Encode(const std::string& bytes)
{
    ZtDataRef data = MakeData(bytes.data(), bytes.size());
    ZtStringRef encoded;
    EXPECT_TRUE(ZtFiltersBase64Encode(data, encoded));
    std::string text = Native(encoded);
    ZtValueRelease(encoded);
    ZtValueRelease(data);
    return text;
}

// Besides decoding, this checks on each call that the resulting data is immutable.
std::string Decode(const std::u16string& text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), string));
    ZtDataRef data;
    EXPECT_TRUE(ZtFiltersBase64Decode(string, data));
    EXPECT_FALSE(ZtDataIsMutable(data));
    std::string result = BytesOf<std::string>(data);
    ZtValueRelease(data);
    ZtValueRelease(string);
    return result;
}

TEST(Filter, Base64Encodes)
{
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    // One, two and three input bytes cover both padding lengths and none. The last case passes its
    // length because the literal starts with a zero byte: 00 FF 10 splits into the six-bit groups
    // 0, 15, 60, 16, which give "AP8Q".
    const Case cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Encode(test.bytes), test.text);

    // 54 bytes fill one line of 72 characters, which ends with a line feed; one byte more starts
    // the next line and ends without one.
    std::string line = Encode(std::string(54, 'x'));
    // 54 bytes are 18 groups of three, so 18 * 4 = 72 characters plus the line feed make 73.
    ASSERT_EQ(line.size(), 73u);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), 72u);
    std::string longer = Encode(std::string(55, 'x'));
    // The 55th byte becomes one padded group of four characters after the line feed.
    EXPECT_EQ(longer.size(), 73u + 4u);
    EXPECT_NE(longer.back(), '\n');
}

TEST(Filter, Base64Decodes)
{
    struct Case
    {
        std::u16string text;
        std::string bytes;
    };
    // Spaces, line breaks, "!" and U+20AC are skipped, while "=" or a zero unit ends the decoding,
    // so "YQ==YWJj" yields just "a". Missing padding is accepted: "YWI" still gives two bytes. A
    // lone "Y" carries six bits, too few for a byte, and yields nothing.
    const Case cases[] = {
        {u"YWJj", "abc"},
        {u"YW Jj", "abc"},
        {u"Y\nW\r\nJ\tj!", "abc"},
        {u"YQ==YWJj", "a"},
        {u"YWI=", "ab"},
        {u"YWI", "ab"},
        {u"Y", ""},
        {u"", ""},
        {std::u16string(u"YQ\0YWJj", 7), "a"},
        {u"\u20ACYWJj", "abc"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Decode(test.text), test.bytes) << std::string(test.text.begin(), test.text.end());

    // All 256 byte values go through both directions. The encoded text spans several lines, so
    // decoding must also skip the line feeds that the encoder inserts.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    std::string encoded = Encode(all);
    EXPECT_EQ(Decode(std::u16string(encoded.begin(), encoded.end())), all);
}

// The result holds the complete gzip member, header and trailer included, which the damage cases
// and MemberWithFields then edit by offset.
Bytes Compress(const Bytes& input)
{
    ZtDataRef data = MakeData(input.data(), input.size());
    ZtDataRef compressed;
    EXPECT_TRUE(ZtFiltersCompress(data, compressed));
    Bytes bytes = BytesOf<Bytes>(compressed);
    ZtValueRelease(compressed);
    ZtValueRelease(data);
    return bytes;
}

// Decompresses; on failure returns false and checks that an error is pending.
bool Decompress(const Bytes& input, Bytes& r_output)
{
    ZtDataRef data = MakeData(input.data(), input.size());
    ZtDataRef decompressed;
    bool done = ZtFiltersDecompress(data, decompressed);
    ZtValueRelease(data);
    // Catching the error here leaves none pending for the next call. On this path r_output keeps
    // its old contents and there is no decompressed data to release.
    if (!done) {
        ZtErrorRef error;
        EXPECT_TRUE(ZtErrorCatch(error));
        ZtValueRelease(error);
        return false;
    }
    r_output = BytesOf<Bytes>(decompressed);
    ZtValueRelease(decompressed);
    return true;
}

TEST(Filter, CompressesEmptyDataToTwentyBytes)
{
    // A ten-byte header and an eight-byte trailer leave two bytes for the deflate body. With no
    // input, the checksum and length in the trailer are both zero. The exact comparison also
    // requires the header to be the same on every run.
    EXPECT_EQ(Compress({}),
              (Bytes{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x03, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Filter, DecompressesWhatItCompresses)
{
    // Highly repetitive input: the phrase repeats every 20 bytes, and each block of 4096 shifts
    // its characters by 0, 1 or 2, so bytes 4096 to 8191 are one higher than the phrase.
    Bytes text(300000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>("the quick brown fox "[i % 20] + (i / 4096) % 3);
    // Pseudo-random bytes that deflate can hardly shrink. The fixed seed makes the sequence
    // repeatable, and taking bits 16 to 23 avoids the weak low bits of such a generator.
    Bytes noise(70000);
    uLong state = 12345;
    for (uint8_t& byte : noise)
        byte = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 16);
    for (const Bytes& input : {Bytes{}, Bytes{'x'}, text, noise}) {
        Bytes compressed = Compress(input);
        ZtDataRef data = MakeData(compressed.data(), compressed.size());
        EXPECT_TRUE(ZtFiltersIsCompressed(data));
        ZtValueRelease(data);
        Bytes output;
        ASSERT_TRUE(Decompress(compressed, output));
        EXPECT_EQ(output, input);
    }
}

// A gzip member with optional header fields, built by hand around a raw deflate body.
Bytes MemberWithFields(const Bytes& input, uint8_t flags)
{
    // Fields are appended in the order the gzip format demands: extra, name, comment, header
    // checksum. Flags 30 = 2 + 4 + 8 + 16 asks for all four.
    Bytes plain = Compress(input);
    // Compress writes no optional fields, so the header is exactly ten bytes and everything from
    // byte 10 on is body and trailer.
    Bytes member(plain.begin(), plain.begin() + 10);
    member[3] = flags;
    // The extra field starts with its length in two bytes, low byte first: 3, 0 announces "abc".
    if (flags & 4) member.insert(member.end(), {3, 0, 'a', 'b', 'c'});
    if (flags & 8) member.insert(member.end(), {'n', 'a', 'm', 'e', 0});
    if (flags & 16) member.insert(member.end(), {'n', 'o', 't', 'e', 0});
    // This checksum covers all header bytes before it, so it must be computed after the flags are
    // set and the other fields added. The low 16 bits of the CRC-32 are stored, low byte first.
    if (flags & 2) {
        uint32_t crc = static_cast<uint32_t>(crc32(0, member.data(), static_cast<uInt>(member.size())));
        member.push_back(static_cast<uint8_t>(crc));
        member.push_back(static_cast<uint8_t>(crc >> 8));
    }
    member.insert(member.end(), plain.begin() + 10, plain.end());
    return member;
}

TEST(Filter, DecompressionReadsOptionalHeaderFields)
{
    const Bytes input = {'h', 'e', 'l', 'l', 'o'};
    // Each field is tried alone first, then all four together.
    for (uint8_t flags : {4, 8, 16, 2, 30}) {
        Bytes output;
        ASSERT_TRUE(Decompress(MemberWithFields(input, flags), output)) << int(flags);
        EXPECT_EQ(output, input);
    }
}

// The member is passed by value, so a case may edit it freely. Lambdas without captures convert to
// the plain function pointer.
struct DamageCase
{
    const char* label;
    Bytes (*damage)(Bytes member);
};

// Offsets below rely on the layout from Compress: header in bytes 0 to 9, then the body, then an
// eight-byte trailer with checksum and length, four bytes each. Labels become test names and must
// stay distinct.
const DamageCase kDamageCases[] = {
    {"no header", [](Bytes m) { return Bytes(m.begin(), m.begin() + 9); }},
    {"wrong method",
     [](Bytes m) {
         m[2] = 7;
         return m;
     }},
    {"reserved flag",
     [](Bytes m) {
         // 0x20 is the lowest bit above the five defined flags, whose sum is 31.
         m[3] = 0x20;
         return m;
     }},
    {"last byte cut",
     [](Bytes m) {
         m.pop_back();
         return m;
     }},
    {"trailer cut",
     [](Bytes m) {
         m.erase(m.end() - 8, m.end());
         return m;
     }},
    {"body cut",
     [](Bytes m) {
         // Six bytes vanish from inside the body while the trailer stays whole.
         m.erase(m.begin() + 14, m.begin() + 20);
         return m;
     }},
    {"checksum changed",
     [](Bytes m) {
         m[m.size() - 8] ^= 1;
         return m;
     }},
    {"size changed",
     [](Bytes m) {
         // The low byte of the length changes: 5000 is 0x1388, so 0x88 becomes 0x89 and the
         // trailer claims 5001.
         m[m.size() - 4] ^= 1;
         return m;
     }},
    {"size claims zero",
     [](Bytes m) {
         m[m.size() - 4] = m[m.size() - 3] = m[m.size() - 2] = m[m.size() - 1] = 0;
         return m;
     }},
    {"size beyond the data",
     [](Bytes m) {
         // The high byte turns the claimed length into 0xFF001388, over four billion bytes for
         // 5000 real ones.
         m[m.size() - 1] = 0xFF;
         return m;
     }},
    {"body corrupt",
     [](Bytes m) {
         // Deflate reads the block type from the low bits of the first body byte; all ones select
         // the reserved type 3.
         m[10] = 0xFF;
         m[11] = 0xFF;
         return m;
     }},
    {"junk before trailer",
     [](Bytes m) {
         // Body and trailer are both intact here; the fault is the three bytes between them.
         m.insert(m.end() - 8, {1, 2, 3});
         return m;
     }},
    {"extra field too long",
     [](Bytes m) {
         // The first two body bytes now read as an extra length of 65535, more than the member
         // holds.
         m[3] = 4;
         m[10] = 0xFF;
         m[11] = 0xFF;
         return m;
     }},
    {"extra length cut",
     [](Bytes m) {
         // Eleven bytes leave just one of the two bytes of the extra length.
         Bytes h(m.begin(), m.begin() + 11);
         h[3] = 4;
         return h;
     }},
    {"name never ends",
     [](Bytes m) {
         // Overwriting everything after the header, trailer included, removes any zero that could
         // end the name.
         m[3] = 8;
         for (size_t i = 10; i < m.size(); ++i)
             m[i] = 'n';
         return m;
     }},
    {"comment never ends",
     [](Bytes m) {
         m[3] = 16;
         for (size_t i = 10; i < m.size(); ++i)
             m[i] = 'c';
         return m;
     }},
    {"header checksum wrong",
     [](Bytes m) {
         // A zero header checksum is slipped in ahead of the untouched body and trailer, so the
         // refusal has to come from comparing it.
         Bytes h(m.begin(), m.begin() + 10);
         h[3] = 2;
         h.push_back(0);
         h.push_back(0);
         h.insert(h.end(), m.begin() + 10, m.end());
         return h;
     }},
    {"header checksum cut",
     [](Bytes m) {
         // One byte of the two-byte header checksum remains.
         Bytes h(m.begin(), m.begin() + 11);
         h[3] = 2;
         return h;
     }},
};

class DamageTest : public ::testing::TestWithParam<DamageCase>
{};

TEST_P(DamageTest, DecompressionRefusesIt)
{
    // A pattern with period 251 compresses well, yet leaves a body long enough for the offsets the
    // cases edit.
    Bytes input(5000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>(i % 251);
    Bytes output;
    EXPECT_FALSE(Decompress(GetParam().damage(Compress(input)), output));
}

// GoogleTest parameter names may not contain spaces, so "no header" becomes "no_header".
INSTANTIATE_TEST_SUITE_P(Filter, DamageTest, ::testing::ValuesIn(kDamageCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

TEST(Filter, DecompressionFailsCleanlyWhenMemoryRunsOut)
{
    Bytes compressed = Compress(Bytes(1000, 'z'));
    // The byte form hands its buffer to the caller, so a successful attempt must free it before
    // reporting true.
    ZtTestFailEachAllocation([&] {
        uint8_t* out;
        size_t count;
        if (!ZtFiltersDecompressBytes(compressed.data(), compressed.size(), out, count)) return false;
        ZtMemoryDeallocate(out);
        return true;
    });
}

TEST(Filter, DataFormsFailCleanlyWhenMemoryRunsOut)
{
    Bytes input(3000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>(i * i);
    ZtDataRef data = MakeData(input.data(), input.size());
    ZtDataRef compressed;
    // Results are kept outside the callbacks because later steps consume them: compressed feeds
    // the decompression and encoded feeds the decoding.
    ZtTestFailEachAllocation([&] { return ZtFiltersCompress(data, compressed); });
    ZtDataRef decompressed;
    ZtTestFailEachAllocation([&] { return ZtFiltersDecompress(compressed, decompressed); });
    EXPECT_EQ(BytesOf<Bytes>(decompressed), input);
    ZtStringRef encoded;
    ZtTestFailEachAllocation([&] { return ZtFiltersBase64Encode(data, encoded); });
    ZtDataRef decoded;
    ZtTestFailEachAllocation([&] { return ZtFiltersBase64Decode(encoded, decoded); });
    EXPECT_TRUE(ZtDataIsEqualTo(decoded, data));
    for (ZtValueRef value : {ZtValueRef(data), ZtValueRef(compressed), ZtValueRef(decompressed),
                             ZtValueRef(encoded), ZtValueRef(decoded)})
        ZtValueRelease(value);
}

TEST(Filter, RecognisesTheGzipSignature)
{
    struct Case
    {
        Bytes bytes;
        bool compressed;
    };
    // Flag bytes 31 and 32 mark the boundary between defined and reserved bits. Nine bytes are
    // refused even with a matching start, since a full header needs ten.
    const Case cases[] = {
        {{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 3}, true},   {{0x1F, 0x8B, 0x08, 31, 0, 0, 0, 0, 0, 3}, true},
        {{0x1F, 0x8B, 0x08, 32, 0, 0, 0, 0, 0, 3}, false}, {{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0}, false},
        {{0x1F, 0x8B, 0x07, 0, 0, 0, 0, 0, 0, 3}, false},  {{}, false},
    };
    for (const Case& test : cases) {
        // The raw-byte form and the data form must give the same answer.
        EXPECT_EQ(ZtFiltersIsCompressedBytes(test.bytes.data(), test.bytes.size()), test.compressed);
        ZtDataRef data = MakeData(test.bytes.data(), test.bytes.size());
        EXPECT_EQ(ZtFiltersIsCompressed(data), test.compressed);
        ZtValueRelease(data);
    }
}

struct UrlCase
{
    std::u16string text;
    std::u16string encoded;
};

// Spaces become "+", a line feed becomes "%0D%0A", and characters outside ASCII are escaped as
// UTF-8 bytes, so U+00E9 gives C3 A9.
const UrlCase kUrlEncodeCases[] = {
    {u"a b\n", u"a+b%0D%0A"},
    {u"AZaz09*-._", u"AZaz09*-._"},
    {u"~/?&=%+", u"%7E%2F%3F%26%3D%25%2B"},
    {u"\r", u"%0D"},
    {u"caf\u00E9", u"caf%C3%A9"},
    {u"\U0001F600", u"%F0%9F%98%80"},
    {u"", u""},
};

TEST(Filter, UrlEncodes)
{
    for (const UrlCase& test : kUrlEncodeCases) {
        ZtStringRef string, encoded;
        ASSERT_TRUE(
            ZtStringCreateWithChars(test.text.data(), static_cast<uint32_t>(test.text.size()), string));
        ASSERT_TRUE(ZtFiltersUrlEncode(string, encoded));
        EXPECT_EQ(Units(encoded), test.encoded);
        ZtValueRelease(encoded);
        ZtValueRelease(string);
    }
}

// This is not the encoding table reversed: an escaped carriage return is dropped, whereas a raw
// one becomes a line feed. In "%%41" the first "%" consumes "%4", giving 0 * 16 + 4 = 4, and the
// "1" stays literal.
const UrlCase kUrlDecodeCases[] = {
    // {decoded, encoded}
    {u"a b\n", u"a+b%0D%0A"},
    {u"AJ", u"%41%4a"},
    {u"a\nb", u"a\rb"},
    {u"a\nb", u"a\r\nb"},
    {u"ab", u"a%0Db"},
    {u"caf\u00E9", u"caf%C3%A9"},
    {u"caf\u00E9", u"caf\u00E9"},
    {u"", u""},
    // "%" takes the next two characters; one that is not a hexadecimal digit, or is missing, is 0.
    {std::u16string(1, u'\0'), u"%"},
    {u"@", u"%4"},
    {std::u16string(u"\0"
                    u"1",
                    2),
     u"%zz1"},
    {std::u16string(u"100\0", 4), u"100%!"},
    {u"\x04"
     u"1",
     u"%%41"},
};

TEST(Filter, UrlDecodes)
{
    for (const UrlCase& test : kUrlDecodeCases) {
        ZtStringRef string, decoded;
        ASSERT_TRUE(
            ZtStringCreateWithChars(test.encoded.data(), static_cast<uint32_t>(test.encoded.size()), string));
        ASSERT_TRUE(ZtFiltersUrlDecode(string, decoded));
        EXPECT_EQ(Units(decoded), test.text) << std::string(test.encoded.begin(), test.encoded.end());
        ZtValueRelease(decoded);
        ZtValueRelease(string);
    }
}

} // namespace
