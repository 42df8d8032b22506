// Reads, writes and seeks of open streams: counts and sentinels in each unit and encoding, line
// endings, positions, numbers in host byte order both ways, process input closed by the EOF
// character, the standard streams, seeks and read errors.

#include <cstring>

#include "engine/exec/files.h"
#include "engine/system/windows_system.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_handle.h"
#include "tests/engine/exec/files/files_test_fixture.h"
#include "tests/support/alloc_failure.h"

namespace {

using StreamsTest = ZtFilesTest;

// Builds a string from byte values by appending, so zeros in the middle are kept and count towards
// its length, which a C literal converted to a string would not do.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += char(value);
    return bytes;
}

// A stream whose reads fail as a failing disk's do.
class FailingStream : public ZtSystemFileHandle
{
public:
    // The object deletes itself, so it has to be created with new and must not be touched after
    // Close.
    void Close() override { delete this; }
    // Saying that the stream is not at its end, while Read returns false with a count of 0, makes
    // the failure distinct from an ordinary end of file.
    bool IsExhausted() override { return false; }
    bool Read(void*, uint64_t, uint64_t& r_read) override
    {
        r_read = 0;
        return false;
    }
    bool Write(const void*, uint64_t) override { return false; }
    bool Seek(int64_t, ZtFileSeekOrigin) override { return true; }
    bool Truncate() override { return false; }
    bool Sync() override { return true; }
    bool Flush() override { return true; }
    bool PutBack(uint8_t) override { return false; }
    int64_t Tell() override { return 0; }
    void* GetFilePointer() override { return nullptr; }
    int64_t GetFileSize() override { return 0; }
    bool TakeBuffer(void*&, size_t&) override { return false; }
};

TEST_F(StreamsTest, CountsOfBinaryUnitsReadHostOrderNumbers)
{
    // The bytes are listed lowest first, as a little-endian host stores them: 0, 0, C0, 3F is
    // 3FC00000, which is 1.5. The pair FF 80 reads as -1,-128 signed and 255,128 unsigned. When
    // the data runs out, the missing number appears as 0 and the result is "eof", as in "1,-1,0".
    // A ninth byte after one eight-byte number is left unread. A count of 0 succeeds with nothing,
    // and a paragraph is no unit that can be read.
    const struct
    {
        std::string contents;
        uint32_t encoding, count, unit;
        const char* it;
        const char* result;
    } kCases[] = {
        {Bytes({1, 0, 0xFF, 0xFF, 2, 0}), kZtFileEncodingBinary, 3, kZtFileUnitInt2, "1,-1,2", ""},
        {Bytes({1, 0, 0xFF, 0xFF}), kZtFileEncodingBinary, 3, kZtFileUnitInt2, "1,-1,0", "eof"},
        {Bytes({0xFF, 0x80}), kZtFileEncodingBinary, 2, kZtFileUnitInt1, "-1,-128", ""},
        {Bytes({0xFF, 0x80}), kZtFileEncodingBinary, 2, kZtFileUnitUInt1, "255,128", ""},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), kZtFileEncodingBinary, 1, kZtFileUnitUInt4, "4294967295", ""},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), kZtFileEncodingBinary, 1, kZtFileUnitInt4, "-1", ""},
        // Eight bytes each, all 64 bits of the value.
        {Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7}), kZtFileEncodingBinary, 1, kZtFileUnitInt8, "-2", ""},
        {Bytes({0, 0, 0, 0, 1, 0, 0, 0}), kZtFileEncodingBinary, 1, kZtFileUnitInt8, "4294967296", ""},
        {std::string(8, '\xFF'), kZtFileEncodingBinary, 1, kZtFileUnitUInt8, "18446744073709551615", ""},
        {Bytes({0, 0, 0xC0, 0x3F}), kZtFileEncodingBinary, 1, kZtFileUnitReal4, "1.500000", ""},
        {Bytes({0, 0, 0, 0, 0, 0, 2, 0x40}), kZtFileEncodingBinary, 1, kZtFileUnitReal8, "2.250000", ""},
        {"abcdefg", kZtFileEncodingNative, 5, kZtFileUnitCodeunit, "abcde", ""},
        {"ab", kZtFileEncodingNative, 5, kZtFileUnitByte, "ab", "eof"},
        {"ab", kZtFileEncodingNative, 0, kZtFileUnitCharacter, "", ""},
        {"abc", kZtFileEncodingNative, 1, kZtFileUnitParagraph, "", "error reading file"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.it);
        Put("f", c.contents);
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
            ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeRead, c.encoding);
            ZtFilesExecReadFromFileOrDriverFor(context, false, Name("f"), c.count, c.unit, 4294967295.0, 0);
        });
        EXPECT_EQ(outcome.it, c.it);
        EXPECT_EQ(outcome.result, c.result);
        // Each case reuses the same name with other contents, so the entry has to go before the
        // next one opens it.
        ZtIOCloseOpenFile(Name("f"));
    }
}

