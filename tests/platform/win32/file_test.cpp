// Files and folders on real paths in a private temporary folder: transfers, dispositions and their
// error codes, attributes, temporary names and moves.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

namespace fs = std::filesystem;

// Widens byte by byte without decoding, so it is right only for ASCII text. Names with other bytes
// have to be spelled out as UTF-16 by the test itself.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Gives each test a new folder of its own, so tests can reuse short names such as "f" without
// meeting each other's files. Write and Read go through the standard library rather than the Win32
// calls, so a test can prepare and check files independently of the functions it is testing.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and m_folder may take it only after the call.
        std::string pattern = (fs::temp_directory_path() / "zt_win32_file_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    std::u16string WidePath(const std::string& name) const { return Wide(Path(name)); }

    // Creates the file or replaces its contents. The stream is a temporary that closes at the end
    // of the statement, so the bytes are in the file when the method returns.
    void Write(const std::string& name, const std::string& contents) const
    {
        std::ofstream(Path(name), std::ios::binary) << contents;
    }
    // A missing file reads as an empty string, so a test that must tell missing from empty has to
    // check existence as well.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string m_folder;
};

TEST_F(FileTest, WritesReadsAndSizesAFile)
{
    HANDLE file = CreateFileW(WidePath("a.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "hello world", 11, &written, nullptr));
    EXPECT_EQ(written, 11u);
    LARGE_INTEGER size{}, position{}, distance{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 11);
    // The write left the position at 11. Moving to 6 skips "hello " and leaves five bytes, so the
    // read below asks for 16 and succeeds with 5.
    distance.QuadPart = 6;
    ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_BEGIN));
    EXPECT_EQ(position.QuadPart, 6);
    char buffer[16] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "world");
    // At the end a read succeeds with nothing.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u);
    // Twenty bytes back from the end of an 11-byte file would be position -9, which is refused.
    distance.QuadPart = -20;
    EXPECT_FALSE(SetFilePointerEx(file, distance, &position, FILE_END));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(Read("a.bin"), "hello world");
}

// One row says whether "f" exists beforehand, how it is opened, and what must be true afterwards.
struct DispositionCase
{
    DWORD disposition;
    bool exists;
    bool opens;
    // Checked after successful opens too: CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing
    // file but still report ERROR_ALREADY_EXISTS.
    DWORD error;          // the last error afterwards
    const char* contents; // of the file afterwards, or null when there is none
};

