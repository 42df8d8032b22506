// Stack-file primitives: byte layouts of every form, round trips, the checks on lengths and counts
// read from the data, nesting limits, Mac Roman, line reading and failing allocations.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test starts with the byte swap on, so the multi-byte integers in the expected arrays read
// high byte first, and with no pending error, because several tests assert that none is left.
// TearDown also clears the Mac flag, which the Mac Roman test sets and does not reset itself.
class StackFileIO : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ioByteSwap = true;
        // Start without an error another test left pending.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    void TearDown() override
    {
        g_ioByteSwap = false;
        g_ioStackFromMac = false;
    }
};

// Gives back whatever reached the handle even when the write is expected to fail. Passing status 2
// and checking for an empty result thus shows that a refused write left nothing behind.
Bytes Written(const std::function<uint32_t(ZtSystemFileHandle*)>& write, uint32_t expected_status = 0)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    EXPECT_EQ(write(handle), expected_status);
    void* block = nullptr;
    size_t length = 0;
    Bytes bytes;
    if (ZtFileTakeMemoryBuffer(handle, block, length) == 0) {
        bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
        ZtMemoryDeallocate(block);
    }
    return bytes;
}

uint32_t ReadFrom(const Bytes& bytes, const std::function<uint32_t(ZtSystemFileHandle*)>& read,
                  int64_t* r_position = nullptr)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    uint32_t status = read(handle);
    if (r_position != nullptr) *r_position = ZtFileTell(handle);
    ZtFileClose(handle);
    return status;
}

// The length comes from strlen, so the text cannot hold a zero byte. The caller releases the
// string.
ZtStringRef Utf8(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithBytes(text, uint32_t(strlen(text)), kZtStringEncodingUTF8, false, string));
    return string;
}

// Takes over the references it is given: each value is stored and then released here. Callers
// therefore pass new objects as they are and wrap shared constants in ZtRetain. Keys are stored
// case-sensitively, so "Key" and "key" can stand in one array.
ZtArrayRef ArrayWith(std::initializer_list<std::pair<const char*, ZtValueRef>> entries)
{
    ZtArrayRef array = nullptr;
    EXPECT_TRUE(ZtArrayCreateMutable(array));
    for (auto& [key, value] : entries) {
        EXPECT_TRUE(ZtArrayStoreValue(array, true, ZtNAME(key), value));
        ZtValueRelease(value);
    }
    return array;
}

// ---- Length-prefixed bytes.

struct PrefixCase
{
    // The length is what the writer is offered, not what it keeps. The width counts the bytes of
    // the prefix, and expected_size is the sum of prefix, kept bytes and terminator.
    uint32_t length, width;
    bool terminated;
    Bytes expected_head; // the prefix and, when the run is not empty, nothing else
    size_t expected_size;
};

// The prefix counts the terminator as well. Offering 300 bytes with a one-byte prefix keeps 254
// and a zero, since 255 is the most it can say; without a terminator 255 are kept. An empty run is
// a zero prefix with no terminator. For 70000 bytes under a four-byte prefix the field holds
// 70001, or 00 01 11 71. A width of 3 writes nothing and still gives status 0.
TEST_F(StackFileIO, LengthPrefixesClampAndFrame)
{
    const PrefixCase cases[] = {
        {0, 1, true, {0}, 1},
        {0, 2, true, {0, 0}, 2},
        {0, 4, true, {0, 0, 0, 0}, 4},
        {300, 1, true, {255}, 1 + 254 + 1},
        {300, 1, false, {255}, 1 + 255},
        {70000, 2, true, {0xFF, 0xFF}, 2 + 65534 + 1},
        {70000, 2, false, {0xFF, 0xFF}, 2 + 65535},
        {70000, 4, true, {0, 1, 0x11, 0x71}, 4 + 70000 + 1},
        {5, 3, true, {}, 0},
    };
    for (const PrefixCase& c : cases) {
        std::string text(c.length, 'q');
        Bytes bytes = Written([&](ZtSystemFileHandle* h) {
            return ZtIOWriteBytesWithLength(text.data(), c.length, h, c.width, c.terminated);
        });
        ASSERT_EQ(bytes.size(), c.expected_size) << c.length << "/" << c.width;
        EXPECT_TRUE(std::equal(c.expected_head.begin(), c.expected_head.end(), bytes.begin()));
        if (c.terminated && c.length != 0 && c.width != 3) {
            EXPECT_EQ(bytes.back(), 0);
        }

        char* read = nullptr;
        // A start value that no case expects, so a reader that leaves the length unset is noticed.
        uint32_t read_length = 99;
        ASSERT_EQ(ReadFrom(bytes,
                           [&](ZtSystemFileHandle* h) {
                               return ZtIOReadBytesWithLength(read, read_length, h, c.width, c.terminated,
                                                              false);
                           }),
                  0u);
        // Works back from the file size to the payload: 256 bytes with a one-byte prefix and a
        // terminator leave 254.
        size_t kept =
            c.expected_size == 0 ? 0 : c.expected_size - c.width - (c.terminated && c.length ? 1 : 0);
        EXPECT_EQ(read_length, kept);
        // An empty run gives a null pointer, not a block of length zero.
        EXPECT_EQ(read == nullptr, kept == 0);
        if (read != nullptr) ZtMemoryDeallocate(read);
    }
}