TEST_F(StreamsTest, NumbersWrittenReadBackInHostOrder)
{
    // Worked values: 300.9 is cut to 300, and 300 - 256 = 44. As two unsigned bytes -1 is 65535,
    // and 4294967297 is 2^32 + 1, which leaves 1 in four bytes. 1e300 is a double divisible by a
    // high power of two, so its lowest byte is 0.
    const struct
    {
        const char* text;
        uint32_t unit;
        std::string bytes;
        const char* read_back;
    } kCases[] = {
        {"1,-1", kZtFileUnitInt2, Bytes({1, 0, 0xFF, 0xFF}), "1,-1"},
        {"-2", kZtFileUnitInt8, Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "-2"},
        // The high word is kept (2^64 - 2048 is the largest double below 2^64).
        {"18446744073709549568", kZtFileUnitUInt8, Bytes({0, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         "18446744073709549568"},
        {"4294967296", kZtFileUnitUInt8, Bytes({0, 0, 0, 0, 1, 0, 0, 0}), "4294967296"},
        // Truncated toward 0, then reduced modulo the width.
        {"300.9", kZtFileUnitInt1, Bytes({44}), "44"},
        {"-1", kZtFileUnitUInt2, Bytes({0xFF, 0xFF}), "65535"},
        {"4294967297", kZtFileUnitUInt4, Bytes({1, 0, 0, 0}), "1"},
        {"1e300", kZtFileUnitInt1, Bytes({0}), "0"},
        {"1.5", kZtFileUnitReal4, Bytes({0, 0, 0xC0, 0x3F}), "1.500000"},
        {"2.25", kZtFileUnitReal8, Bytes({0, 0, 0, 0, 0, 0, 2, 0x40}), "2.250000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // Opening for update keeps existing contents, so a one-byte write after an eight-byte case
        // would leave seven old bytes behind.
        std::filesystem::remove(Path("f"));
        // The numbers are separated by commas, so there is one more number than there are commas:
        // "1,-1" gives 2.
        uint32_t count = uint32_t(std::count(c.text, c.text + std::strlen(c.text), ',') + 1);
        ZtFilesOutcome written = Run([&](ZtExecContext& context) {
            ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeUpdate, kZtFileEncodingBinary);
            ZtFilesExecWriteToFileOrDriver(context, Name("f"), ZtSTR(c.text), c.unit);
        });
        EXPECT_EQ(written.status, kZtExecStatusNormal);
        EXPECT_EQ(written.result, "");
        // The file is looked at while its entry is still open, so the written bytes must have
        // reached it without waiting for the close.
        EXPECT_EQ(Contents("f"), c.bytes);
        ZtFilesOutcome read = Run([&](ZtExecContext& context) {
            // The write left the position behind the last number, so the read names offset 0 to
            // start again at the front.
            ZtFilesExecReadFromFileOrDriverAtFor(context, false, Name("f"), 0, count, c.unit, 0, 0);
        });
        EXPECT_EQ(read.it, c.read_back);
        ZtIOCloseOpenFile(Name("f"));
    }
}

TEST_F(StreamsTest, APieceThatIsNoNumberStopsTheWriteWith222)
{
    // Three ways for the second piece to be no number: a letter, nothing at all after the comma,
    // and "nan", which C's own number parser would accept.
    for (const char* text : {"1,x", "1,", "1,nan"}) {
        std::filesystem::remove(Path("f"));
        ZtExecErrors.Clear();
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
            ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeWrite, kZtFileEncodingBinary);
            ZtFilesExecWriteToFileOrDriver(context, Name("f"), ZtSTR(text), kZtFileUnitInt1);
        });
        EXPECT_EQ(outcome.status, kZtExecStatusError) << text;
        EXPECT_EQ(LastError(), 222u) << text;
        ZtIOCloseOpenFile(Name("f"));
        // The first piece was written as the single byte 1 before the second was looked at. The
        // error stops the write there but does not take that byte back.
        EXPECT_EQ(Contents("f"), Bytes({1})) << "the values before it stay written";
    }
}

TEST_F(StreamsTest, TextReadsByCountAndSentinelInEachEncoding)
{
    // The first sentinel is "e" followed by a combining acute accent, two code points for one
    // visible character. The second is one zero unit, built by count because a literal would be
    // taken to end at the zero.
    ZtStringRef decomposed = Units(u"e\u0301"), nul = Units(std::u16string(1, u'\0'));
    // Delimiters belong to what is read: two items give "one,two," with the second comma, and two
    // words keep the leading spaces and one space after "two". An empty sentinel and the character
    // 4 both read to the end and report "eof", while a null sentinel stops after the word "end".
    // Code units can be counted in native text but not in UTF-8, where the read fails.
    const struct
    {
        std::string contents;
        uint32_t encoding;
        std::function<void(ZtExecContext&, ZtNameRef)> read;
        const char* it;
        const char* result;
    } kCases[] = {
        // Lines: CR LF and a lone CR end a line; the byte after a final CR goes back.
        {"a\r\nb\rc", kZtFileEncodingNative,
         [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromFileOrDriverFor(c, false, n, 2, kZtFileUnitLine, 9, 0); },
         "a\nb\n", ""},
        {"one,two,three", kZtFileEncodingNative,
         [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromFileOrDriverFor(c, false, n, 2, kZtFileUnitItem, 9, 0); },
         "one,two,", ""},
        {"  one two  three", kZtFileEncodingUtf8,
         [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromFileOrDriverFor(c, false, n, 2, kZtFileUnitWord, 9, 0); },
         "  one two ", ""},
        // A lead byte where a continuation belongs ends the sequence and starts the next one.
        {"\xC3\xC3\xA9z", kZtFileEncodingUtf8,
         [](ZtExecContext& c, ZtNameRef n) {
             // The first C3 has no continuation and becomes U+FFFD, written EF BF BD; the second
             // joins A9 to make U+00E9. That makes the two characters asked for, so "z" stays
             // unread.
             ZtFilesExecReadFromFileOrDriverFor(c, false, n, 2, kZtFileUnitCharacter, 9, 0);
         },
         "\xEF\xBF\xBD\xC3\xA9", ""},
        {"e\xCC\x81x", kZtFileEncodingUtf8,
         [](ZtExecContext& c, ZtNameRef n) {
             // A character includes the combining marks that follow its base, so one character is
             // the three bytes 65 CC 81. The reader has to look at "x" to know that no further
             // mark follows.
             ZtFilesExecReadFromFileOrDriverFor(c, false, n, 1, kZtFileUnitCharacter, 9, 0);
         },
         "e\xCC\x81", ""},
        {"e\xCC\x81x", kZtFileEncodingUtf8,
         [](ZtExecContext& c, ZtNameRef n) {
             // The same bytes counted in code points: the read ends after "e" and leaves the mark
             // for the next one.
             ZtFilesExecReadFromFileOrDriverFor(c, false, n, 1, kZtFileUnitCodepoint, 9, 0);
         },
         "e", ""},
        {"abcdefg", kZtFileEncodingUtf8,
         [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromFileOrDriverFor(c, false, n, 5, kZtFileUnitCodeunit, 9, 0); },
         "", "error reading file"},
        // The sentinel is compared in its composed form.
        {"caf\xC3\xA9 bar", kZtFileEncodingUtf8,
         [=](ZtExecContext& c, ZtNameRef n) {
             // The file holds U+00E9 as one code point and the sentinel holds it as two. Both
             // compose to the same character, so the read stops there, with the sentinel included
             // in the text.
             ZtFilesExecReadFromFileOrDriverUntil(c, false, n, decomposed, 9, 0);
         },
         "caf\xC3\xA9", ""},
        {"a\nb\nc", kZtFileEncodingUtf8,
         [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromFileOrDriverUntil(c, false, n, kZtEmptyString, 9, 0); },
         "a\nb\nc", "eof"},
        {"rest\r\nof it", kZtFileEncodingNative,
         [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromFileOrDriverUntil(c, false, n, ZtSTR("\x04"), 9, 0); },
         "rest\nof it", "eof"},
        {"the end is here", kZtFileEncodingNative,
         [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromFileOrDriverUntil(c, false, n, nullptr, 9, 0); },
         "the end", ""},
        {Bytes({'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0}), kZtFileEncodingUtf16Le,
         [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromFileOrDriverFor(c, false, n, 2, kZtFileUnitCodepoint, 9, 0); },
         "a\xF0\x9F\x98\x80", ""},
        {Bytes({0, 0, 0, 'a', 0, 1, 0xF6, 0x00}), kZtFileEncodingUtf32Be,
         [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromFileOrDriverFor(c, false, n, 2, kZtFileUnitCharacter, 9, 0); },
         "a\xF0\x9F\x98\x80", ""},
        // Binary sentinel reads give data.
        {Bytes({1, 2, 0, 3, 0}), kZtFileEncodingBinary,
         [=](ZtExecContext& c, ZtNameRef n) {
             // Matching works on bytes here: the read stops at the first zero and includes it,
             // which makes three bytes, and leaves 3, 0 in the file.
             ZtFilesExecReadFromFileOrDriverUntil(c, false, n, nul, 9, 0);
         },
         "\x01\x02", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.contents);
        Put("f", c.contents);
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
            ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeRead, c.encoding);
            c.read(context, Name("f"));
        });
        // The one binary case ends in a zero byte, which building a string from the pointer alone
        // would drop. Its literal holds 01 02 and the terminator, so taking three characters
        // includes exactly that zero.
        EXPECT_EQ(outcome.it, c.encoding == kZtFileEncodingBinary ? std::string(c.it, 3) : std::string(c.it));
        EXPECT_EQ(outcome.result, c.result);
        ZtIOCloseOpenFile(Name("f"));
    }
}

