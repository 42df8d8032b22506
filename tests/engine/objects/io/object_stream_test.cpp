// Object streams: tag forms, big-endian values, block limits, marks and skips, strings across
// refills and failing allocations.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/io/object_stream.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs a writer over a memory handle and gives back the bytes it produced. The stream is flushed
// and then destroyed at the end of the inner scope before the block is taken from the handle. The
// taken block has to be freed by whoever took it, so that happens here after the copy.
Bytes Written(const std::function<uint32_t(ZtObjectOutputStream&)>& write)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    {
        ZtObjectOutputStream stream(handle);
        EXPECT_TRUE(stream.IsValid());
        EXPECT_EQ(write(stream), 0u);
        EXPECT_EQ(stream.Flush(), 0u);
    }
    void* block = nullptr;
    size_t length = 0;
    EXPECT_EQ(ZtFileTakeMemoryBuffer(handle, block, length), 0u);
    Bytes bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    ZtMemoryDeallocate(block);
    return bytes;
}

// Reads a block of `length` bytes (all of them by default) and reports where the handle stopped.
uint32_t ReadFrom(const Bytes& bytes, const std::function<uint32_t(ZtObjectInputStream&)>& read,
                  int64_t length = -1, int64_t* r_handle_position = nullptr)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    uint32_t status;
    {
        // A negative length stands for the whole vector. The stream is destroyed before the
        // position is read, so the position shows everything the stream took from the handle, not
        // just what the callback asked for.
        ZtObjectInputStream stream(handle, uint32_t(length < 0 ? int64_t(bytes.size()) : length));
        status = read(stream);
    }
    if (r_handle_position != nullptr) *r_handle_position = ZtFileTell(handle);
    ZtFileClose(handle);
    return status;
}