TEST_F(StackFileIO, TheTerminatorReadIsAlwaysZero)
{
    // The file's terminator byte is 'X': the block still ends in a zero and C-string readers stop.
    const Bytes bytes = {0, 4, 'a', 'b', 'c', 'X', 'd', 'e'};
    char* text = nullptr;
    // The prefix of 4 covers the three letters and the terminator, so 'd' and 'e' lie outside the
    // string.
    ASSERT_EQ(ReadFrom(bytes, [&](ZtSystemFileHandle* h) { return ZtIOReadCString(text, h, 2); }), 0u);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    ZtMemoryDeallocate(text);
    ZtStringRef string = nullptr;
    ASSERT_EQ(ReadFrom(bytes, [&](ZtSystemFileHandle* h) { return ZtIOReadUTF8CString(string, h, 2); }), 0u);
    EXPECT_TRUE(ZtStringIsEqualToCString(string, "abc", kZtStringOptionCompareExact));
    ZtValueRelease(string);
}

// Lengths and counts that the data cannot hold fail before anything is allocated.
TEST_F(StackFileIO, LengthsBeyondTheDataFailBeforeAllocating)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::function<uint32_t(ZtSystemFileHandle*)> read;
    };
    char* block = nullptr;
    uint32_t length = 0;
    ZtStringRef string = nullptr;
    ZtValueRef value = nullptr;
    // Each input claims more than follows it. The array row is the closest: three entries need at
    // least nine bytes, two for a key length and one for a value tag each, and only five remain.
    const Case cases[] = {
        {"prefix",
         {0xFF, 0xFF, 0xFF, 0xF0, 'a'},
         [&](ZtSystemFileHandle* h) { return ZtIOReadBytesWithLength(block, length, h, 4, true, false); }},
        {"compact length",
         {0xFF, 0xFF, 0xFF, 0xFF, 'a'},
         [&](ZtSystemFileHandle* h) { return ZtIOReadStringVersioned(string, h, true, 2); }},
        {"data count",
         {10, 0x7F, 0xFF, 0xFF, 0xFF, 1},
         [&](ZtSystemFileHandle* h) { return ZtIOReadValue(value, h); }},
        {"sequence count",
         {12, 0x7F, 0xFF, 0xFF, 0xFF, 0},
         [&](ZtSystemFileHandle* h) { return ZtIOReadValue(value, h); }},
        {"array count",
         {13, 0, 0, 0, 3, 0, 0, 0, 0, 0},
         [&](ZtSystemFileHandle* h) { return ZtIOReadValue(value, h); }},
        {"list count",
         {15, 0x10, 0, 0, 0, 0},
         [&](ZtSystemFileHandle* h) { return ZtIOReadValue(value, h); }},
    };
    for (const Case& c : cases) {
        // With failing switched off, no failed allocation can explain the status 2, and the
        // unchanged count shows that the refusal came before any allocation.
        ZtMemoryDebugFailAt(0);
        uint64_t before = ZtMemoryDebugAllocationCount();
        EXPECT_EQ(ReadFrom(c.bytes, c.read), 2u) << c.what;
        EXPECT_EQ(ZtMemoryDebugAllocationCount(), before) << c.what;
        EXPECT_FALSE(ZtErrorIsPending());
    }
}

