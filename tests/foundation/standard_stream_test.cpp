// Streams over C library files: the standard streams, transfers in both directions on one file,
// and the end-of-file and input/output errors.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "foundation/include/zt_foundation.h"
#include "foundation/system_private.h"

namespace {

// Copies the characters out and leaves the caller's reference alone, so the result stays valid
// after the string is released.
std::string Text(ZtStringRef string)
{
    std::string text;
    for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
        text += static_cast<char>(ZtStringGetNativeCharAtIndex(string, i));
    return text;
}

// The pending error's message, caught and released; "" when none is pending.
std::string CatchMessage()
{
    ZtErrorRef error;
    if (!ZtErrorCatch(error)) return "";
    // The text has to be copied before the release below, because the message is reached through
    // the error.
    std::string message = Text(ZtErrorGetMessage(error));
    ZtValueRelease(error);
    return message;
}

class StandardStreamTest : public ::testing::Test
{
protected:
    // Initialization runs once for the whole suite and is paired with ZtSFinalize after its last
    // test. A failed assertion here keeps the tests from running.
    static void SetUpTestSuite() { ASSERT_TRUE(ZtSInitialize()); }
    static void TearDownTestSuite() { ZtSFinalize(); }

    // A stream over a new temporary file holding `contents`, positioned at its start.
    static ZtStreamRef StreamOver(const std::string& contents)
    {
        FILE* file = std::tmpfile();
        EXPECT_NE(file, nullptr);
        std::fwrite(contents.data(), 1, contents.size(), file);
        // Writing leaves the position at the end of the file. Without the rewind, the first read
        // would find no data.
        std::rewind(file);
        ZtStreamRef stream = nullptr;
        EXPECT_TRUE(ZtSStreamCreateWithFile(file, stream));
        return stream;
    }
};

TEST_F(StandardStreamTest, StandardStreamsStayTheSame)
{
    ZtStreamRef first, second, error;
    // Both calls return the same stream but each hands out its own reference, so `first` and
    // `second` are both released.
    ASSERT_TRUE(ZtSStreamGetStandardOutput(first));
    ASSERT_TRUE(ZtSStreamGetStandardOutput(second));
    EXPECT_EQ(first, second);
    ASSERT_TRUE(ZtSStreamGetStandardError(error));
    EXPECT_NE(error, first);
    EXPECT_TRUE(ZtStreamIsWritable(first));
    EXPECT_TRUE(ZtStreamIsReadable(first));
    ZtValueRelease(first);
    ZtValueRelease(second);
    ZtValueRelease(error);
}

TEST_F(StandardStreamTest, ShortReadDeliversNothingAndReportsTheEnd)
{
    ZtStreamRef stream = StreamOver("abcd");
    // The text and its terminator fill the ten bytes exactly. Only four bytes can be read, and
    // even those must not reach the buffer.
    char buffer[10] = "untouched";
    EXPECT_FALSE(ZtStreamRead(stream, buffer, 10));
    EXPECT_EQ(CatchMessage(), "Reached end of file while reading from stream");
    EXPECT_STREQ(buffer, "untouched");
    ZtValueRelease(stream);
}

TEST_F(StandardStreamTest, ReadsFromTheCurrentPosition)
{
    ZtStreamRef stream = StreamOver("hello world");
    char buffer[5];
    ASSERT_TRUE(ZtStreamRead(stream, buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // Offset 6 skips the space after "hello". Reading five more bytes ends at 11, the position
    // checked below.
    ASSERT_TRUE(ZtStreamSeek(stream, 6));
    ASSERT_TRUE(ZtStreamRead(stream, buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "world");
    uint64_t position;
    ASSERT_TRUE(ZtStreamTell(stream, position));
    EXPECT_EQ(position, 11u);
    ZtValueRelease(stream);
}

TEST_F(StandardStreamTest, SwitchesBetweenReadingAndWriting)
{
    // Writes land at the current position and reads continue after them, with no seek between.
    ZtStreamRef stream = StreamOver("abcdef");
    char byte;
    ASSERT_TRUE(ZtStreamRead(stream, &byte, 1));
    EXPECT_EQ(byte, 'a');
    // C requires a repositioning call between reading and writing on one FILE, so the stream has
    // to do that itself. XY replaces the bytes at offsets 1 and 2, and the next read starts at 3
    // with 'd'.
    ASSERT_TRUE(ZtStreamWrite(stream, "XY", 2));
    ASSERT_TRUE(ZtStreamRead(stream, &byte, 1));
    EXPECT_EQ(byte, 'd');
    ASSERT_TRUE(ZtStreamSeek(stream, 0));
    char all[6];
    ASSERT_TRUE(ZtStreamRead(stream, all, 6));
    EXPECT_EQ(std::string(all, 6), "aXYdef");
    ZtValueRelease(stream);
}

TEST_F(StandardStreamTest, FailedSeekGivesTheLibrarysText)
{
    // A pipe cannot be positioned, which makes the seek fail with ESPIPE.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    FILE* file = fdopen(ends[0], "r");
    ZtStreamRef stream;
    ASSERT_TRUE(ZtSStreamCreateWithFile(file, stream));
    EXPECT_FALSE(ZtStreamSeek(stream, 1));
    EXPECT_EQ(CatchMessage(), std::string("Failed to seek in stream: ") + strerror(ESPIPE));
    ZtValueRelease(stream);
    // The stream wraps only the read end, so the write end is closed separately.
    close(ends[1]);
}

TEST_F(StandardStreamTest, ErrorsCarryDescriptionAndCode)
{
    ASSERT_FALSE(ZtSStreamThrowIOError(ENOSPC, nullptr));
    ZtErrorRef error;
    ASSERT_TRUE(ZtErrorCatch(error));
    EXPECT_EQ(Text(ZtErrorGetMessage(error)), std::string("Stream input/output error: ") + strerror(ENOSPC));
    // The numeric code travels in the error's info array under "error_code". The fetched value is
    // not released on its own, so it must be used before the error goes.
    ZtValueRef code;
    ASSERT_TRUE(ZtArrayFetchValue(ZtErrorGetInfo(error), false, ZtNAME("error_code"), code));
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(code)), ENOSPC);
    ZtValueRelease(error);

    // A code of 0 names no system error, so the message falls back to fixed text.
    ASSERT_FALSE(ZtSStreamThrowIOError(0, nullptr));
    EXPECT_EQ(CatchMessage(), "Stream input/output error: Unknown error");
}

} // namespace