// Each disposition appears twice, without and with an existing file holding "old". The contents
// column shows whether an open kept that text, emptied the file or created a new one.
const DispositionCase kDispositionCases[] = {
    {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
    {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
    {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
    {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
    {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
    {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
    {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
    {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
};

class DispositionTest : public FileTest, public ::testing::WithParamInterface<DispositionCase>
{};

// Prepares the file as the row says, opens it, and checks the result, the last error and what is
// left on disk. The last error is read before the handle is closed, because later calls may change
// it.
TEST_P(DispositionTest, OpensAsTheDispositionSays)
{
    const DispositionCase& test = GetParam();
    if (test.exists) Write("f", "old");
    // A value no row expects. The rows with ERROR_SUCCESS therefore pass only if a successful open
    // resets the last error itself.
    SetLastError(12345);
    HANDLE file = CreateFileW(WidePath("f").c_str(), GENERIC_WRITE, 0, nullptr, test.disposition, 0, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, test.opens);
    EXPECT_EQ(GetLastError(), test.error);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    // Null contents mean that the file must not exist, which Read alone could not tell from an
    // empty file.
    EXPECT_EQ(fs::exists(Path("f")), test.contents != nullptr);
    if (test.contents != nullptr) {
        EXPECT_EQ(Read("f"), test.contents);
    }
}

INSTANTIATE_TEST_SUITE_P(File, DispositionTest, ::testing::ValuesIn(kDispositionCases));

// A row for an open that must fail; the test prepares a plain file and a folder for the names to
// run into.
struct OpenErrorCase
{
    const char* name; // relative to the test folder; "" for the empty path
    DWORD disposition;
    DWORD error;
};

// A missing parent and a parent that is a plain file both count as a path not found, even for
// CREATE_NEW. The folder itself exists, but opening it without FILE_FLAG_BACKUP_SEMANTICS is
// denied.
const OpenErrorCase kOpenErrorCases[] = {
    {"missing/x", OPEN_EXISTING, ERROR_PATH_NOT_FOUND}, {"missing/x", CREATE_NEW, ERROR_PATH_NOT_FOUND},
    {"plain/x", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},   {"folder", OPEN_EXISTING, ERROR_ACCESS_DENIED},
    {"", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
};

class OpenErrorTest : public FileTest, public ::testing::WithParamInterface<OpenErrorCase>
{};

TEST_P(OpenErrorTest, FailsWithTheCallersCode)
{
    Write("plain", "x");
    fs::create_directory(Path("folder"));
    // The empty name must bypass WidePath, which would turn it into the test folder followed by a
    // slash instead of an empty path.
    std::u16string path = GetParam().name[0] == 0 ? u"" : WidePath(GetParam().name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, GetParam().disposition, 0, nullptr);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(File, OpenErrorTest, ::testing::ValuesIn(kOpenErrorCases));

// A handle value must stop working once it is closed: writing to it and closing it again both fail
// with ERROR_INVALID_HANDLE. The value that a failed open returns is refused in the same way.
TEST_F(FileTest, RefusesStaleAndForeignHandles)
{
    HANDLE file = CreateFileW(WidePath("a").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(file));
    char byte = 0;
    DWORD count = 0;
    EXPECT_FALSE(WriteFile(file, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, KeepsNamesThatAreNotUtf8)
{
    // The byte 0xFF is no UTF-8; it travels as U+DCFF and names the same file again.
    std::string name = "bad\xff.txt";
    Write(name, "odd");
    // The name is written by hand because Wide does not produce the escaped unit. The hex escape
    // ends at the dot, which is not a hex digit.
    std::u16string path = Wide(m_folder) + u"/bad\xdcff.txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[8];
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "odd");
    CloseHandle(file);
}

// Tells the two refusals apart: a name that is already gone gives ERROR_FILE_NOT_FOUND, while a
// folder gives ERROR_ACCESS_DENIED.
TEST_F(FileTest, DeletesFilesNotFolders)
{
    Write("a", "x");
    fs::create_directory(Path("d"));
    EXPECT_TRUE(DeleteFileW(WidePath("a").c_str()));
    EXPECT_FALSE(fs::exists(Path("a")));
    EXPECT_FALSE(DeleteFileW(WidePath("a").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(WidePath("d").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Follows one folder from creation to removal, with the refusals on the way. An existing folder
// gives ERROR_ALREADY_EXISTS, whereas CREATE_NEW on an existing file gives ERROR_FILE_EXISTS.
TEST_F(FileTest, CreatesAndRemovesFolders)
{
    EXPECT_TRUE(CreateDirectoryW(WidePath("d").c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(Path("d")));
    EXPECT_FALSE(CreateDirectoryW(WidePath("d").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(WidePath("none/d").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // A folder with anything inside is refused, and the same call succeeds once the file is gone.
    Write("d/inside", "x");
    EXPECT_FALSE(RemoveDirectoryW(WidePath("d").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    fs::remove(Path("d/inside"));
    EXPECT_TRUE(RemoveDirectoryW(WidePath("d").c_str()));
    EXPECT_FALSE(fs::exists(Path("d")));
    EXPECT_FALSE(RemoveDirectoryW(WidePath("d").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    Write("f", "x");
    EXPECT_FALSE(RemoveDirectoryW(WidePath("f").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST_F(FileTest, ReportsAttributes)
{
    Write("f", "x");
    fs::create_directory(Path("d"));
    // The links hold absolute targets, so they resolve the same way whatever the current directory
    // is.
    fs::create_symlink(Path("f"), Path("file_link"));
    fs::create_directory_symlink(Path("d"), Path("folder_link"));
    // Nothing named "gone" is ever created, so this link has no target to take attributes from.
    fs::create_symlink(Path("gone"), Path("dangling"));
    Write("ro", "x");
    // Clears every write permission bit, which is what must show up as the read-only attribute.
    chmod(Path("ro").c_str(), 0444);

    struct AttributeCase
    {
        const char* name;
        DWORD attributes;
    };
    // The values are compared whole, so an extra bit fails the test. A link is reported as a link
    // and not as its target, except that a link to a folder also carries the directory bit.
    // FILE_ATTRIBUTE_NORMAL stands alone, for a file with nothing else to report.
    const AttributeCase cases[] = {
        {"f", FILE_ATTRIBUTE_NORMAL},
        {"d", FILE_ATTRIBUTE_DIRECTORY},
        {"file_link", FILE_ATTRIBUTE_REPARSE_POINT},
        {"folder_link", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY},
        {"dangling", FILE_ATTRIBUTE_REPARSE_POINT},
        {"ro", FILE_ATTRIBUTE_READONLY},
    };
    for (const AttributeCase& test : cases)
        EXPECT_EQ(GetFileAttributesW(WidePath(test.name).c_str()), test.attributes) << test.name;

    EXPECT_EQ(GetFileAttributesW(WidePath("missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(WidePath("missing/x").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileTest, TemporaryPathEndsWithASeparator)
{
    WCHAR buffer[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, buffer);
    ASSERT_GT(length, 0u);
    // A length below the buffer size means that the path fitted. It also keeps the two buffer
    // accesses below within the array.
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(buffer[length - 1], u'/');
    EXPECT_EQ(buffer[length], 0);
    // Too small a buffer reports the size needed, terminator included.
    EXPECT_EQ(GetTempPathW(1, buffer), length + 1);
}

// Covers both uses of the call: with number 0 it picks an unused name and creates the empty file,
// and with any other number it only builds the name.
TEST_F(FileTest, TemporaryNamesAreNewFiles)
{
    WCHAR first[MAX_PATH], second[MAX_PATH];
    UINT a = GetTempFileNameW(Wide(m_folder).c_str(), u"zt", 0, first);
    UINT b = GetTempFileNameW(Wide(m_folder).c_str(), u"", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    std::u16string one(first), two(second);
    EXPECT_NE(one, two);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(one.rfind(Wide(m_folder) + u"/zt", 0), 0u);
    EXPECT_EQ(one.substr(one.size() - 4), u".tmp");
    std::string host(one.begin(), one.end());
    EXPECT_TRUE(fs::is_regular_file(host));
    EXPECT_EQ(fs::file_size(host), 0u);

    // With a number of its own the name is only formed.
    WCHAR named[MAX_PATH];
    // Only the first three characters of the prefix are used, and the number is written in
    // hexadecimal: "abcd" and 0x1A2B give abc1A2B.tmp. The number comes back unchanged.
    EXPECT_EQ(GetTempFileNameW(Wide(m_folder).c_str(), u"abcd", 0x1A2B, named), 0x1A2Bu);
    EXPECT_EQ(std::u16string(named), Wide(m_folder) + u"/abc1A2B.tmp");
    EXPECT_FALSE(fs::exists(Path("abc1A2B.tmp")));

    EXPECT_EQ(GetTempFileNameW(WidePath("missing").c_str(), u"", 0, named), 0u);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // This folder does not exist either, but 300 characters already exceed MAX_PATH, so the length
    // is reported and not the missing path.
    std::u16string deep = Wide(m_folder) + u"/" + std::u16string(300, u'x');
    EXPECT_EQ(GetTempFileNameW(deep.c_str(), u"", 0, named), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

// A row gives the flags and whether the target exists. The error is compared only when the move
// must fail, so it is 0 in the other rows.
struct MoveCase
{
    DWORD flags;
    bool target_exists;
    bool moves;
    DWORD error;
};

// Only MOVEFILE_REPLACE_EXISTING lets a move overwrite the target. Allowing a copy or asking for
// write-through does not.
const MoveCase kMoveCases[] = {
    {0, false, true, 0},
    {0, true, false, ERROR_ALREADY_EXISTS},
    {MOVEFILE_REPLACE_EXISTING, true, true, 0},
    {MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, true, true, 0},
    {MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH, true, false, ERROR_ALREADY_EXISTS},
    {MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH, false, true, 0},
};

class MoveTest : public FileTest, public ::testing::WithParamInterface<MoveCase>
{};

// A move that succeeds leaves only the target, with the new contents. A refused one must leave
// both files as they were.
TEST_P(MoveTest, MovesOrKeepsBoth)
{
    const MoveCase& test = GetParam();
    Write("from", "new");
    if (test.target_exists) Write("to", "old");
    // The comparison with FALSE turns the BOOL into a bool, so any nonzero result counts as
    // success.
    EXPECT_EQ(MoveFileExW(WidePath("from").c_str(), WidePath("to").c_str(), test.flags) != FALSE, test.moves);
    if (test.moves) {
        EXPECT_FALSE(fs::exists(Path("from")));
        EXPECT_EQ(Read("to"), "new");
    } else {
        // Read before the files are opened for checking, since those calls could change the last
        // error.
        EXPECT_EQ(GetLastError(), test.error);
        EXPECT_EQ(Read("from"), "new");
        EXPECT_EQ(Read("to"), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(File, MoveTest, ::testing::ValuesIn(kMoveCases));

TEST_F(FileTest, MoveErrors)
{
    Write("from", "x");
    fs::create_directory(Path("d"));
    // A missing source gives ERROR_FILE_NOT_FOUND, a missing parent of the target
    // ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(MoveFileExW(WidePath("none").c_str(), WidePath("to").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(MoveFileExW(WidePath("from").c_str(), WidePath("none/to").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // Even with the replace flag a file does not take the place of a folder, and the folder must
    // survive the attempt.
    EXPECT_FALSE(MoveFileExW(WidePath("from").c_str(), WidePath("d").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(Path("d")));
    EXPECT_FALSE(MoveFileExW(WidePath("from").c_str(), nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A folder moves under a new name.
    EXPECT_TRUE(MoveFileExW(WidePath("d").c_str(), WidePath("e").c_str(), 0));
    EXPECT_TRUE(fs::is_directory(Path("e")));
}

// Ownership passes from the handle to the descriptor. From then on the handle is invalid, and
// close on the descriptor is what releases the file.
TEST_F(FileTest, DescriptorTakesTheHandleOver)
{
    Write("f", "abc");
    HANDLE file = CreateFileW(WidePath("f").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The file was opened at position 0, so without _O_APPEND the three bytes written below would
    // replace "abc" instead of following it.
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND);
    ASSERT_GE(descriptor, 0);
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    ASSERT_EQ(write(descriptor, "def", 3), 3);
    close(descriptor);
    EXPECT_EQ(Read("f"), "abcdef");
    // The handle has already been given away, so it cannot be turned into a second descriptor.
    EXPECT_EQ(_open_osfhandle(reinterpret_cast<intptr_t>(file), 0), -1);
}

TEST_F(FileTest, PeeksPipesAndFiles)
{
    HANDLE reader, writer;
    ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
    // Starts at 99 so that the 0 expected from the empty pipe must have been stored by the call.
    DWORD available = 99, written = 0;
    ASSERT_TRUE(PeekNamedPipe(reader, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(available, 0u);
    ASSERT_TRUE(WriteFile(writer, "hello", 5, &written, nullptr));
    // With no buffer the call only counts the waiting bytes and takes none out, so the read that
    // follows still gets all five.
    ASSERT_TRUE(PeekNamedPipe(reader, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(available, 5u);
    char buffer[8];
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(reader, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 5u);
    // With the writer gone and nothing left, the pipe is broken.
    ASSERT_TRUE(CloseHandle(writer));
    EXPECT_FALSE(PeekNamedPipe(reader, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
    ASSERT_TRUE(CloseHandle(reader));

    // A file tells how much is left to read, and its end.
    Write("f", "abc");
    HANDLE file = CreateFileW(WidePath("f").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(PeekNamedPipe(file, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(available, 3u);
    // Asks for 8 bytes and gets the 3 that are left, which puts the position at the end for the
    // next check.
    ASSERT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_FALSE(PeekNamedPipe(file, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
    ASSERT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, MapsWholeFilesReadOnly)
{
    Write("m", "mapped bytes");
    HANDLE file = CreateFileW(WidePath("m").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A maximum size of zero stands for the whole file. In the same way, the zero length passed to
    // MapViewOfFile stands for everything up to the end of the mapping.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // The mapping keeps the file: the file handle may go first.
    ASSERT_TRUE(CloseHandle(file));
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    // The length is given because the mapped bytes have no terminator.
    EXPECT_EQ(std::string(static_cast<const char*>(view), 12), "mapped bytes");
    EXPECT_TRUE(UnmapViewOfFile(view));
    // The first call ended the view, so its address no longer names one.
    EXPECT_FALSE(UnmapViewOfFile(view));
    ASSERT_TRUE(CloseHandle(mapping));

    Write("empty", "");
    file = CreateFileW(WidePath("empty").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // An empty file has no bytes to map. The failure shows as a null handle here, not as
    // INVALID_HANDLE_VALUE as with CreateFileW.
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    CloseHandle(file);
}

TEST_F(FileTest, TruncatesAtThePositionAndGivesStandardHandles)
{
    Write("t", "0123456789");
    HANDLE file = CreateFileW(WidePath("t").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    LARGE_INTEGER distance;
    distance.QuadPart = 4;
    // SetEndOfFile cuts at the current position, so the seek has to come first: position 4 keeps
    // "0123" of the ten digits. The new position is not needed, so null is passed for it.
    ASSERT_TRUE(SetFilePointerEx(file, distance, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    EXPECT_EQ(Read("t"), "0123");

    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    // Asking twice must give the same handle, not a new one for each call.
    EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), output);
    // Closing it leaves the process's own descriptor open.
    ASSERT_TRUE(CloseHandle(output));
    // fcntl returns -1 for a closed descriptor, so this shows that descriptor 1 is still open. The
    // next line shows that a handle for it can be had again.
    EXPECT_NE(fcntl(1, F_GETFD), -1);
    EXPECT_NE(GetStdHandle(STD_OUTPUT_HANDLE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetStdHandle(5), INVALID_HANDLE_VALUE);
}

TEST_F(FileTest, FoldersLinksAndFinalPaths)
{
    WCHAR buffer[MAX_PATH];
    ASSERT_TRUE(SetCurrentDirectoryW(Wide(m_folder).c_str()));
    DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
    char real[PATH_MAX];
    // The temporary folder may itself be reached through a link. The expected paths are therefore
    // built from the resolved one, which is what the system reports.
    ASSERT_NE(realpath(m_folder.c_str(), real), nullptr);
    EXPECT_EQ(std::u16string(buffer, length), Wide(real));
    // When the buffer is too small the result is the size needed with the terminator, so it is one
    // more than the length returned on success.
    EXPECT_EQ(GetCurrentDirectoryW(2, buffer), length + 1);
    Write("target", "x");
    ASSERT_TRUE(CreateSymbolicLinkW(WidePath("link").c_str(), WidePath("target").c_str(), 0));
    EXPECT_FALSE(CreateSymbolicLinkW(WidePath("link").c_str(), WidePath("target").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Opening follows the link, so the final path below names "target" and not "link". No access
    // is requested, because the handle serves only to ask for the path.
    HANDLE file = CreateFileW(WidePath("link").c_str(), 0, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    length = GetFinalPathNameByHandleW(file, buffer, MAX_PATH, 0);
    EXPECT_EQ(std::u16string(buffer, length), Wide(std::string(real) + "/target"));
    CloseHandle(file);
    // Folders open only for their path.
    EXPECT_EQ(CreateFileW(Wide(m_folder).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // The result is the length without the terminator. For a name that does not exist, the short
    // form fails with 0.
    EXPECT_EQ(GetLongPathNameW(WidePath("target").c_str(), buffer, MAX_PATH), WidePath("target").size());
    EXPECT_EQ(GetShortPathNameW(WidePath("none").c_str(), buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Device names: only serial ports exist, as the host's terminals.
    EXPECT_EQ(CreateFileW(u"\\\\.\\LPT1", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateFileW(u"\\\\.\\COM999", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    char drives[8];
    // The only drive is "/". The list holds that character, its terminator and one more null that
    // ends the list; the returned 2 leaves out the last one.
    EXPECT_EQ(GetLogicalDriveStringsA(sizeof drives, drives), 2u);
    // Both strings are built with an explicit length, since otherwise they would stop at the first
    // null and the end of the list would go unchecked.
    EXPECT_EQ(std::string(drives, 3), std::string("/\0\0", 3));
    DWORD sectors = 0, bytes = 0, free_clusters = 0, total = 0;
    // A null path asks about the current disk. The total starts at 0, so the check below also
    // shows that it was filled in.
    EXPECT_TRUE(GetDiskFreeSpaceA(nullptr, &sectors, &bytes, &free_clusters, &total));
    EXPECT_GT(total, 0u);
}

} // namespace