TEST_F(StreamsTest, WhatOneReadLeavesTheNextReadOfTheEntryFinds)
{
    // A reader often has to look one unit too far: past "a" to see whether a combining mark
    // follows, or past a CR to see whether an LF does. What does not belong must go back into the
    // stream. In the UTF-16 case the CR before "c" needs both bytes of "c" returned, and in the
    // UTF-32 case all four, or the next read would start in the middle of a unit.
    const struct
    {
        std::string contents;
        uint32_t encoding, unit;
        std::vector<std::string> reads;
    } kCases[] = {
        {"abc", kZtFileEncodingUtf8, kZtFileUnitCharacter, {"a", "b", "c", ""}},
        {"a\r\nb\rc", kZtFileEncodingNative, kZtFileUnitLine, {"a\n", "b\n", "c"}},
        // A final CR takes one whole unit of the encoding to tell CR LF from a lone CR.
        {Bytes({'a', 0, '\r', 0, '\n', 0, 'b', 0, '\r', 0, 'c', 0}), kZtFileEncodingUtf16Le, kZtFileUnitLine,
         {"a\n", "b\n", "c"}},
        {Bytes({0, 'a', 0, '\r', 0, 'b', 0, '\n'}), kZtFileEncodingUtf16Be, kZtFileUnitLine, {"a\n", "b\n"}},
        {Bytes({'a', 0, 0, 0, '\r', 0, 0, 0, '\n', 0, 0, 0, 'b', 0, 0, 0, '\r', 0, 0, 0, 'c', 0, 0, 0}),
         kZtFileEncodingUtf32Le, kZtFileUnitLine, {"a\n", "b\n", "c"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.encoding);
        Put("f", c.contents);
        Run([&](ZtExecContext& context) { ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeRead, c.encoding); });
        for (const std::string& expected : c.reads) {
            // Every read is a statement of its own on the same open entry, so whatever was looked
            // at in advance has to survive in the entry and not in the reader.
            ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
                ZtFilesExecReadFromFileOrDriverFor(context, false, Name("f"), 1, c.unit, 9, 0);
            });
            EXPECT_EQ(outcome.it, expected);
        }
        ZtIOCloseOpenFile(Name("f"));
    }
}

TEST_F(StreamsTest, ReadPositionsCountFromOneAndWritePositionsFromZero)
{
    Put("f", "abcdef");
    ZtFilesOutcome first = Run([&](ZtExecContext& context) {
        ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeUpdate, kZtFileEncodingText);
        // The statement turns position 1 into offset 0.
        ZtFilesExecReadFromFileOrDriverAtFor(context, false, Name("f"), 0, 1, kZtFileUnitByte, 9, 0);
    });
    EXPECT_EQ(first.it, "a");
    ZtFilesOutcome last = Run([&](ZtExecContext& context) {
        // A negative offset counts back from the end: -2 in six bytes starts at "e". Five bytes
        // are wanted and two are there, so the text is "ef" and the result "eof".
        ZtFilesExecReadFromFileOrDriverAtEndForLegacy(context, false, Name("f"), -2, 5, kZtFileUnitByte, 9, 0);
    });
    EXPECT_EQ(last.it, "ef");
    EXPECT_EQ(last.result, "eof");
    Run([&](ZtExecContext& context) {
        // Offset 1 is the second byte, so "abcdef" becomes "aXcdef"; -1 is the last byte and gives
        // "aXcdeY"; the write at the end then makes the file one byte longer.
        ZtFilesExecWriteToFileOrDriverAt(context, Name("f"), ZtSTR("X"), kZtFileUnitCharacter, 1);
        ZtFilesExecWriteToFileOrDriverAt(context, Name("f"), ZtSTR("Y"), kZtFileUnitCharacter, -1);
        ZtFilesExecWriteToFileOrDriverAtEndLegacy(context, Name("f"), ZtSTR("!"), kZtFileUnitCharacter);
    });
    ZtIOCloseOpenFile(Name("f"));
    EXPECT_EQ(Contents("f"), "aXcdeY!");
}