// ---- Compact lengths.

TEST_F(StackFileIO, CompactLengths)
{
    struct Case
    {
        uint32_t value;
        Bytes bytes;
    };
    // Values below 16384 take two bytes. Larger ones take two 16-bit words: the low 15 bits with
    // the top bit set, then the value shifted right by 15. For 0x12345 the low bits are 0x2345,
    // giving A3 45, and the rest is 2, giving 00 02.
    const Case cases[] = {
        {0, {0, 0}},
        {16383, {0x3F, 0xFF}},
        {16384, {0xC0, 0x00, 0x00, 0x00}},
        {0x12345, {0xA3, 0x45, 0x00, 0x02}},
        {0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written([&](ZtSystemFileHandle* h) { return ZtIOWriteCompactLength(c.value, h); }),
                  c.bytes);
        uint32_t read = 0;
        EXPECT_EQ(ReadFrom(c.bytes, [&](ZtSystemFileHandle* h) { return ZtIOReadCompactLength(&read, h); }),
                  0u);
        EXPECT_EQ(read, c.value);
    }
    uint32_t read = 0;
    // The reader accepts the two-byte form up to 32767, though the writer changes to four bytes at
    // 16384.
    EXPECT_EQ(ReadFrom({0x7F, 0xFF}, [&](ZtSystemFileHandle* h) { return ZtIOReadCompactLength(&read, h); }),
              0u);
    EXPECT_EQ(read, 32767u);
    // Just 31 bits fit in the long form, 15 in the first word and 16 in the second, so 0x80000000
    // is refused and nothing is written.
    EXPECT_TRUE(
        Written([](ZtSystemFileHandle* h) { return ZtIOWriteCompactLength(0x80000000u, h); }, 2).empty());
}

// ---- Integers, doubles, colours.

