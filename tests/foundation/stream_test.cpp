// Streams: the big-endian typed layer, the tagged value reader and the memory streams.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs `write` on a memory output stream and returns what it wrote.
template <typename Write> Bytes Written(Write write)
{
    ZtStreamRef stream;
    EXPECT_TRUE(ZtMemoryOutputStreamCreate(stream));
    EXPECT_TRUE(write(stream));
    void* buffer;
    size_t length;
    EXPECT_TRUE(ZtMemoryOutputStreamFinish(stream, buffer, length));
    Bytes bytes(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
    // Finishing hands the buffer to the caller, who frees it with std::free. The bytes were copied
    // into the vector just above.
    std::free(buffer);
    ZtValueRelease(stream);
    return bytes;
}

// Characters are narrowed to char, so a native byte such as 0xE9 compares equal to "\xE9".
std::string Text(ZtStringRef string)
{
    std::string text;
    for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
        text += static_cast<char>(ZtStringGetNativeCharAtIndex(string, i));
    return text;
}

TEST(Stream, WritesBigEndianAndReadsItBack)
{
    // An int64_t holds the value for every width. The writer below narrows it, and the reader must
    // bring back the same number.
    struct Case
    {
        int64_t value;
        int width;
        Bytes bytes;
    };
    // 258 is 0x0102, so its bytes end in 01 02 after leading zeros. The negative rows show two's
    // complement at full width: -2 ends in FE with FF before it.
    const Case cases[] = {
        {258, 4, {0x00, 0x00, 0x01, 0x02}},
        {-2, 4, {0xFF, 0xFF, 0xFF, 0xFE}},
        {258, 8, {0, 0, 0, 0, 0, 0, 0x01, 0x02}},
        {-2, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {0x1234, 2, {0x12, 0x34}},
        {-1, 2, {0xFF, 0xFF}},
        {0x7F, 1, {0x7F}},
    };
    for (const Case& test : cases) {
        Bytes bytes = Written([&](ZtStreamRef s) {
            switch (test.width) {
            case 1:
                return ZtStreamWriteInt8(s, static_cast<int8_t>(test.value));
            case 2:
                return ZtStreamWriteInt16(s, static_cast<int16_t>(test.value));
            case 4:
                return ZtStreamWriteInt32(s, static_cast<int32_t>(test.value));
            default:
                return ZtStreamWriteInt64(s, test.value);
            }
        });
        EXPECT_EQ(bytes, test.bytes) << test.value << " in " << test.width;
        ZtStreamRef in;
        ASSERT_TRUE(ZtMemoryInputStreamCreate(bytes.data(), bytes.size(), in));
        int64_t back = 0;
        bool read = false;
        if (test.width == 1) {
            int8_t v;
            read = ZtStreamReadInt8(in, v), back = v;
        } else if (test.width == 2) {
            // The signed variable has exactly the width read, so FF FF widens to -1 in `back` and
            // not to 65535.
            int16_t v;
            read = ZtStreamReadInt16(in, v), back = v;
        } else if (test.width == 4) {
            int32_t v;
            read = ZtStreamReadInt32(in, v), back = v;
        } else {
            int64_t v;
            read = ZtStreamReadInt64(in, v), back = v;
        }
        EXPECT_TRUE(read);
        EXPECT_EQ(back, test.value);
        ZtValueRelease(in);
    }
}

TEST(Stream, DoublesAreBigEndianIeeeBits)
{
    Bytes bytes = Written([](ZtStreamRef s) { return ZtStreamWriteDouble(s, 1.5); });
    // 1.5 has sign 0, biased exponent 0x3FF and only the top fraction bit set, which gives 3F F8
    // followed by six zero bytes.
    EXPECT_EQ(bytes, (Bytes{0x3F, 0xF8, 0, 0, 0, 0, 0, 0}));
    ZtStreamRef in;
    ASSERT_TRUE(ZtMemoryInputStreamCreate(bytes.data(), bytes.size(), in));
    double value = 0;
    EXPECT_TRUE(ZtStreamReadDouble(in, value));
    EXPECT_EQ(value, 1.5);
    ZtValueRelease(in);
}

// Names the result a case expects. kFails means the read returns false and yields no value, while
// the others select the check made on the value.
enum class Kind
{
    kFails,
    kNull,
    kTrue,
    kFalse,
    kInteger,
    kString,
    kName,
    // `integer` holds the members below 32 as bits.
    kSet,
};

// `label` also becomes the test's name, so labels must be unique. `text` is used only for strings
// and names and is null in the other rows.
struct ValueCase
{
    const char* label;
    Bytes bytes;
    Kind kind;
    int32_t integer;
    const char* text;
};

// The first byte is the tag, and strings, names and sets follow it with a four-byte big-endian
// count. For sets it counts words, so "short set" promises eight bytes and brings four. The word
// 05 00 00 80 reads as 0x80000005, members 0, 2 and 31. In "huge set" the size in bytes no longer
// fits 32 bits.
const ValueCase kValueCases[] = {
    {"null", {0}, Kind::kNull, 0, nullptr},
    {"true", {1}, Kind::kTrue, 0, nullptr},
    {"false", {2}, Kind::kFalse, 0, nullptr},
    {"integer", {3, 0xFF, 0xFF, 0xFF, 0xFE}, Kind::kInteger, -2, nullptr},
    {"string", {4, 0, 0, 0, 2, 'h', 'i'}, Kind::kString, 0, "hi"},
    {"empty string", {4, 0, 0, 0, 0}, Kind::kString, 0, ""},
    {"native string", {4, 0, 0, 0, 1, 0xE9}, Kind::kString, 0, "\xE9"},
    {"name", {5, 0, 0, 0, 3, 'k', 'e', 'y'}, Kind::kName, 0, "key"},
    // Set words lie as in memory: little-endian on this host.
    {"set", {6, 0, 0, 0, 1, 0x05, 0, 0, 0x80}, Kind::kSet, int32_t(0x80000005u), nullptr},
    {"empty set", {6, 0, 0, 0, 0}, Kind::kSet, 0, nullptr},
    {"set of zero words", {6, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, Kind::kSet, 0, nullptr},
    {"short set", {6, 0, 0, 0, 2, 1, 0, 0, 0}, Kind::kFails, 0, nullptr},
    {"huge set", {6, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, Kind::kFails, 0, nullptr},
    {"unknown tag", {7}, Kind::kFails, 0, nullptr},
    {"nothing", {}, Kind::kFails, 0, nullptr},
    {"short integer", {3, 0, 0}, Kind::kFails, 0, nullptr},
    {"short string", {4, 0, 0, 0, 5, 'h', 'i'}, Kind::kFails, 0, nullptr},
    // A length far beyond the data must fail without reserving memory for it.
    {"huge string", {4, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}, Kind::kFails, 0, nullptr},
};

// Adds no state; it only ties the parameter type to the test below.
class ReadValueTest : public ::testing::TestWithParam<ValueCase>
{};

TEST_P(ReadValueTest, ReadsTheTaggedLayout)
{
    const ValueCase& test = GetParam();
    ZtStreamRef in;
    ASSERT_TRUE(ZtMemoryInputStreamCreate(test.bytes.data(), test.bytes.size(), in));
    ZtValueRef value = nullptr;
    bool read = ZtStreamReadValue(in, value);
    ZtErrorRef error;
    // A failed read may or may not leave an error pending. Taking it here keeps it from carrying
    // over into the next case.
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    // The stream goes before the value is examined, so the value must not depend on it.
    ZtValueRelease(in);
    ASSERT_EQ(read, test.kind != Kind::kFails);
    if (!read) return;
    switch (test.kind) {
    case Kind::kNull:
        // Null, true and false are compared by address, so the reader has to return the shared
        // constants and not new objects.
        EXPECT_EQ(value, kZtNull);
        break;
    case Kind::kTrue:
        EXPECT_EQ(value, kZtTrue);
        break;
    case Kind::kFalse:
        EXPECT_EQ(value, kZtFalse);
        break;
    case Kind::kInteger:
        // The type code is asserted before the cast below, because static_cast does not check what
        // the value really is.
        ASSERT_EQ(ZtValueGetTypeCode(value), kZtValueTypeCodeNumber);
        EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(value)), test.integer);
        break;
    case Kind::kString:
        ASSERT_EQ(ZtValueGetTypeCode(value), kZtValueTypeCodeString);
        EXPECT_EQ(Text(static_cast<ZtStringRef>(value)), test.text);
        break;
    case Kind::kName:
        ASSERT_EQ(ZtValueGetTypeCode(value), kZtValueTypeCodeName);
        EXPECT_EQ(Text(ZtNameGetString(static_cast<ZtNameRef>(value))), test.text);
        break;
    case Kind::kSet: {
        ASSERT_EQ(ZtValueGetTypeCode(value), kZtValueTypeCodeSet);
        auto set = static_cast<ZtSetRef>(value);
        EXPECT_FALSE(ZtSetIsMutable(set));
        EXPECT_EQ(ZtSetIsEmpty(set), test.integer == 0);
        // Runs to twice the width of the one stored word, so indices 32 to 63 must come back
        // absent. The test i < 32 comes first because shifting a 32-bit value by 32 or more is
        // undefined.
        for (uint32_t i = 0; i < 64; ++i)
            EXPECT_EQ(ZtSetContainsIndex(set, i), i < 32 && (uint32_t(test.integer) >> i & 1) != 0) << i;
        break;
    }
    case Kind::kFails:
        break;
    }
    ZtValueRelease(value);
}

// Test names may hold only letters, digits and underscores, so "short set" becomes "short_set".
INSTANTIATE_TEST_SUITE_P(Stream, ReadValueTest, ::testing::ValuesIn(kValueCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

TEST(Stream, ReadsNumbersAndBooleans)
{
    // The first byte of a number chooses its form: 1 is followed by the eight bytes of 1.5, and 0
    // by the four bytes of the integer 7. The last byte, 5, reads as true, so true is not limited
    // to 1.
    const Bytes bytes = {1, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 5};
    ZtStreamRef in;
    ASSERT_TRUE(ZtMemoryInputStreamCreate(bytes.data(), bytes.size(), in));
    ZtNumberRef real, integer;
    ZtBooleanRef boolean;
    ASSERT_TRUE(ZtStreamReadNumber(in, real));
    EXPECT_EQ(ZtNumberFetchAsReal(real), 1.5);
    ASSERT_TRUE(ZtStreamReadNumber(in, integer));
    EXPECT_TRUE(ZtNumberIsInteger(integer));
    EXPECT_EQ(ZtNumberFetchAsInteger(integer), 7);
    ASSERT_TRUE(ZtStreamReadBoolean(in, boolean));
    EXPECT_EQ(boolean, kZtTrue);
    ZtValueRelease(real);
    ZtValueRelease(integer);
    ZtValueRelease(boolean);
    ZtValueRelease(in);
}

TEST(Stream, ReadsArraysOfTaggedValues)
{
    // After the count of 2, an entry is a key length, the key and a tagged value: "a" with tag 3
    // and the integer 9, then "b" with tag 4 and the string "z".
    const Bytes bytes = {0, 0, 0, 2, 0, 0, 0, 1, 'a', 3, 0, 0, 0, 9, 0, 0, 0, 1, 'b', 4, 0, 0, 0, 1, 'z'};
    ZtStreamRef in;
    ASSERT_TRUE(ZtMemoryInputStreamCreate(bytes.data(), bytes.size(), in));
    ZtArrayRef array;
    ASSERT_TRUE(ZtStreamReadArray(in, array));
    EXPECT_EQ(ZtArrayGetCount(array), 2u);
    EXPECT_FALSE(ZtArrayIsMutable(array));
    ZtValueRef a, b;
    ASSERT_TRUE(ZtArrayFetchValue(array, false, ZtNAME("a"), a));
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(a)), 9);
    // The key was stored as "b", so with false as the second argument the lookup ignores case.
    // Fetched values are not released separately and are used while the array is alive.
    ASSERT_TRUE(ZtArrayFetchValue(array, false, ZtNAME("B"), b));
    EXPECT_EQ(Text(static_cast<ZtStringRef>(b)), "z");
    ZtValueRelease(array);
    ZtValueRelease(in);

    // A count beyond the entries fails as a whole.
    const Bytes short_array = {0, 0, 0, 3, 0, 0, 0, 1, 'a', 0};
    ASSERT_TRUE(ZtMemoryInputStreamCreate(short_array.data(), short_array.size(), in));
    EXPECT_FALSE(ZtStreamReadArray(in, array));
    ZtValueRelease(in);
}

TEST(Stream, ReadsSetsOfSeveralWords)
{
    // Three words follow the count: 1, 0 and 2. Bit 0 of word 0 is member 0, and bit 1 of word 2
    // is 64 + 1 = 65. The zero bytes after them do not belong to the set.
    const Bytes bytes = {0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    ZtStreamRef in;
    ASSERT_TRUE(ZtMemoryInputStreamCreate(bytes.data(), bytes.size(), in));
    ZtSetRef set;
    ASSERT_TRUE(ZtStreamReadSet(in, set));
    std::vector<uint32_t> members;
    uint32_t cursor = 0, index;
    while (ZtSetIterate(set, cursor, index))
        members.push_back(index);
    EXPECT_EQ(members, (std::vector<uint32_t>{0, 65}));
    ZtSetRef expected;
    // Given in descending order, since equality depends on the members and not on the order they
    // were supplied in.
    const uint32_t indices[] = {65, 0};
    ASSERT_TRUE(ZtSetCreateWithIndices(indices, 2, expected));
    EXPECT_TRUE(ZtValueIsEqualTo(set, expected));
    ZtValueRelease(expected);
    ZtValueRelease(set);
    // What follows the set is still there to read.
    uint32_t rest;
    EXPECT_TRUE(ZtStreamReadUInt32(in, rest));
    EXPECT_EQ(rest, 0u);
    ZtValueRelease(in);
}

TEST(Stream, ReadingASetFailsCleanlyWhenMemoryRunsOut)
{
    const Bytes bytes = {6, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 1};
    // Creating the stream inside the callback exposes its allocations to failure as well. The
    // stream is released on both outcomes, but the value only after a successful read.
    ZtTestFailEachAllocation([&] {
        ZtStreamRef in;
        if (!ZtMemoryInputStreamCreate(bytes.data(), bytes.size(), in)) return false;
        ZtValueRef value;
        bool read = ZtStreamReadValue(in, value);
        ZtValueRelease(in);
        if (read) ZtValueRelease(value);
        return read;
    });
}

TEST(Stream, ReadingAStringFailsCleanlyWhenMemoryRunsOut)
{
    const Bytes bytes = {4, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'};
    ZtTestFailEachAllocation([&] {
        // A new stream per attempt starts at the tag again; on a shared one, a failed read could
        // already have consumed the tag and length.
        ZtStreamRef in;
        if (!ZtMemoryInputStreamCreate(bytes.data(), bytes.size(), in)) return false;
        ZtValueRef value;
        bool read = ZtStreamReadValue(in, value);
        ZtValueRelease(in);
        if (read) ZtValueRelease(value);
        return read;
    });
}

TEST(Stream, MemoryInputKeepsItsPositionOnFailure)
{
    const uint8_t bytes[3] = {1, 2, 3};
    ZtStreamRef in;
    ASSERT_TRUE(ZtMemoryInputStreamCreate(bytes, sizeof bytes, in));
    EXPECT_TRUE(ZtStreamIsReadable(in));
    EXPECT_TRUE(ZtStreamIsSeekable(in));
    EXPECT_TRUE(ZtStreamIsMarkable(in));
    EXPECT_FALSE(ZtStreamIsWritable(in));
    uint8_t buffer[4] = {9, 9, 9, 9};
    uint64_t position = 99;
    // Four bytes are asked for and three exist, so nothing is delivered: the position stays 0 and
    // the buffer keeps its 9s. Running out of memory input returns false without raising an error.
    EXPECT_FALSE(ZtStreamRead(in, buffer, 4));
    EXPECT_FALSE(ZtErrorIsPending());
    EXPECT_TRUE(ZtStreamTell(in, position));
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(buffer[0], 9);

    EXPECT_TRUE(ZtStreamSkip(in, 1));
    // The mark is set at position 1. The read moves on to 3 and the reset returns to 1, from where
    // skipping 3 would reach 4, past the end.
    EXPECT_TRUE(ZtStreamMark(in, 0));
    EXPECT_TRUE(ZtStreamRead(in, buffer, 2));
    EXPECT_EQ(buffer[0], 2);
    EXPECT_TRUE(ZtStreamReset(in));
    EXPECT_TRUE(ZtStreamTell(in, position));
    EXPECT_EQ(position, 1u);
    EXPECT_FALSE(ZtStreamSkip(in, 3));

    // The position just past the last byte is valid and leaves nothing to read, while 4 is
    // refused.
    EXPECT_TRUE(ZtStreamSeek(in, 3));
    size_t available = 1;
    EXPECT_TRUE(ZtStreamGetAvailableForRead(in, available));
    EXPECT_EQ(available, 0u);
    EXPECT_FALSE(ZtStreamSeek(in, 4));
    // Cut to 32 bits this offset would become 0 and wrongly succeed, so the check has to use the
    // full width.
    EXPECT_FALSE(ZtStreamSeek(in, uint64_t(1) << 32));
    EXPECT_TRUE(ZtStreamTell(in, position));
    EXPECT_EQ(position, 3u);
    ZtValueRelease(in);
}

TEST(Stream, MemoryOutputGrowsAndStartsAgainAfterFinishing)
{
    ZtStreamRef out;
    ASSERT_TRUE(ZtMemoryOutputStreamCreate(out));
    EXPECT_FALSE(ZtStreamSkip(out, 1));
    EXPECT_FALSE(ZtStreamIsReadable(out));
    std::vector<uint8_t> big(200000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    // One byte goes in first, so the second write has to grow the buffer by 199999 bytes at once
    // and still keep that byte.
    ASSERT_TRUE(ZtStreamWrite(out, big.data(), 1));
    ASSERT_TRUE(ZtStreamWrite(out, big.data() + 1, big.size() - 1));
    void* buffer;
    size_t length;
    ASSERT_TRUE(ZtMemoryOutputStreamFinish(out, buffer, length));
    ASSERT_EQ(length, big.size());
    EXPECT_EQ(std::memcmp(buffer, big.data(), length), 0);
    std::free(buffer);

    // The finished buffer is already freed, so the stream must have let go of it. The length of 1
    // shows that it starts again from empty.
    ASSERT_TRUE(ZtStreamWriteUInt8(out, 42));
    ASSERT_TRUE(ZtMemoryOutputStreamFinish(out, buffer, length));
    ASSERT_EQ(length, 1u);
    EXPECT_EQ(*static_cast<uint8_t*>(buffer), 42);
    std::free(buffer);
    ZtValueRelease(out);
}

TEST(Stream, StreamsAreSharedNotCopied)
{
    ZtStreamRef out;
    ASSERT_TRUE(ZtMemoryOutputStreamCreate(out));
    EXPECT_EQ(ZtValueGetTypeInfo(out), kZtStreamTypeInfo);
    ZtValueRef copy;
    // Copying a stream yields the same object with another reference, so both pointers are
    // released below.
    ASSERT_TRUE(ZtValueCopy(out, copy));
    EXPECT_EQ(copy, out);
    EXPECT_TRUE(ZtValueIsEqualTo(copy, out));
    ZtValueRelease(copy);
    ZtValueRelease(out);
}

} // namespace