TEST_F(StreamsTest, EntriesMustBeOpenTheWayTheyAreUsed)
{
    Put("r", "x");
    Put("w", "x");
    Run([&](ZtExecContext& context) {
        ZtFilesExecOpenFile(context, Name("r"), kZtOpenModeRead, kZtFileEncodingText);
        // An entry opened for appending can be written but not read, the opposite of "r". Between
        // them they cover both refusals.
        ZtFilesExecOpenFile(context, Name("w"), kZtOpenModeAppend, kZtFileEncodingText);
    });
    // A name that is not open gets the same message as one opened the other way. The last case
    // passes the check for reading and fails afterwards, since an offset of -5 lies before the
    // start of a one-byte file.
    const struct
    {
        std::function<void(ZtExecContext&)> operation;
        const char* result;
    } kCases[] = {
        {[&](ZtExecContext& c) { ZtFilesExecReadFromFileOrDriverFor(c, false, Name("w"), 1, 1, 9, 0); },
         "file is not open for read"},
        {[&](ZtExecContext& c) { ZtFilesExecReadFromFileOrDriverFor(c, false, Name("none"), 1, 1, 9, 0); },
         "file is not open for read"},
        {[&](ZtExecContext& c) { ZtFilesExecWriteToFileOrDriver(c, Name("r"), ZtSTR("y"), kZtFileUnitCharacter); },
         "file is not open for write"},
        {[&](ZtExecContext& c) { ZtFilesExecReadFromProcessFor(c, ZtNAME("none"), 1, 1, 9, 0); },
         "process is not open for read"},
        {[&](ZtExecContext& c) { ZtFilesExecWriteToProcess(c, ZtNAME("none"), ZtSTR("y"), kZtFileUnitCharacter); },
         "process is not open for write"},
        {[&](ZtExecContext& c) { ZtFilesExecReadFromFileOrDriverAtFor(c, false, Name("r"), -5, 1, 1, 9, 0); },
         "error seeking in file"},
    };
    for (const auto& c : kCases) {
        ZtFilesOutcome outcome = Run(c.operation);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.it, "") << "it is untouched";
    }
}

TEST_F(StreamsTest, SeeksRaiseTheirErrors)
{
    Put("f", "abc");
    Run([&](ZtExecContext& context) { ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeRead, kZtFileEncodingText); });
    // The cases run in order on one open file, each going on from where the last read ended. After
    // seeking to 2 and reading "c" the position is 3. Seeking to -2 gives 1, and reading "b" moves
    // it to 2. The relative step of -1 goes back to 1 and reads "b" again. An impossible position
    // raises 522 and a name that is not open 523.
    const struct
    {
        std::function<void(ZtExecContext&)> seek;
        uint32_t error;
        const char* then_read; // one byte read after it
    } kCases[] = {
        {[&](ZtExecContext& c) { ZtFilesExecSeekAbsoluteInFile(c, 2, Name("f")); }, 0, "c"},
        {[&](ZtExecContext& c) { ZtFilesExecSeekAbsoluteInFile(c, -2, Name("f")); }, 0, "b"},
        {[&](ZtExecContext& c) { ZtFilesExecSeekRelativeInFile(c, -1, Name("f")); }, 0, "b"},
        {[&](ZtExecContext& c) { ZtFilesExecSeekToEofInFileLegacy(c, Name("f")); }, 0, ""},
        {[&](ZtExecContext& c) { ZtFilesExecSeekRelativeInFile(c, -100, Name("f")); }, 522, nullptr},
        {[&](ZtExecContext& c) { ZtFilesExecSeekToEofInFile(c, 0, Name("none")); }, 523, nullptr},
    };
    for (const auto& c : kCases) {
        ZtExecErrors.Clear();
        ZtFilesOutcome outcome = Run(c.seek);
        EXPECT_EQ(LastError(), c.error);
        // A null marks the cases whose seek fails, where no position is promised and so no read is
        // compared.
        if (c.then_read == nullptr) continue;
        ZtFilesOutcome read = Run([&](ZtExecContext& context) {
            ZtFilesExecReadFromFileOrDriverFor(context, false, Name("f"), 1, kZtFileUnitByte, 9, 0);
        });
        EXPECT_EQ(read.it, c.then_read);
    }
}

TEST_F(StreamsTest, AReadErrorIsReportedAsAnErrorNotAsTheEnd)
{
    ZtOpenFileRecord record = {};
    // The record is built by hand, so the name gets a reference of its own for the table entry to
    // hold.
    record.name = static_cast<ZtNameRef>(ZtRetain(ZtNAME("failing")));
    record.mode = kZtOpenModeRead;
    record.encoding = kZtFileEncodingNative;
    record.input = new FailingStream;
    ASSERT_TRUE(ZtIOAddOpenFile(record));
    // One unit each from bytes, text and numbers, since a failed read must not turn into an "eof"
    // with any of them.
    for (uint32_t unit : {kZtFileUnitByte, kZtFileUnitLine, kZtFileUnitInt4}) {
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
            ZtFilesExecReadFromFileOrDriverFor(context, false, ZtNAME("failing"), 3, unit, 9, 0);
        });
        EXPECT_EQ(outcome.result, "error reading file") << unit;
    }
}