// Starts without an error another test left pending.
void ClearPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// A tag takes four bytes when the length is below 2^23 and the flags fit in eight bits: length 100
// with flags 5 gives 00 00 64 05. Otherwise the top bit is set and a second word follows. The
// first word keeps the low 23 bits of the length and the low 8 bits of the flags; the second holds
// the rest, 8 bits of length and then 24 of flags. Flags 0x1FF with length 100 thus give 80 00 64
// FF and 00 00 00 01.
TEST(ObjectStream, TagForms)
{
    struct Case
    {
        uint32_t flags, length;
        Bytes bytes;
    };
    const Case cases[] = {
        {5, 100, {0x00, 0x00, 0x64, 0x05}},
        {0x1FF, 100, {0x80, 0x00, 0x64, 0xFF, 0x00, 0x00, 0x00, 0x01}},
        {1, 1u << 23, {0x80, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00}},
        {0xFFFFFFFF, 0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {255, (1u << 23) - 1, {0x7F, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        Bytes bytes = Written([&](ZtObjectOutputStream& s) { return s.WriteTag(c.flags, c.length); });
        EXPECT_EQ(bytes, c.bytes) << c.flags << "/" << c.length;
        uint32_t flags = 0, length = 0, size = 0;
        ASSERT_EQ(ReadFrom(bytes, [&](ZtObjectInputStream& s) { return s.ReadTag(flags, length, size); }),
                  0u);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(size, c.bytes.size());
    }
}

// The plain file primitives follow g_ioByteSwap for their integers; these streams must not. The
// same bytes are expected with the flag off and on.
TEST(ObjectStream, ValuesAreBigEndianWhateverTheSwapFlag)
{
    for (bool swap : {false, true}) {
        g_ioByteSwap = swap;
        Bytes bytes = Written([](ZtObjectOutputStream& s) {
            return s.WriteUInt16(0x0102) | s.WriteInt32(-2) | s.WriteFloat64(1.0) |
                   s.WriteColor(ZtColor{1, 2, 3}) | s.WriteString(nullptr, false) |
                   s.WriteString(nullptr, true);
        });
        // The last five zeros are the two null strings: one terminating byte for the native form,
        // then a four-byte count of zero for the UTF-8 form. Before them come the colour's three
        // 16-bit parts, 00 01, 00 02 and 00 03.
        const Bytes expected = {1, 2, 0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0xF0, 0, 0, 0, 0, 0,
                                0, 0, 1,    0,    2,    0,    3,    0,    0, 0, 0, 0};
        EXPECT_EQ(bytes, expected);
        ReadFrom(bytes, [](ZtObjectInputStream& s) {
            uint16_t word = 0;
            int32_t integer = 0;
            double real = 0;
            ZtColor color{};
            ZtStringRef a = nullptr, b = nullptr;
            EXPECT_EQ(s.ReadUInt16(word) | s.ReadInt32(integer) | s.ReadFloat64(real) | s.ReadColor(color) |
                          s.ReadString(a, false) | s.ReadString(b, true),
                      0u);
            EXPECT_EQ(word, 0x0102);
            EXPECT_EQ(integer, -2);
            EXPECT_EQ(real, 1.0);
            EXPECT_EQ(color.blue, 3);
            EXPECT_EQ(ZtStringGetLength(a) + ZtStringGetLength(b), 0u);
            ZtValueRelease(a);
            ZtValueRelease(b);
            return 0u;
        });
    }
    g_ioByteSwap = false;
}

TEST(ObjectStream, TheBlockLimitHolds)
{
    const Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    int64_t position = -1;
    // The handle holds eight bytes but the block is given as five. The 32-bit read takes four, the
    // next read takes the fifth, and one more gives status 3, the code for running past the end of
    // the block.
    EXPECT_EQ(ReadFrom(
                  bytes,
                  [](ZtObjectInputStream& s) {
                      uint32_t word = 0;
                      EXPECT_EQ(s.ReadUInt32(word), 0u);
                      uint8_t byte;
                      EXPECT_EQ(s.ReadUInt8(byte), 0u);
                      EXPECT_EQ(s.GetBytesLeft(), 0u);
                      return s.ReadUInt8(byte);
                  },
                  5, &position),
              3u);
    EXPECT_EQ(position, 5) << "nothing past the block is read from the handle";
    // An empty block reads nothing and allocates nothing.
    uint64_t before = ZtMemoryDebugAllocationCount();
    uint8_t byte;
    EXPECT_EQ(ReadFrom(
                  bytes, [&](ZtObjectInputStream& s) { return s.ReadUInt8(byte); }, 0),
              3u);
    // The buffer is made only when there is something to read: no allocation happens here, and
    // exactly one in the test for an oversized count further down.
    EXPECT_EQ(ZtMemoryDebugAllocationCount(), before);
}

TEST(ObjectStream, MarksAndSkips)
{
    Bytes bytes(40000);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = uint8_t(i);
    ReadFrom(bytes, [](ZtObjectInputStream& s) {
        // A null destination skips the bytes, so the mark is set at offset 3.
        EXPECT_EQ(s.Read(nullptr, 3), 0u);
        s.Mark();
        uint8_t byte = 0;
        EXPECT_EQ(s.ReadUInt8(byte), 0u);
        // A block of 20000 bytes that began at the mark: the skip crosses a refill.
        EXPECT_EQ(s.SkipPastMark(20000), 0u);
        EXPECT_EQ(s.ReadUInt8(byte), 0u);
        // The skip counts from the mark, not from the byte read after it: 3 + 20000 = 20003, whose
        // low eight bits are 35.
        EXPECT_EQ(byte, uint8_t(20003));
        // The stream now stands 20001 bytes past the mark, so the end of a block of 10 cannot be
        // reached by going forward and the call fails.
        EXPECT_EQ(s.SkipPastMark(10), 2u) << "the mark's block is already passed";
        s.Mark();
        EXPECT_EQ(s.SkipPastMark(0), 0u);
        EXPECT_EQ(s.SkipRemaining(), 0u);
        return 0u;
    });
}

TEST(ObjectStream, StringsAcrossRefills)
{
    std::string long_text(20000, 'x');
    long_text[16383] = 'y';
    ZtStringRef native = nullptr, utf8 = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString(long_text.c_str(), native));
    ASSERT_TRUE(ZtStringCreateWithBytes("\xE2\x82\xAC\xC3\xA9", 5, kZtStringEncodingUTF8, false, utf8));
    Bytes bytes = Written([&](ZtObjectOutputStream& s) {
        uint32_t status = s.WriteUInt8(9) | s.WriteString(native, false);
        for (int i = 0; i < 3000; i++)
            status |= s.WriteString(utf8, true);
        return status | s.WriteName(ZtNAME("tail"), false);
    });
    EXPECT_EQ(bytes.size(), 1 + ZtObjectOutputStream::MeasureString(native, false) +
                                3000 * ZtObjectOutputStream::MeasureString(utf8, true) + 5);
    ASSERT_EQ(ReadFrom(bytes,
                       [&](ZtObjectInputStream& s) {
                           uint8_t head;
                           ZtStringRef read = nullptr;
                           uint32_t status = s.ReadUInt8(head) | s.ReadString(read, false);
                           EXPECT_TRUE(ZtStringIsEqualTo(read, native, kZtStringOptionCompareExact));
                           ZtValueRelease(read);
                           for (int i = 0; status == 0 && i < 3000; i++) {
                               status = s.ReadString(read, true);
                               EXPECT_TRUE(ZtStringIsEqualTo(read, utf8, kZtStringOptionCompareExact));
                               ZtValueRelease(read);
                           }
                           ZtNameRef name = nullptr;
                           status |= s.ReadName(name, false);
                           // Equal names share one reference, so comparing the references is
                           // enough.
                           EXPECT_EQ(name, ZtNAME("tail"));
                           ZtValueRelease(name);
                           return status;
                       }),
              0u);
    ZtValueRelease(native);
    ZtValueRelease(utf8);
}

TEST(ObjectStream, StringsTheBlockCannotHoldFail)
{
    ClearPendingError();
    ZtStringRef string = nullptr;
    bool counting = ZtTestAllocationFailureIsAvailable();
    uint64_t before = ZtMemoryDebugAllocationCount();
    // A UTF-8 count far beyond the block fails before anything is allocated but the buffer.
    EXPECT_EQ(ReadFrom({0x7F, 0xFF, 0xFF, 0xFF, 'a'},
                       [&](ZtObjectInputStream& s) { return s.ReadString(string, true); }),
              2u);
    if (counting) {
        EXPECT_EQ(ZtMemoryDebugAllocationCount(), before + 1);
    }
    // A native string that the block ends inside.
    EXPECT_EQ(ReadFrom(
                  {'a', 'b', 'c', 0}, [&](ZtObjectInputStream& s) { return s.ReadString(string, false); }, 3),
              3u);
    EXPECT_FALSE(ZtErrorIsPending());
}

TEST(ObjectStream, TranslatedStringsFromAMac)
{
    const Bytes bytes = {0x8E, 'a', 0};
    for (bool mac : {false, true}) {
        g_ioStackFromMac = mac;
        ZtStringRef string = nullptr;
        ASSERT_EQ(ReadFrom(bytes, [&](ZtObjectInputStream& s) { return s.ReadStringTranslated(string); }),
                  0u);
        // 0x8E is e with an acute accent in Mac Roman, which is 0xE9 in the native set. Without
        // the Mac flag the byte comes through as it is.
        EXPECT_EQ(ZtStringGetNativeCharAtIndex(string, 0), mac ? 0xE9 : 0x8E);
        ZtValueRelease(string);
    }
    g_ioStackFromMac = false;
}

TEST(ObjectStream, ReadersFailCleanlyAtEveryAllocation)
{
    ClearPendingError();
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("some text", text));
    const Bytes bytes = Written([&](ZtObjectOutputStream& s) {
        return s.WriteString(text, true) | s.WriteString(text, false) | s.WriteName(ZtNAME("n"), true);
    });
    ZtValueRelease(text);
    uint64_t n = 1;
    for (;; n++) {
        // n names the allocation that is to fail, and 0 turns failing off. Each round lets one
        // more allocation succeed until a round completes.
        ZtMemoryDebugFailAt(n);
        uint32_t status = ReadFrom(bytes, [](ZtObjectInputStream& s) {
            ZtStringRef a = nullptr, b = nullptr;
            ZtNameRef c = nullptr;
            uint32_t status = s.ReadString(a, true);
            if (status == 0) status = s.ReadStringTranslated(b);
            if (status == 0) status = s.ReadName(c, true);
            ZtValueRelease(a);
            ZtValueRelease(b);
            ZtValueRelease(c);
            return status;
        });
        ZtMemoryDebugFailAt(0);
        EXPECT_FALSE(ZtErrorIsPending());
        if (status == 0) break;
        ASSERT_EQ(status, 2u);
        ASSERT_LT(n, 200u);
    }
    if (ZtTestAllocationFailureIsAvailable()) {
        // Without failure support the first round succeeds and n stays 1, so the bound is checked
        // only where allocations can fail. A value above 3 means that at least three allocations
        // were made to fail in turn.
        EXPECT_GT(n, 3u);
    }
}

} // namespace