TEST_F(StackFileIO, ByteOrderOfIntegersDoublesAndColours)
{
    Bytes bytes = Written([](ZtSystemFileHandle* h) {
        uint32_t status = ZtIOWriteUInt16(0x1234, h);
        status |= ZtIOWriteInt32(-2, h);
        status |= ZtIOWriteRaw32(0x11223344, h);
        status |= ZtIOWriteFloat64(1.0, h);
        status |= ZtIOWriteColor(ZtColor{0x0102, 0x0304, 0x0506}, h);
        return status;
    });
    // Of these values, the integers and the colour parts are swapped to high byte first. The raw
    // value and the double keep the machine's own order, here low byte first: 0x11223344 becomes
    // 44 33 22 11 and 1.0 ends in F0 3F.
    const Bytes expected = {0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0x44, 0x33, 0x22, 0x11, 0,    0,
                            0,    0,    0,    0,    0xF0, 0x3F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    EXPECT_EQ(bytes, expected);
    ReadFrom(bytes, [](ZtSystemFileHandle* h) {
        uint16_t word = 0;
        int32_t integer = 0;
        uint32_t raw = 0;
        double real = 0;
        ZtColor color{};
        EXPECT_EQ(ZtIOReadUInt16(&word, h) | ZtIOReadInt32(&integer, h) | ZtIOReadRaw32(&raw, h) |
                      ZtIOReadFloat64(&real, h) | ZtIOReadColor(&color, h),
                  0u);
        EXPECT_EQ(word, 0x1234);
        EXPECT_EQ(integer, -2);
        EXPECT_EQ(raw, 0x11223344u);
        EXPECT_EQ(real, 1.0);
        EXPECT_EQ(color.blue, 0x0506);
        uint8_t byte = 7;
        EXPECT_EQ(ZtIOReadUInt8(&byte, h), 2u) << "short read at the end";
        return 0u;
    });
    g_ioByteSwap = false;
    EXPECT_EQ(Written([](ZtSystemFileHandle* h) { return ZtIOWriteUInt16(0x1234, h); }), (Bytes{0x34, 0x12}));
}

// ---- Strings by form.

TEST_F(StackFileIO, StringFormsRoundTripWithTheirLayouts)
{
    ZtStringRef text = Utf8("caf\xC3\xA9");
    struct Case
    {
        const char* what;
        std::function<uint32_t(ZtSystemFileHandle*)> write;
        std::function<uint32_t(ZtSystemFileHandle*, ZtStringRef&)> read;
        Bytes expected;
    };
    // Forms with a terminator count it in the prefix: the native one says 5 for four characters,
    // UTF-16 says 9 for eight bytes and a single zero, the UTF-8 C string says 6. The versioned
    // UTF-8 form has a compact length of 5 and no terminator.
    const Case cases[] = {
        {"native",
         [&](ZtSystemFileHandle* h) { return ZtIOWriteStringNativeOrUTF16(text, h, false, 2); },
         [](ZtSystemFileHandle* h, ZtStringRef& s) { return ZtIOReadStringNativeOrUTF16(s, h, false, 2); },
         {0, 5, 'c', 'a', 'f', 0xE9, 0}},
        {"utf16",
         [&](ZtSystemFileHandle* h) { return ZtIOWriteStringNativeOrUTF16(text, h, true, 2); },
         [](ZtSystemFileHandle* h, ZtStringRef& s) { return ZtIOReadStringNativeOrUTF16(s, h, true, 2); },
         {0, 9, 0, 'c', 0, 'a', 0, 'f', 0, 0xE9, 0}},
        {"versioned utf8",
         [&](ZtSystemFileHandle* h) { return ZtIOWriteStringVersioned(text, h, true, 2); },
         [](ZtSystemFileHandle* h, ZtStringRef& s) { return ZtIOReadStringVersioned(s, h, true, 2); },
         {0, 5, 'c', 'a', 'f', 0xC3, 0xA9}},
        {"versioned native",
         [&](ZtSystemFileHandle* h) { return ZtIOWriteStringVersioned(text, h, false, 1); },
         [](ZtSystemFileHandle* h, ZtStringRef& s) { return ZtIOReadStringVersioned(s, h, false, 1); },
         {5, 'c', 'a', 'f', 0xE9, 0}},
        {"utf8 c string",
         [&](ZtSystemFileHandle* h) { return ZtIOWriteUTF8CString(text, h, 2); },
         [](ZtSystemFileHandle* h, ZtStringRef& s) { return ZtIOReadUTF8CString(s, h, 2); },
         {0, 6, 'c', 'a', 'f', 0xC3, 0xA9, 0}},
    };
    for (const Case& c : cases) {
        Bytes bytes = Written(c.write);
        // The bytes are compared as well as the round trip, since a writer and reader that were
        // wrong in the same way would still agree with each other.
        EXPECT_EQ(bytes, c.expected) << c.what;
        ZtStringRef read = nullptr;
        ASSERT_EQ(ReadFrom(bytes, [&](ZtSystemFileHandle* h) { return c.read(h, read); }), 0u) << c.what;
        EXPECT_TRUE(ZtStringIsEqualTo(read, text, kZtStringOptionCompareExact)) << c.what;
        ZtValueRelease(read);
    }
    ZtValueRelease(text);

    ZtNameRef name = nullptr;
    Bytes bytes =
        Written([](ZtSystemFileHandle* h) { return ZtIOWriteNameVersioned(ZtNAME("Key"), h, true, 2); });
    ASSERT_EQ(ReadFrom(bytes, [&](ZtSystemFileHandle* h) { return ZtIOReadNameVersioned(name, h, true, 2); }),
              0u);
    EXPECT_EQ(name, ZtNAME("Key"));
    ZtValueRelease(name);
}

TEST_F(StackFileIO, MacRomanTranslation)
{
    const Bytes bytes = {0, 3, 0x8E, 'a', 0};
    ZtStringRef string = nullptr;
    g_ioStackFromMac = true;
    ASSERT_EQ(
        ReadFrom(bytes, [&](ZtSystemFileHandle* h) { return ZtIOReadStringVersioned(string, h, false, 2); }),
        0u);
    EXPECT_EQ(ZtStringGetNativeCharAtIndex(string, 0), 0xE9);
    ZtValueRelease(string);
    char* raw = nullptr;
    ASSERT_EQ(ReadFrom(bytes, [&](ZtSystemFileHandle* h) { return ZtIOReadCStringRaw(raw, h, 2); }), 0u);
    EXPECT_EQ(uint8_t(raw[0]), 0x8E) << "the raw reader never translates";
    ZtMemoryDeallocate(raw);

    struct Pair
    {
        uint8_t native, mac;
    };
    // Shared characters, the currency sign at 0xDB, and parked positions.
    const Pair both_ways[] = {{'A', 'A'},   {0xE9, 0x8E}, {0xA4, 0xDB}, {0xC4, 0x80}, {0x0E, 0xAD},
                              {0x80, 0xF0}, {0xBE, 0x0E}, {0xFE, 0x15}, {0xDF, 0xA7}};
    for (const Pair& p : both_ways) {
        char c = char(p.native);
        ZtIONativeToMacRoman(&c, 1);
        EXPECT_EQ(uint8_t(c), p.mac) << int(p.native);
        ZtIOMacRomanToNative(&c, 1);
        EXPECT_EQ(uint8_t(c), p.native) << int(p.native);
    }
    // Native 0x01 and 0x8A both end on Mac 0x01.
    char pair[2] = {0x01, char(0x8A)};
    ZtIONativeToMacRoman(pair, 2);
    EXPECT_EQ(pair[0], 0x01);
    EXPECT_EQ(pair[1], 0x01);
}

// ---- Tagged values.

TEST_F(StackFileIO, TaggedValueLayouts)
{
    ZtNumberRef seven = nullptr, half = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(7, seven));
    ASSERT_TRUE(ZtNumberCreateWithReal(0.5, half));
    // Keys 1, 2 and 3 with no gap make a sequence, which is written without its keys.
    ZtArrayRef sequence =
        ArrayWith({{"1", ZtRetain(kZtTrue)}, {"2", ZtRetain(kZtFalse)}, {"3", ZtRetain(kZtNull)}});
    // Key 2 is missing, so this one has to be written with its keys, under tag 13 instead of 12.
    ZtArrayRef gapped = ArrayWith({{"1", ZtRetain(kZtTrue)}, {"3", ZtRetain(kZtTrue)}});
    ZtStringRef e_acute = Utf8("\xC3\xA9");
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes("\x01\x02", 2, data));
    struct Case
    {
        ZtValueRef value;
        Bytes expected;
    };
    // Empty values have tags of their own and no body. Names and strings carry a compact length,
    // data and sequences a four-byte count. The three elements of the sequence are just their tags
    // 2, 1 and 0, and the real number keeps the machine's byte order, as a plain double does.
    const Case cases[] = {
        {kZtNull, {0}},
        {kZtFalse, {1}},
        {kZtTrue, {2}},
        {seven, {3, 0, 0, 0, 7}},
        {half, {4, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
        {kZtEmptyName, {5}},
        {ZtNAME("ab"), {6, 0, 2, 'a', 'b'}},
        {kZtEmptyString, {7}},
        {e_acute, {8, 0, 2, 0xC3, 0xA9}},
        {kZtEmptyData, {9}},
        {data, {10, 0, 0, 0, 2, 1, 2}},
        {kZtEmptyArray, {11}},
        {sequence, {12, 0, 0, 0, 3, 2, 1, 0}},
        {kZtEmptyProperList, {14}},
    };
    for (const Case& c : cases) {
        Bytes bytes = Written([&](ZtSystemFileHandle* h) { return ZtIOWriteValue(c.value, h); });
        EXPECT_EQ(bytes, c.expected);
        ZtValueRef read = nullptr;
        ASSERT_EQ(ReadFrom(bytes, [&](ZtSystemFileHandle* h) { return ZtIOReadValue(read, h); }), 0u);
        EXPECT_TRUE(ZtValueIsEqualTo(read, c.value));
        ZtValueRelease(read);
    }
    Bytes bytes = Written([&](ZtSystemFileHandle* h) { return ZtIOWriteValue(gapped, h); });
    // One tag, four bytes of count, and for each entry two bytes of key length, one key character
    // and one value tag: 13 in all. The order of the entries is left open.
    ASSERT_EQ(bytes.size(), 1u + 4 + 2 * (2 + 1 + 1));
    EXPECT_EQ(bytes[0], 13);
    ZtValueRelease(seven);
    ZtValueRelease(half);
    ZtValueRelease(sequence);
    ZtValueRelease(gapped);
    ZtValueRelease(e_acute);
    ZtValueRelease(data);
}

TEST_F(StackFileIO, ValuesThatCannotBeWrittenWriteNothing)
{
    ZtSetRef set = nullptr;
    ASSERT_TRUE(ZtSetCreateSingleton(3, set));
    // The entry "a" could be written by itself; the set in "b" has to stop the whole array before
    // its first byte goes out.
    ZtArrayRef holder = ArrayWith({{"a", ZtRetain(kZtTrue)}, {"b", ZtRetain(set)}});
    // An array nested deeper than the limit cannot be read back, so it is not written either.
    ZtValueRef deep = ZtRetain(kZtTrue);
    // The loop runs once more than the limit. Each turn hands the reference to the next level, so
    // the test releases just the outermost array at the end.
    for (uint32_t i = 0; i <= kZtIOValueMaximumDepth; i++) {
        ZtArrayRef level = ArrayWith({{"x", deep}});
        deep = level;
    }
    const ZtValueRef refused[] = {set, holder, deep};
    for (ZtValueRef value : refused)
        EXPECT_TRUE(Written([&](ZtSystemFileHandle* h) { return ZtIOWriteValue(value, h); }, 2).empty());
    ZtValueRelease(deep);
    ZtValueRelease(holder);
    ZtValueRelease(set);
}

TEST_F(StackFileIO, NestingBeyondTheLimitFailsToRead)
{
    // A run of list tags, each holding one element: the limit stops it long before the stack runs out.
    Bytes ok, deep;
    // Each five-byte group is a list of one element, and the final 0 is the null inside the
    // innermost one. This run is exactly at the limit and must read.
    for (uint32_t i = 0; i < kZtIOValueMaximumDepth; i++)
        ok.insert(ok.end(), {15, 0, 0, 0, 1});
    ok.push_back(0);
    for (uint32_t i = 0; i < 100000; i++)
        deep.insert(deep.end(), {15, 0, 0, 0, 1});
    deep.push_back(0);
    ZtValueRef value = nullptr;
    ASSERT_EQ(ReadFrom(ok, [&](ZtSystemFileHandle* h) { return ZtIOReadValue(value, h); }), 0u);
    ZtValueRelease(value);
    // One more list around the outside gives the first depth that has to fail.
    ok.insert(ok.begin(), {15, 0, 0, 0, 1});
    EXPECT_EQ(ReadFrom(ok, [&](ZtSystemFileHandle* h) { return ZtIOReadValue(value, h); }), 2u);
    EXPECT_EQ(ReadFrom(deep, [&](ZtSystemFileHandle* h) { return ZtIOReadValue(value, h); }), 2u);
}

// Puts many forms into one value: nested arrays, a list, a real, a name, strings and empty data.
// Two outer keys differ only in case and the third is empty. The caller releases the result.
ZtValueRef RichValue()
{
    ZtProperListRef list = nullptr;
    ZtNumberRef number = nullptr;
    EXPECT_TRUE(ZtNumberCreateWithReal(-2.25, number));
    ZtValueRef elements[] = {kZtTrue, number, ZtNAME("n")};
    EXPECT_TRUE(ZtProperListCreate(elements, 3, list));
    // The list keeps its own hold on its elements, so the number is released here, while the list
    // itself passes into the array and is released there.
    ZtValueRelease(number);
    ZtArrayRef inner = ArrayWith({{"1", Utf8("one")}, {"2", list}});
    return ArrayWith({{"Key", inner}, {"key", Utf8("\xE2\x82\xAC")}, {"", ZtRetain(kZtEmptyData)}});
}

TEST_F(StackFileIO, TaggedValuesRoundTripWithCaseSensitiveKeys)
{
    ZtValueRef value = RichValue();
    Bytes bytes = Written([&](ZtSystemFileHandle* h) { return ZtIOWriteValue(value, h); });
    ZtValueRef read = nullptr;
    ASSERT_EQ(ReadFrom(bytes, [&](ZtSystemFileHandle* h) { return ZtIOReadValue(read, h); }), 0u);
    ZtArrayRef array = static_cast<ZtArrayRef>(read);
    EXPECT_EQ(ZtArrayGetCount(array), 3u);
    ZtValueRef upper = nullptr, lower = nullptr;
    ASSERT_TRUE(ZtArrayFetchValue(array, true, ZtNAME("Key"), upper));
    ASSERT_TRUE(ZtArrayFetchValue(array, true, ZtNAME("key"), lower));
    EXPECT_EQ(ZtArrayGetCount(static_cast<ZtArrayRef>(upper)), 2u);
    // The euro sign was written as UTF-8 and has to equal the native character 0x80.
    EXPECT_TRUE(ZtValueIsEqualTo(lower, ZtSTR("\x80")));
    // Writing what was read gives the same bytes: every level came back in the same form and order.
    EXPECT_EQ(Written([&](ZtSystemFileHandle* h) { return ZtIOWriteValue(read, h); }), bytes);
    ZtValueRelease(read);
    ZtValueRelease(value);
}

TEST_F(StackFileIO, ReadersFailCleanlyAtEveryAllocation)
{
    ZtValueRef value = RichValue();
    const Bytes tagged = Written([&](ZtSystemFileHandle* h) { return ZtIOWriteValue(value, h); });
    ZtValueRelease(value);
    ZtStringRef text = Utf8("t\xC3\xA9xt");
    // The second reader below has to follow the same order, forms and widths, because the bytes do
    // not say which form they hold.
    const Bytes strings = Written([&](ZtSystemFileHandle* h) {
        return ZtIOWriteStringVersioned(text, h, true, 2) | ZtIOWriteStringNativeOrUTF16(text, h, true, 4) |
               ZtIOWriteUTF8CString(text, h, 1) | ZtIOWriteNameVersioned(ZtNAME("nm"), h, false, 2);
    });
    ZtValueRelease(text);
    const std::function<uint32_t(ZtSystemFileHandle*)> readers[] = {
        [](ZtSystemFileHandle* h) {
            ZtValueRef read = nullptr;
            uint32_t status = ZtIOReadValue(read, h);
            ZtValueRelease(read);
            return status;
        },
        [](ZtSystemFileHandle* h) {
            ZtStringRef a = nullptr, b = nullptr, c = nullptr;
            ZtNameRef d = nullptr;
            uint32_t status = ZtIOReadStringVersioned(a, h, true, 2);
            // Going on only while the status is 0 keeps the first failure and leaves the later
            // references null.
            if (status == 0) status = ZtIOReadStringNativeOrUTF16(b, h, true, 4);
            if (status == 0) status = ZtIOReadUTF8CString(c, h, 1);
            if (status == 0) status = ZtIOReadNameVersioned(d, h, false, 2);
            ZtValueRelease(a);
            ZtValueRelease(b);
            ZtValueRelease(c);
            ZtValueRelease(d);
            return status;
        },
    };
    const Bytes* inputs[] = {&tagged, &strings};
    for (int i = 0; i < 2; i++) {
        uint64_t n = 1;
        for (;; n++) {
            // Fails the n-th allocation of the round, for n = 1, 2 and so on, until a round gets
            // through without reaching the failing one.
            ZtMemoryDebugFailAt(n);
            uint32_t status = ReadFrom(*inputs[i], readers[i]);
            ZtMemoryDebugFailAt(0);
            EXPECT_FALSE(ZtErrorIsPending());
            if (status == 0) break;
            ASSERT_EQ(status, 2u) << n;
            ASSERT_LT(n, 2000u);
        }
        if (ZtTestAllocationFailureIsAvailable()) {
            EXPECT_GT(n, 1u);
        }
    }
}

// ---- Lines and the rest of a file.

TEST_F(StackFileIO, ReadLineKeepsTheLastCharacterOfAFinalLine)
{
    struct Case
    {
        std::string input;
        uint32_t capacity;
        std::string line;
        int64_t position;
    };
    // The newline is consumed but not stored, so "abc" leaves the position at 4. Newlines at the
    // very start belong to the line. A capacity of 4 holds three characters and the zero, and the
    // rest stays in the file. A last line without a newline loses nothing.
    const Case cases[] = {
        {"abc\ndef", 64, "abc", 4},
        {"\n\nabc\ndef", 64, "\n\nabc", 6},
        {"last", 64, "last", 4},
        {"abcdef", 4, "abc", 3},
        {"", 8, "", 0},
    };
    for (const Case& c : cases) {
        Bytes bytes(c.input.begin(), c.input.end());
        // Filled with a visible letter, so a missing closing zero would show in the string built
        // below.
        std::vector<char> buffer(c.capacity, 'Z');
        uint32_t count = c.capacity;
        int64_t position = -1;
        ASSERT_EQ(ReadFrom(
                      bytes, [&](ZtSystemFileHandle* h) { return ZtIOReadLine(buffer.data(), count, h); },
                      &position),
                  0u);
        EXPECT_EQ(std::string(buffer.data()), c.line) << c.input;
        EXPECT_EQ(count, c.line.size());
        EXPECT_EQ(position, c.position) << c.input;
    }
}

// A handle whose reads fail after it has reported a size.
class FailingHandle : public ZtMemoryFileHandle
{
public:
    // The base class holds the real block, so the size it reports promises four bytes that the
    // overridden Read then fails to give.
    FailingHandle(const void* block, size_t length) : ZtMemoryFileHandle(block, length) {}
    bool Read(void*, uint64_t, uint64_t& r_read) override
    {
        r_read = 0;
        return false;
    }
};

TEST_F(StackFileIO, RemainingDataReportsAFailedRead)
{
    const Bytes bytes = {1, 2, 3, 4};
    ZtDataRef data = nullptr;
    ASSERT_EQ(ReadFrom(bytes,
                       [&](ZtSystemFileHandle* h) {
                           ZtFileSeekFromStart(h, 1);
                           return ZtIOReadRemainingData(h, data);
                       }),
              0u);
    EXPECT_EQ(ZtDataGetLength(data), 3u);
    ZtValueRelease(data);
    data = nullptr;
    ZtSystemFileHandle* failing = new FailingHandle(bytes.data(), bytes.size());
    EXPECT_EQ(ZtIOReadRemainingData(failing, data), 2u);
    // A failed read gives no data at all, not a value that is empty or only partly filled.
    EXPECT_EQ(data, nullptr);
    ZtFileClose(failing);
}

TEST(StackFileIOEncodings, FileEncodingsToStringEncodings)
{
    // 0 and 1 both mean native, and a number past the listed encodings, such as 9, falls back to
    // native too.
    const std::pair<uint32_t, ZtStringEncoding> cases[] = {
        {0, kZtStringEncodingNative}, {1, kZtStringEncodingNative},  {2, kZtStringEncodingUTF8},
        {3, kZtStringEncodingUTF16},  {4, kZtStringEncodingUTF16LE}, {5, kZtStringEncodingUTF16BE},
        {6, kZtStringEncodingUTF32},  {7, kZtStringEncodingUTF32LE}, {8, kZtStringEncodingUTF32BE},
        {9, kZtStringEncodingNative},
    };
    for (auto [file, string] : cases)
        EXPECT_EQ(ZtIOFileEncodingToStringEncoding(file), string) << file;
}

} // namespace
