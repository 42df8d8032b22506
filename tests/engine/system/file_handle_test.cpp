// Memory file handles and the stream functions: reads at the end, writer growth, seeks, put-back,
// taking the buffer, and byte order marks.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/system/file_handle.h"
#include "foundation/include/zt_foundation.h"

namespace {

TEST(MemoryFileHandle, ReaderDeliversWhatIsLeftAndReportsTheEnd)
{
    const char text[] = "abcdef";
    ZtSystemFileHandle* reader = ZtFileCreateMemoryReader(text, 6);
    ASSERT_NE(reader, nullptr);
    char buffer[8] = {};
    uint64_t count = 0;
    EXPECT_EQ(ZtFileRead(buffer, 4, reader, count), kZtFileStatusOk);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(ZtFileReadExact(buffer, 4, reader), kZtFileStatusError) << "only two bytes are left";
    EXPECT_EQ(ZtFileSeekFromStart(reader, 4), kZtFileStatusOk);
    EXPECT_EQ(ZtFileRead(buffer, 4, reader, count), kZtFileStatusEnd);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    // A seek clears the end; targets outside the block are refused.
    EXPECT_EQ(ZtFileSeekFromEnd(reader, -1), kZtFileStatusOk);
    EXPECT_FALSE(ZtFileIsAtEnd(reader));
    EXPECT_EQ(ZtFileSeekFromStart(reader, 7), kZtFileStatusError);
    EXPECT_EQ(ZtFileSeekFromCurrent(reader, -6), kZtFileStatusError);
    EXPECT_EQ(ZtFileSeekFromCurrent(reader, INT64_MAX), kZtFileStatusError);
    EXPECT_EQ(ZtFileTell(reader), 5);
    // A reader lends its block: writing and truncating are refused, the bytes stay.
    EXPECT_EQ(ZtFileWrite("x", 1, 1, reader), kZtFileStatusError);
    EXPECT_FALSE(reader->Truncate());
    EXPECT_EQ(ZtFilePutBack('z', reader), kZtFileStatusOk);
    EXPECT_EQ(ZtFileTell(reader), 4);
    EXPECT_STREQ(text, "abcdef");
    void* block = nullptr;
    size_t length = 0;
    EXPECT_EQ(ZtFileTakeMemoryBuffer(reader, block, length), kZtFileStatusError) << "and closes it";
}

TEST(MemoryFileHandle, WriterGrowsOverwritesAndHandsItsBlockOver)
{
    ZtSystemFileHandle* writer = ZtFileCreateMemoryWriter();
    ASSERT_NE(writer, nullptr);
    std::string expected;
    for (int i = 0; i < 3000; i++) {
        ASSERT_EQ(ZtFileWrite("abc", 1, 3, writer), kZtFileStatusOk);
        expected += "abc";
    }
    EXPECT_EQ(ZtFileGetSize(writer), 9000);
    EXPECT_EQ(ZtFileWriteAt("XY", 2, 1, writer), kZtFileStatusOk);
    EXPECT_EQ(ZtFileTell(writer), 9000) << "the write at a position goes back";
    expected.replace(1, 2, "XY");
    // Writing inside the block overwrites without changing the length; truncating cuts at the position.
    ASSERT_EQ(ZtFileSeekFromStart(writer, 8000), kZtFileStatusOk);
    EXPECT_TRUE(writer->Truncate());
    expected.resize(8000);
    void* block = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(ZtFileTakeMemoryBuffer32(writer, block, length), kZtFileStatusOk);
    ASSERT_EQ(length, 8000u);
    EXPECT_EQ(std::string(static_cast<char*>(block), length), expected);
    ZtMemoryDeallocate(block);
}

TEST(MemoryFileHandle, ABlockThatCannotShrinkIsHandedOverWhole)
{
    ZtSystemFileHandle* writer = ZtFileCreateMemoryWriter();
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(ZtFileWrite("abcde", 1, 5, writer), kZtFileStatusOk);
    void* block = nullptr;
    size_t length = 0;
    ZtMemoryDebugFailAt(1); // the shrink to the length
    uint32_t status = ZtFileTakeMemoryBuffer(writer, block, length);
    ZtMemoryDebugFailAt(0);
    EXPECT_EQ(status, kZtFileStatusOk);
    EXPECT_FALSE(ZtErrorIsPending()) << "the failed shrink must not leave its error behind";
    ASSERT_EQ(length, 5u);
    EXPECT_EQ(std::string(static_cast<char*>(block), length), "abcde");
    ZtMemoryDeallocate(block);
}

struct MarkCase
{
    std::string bytes;
    ZtFileEncoding encoding;
};

TEST(FileDetectByteOrderMark, EachMarkAndThePositionKept)
{
    const MarkCase kCases[] = {
        {std::string("\xFF\xFE\0\0a", 5), kZtFileEncodingUtf32Le},
        {std::string("\0\0\xFE\xFF", 4), kZtFileEncodingUtf32Be},
        {std::string("\xFF\xFE\0a", 4), kZtFileEncodingUtf16Le},
        {std::string("\xFF\xFE", 2), kZtFileEncodingUtf16Le},
        {std::string("\xFE\xFF"), kZtFileEncodingUtf16Be},
        {std::string("\xEF\xBB\xBF"), kZtFileEncodingUtf8},
        {std::string("\xEF\xBB"), kZtFileEncodingNative},
        {std::string("plain"), kZtFileEncodingNative},
        {std::string(), kZtFileEncodingNative},
    };
    for (const MarkCase& c : kCases) {
        ZtSystemFileHandle* reader = ZtFileCreateMemoryReader(c.bytes.data(), c.bytes.size());
        ASSERT_NE(reader, nullptr);
        if (!c.bytes.empty()) ZtFileSeekFromEnd(reader, -1);
        EXPECT_EQ(ZtFileDetectByteOrderMark(reader), c.encoding) << testing::PrintToString(c.bytes);
        EXPECT_EQ(ZtFileTell(reader), c.bytes.empty() ? 0 : int64_t(c.bytes.size() - 1));
        ZtFileClose(reader);
    }
}

TEST(FileStreamFunctions, MissingHandleOrBufferFails)
{
    char buffer[4];
    uint64_t count = 7;
    EXPECT_EQ(ZtFileRead(buffer, 4, nullptr, count), kZtFileStatusError);
    EXPECT_EQ(count, 0u);
    ZtSystemFileHandle* reader = ZtFileCreateMemoryReader("abcd", 4);
    EXPECT_EQ(ZtFileReadExact(nullptr, 4, reader), kZtFileStatusError);
    EXPECT_EQ(ZtFileWrite("ab", 2, UINT64_MAX, reader), kZtFileStatusError);
    ZtFileClose(reader);
}

} // namespace