TEST_F(StreamsTest, ProcessInputEndsAtTheEofCharacter)
{
    ZtNameRef name = ZtNAME("cat");
    Run([&](ZtExecContext& context) { ZtFilesExecOpenProcess(context, name, kZtOpenModeUpdate, kZtFileEncodingText); });
    // Nothing has been sent to cat yet, so it has printed nothing and this read cannot succeed.
    ZtFilesOutcome empty = Run([&](ZtExecContext& context) {
        ZtFilesExecReadFromProcessFor(context, name, 1, kZtFileUnitLine, 0, 0);
    });
    EXPECT_EQ(empty.result, "timed out") << "a time-out of 0 allows one attempt";

    std::u16string text = u"one\ntwo";
    // The text sent is "one", a linefeed, "two", the EOF character and "never". The first seven
    // characters go to cat, the EOF character closes its input, and the rest is dropped without an
    // error.
    text += char16_t(kZtFileEofChar);
    text += u"never";
    ZtFilesOutcome written = Run([&](ZtExecContext& context) {
        ZtFilesExecWriteToProcess(context, name, Units(text), kZtFileUnitCharacter);
    });
    EXPECT_EQ(written.result, "");
    ASSERT_EQ(g_processCount, 1);
    // The entry stays in the table after its input is closed, but its mode goes from update to
    // read, so the output can still be fetched.
    EXPECT_EQ(g_processes[0].mode, kZtOpenModeRead);
    ZtFilesOutcome output = Run([&](ZtExecContext& context) {
        // Reads to the end of the output. That end exists only because cat saw its own input
        // close; if the pipe had stayed open, cat would go on waiting.
        ZtFilesExecReadFromProcessUntil(context, name, ZtSTR("\x04"), 20, 0);
    });
    EXPECT_EQ(output.it, "one\ntwo");
    EXPECT_EQ(output.result, "eof");
    ZtFilesOutcome later = Run([&](ZtExecContext& context) {
        // With the entry now open for reading only, a further write is refused in the same words
        // as one to a process that was never opened.
        ZtFilesExecWriteToProcess(context, name, ZtSTR("x"), kZtFileUnitCharacter);
    });
    EXPECT_EQ(later.result, "process is not open for write");
}

// The output of a child that has finished: `bytes` waiting in a pipe whose writer has closed, under
// `name`, its handle reading ahead or taking a byte per read of the system.
void AddFinishedProcess(ZtNameRef name, const std::string& bytes, uint32_t encoding, bool reads_ahead)
{
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    DWORD written = 0;
    // All bytes are written before anyone reads, so they have to fit into the pipe's buffer, or
    // this call would wait for a reader that comes later.
    ASSERT_TRUE(WriteFile(write, bytes.data(), DWORD(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
    // A pipe reports its end only when its last writer has closed. With this handle still open,
    // the reads past the end would wait instead of finding it.
    CloseHandle(write);
    ZtProcessRecord record = {};
    record.name = static_cast<ZtNameRef>(ZtRetain(name));
    record.mode = kZtOpenModeRead;
    record.encoding = ZtFileEncoding(encoding);
    // The last argument is what the two kinds of entry differ in: whether the handle may fetch
    // more than was asked for.
    record.read_handle = new ZtWindowsFileHandle(read, true, false, reads_ahead);
    ASSERT_TRUE(ZtIOAddProcess(record));
}

// Writes the low byte of every unit first, so U+20AC becomes AC 20, without a byte order mark.
std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    return bytes;
}

TEST_F(StreamsTest, AProcessReadAheadAnswersAsReadingAByteAtATime)
{
    // The contents put CR LF pairs, lone CRs and characters of several bytes where one read stops
    // and the next begins. The UTF-8 case also ends in the cut sequence E2 82, so the end of the
    // output falls inside a character.
    const struct
    {
        const char* label;
        std::string bytes;
        uint32_t encoding;
    } kCases[] = {
        {"native", "one\r\ntwo\rthree\r\nfour\nfi", kZtFileEncodingNative},
        {"utf-8", "caf\xC3\xA9\r\n\xE2\x82\xAC two\rthree\r\nx\xE2\x82", kZtFileEncodingUtf8},
        // A final CR joins the LF that is one unit of two bytes.
        {"utf-16", Utf16Le(u"a\r\nb\u00E9\r\n\u20AC\rc\r\n"), kZtFileEncodingUtf16Le},
        {"binary", "ab\r\ncd\nef", kZtFileEncodingBinary},
    };
    // Lines, characters, a sentinel, then reads past the end.
    const std::function<void(ZtExecContext&, ZtNameRef)> kReads[] = {
        [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromProcessFor(c, n, 1, kZtFileUnitLine, 5, 0); },
        [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromProcessFor(c, n, 2, kZtFileUnitCharacter, 5, 0); },
        [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromProcessUntil(c, n, ZtSTR("\n"), 5, 0); },
        [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromProcessFor(c, n, 1, kZtFileUnitLine, 5, 0); },
        [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromProcessFor(c, n, 3, kZtFileUnitLine, 5, 0); },
        [](ZtExecContext& c, ZtNameRef n) { ZtFilesExecReadFromProcessFor(c, n, 1, kZtFileUnitLine, 5, 0); },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ZtNameRef ahead = ZtNAME("ahead"), bytewise = ZtNAME("bytewise");
        AddFinishedProcess(ahead, c.bytes, c.encoding, true);
        AddFinishedProcess(bytewise, c.bytes, c.encoding, false);
        std::string seen;
        for (size_t i = 0; i < std::size(kReads); ++i) {
            // Both entries hold the same bytes and get the same reads in step. A unit that
            // read-ahead loses or repeats therefore shows in the first read where the two part.
            ZtFilesOutcome buffered = Run([&](ZtExecContext& context) { kReads[i](context, ahead); });
            ZtFilesOutcome single = Run([&](ZtExecContext& context) { kReads[i](context, bytewise); });
            EXPECT_EQ(buffered.it, single.it) << "read " << i;
            EXPECT_EQ(buffered.result, single.result) << "read " << i;
            seen += buffered.it + "|" + buffered.result + "|";
        }
        if (c.encoding == kZtFileEncodingNative) {
            // Each read adds its text and its result, both followed by a bar. After the line
            // "one", two characters give "tw", and the sentinel read gives "o" and the linefeed
            // made from the lone CR. The fifth read wants three lines and finds one and a piece,
            // hence "eof". That ends the entry, so the sixth is told that the process is not open.
            EXPECT_EQ(seen, "one\n||tw||o\n||three\n||four\nfi|eof||process is not open for read|");
        }
        // The counter is unsigned, so it runs down to 1 and the index is taken as one less;
        // counting an index down past 0 would wrap round.
        for (uint16_t i = g_processCount; i > 0; --i)
            ZtSystemCloseProcess(i - 1);
        // The next case adds processes under the same two names, so the finished entries have to
        // leave the table first.
        ZtIOPurgeFinishedProcesses();
    }
}

TEST_F(StreamsTest, LinesOfARunningProcessComeWholeAcrossItsWrites)
{
    // In the first case the read finds "ab" and must wait through the pause instead of handing out
    // half a line. In the second the output ends without a linefeed, so "def" comes back together
    // with "eof".
    const struct
    {
        const char* command;
        std::vector<std::string> lines; // then the result of the last read
        const char* last_result;
    } kCases[] = {
        // A line written in two pieces, the second after a pause; CR LF made LF.
        {"/bin/sh -c \"printf ab; sleep 0.3; printf 'c\\r\\nd\\n'\"", {"abc\n", "d\n"}, ""},
        // The process ends in the middle of its last line.
        {"/bin/sh -c \"printf 'abc\\ndef'\"", {"abc\n", "def"}, "eof"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.command);
        ZtNameRef name = ZtNAME(c.command);
        Run([&](ZtExecContext& context) { ZtFilesExecOpenProcess(context, name, kZtOpenModeRead, kZtFileEncodingText); });
        ZtFilesOutcome outcome;
        for (const std::string& line : c.lines) {
            outcome = Run([&](ZtExecContext& context) {
                // The time-out is far longer than the pause in the command, so a slow start of the
                // shell does not cut a line short.
                ZtFilesExecReadFromProcessFor(context, name, 1, kZtFileUnitLine, 20, 0);
            });
            EXPECT_EQ(outcome.it, line);
        }
        // The outcome is declared outside the loop, so after it this is the result of the last
        // line's read.
        EXPECT_EQ(outcome.result, c.last_result);
    }

    // Output far beyond one read-ahead, lines cut anywhere by the fills.
    ZtNameRef counting = ZtNAME("/bin/sh -c \"i=0; while [ $i -lt 20000 ]; do i=$((i+1)); printf '%d\\r\\n' $i; done\"");
    Run([&](ZtExecContext& context) { ZtFilesExecOpenProcess(context, counting, kZtOpenModeRead, kZtFileEncodingText); });
    uint32_t wrong = 0;
    for (int expected = 1; expected <= 20000; ++expected) {
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
            ZtFilesExecReadFromProcessFor(context, counting, 1, kZtFileUnitLine, 20, 0);
        });
        // The counter goes up for every wrong line, but only the first three are printed, so one
        // early slip does not produce thousands of messages.
        if (outcome.it != std::to_string(expected) + "\n" && wrong++ < 3) {
            ADD_FAILURE() << "line " << expected << " read as " << outcome.it << " (" << outcome.result << ")";
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(StreamsTest, StandardStreamsTakeNativeTextUnchanged)
{
    // Collects in memory what would go to standard output, so that the exact bytes can be
    // compared.
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    ZtSystemFileHandle* saved = ZtFilesGetStandardStream(-11);
    ZtFilesSetStandardStream(-11, out);
    ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
        ZtFilesExecWriteToStdout(context, Units(u"a\nb\u00E9"), kZtFileUnitCharacter);
        // With a numeric unit the text is split at the comma and written as the bytes 1 and 2. The
        // text before it goes out in native form, U+00E9 as E9, and its linefeed stays a single
        // LF.
        ZtFilesExecWriteToStdout(context, ZtSTR("1,2"), kZtFileUnitUInt1);
    });
    // The real stream goes back before any expectation is checked, so a failing one cannot leave
    // later output in the buffer.
    ZtFilesSetStandardStream(-11, saved);
    EXPECT_EQ(outcome.result, "");
    void* block = nullptr;
    size_t length = 0;
    // Hands the collected block over to the test, which then has to free it. The length comes
    // separately because the block is raw bytes with no terminator to rely on.
    ASSERT_EQ(ZtFileTakeMemoryBuffer(out, block, length), 0u);
    EXPECT_EQ(std::string(static_cast<char*>(block), length), "a\nb\xE9\x01\x02");
    ZtMemoryDeallocate(block);
}

TEST_F(StreamsTest, EncodedWritesCarryNoByteOrderMark)
{
    // U+00E9 and a linefeed in each encoding: C3 A9 0A in UTF-8, two bytes per unit in UTF-16,
    // four in UTF-32, and the single byte E9 in native and binary files. A byte order mark would
    // show in front of these.
    const struct
    {
        uint32_t encoding;
        std::string bytes;
    } kCases[] = {
        {kZtFileEncodingUtf8, "\xC3\xA9\n"},
        {kZtFileEncodingUtf16Be, Bytes({0, 0xE9, 0, '\n'})},
        {kZtFileEncodingUtf16Le, Bytes({0xE9, 0, '\n', 0})},
        {kZtFileEncodingUtf32Be, Bytes({0, 0, 0, 0xE9, 0, 0, 0, '\n'})},
        {kZtFileEncodingNative, "\xE9\n"},
        {kZtFileEncodingBinary, "\xE9\n"},
    };
    // The text stored as UTF-16 and stored natively writes the same bytes.
    ZtStringRef native = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("\xE9\n", native));
    ASSERT_TRUE(ZtStringIsNative(native));
    ZtStringRef wide = Units(u"\u00E9\n");
    // The UTF-16 units are asked for first and the storage is checked afterwards. Together with
    // the check on the other string this proves that the loop really covers two different storage
    // forms.
    ASSERT_NE(ZtStringGetCharPtr(wide), nullptr);
    ASSERT_FALSE(ZtStringIsNative(wide));
    for (const auto& c : kCases)
        for (ZtStringRef text : {wide, native}) {
            // Each round starts without a file, so the comparison sees only the bytes of this one
            // write.
            std::filesystem::remove(Path("f"));
            Run([&](ZtExecContext& context) {
                ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeWrite, c.encoding);
                ZtFilesExecWriteToFileOrDriver(context, Name("f"), text, kZtFileUnitLine);
            });
            ZtIOCloseOpenFile(Name("f"));
            EXPECT_EQ(Contents("f"), c.bytes) << c.encoding << (text == native ? " native" : " UTF-16");
        }
    // This string was created with a reference that belongs to the test, so the test gives it
    // back.
    ZtValueRelease(native);
}

TEST_F(StreamsTest, ReadsAndWritesFailCleanlyWithoutMemory)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "no allocation failure in this build";
    Put("f", "caf\xC3\xA9\r\nline two\r\n");
    // The entry is opened once, before any allocation is made to fail, so only the reads and
    // writes themselves are put under pressure.
    Run([&](ZtExecContext& context) { ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeUpdate, kZtFileEncodingUtf8); });
    ZtStringRef numbers = ZtSTR("1,2"), lines = ZtSTR("a\nb");
    // Two reads of text, one write of numbers and one write of lines, so that reading, parsing
    // numbers and encoding text all meet failed allocations.
    const struct
    {
        uint32_t unit;
        ZtStringRef text; // null: a read
    } kCases[] = {{kZtFileUnitLine, nullptr}, {kZtFileUnitCharacter, nullptr}, {kZtFileUnitInt2, numbers},
                  {kZtFileUnitLine, lines}};
    for (const auto& c : kCases) {
        Run([&](ZtExecContext& context) {
            uint64_t failed = ZtTestFailEachAllocation([&] {
                // Every attempt starts again at the front; otherwise one that got part of the way
                // would leave the next with other bytes to read.
                ZtFilesExecSeekAbsoluteInFile(context, 0, Name("f"));
                if (c.text == nullptr)
                    ZtFilesExecReadFromFileOrDriverFor(context, false, Name("f"), 2, c.unit, 9, 0);
                else
                    ZtFilesExecWriteToFileOrDriver(context, Name("f"), c.text, c.unit);
                // Success has to be noted before the lines below clear the pending error and the
                // status, as both are needed for the answer.
                bool ok = context.GetStatus() == kZtExecStatusNormal && !ZtErrorIsPending();
                ZtErrorRef error = nullptr;
                // Catching the error hands it to the test, which releases it. A pending error or
                // an error status left over would make the next attempt look like a failure.
                if (ZtErrorCatch(error)) ZtValueRelease(error);
                context.SetStatus(kZtExecStatusNormal);
                // A failed attempt raises a fresh out-of-memory error in place of the one just
                // caught, so the caller again finds an error pending.
                return ok || ZtErrorThrowOutOfMemory();
            });
            // A count of 0 would mean that no allocation was made to fail and that the case had
            // tested nothing.
            EXPECT_GT(failed, 0u);
        });
    }
}

TEST_F(StreamsTest, StreamsInMemoryReadAsFilesDo)
{
    // In "xaab" the first "a" looks like the start of the sentinel "ab" and the second "a" breaks
    // the match. The search must then count the second "a" as a new start, or it would run past
    // the "b" that follows.
    const std::string kData = "xaab ab\r\nend";
    // Binary reads leave CR LF as it is, so the third piece is "\r\nend"; the two text encodings
    // turn it into one linefeed. The empty last entry is a read made when nothing is left.
    const struct
    {
        const char* sentinel;
        uint32_t encoding;
        std::vector<std::string> reads;
    } kCases[] = {
        {"ab", kZtFileEncodingBinary, {"xaab", " ab", "\r\nend", ""}},
        {"\n", kZtFileEncodingNative, {"xaab ab\n", "end", ""}},
        {"b", kZtFileEncodingUtf8, {"xaab", " ab", "\nend", ""}},
    };
    for (const auto& c : kCases) {
        Put("f", kData);
        // The same bytes are opened twice, as a stream in memory and as a file on disk, and both
        // entries get the same reads.
        ZtOpenFileRecord record = {};
        record.name = static_cast<ZtNameRef>(ZtRetain(ZtNAME("in memory")));
        record.mode = kZtOpenModeRead;
        record.encoding = ZtFileEncoding(c.encoding);
        record.input = ZtFileCreateMemoryReader(kData.data(), kData.size());
        ASSERT_TRUE(ZtIOAddOpenFile(record));
        Run([&](ZtExecContext& context) { ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeUpdate, c.encoding); });
        for (const std::string& expected : c.reads) {
            ZtFilesOutcome in_memory = Run([&](ZtExecContext& context) {
                ZtFilesExecReadFromFileOrDriverUntil(context, false, ZtNAME("in memory"), ZtSTR(c.sentinel), 9, 0);
            });
            ZtFilesOutcome in_file = Run([&](ZtExecContext& context) {
                ZtFilesExecReadFromFileOrDriverUntil(context, false, Name("f"), ZtSTR(c.sentinel), 9, 0);
            });
            // For text the stream in memory is held against the file's answer, which the next line
            // ties to the expected text; for binary it is compared with that text directly.
            EXPECT_EQ(in_memory.it, c.encoding == kZtFileEncodingBinary ? expected : in_file.it) << c.sentinel;
            EXPECT_EQ(in_file.it, expected) << c.sentinel;
            EXPECT_EQ(in_memory.result, in_file.result) << c.sentinel;
        }
        ZtIOCloseOpenFile(ZtNAME("in memory"));
        ZtIOCloseOpenFile(Name("f"));
    }
}

// Reads of mapped files take whole runs of bytes from the block; a stream that is not in memory is
// read a unit at a time. Both must give every read the same text, result and end.
TEST_F(StreamsTest, TextInMemoryReadsAsTheUnitByUnitReaderReadsIt)
{
    // The fourth string is written as two literals because "b" is a hexadecimal digit and would
    // otherwise be taken into the escape before it.
    const std::string kContents[] = {
        // CR LF, a lone CR, LF CR and a CR at the very end.
        "one\r\ntwo\rthree\n\rfour\r",
        // Native bytes above 0x7F (as UTF-8 all of them stray or cut sequences).
        "caf\xE9 \x80\x81\x9F\xFF,x\n\r\n",
        // U+00E9, the control U+0085, U+0100 and a combining mark after a comma.
        "caf\xC3\xA9;\xC2\x85\xC4\x80,\xCC\x81x\n",
        // U+037E, whose composed form is ";".
        "a\xCD\xBE"
        "b;c\n",
        // A lead byte where a continuation belongs, a stray continuation, a four-byte sequence, an
        // ASCII byte after a lead byte and a sequence cut by the end.
        "\xC3\xC3\xA9\xA9\xC3"
        "A\xF0\x9F\x98\x80\n\xC3",
        // Lines longer than a read's inline buffer.
        std::string(300, 'x') + "\xC3\xA9" + std::string(40, 'y') + "\r\n" + std::string(600, 'z') + ";\n",
    };
    ZtStringRef semicolon = ZtSTR(";");
    ZtStringRef carriage_return = ZtSTR("\r");
    // Two lines or two characters in one read make the reader go on after a first hit, which a
    // single unit does not test. With six contents, seven reads and two encodings the loops below
    // run 84 combinations.
    const std::function<void(ZtExecContext&, ZtNameRef)> kReads[] = {
        [](ZtExecContext& c, ZtNameRef n) {
            ZtFilesExecReadFromFileOrDriverFor(c, false, n, 1, kZtFileUnitLine, 9, 0);
        },
        [](ZtExecContext& c, ZtNameRef n) {
            ZtFilesExecReadFromFileOrDriverFor(c, false, n, 2, kZtFileUnitLine, 9, 0);
        },
        [](ZtExecContext& c, ZtNameRef n) {
            ZtFilesExecReadFromFileOrDriverFor(c, false, n, 1, kZtFileUnitItem, 9, 0);
        },
        [=](ZtExecContext& c, ZtNameRef n) {
            // The sentinel can be met as a plain ";" or as U+037E, which composes to it. A search
            // for the byte alone would run past the second form, so the fast reader must notice it
            // too.
            ZtFilesExecReadFromFileOrDriverUntil(c, false, n, semicolon, 9, 0);
        },
        [=](ZtExecContext& c, ZtNameRef n) {
            // Text reads turn CR into LF, so this sentinel asks for a character that the
            // conversion takes away. Both readers have to deal with that in the same way.
            ZtFilesExecReadFromFileOrDriverUntil(c, false, n, carriage_return, 9, 0);
        },
        [](ZtExecContext& c, ZtNameRef n) {
            ZtFilesExecReadFromFileOrDriverUntil(c, false, n, kZtEmptyString, 9, 0);
        },
        [](ZtExecContext& c, ZtNameRef n) {
            ZtFilesExecReadFromFileOrDriverFor(c, false, n, 2, kZtFileUnitCharacter, 9, 0);
        },
    };
    for (uint32_t encoding : {kZtFileEncodingNative, kZtFileEncodingUtf8})
        for (const std::string& contents : kContents)
            for (size_t read = 0; read < std::size(kReads); ++read) {
                SCOPED_TRACE(testing::Message()
                             << "encoding " << encoding << ", read " << read << ": " << contents);
                Put("f", contents);
                ZtOpenFileRecord record = {};
                record.name = static_cast<ZtNameRef>(ZtRetain(ZtNAME("in memory")));
                record.mode = kZtOpenModeRead;
                record.encoding = ZtFileEncoding(encoding);
                record.input = ZtFileCreateMemoryReader(contents.data(), contents.size());
                ASSERT_TRUE(ZtIOAddOpenFile(record));
                Run([&](ZtExecContext& context) {
                    ZtFilesExecOpenFile(context, Name("f"), kZtOpenModeUpdate, encoding);
                });
                // Both entries are looked up once, after the second has been opened. Nothing is
                // opened or closed while the steps run, so the indexes stay good.
                uint16_t memory_index = 0, file_index = 0;
                ASSERT_TRUE(ZtIOLookupOpenFile(ZtNAME("in memory"), memory_index));
                ASSERT_TRUE(ZtIOLookupOpenFile(Name("f"), file_index));
                // Sixteen steps put a bound on the loop. The short contents reach "eof" before
                // that, while two characters at a time cover only the first 32 of the long lines.
                for (int step = 0; step < 16; ++step) {
                    ZtFilesOutcome in_memory =
                        Run([&](ZtExecContext& context) { kReads[read](context, ZtNAME("in memory")); });
                    ZtFilesOutcome in_file =
                        Run([&](ZtExecContext& context) { kReads[read](context, Name("f")); });
                    EXPECT_EQ(in_memory.it, in_file.it) << "step " << step;
                    EXPECT_EQ(in_memory.result, in_file.result) << "step " << step;
                    // Equal text is not enough: a reader that has taken a byte too many, or failed
                    // to put one back, can give the same text and yet disagree about whether the
                    // stream is at its end.
                    EXPECT_EQ(ZtFileIsAtEnd(g_openFiles[memory_index].input),
                              ZtFileIsAtEnd(g_openFiles[file_index].input))
                        << "step " << step;
                    if (in_file.result == "eof") break;
                }
                ZtIOCloseOpenFile(ZtNAME("in memory"));
                ZtIOCloseOpenFile(Name("f"));
            }
}

} // namespace
