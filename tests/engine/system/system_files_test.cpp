// Files through the system interface's front ends: whole-file loads with their byte order marks and
// line endings, saves that replace a file without losing it, secure mode, paths and folders,
// listings, renames, temporary names, native, pipe, mapped and callback handles, the open-file
// table, and loads under failing allocations.

#include "engine/system/system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/io_tables.h"
#include "engine/system/windows_system.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/test_text.h"

namespace {

// Owns one string reference and releases it when it goes out of scope. Used as a temporary
// argument, as in Text(path), it lives to the end of the whole call expression, so the callee can
// read the string throughout. Don't copy one: both copies would release the same reference. The
// text passes through c_str(), so it stops at the first NUL.
struct Text
{
    ZtStringRef string = nullptr;
    explicit Text(const std::string& text) { EXPECT_TRUE(ZtStringCreateWithCString(text.c_str(), string)); }
    ~Text() { ZtValueRelease(string); }
    operator ZtStringRef() const { return string; }
};

// Takes over the caller's reference: the text is copied out before the release, so the string must
// not be used afterwards. A null string becomes "<null>", which lets a test tell a result that was
// not set from an empty one.
std::string Take(ZtStringRef string)
{
    std::string text = string != nullptr ? ZtTestText(string) : "<null>";
    ZtValueRelease(string);
    return text;
}

// Reads in binary so that line endings and marks come back untouched. A file that can't be opened
// gives "", the same as an empty file.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test an empty folder under /tmp and a fresh result variable, and undoes the
// process-wide changes the tests make: the current folder, the result variable and the secure mode
// flags.
class SystemFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/zt_system_files_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        ASSERT_TRUE(ZtVariable::CreateWithName(ZtNAME("Ztresult"), g_resultVariable));
        // Tests move into m_folder, which is deleted afterwards, so the starting folder is kept to
        // go back to.
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_cwd = cwd;
    }
    void TearDown() override
    {
        // Leaves the folder before the rm below deletes it, so the next test doesn't start in a
        // folder that is gone.
        EXPECT_EQ(chdir(m_cwd.c_str()), 0);
        delete g_resultVariable;
        g_resultVariable = nullptr;
        // The flags are global; left set, they would make file access fail in the tests that
        // follow.
        g_secureModeFlags = 0;
        std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    // Creates the file or overwrites it. The stream is a temporary, so it is flushed and closed at
    // the end of that statement, and the bytes are in the file before the path is returned.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // Gives the text left in the result variable. No value, or one that is not a string, reads as
    // "", so expecting "" means that no error text was left.
    std::string Result() const
    {
        ZtValueRef value = g_resultVariable->GetValue();
        return value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeString
                   ? ZtTestText(static_cast<ZtStringRef>(value))
                   : "";
    }

    std::string m_folder;
    std::string m_cwd;
};

// The bytes are a std::string because some cases contain NULs, and the expected text is kept as
// UTF-16 units so that a leftover mark or return shows up as an extra unit.
struct TextLoadCase
{
    const char* name;
    std::string bytes;
    std::u16string text;
};

// Both CR LF and a lone CR must become one line feed: the first case has 9 bytes and loads as 8
// units. The mark itself is not part of the text, so a file holding nothing else loads as empty.
TEST_F(SystemFilesTest, LoadsTextByItsByteOrderMarkWithLineFeeds)
{
    // Cases with NULs need an explicit length, since a plain literal would stop at the first one.
    // The literals are split after \xFE because a following "a" or "c" would be read as another
    // hex digit. The UTF-32LE mark begins with the UTF-16LE mark, so FF FE 00 00 has to be
    // recognised before FF FE.
    const TextLoadCase cases[] = {
        {"native", "caf\xE9\r\nx\ry", u"caf\u00E9\nx\ny"},
        {"native without returns", "caf\xE9\nx", u"caf\u00E9\nx"},
        {"one native byte", "\n", u"\n"},
        {"UTF-8", "\xEF\xBB\xBF\xC3\xA9\r\n", u"\u00E9\n"},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", u""},
        {"UTF-16LE",
         std::string("\xFF\xFE"
                     "a\0\r\0\n\0",
                     8),
         u"a\n"},
        {"UTF-16LE mark alone", "\xFF\xFE", u""},
        {"UTF-16BE", std::string("\xFE\xFF\0b", 4), u"b"},
        {"UTF-32LE",
         std::string("\xFF\xFE\0\0"
                     "c\0\0\0",
                     8),
         u"c"},
        {"UTF-32BE", std::string("\0\0\xFE\xFF\0\0\0d", 8), u"d"},
        {"empty", "", u""},
    };
    for (const TextLoadCase& c : cases) {
        ZtStringRef text = nullptr;
        EXPECT_TRUE(ZtSystemLoadTextFile(Text(Write("t", c.bytes)), text)) << c.name;
        std::u16string units;
        for (uint32_t i = 0; i < ZtStringGetLength(text); ++i)
            units += char16_t(ZtStringGetCharAtIndex(text, i));
        EXPECT_EQ(units, c.text) << c.name;
        ZtValueRelease(text);
    }
}

TEST_F(SystemFilesTest, LoadsReadToTheEndOfFilesThatReportNoSize)
{
    // The kernel's status files report a size of 0.
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtSystemLoadTextFile(Text("/proc/self/status"), text));
    EXPECT_NE(Take(text).find("Name:"), std::string::npos);
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtSystemLoadBinaryFile(Text("/proc/self/status"), data));
    EXPECT_GT(ZtDataGetLength(data), 10u);
    ZtValueRelease(data);
}

// A missing file and a file barred by secure mode fail alike: the call returns false, the text
// comes back as an empty string and not null, and the result says "can't open file".
TEST_F(SystemFilesTest, RefusesMissingFilesAndSecureMode)
{
    ZtStringRef text = nullptr;
    EXPECT_FALSE(ZtSystemLoadTextFile(Text(Path("missing")), text));
    EXPECT_EQ(Result(), "can't open file");
    EXPECT_EQ(Take(text), "");
    std::string path = Write("present", "x");
    g_secureModeFlags = kZtSecureModeDisk;
    // Without this, the message left by the missing file would satisfy the next check even if the
    // refused load said nothing.
    g_resultVariable->Clear();
    EXPECT_FALSE(ZtSystemLoadTextFile(Text(path), text));
    EXPECT_EQ(Take(text), "");
    EXPECT_EQ(Result(), "can't open file");
    g_resultVariable->Clear();
    EXPECT_FALSE(ZtSystemSaveTextFile(Text(path), Text("y")));
    EXPECT_EQ(Result(), "can't open file");
    // The refused save must leave the old contents, so the refusal has to come before the file is
    // touched.
    EXPECT_EQ(ReadAll(path), "x");
}

TEST_F(SystemFilesTest, SavesReplaceTheFileKeepingItsMode)
{
    std::string path = Write("saved", "old contents");
    // 0640 differs from the 0644 a new file gets under the common umask of 022, so finding it
    // again below shows that the mode was carried over to the new file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // A successful save must empty the result; the old text is planted here to show that it does.
    g_resultVariable->SetValue(ZtSTR("stale"));
    ASSERT_TRUE(ZtSystemSaveTextFile(Text(path), Text("line 1\nline 2\n")));
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(ReadAll(path), "line 1\nline 2\n"); // line feeds stay line feeds
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file took the name
    // No temporary file is left beside it.
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>("\x01\x02"), 2, data));
    ASSERT_TRUE(ZtSystemSaveBinaryFile(Text(path), data));
    ZtValueRelease(data);
    EXPECT_EQ(ReadAll(path), "\x01\x02");
    // The listing call takes no folder and works on the current one, hence the move.
    ASSERT_EQ(chdir(m_folder.c_str()), 0);
    ZtStringRef list = nullptr;
    ASSERT_TRUE(ZtSystemListFolderEntries(true, false, list));
    EXPECT_EQ(Take(list), "saved");
    // A save into a missing folder fails and says so.
    EXPECT_FALSE(ZtSystemSaveTextFile(Text(Path("none/x")), Text("y")));
    EXPECT_EQ(Result(), "can't open file");
}

// The first argument picks files (true) or folders (false), and the second asks for the detailed
// form. Names in the detailed form are encoded, with a space as "+", so a comma or line break in a
// name can't be mistaken for a separator.
TEST_F(SystemFilesTest, ListsFoldersAndDetailedFiles)
{
    Write("b c", "12345");
    ASSERT_EQ(chmod(Path("b c").c_str(), 0604), 0);
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
    ASSERT_EQ(chdir(m_folder.c_str()), 0);
    ZtStringRef list = nullptr;
    ASSERT_TRUE(ZtSystemListFolderEntries(false, false, list));
    // The parent entry is listed among the folders, but "." is not.
    EXPECT_EQ(Take(list), "..\nsub");
    ASSERT_TRUE(ZtSystemListFolderEntries(true, true, list));
    std::string line = Take(list);
    struct stat status;
    ASSERT_EQ(stat(Path("b c").c_str(), &status), 0);
    std::string times = std::to_string(status.st_mtime);
    // The first seven characters hold the encoded name, the size of 5 bytes and an empty field.
    // The line ends with the mode in octal, 604, and an empty last field.
    EXPECT_EQ(line.substr(0, 7), "b+c,5,,");
    // The commas on both sides make the time match as a whole field, not as part of a longer
    // number.
    EXPECT_NE(line.find("," + times + ","), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 8), ",,,,604,") << line;
}

TEST_F(SystemFilesTest, PathsResolveAgainstTheCurrentFolder)
{
    ASSERT_EQ(chdir(m_folder.c_str()), 0);
    struct Case
    {
        std::string path;
        std::string resolved;
    };
    // Dots are removed from the text of the path: "a/../b/./c" resolves although no "a" exists
    // here. An empty path gives the current folder. "COM3:" and "nul:" count as devices and stay
    // as they are, while "COM:" has no number and is treated as an ordinary file name.
    const Case cases[] = {
        {"", m_folder},   {"f", m_folder + "/f"}, {"a/../b/./c", m_folder + "/b/c"},
        {"/x/y", "/x/y"}, {"COM3:", "COM3:"},     {"COM:", m_folder + "/COM:"},
        {"nul:", "nul:"},
    };
    for (const Case& c : cases) {
        ZtStringRef resolved = nullptr;
        EXPECT_TRUE(ZtSystemResolvePath(Text(c.path), resolved)) << c.path;
        EXPECT_EQ(Take(resolved), c.resolved) << c.path;
    }
    Write("file", "x");
    // The second argument asks for a file (true) or a folder (false). An empty name is neither,
    // even though resolving it gives the current folder.
    EXPECT_FALSE(ZtSystemExists(kZtEmptyString, true));
    EXPECT_FALSE(ZtSystemExists(kZtEmptyString, false));
    EXPECT_TRUE(ZtSystemExists(Text("file"), true));
    EXPECT_FALSE(ZtSystemExists(Text("file"), false));
    EXPECT_TRUE(ZtSystemExists(Text(m_folder + "/"), false));
    EXPECT_TRUE(ZtSystemExists(Text("/"), false));
    ZtStringRef folder = nullptr;
    ASSERT_TRUE(ZtSystemGetCurrentFolder(folder));
    EXPECT_EQ(Take(folder), m_folder);
}

// POSIX rename replaces an existing target without a word, so the refusal has to come from the
// system interface. Both files are read afterwards to show that neither was moved or overwritten.
TEST_F(SystemFilesTest, RenamesRefuseAnExistingTarget)
{
    std::string a = Write("a", "A"), b = Write("b", "B");
    EXPECT_FALSE(ZtSystemRenameFile(Text(a), Text(b)));
    EXPECT_EQ(ReadAll(a), "A");
    EXPECT_EQ(ReadAll(b), "B");
    EXPECT_TRUE(ZtSystemRenameFile(Text(a), Text(Path("c"))));
    EXPECT_EQ(ReadAll(Path("c")), "A");
    EXPECT_FALSE(ZtSystemExists(Text(a), true));
    EXPECT_TRUE(ZtSystemCreateAlias(Text(Path("c")), Text(Path("link"))));
    ZtStringRef target = nullptr;
    EXPECT_TRUE(ZtSystemResolveAlias(Text(Path("link")), target));
    // The alias resolves to the real path of its target, so the expected value goes through
    // realpath as well.
    char real[PATH_MAX];
    ASSERT_NE(realpath(Path("c").c_str(), real), nullptr);
    EXPECT_EQ(Take(target), real);
    EXPECT_FALSE(ZtSystemResolveAlias(Text(Path("missing")), target));
    EXPECT_EQ(Take(target), "");
    EXPECT_EQ(Result(), "can't get");
}

TEST_F(SystemFilesTest, TemporaryNamesAreFreshAndCreated)
{
    ZtStringRef first = nullptr, second = nullptr;
    ASSERT_TRUE(ZtSystemGetTemporaryFileName(first));
    ASSERT_TRUE(ZtSystemGetTemporaryFileName(second));
    std::string a = Take(first), b = Take(second);
    EXPECT_NE(a, b);
    // Works out the expected folder: TMPDIR counts only if it is absolute, otherwise it is /tmp.
    // Trailing slashes are dropped, so "/var/tmp//" becomes "/var/tmp", but a lone "/" is kept.
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    EXPECT_EQ(a.substr(0, a.rfind('/')), folder);
    EXPECT_EQ(a.substr(a.rfind('/') + 1).size(), 19u); // "tmp" and 16 random digits
    struct stat status;
    EXPECT_EQ(stat(a.c_str(), &status), 0);
    // These files lie outside m_folder, so TearDown would not remove them.
    unlink(a.c_str());
    unlink(b.c_str());
}

// An unknown name is not an error: the call succeeds and gives an empty string. The engine folder
// is checked against the running program's own path, cut at its last slash.
TEST_F(SystemFilesTest, StandardFolders)
{
    struct Case
    {
        const char* name;
        std::string folder;
    };
    ZtStringRef program = nullptr;
    ASSERT_TRUE(ZtSystemGetExecutablePath(program));
    std::string engine = Take(program);
    engine = engine.substr(0, engine.rfind('/'));
    const char* home = std::getenv("HOME");
    const Case cases[] = {
        {"engine", engine},
        {"home", home != nullptr ? home : ""},
        {"resources", ""},
        {"nonsense", ""},
    };
    for (const Case& c : cases) {
        ZtStringRef folder = nullptr;
        EXPECT_TRUE(ZtSystemGetStandardFolder(Text(c.name), folder)) << c.name;
        EXPECT_EQ(Take(folder), c.folder) << c.name;
    }
    ZtStringRef folder = nullptr;
    EXPECT_TRUE(ZtSystemGetResourcesFolder(true, folder));
    EXPECT_EQ(Take(folder), "");
}

// The folder is whatever precedes the last slash of the default stack's file name. That makes it
// empty for "/main.zts" as well as for a bare or empty name, and when there is no default stack.
TEST_F(SystemFilesTest, TheResourcesOfAStackAreBesideItsFile)
{
    const struct
    {
        const char* file;
        const char* folder;
    } kCases[] = {
        {"/data/stacks/main.zts", "/data/stacks"},
        {"/main.zts", ""},
        {"main.zts", ""},
        {"", ""},
    };
    // The loop points this global at a local stack that dies with each pass, so the old pointer
    // has to be put back. The checks in between are EXPECTs, which carry on after a failure and so
    // reach the restore.
    ZtStack* saved = g_defaultStack;
    for (const auto& c : kCases) {
        ZtStack stack;
        stack.SetFileName(Text(c.file));
        g_defaultStack = &stack;
        ZtStringRef folder = nullptr;
        EXPECT_TRUE(ZtSystemGetResourcesFolder(false, folder)) << c.file;
        EXPECT_EQ(Take(folder), c.folder) << c.file;
    }
    g_defaultStack = nullptr;
    ZtStringRef folder = nullptr;
    EXPECT_TRUE(ZtSystemGetResourcesFolder(false, folder));
    EXPECT_EQ(Take(folder), "");
    g_defaultStack = saved;
}

// ---- Handles.

TEST_F(SystemFilesTest, PipeReadsTakeWhatIsThere)
{
    HANDLE reader, writer;
    ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
    ZtSystemFileHandle* pipe = new ZtWindowsFileHandle(reader, true);
    uint8_t buffer[10];
    // Starts at a nonzero value so that the 0 expected below must have been written by the read.
    uint64_t got = 99;
    // Nothing there yet: the read succeeds at once with nothing.
    EXPECT_EQ(ZtFileRead(buffer, 10, pipe, got), kZtFileStatusOk);
    EXPECT_EQ(got, 0u);
    DWORD written;
    ASSERT_TRUE(WriteFile(writer, "abc", 3, &written, nullptr));
    EXPECT_EQ(ZtFileRead(buffer, 10, pipe, got), kZtFileStatusOk);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
    // A pushed-back byte comes first, even once the writer has gone.
    EXPECT_EQ(ZtFilePutBack('c', pipe), kZtFileStatusOk);
    // With the writer gone, the pushed-back 'c' is the last byte: the read asks for 10, gets 1 and
    // reports the end. A further read has nothing to give and is an error, not a second end.
    CloseHandle(writer);
    EXPECT_EQ(ZtFileRead(buffer, 10, pipe, got), kZtFileStatusEnd);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(ZtFileRead(buffer, 10, pipe, got), kZtFileStatusError);
    EXPECT_TRUE(ZtFileIsAtEnd(pipe));
    ZtFileClose(pipe);
}

TEST_F(SystemFilesTest, NativeAndMappedHandles)
{
    std::string path = Write("data", "0123456789");
    for (bool mapped : {false, true}) {
        // Opens at offset 2, so three bytes give "234" and leave the position at 5. Putting back
        // '4' moves it to 4, and asking for 16 then returns the six bytes "456789" with the end
        // status. The size still counts the whole file.
        ZtSystemFileHandle* file = ZtSystemOpenFile(Text(path), kZtFileOpenRead, false, mapped, 2);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ZtFileGetSize(file), 10);
        uint8_t buffer[16] = {};
        uint64_t got = 0;
        EXPECT_EQ(ZtFileRead(buffer, 3, file, got), kZtFileStatusOk);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "234");
        EXPECT_EQ(ZtFilePutBack('4', file), kZtFileStatusOk);
        EXPECT_EQ(ZtFileTell(file), 4);
        EXPECT_EQ(ZtFileRead(buffer, 16, file, got), kZtFileStatusEnd);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(got)), "456789");
        // Seeking back after the end was reached must clear the end state: offset 9 of 10 still
        // has one byte to read.
        EXPECT_EQ(ZtFileSeekFromStart(file, 9), kZtFileStatusOk);
        EXPECT_FALSE(ZtFileIsAtEnd(file));
        EXPECT_EQ(ZtFileWrite("x", 1, 1, file), kZtFileStatusError);
        ZtFileClose(file);
    }
    // Appending starts at the end; update mode reads and writes in place.
    ZtSystemFileHandle* file = ZtSystemOpenFile(Text(path), kZtFileOpenAppend, false, false, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ZtFileWrite("AB", 1, 2, file), kZtFileStatusOk);
    ZtFileClose(file);
    EXPECT_EQ(ReadAll(path), "0123456789AB");
    file = ZtSystemOpenFile(Text(path), kZtFileOpenUpdate, false, false, 0);
    ASSERT_NE(file, nullptr);
    // Puts 'z' at offset 5 without truncating the file. The cut at 4 then removes it along with
    // the rest, which leaves "0123".
    EXPECT_EQ(ZtFileWriteAt("z", 1, 5, file), kZtFileStatusOk);
    EXPECT_EQ(ZtFileSeekFromStart(file, 4), kZtFileStatusOk);
    file->Truncate();
    ZtFileClose(file);
    EXPECT_EQ(ReadAll(path), "0123");
    EXPECT_EQ(ZtSystemOpenFile(Text(Path("missing")), kZtFileOpenRead, true, false, 0), nullptr);
    // Writes to the standard input do nothing and succeed.
    ZtSystemFileHandle* input = ZtSystemOpenStdFile(-10);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(ZtFileWrite("x", 1, 1, input), kZtFileStatusOk);
    ZtFileClose(input);
}

// Files read ahead into a buffer of their own; whatever comes after a few small reads must find the
// file where the reader stands, not where the read-ahead left the system.
TEST_F(SystemFilesTest, ReadsAheadOfAFileStayWhereTheReaderStands)
{
    const std::string kData = "0123456789";
    // Each action runs with the reader at offset 3. A write puts "ab" over "34", so "56" comes
    // next; a seek of 2 lands on offset 5; a put-back byte is read once and does not reach the
    // file; a truncate leaves just the three bytes already read.
    const struct
    {
        const char* what;
        std::function<void(ZtSystemFileHandle*)> after_three; // run after reading "012"
        const char* next;                                     // the next two bytes read
        const char* file;                                     // the file at the end
    } kCases[] = {
        {"write", [](ZtSystemFileHandle* f) { EXPECT_EQ(ZtFileWrite("ab", 1, 2, f), kZtFileStatusOk); }, "56",
         "012ab56789"},
        {"seek from here",
         [](ZtSystemFileHandle* f) { EXPECT_EQ(ZtFileSeekFromCurrent(f, 2), kZtFileStatusOk); }, "56",
         "0123456789"},
        {"put back", [](ZtSystemFileHandle* f) { EXPECT_EQ(ZtFilePutBack('x', f), kZtFileStatusOk); }, "x3",
         "0123456789"},
        {"truncate", [](ZtSystemFileHandle* f) { EXPECT_TRUE(f->Truncate()); }, "", "012"},
        {"sync", [](ZtSystemFileHandle* f) { EXPECT_EQ(ZtFileSync(f), kZtFileStatusOk); }, "34",
         "0123456789"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string path = Write("data", kData);
        ZtSystemFileHandle* file = ZtSystemOpenFile(Text(path), kZtFileOpenUpdate, false, false, 0);
        ASSERT_NE(file, nullptr);
        char bytes[4] = {};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ZtFileReadExact(bytes + i, 1, file), kZtFileStatusOk);
        EXPECT_EQ(std::string(bytes, 3), "012");
        EXPECT_EQ(ZtFileTell(file), 3);
        c.after_three(file);
        uint64_t got = 0;
        // The status is not checked because it differs between cases: after the truncate there is
        // nothing left to read. The count alone decides how much of the buffer is compared.
        ZtFileRead(bytes, 2, file, got);
        EXPECT_EQ(std::string(bytes, size_t(got)), c.next);
        ZtFileClose(file);
        EXPECT_EQ(ReadAll(path), c.file);
    }
    // A synchronised read sees what another writer changed since the read-ahead.
    std::string path = Write("data", kData);
    ZtSystemFileHandle* file = ZtSystemOpenFile(Text(path), kZtFileOpenUpdate, false, false, 0);
    ASSERT_NE(file, nullptr);
    char byte = 0;
    EXPECT_EQ(ZtFileReadExact(&byte, 1, file), kZtFileStatusOk);
    {
        // Opening for both input and output keeps the existing contents. The block closes the
        // stream, so the 'Z' is in the file before the handle is synchronised.
        std::fstream other(path, std::ios::binary | std::ios::in | std::ios::out);
        other.seekp(1);
        other << 'Z';
    }
    EXPECT_EQ(ZtFileSync(file), kZtFileStatusOk);
    EXPECT_EQ(ZtFileReadExact(&byte, 1, file), kZtFileStatusOk);
    EXPECT_EQ(byte, 'Z');
    ZtFileClose(file);
    // Byte by byte through many fills, the file comes back whole and then ends.
    std::string large;
    // The pattern repeats after 23 bytes, which does not divide a power of two, so a dropped or
    // repeated block of such a size would break the sequence.
    for (int i = 0; i < 200000; ++i)
        large += char('a' + i % 23);
    path = Write("large", large);
    file = ZtSystemOpenFile(Text(path), kZtFileOpenUpdate, false, false, 0);
    ASSERT_NE(file, nullptr);
    std::string back;
    uint64_t got = 0;
    char piece[7];
    // The request size follows from what has been read: 1, 2, 4, then 1 again, since 7 % 7 is 0.
    // The reads therefore fall at shifting places against the buffer's edges. A read that reports
    // the end stops the loop before its bytes are added, so they are appended after it.
    while (ZtFileRead(piece, 1 + back.size() % 7, file, got) == kZtFileStatusOk && got != 0)
        back.append(piece, size_t(got));
    back.append(piece, size_t(got));
    EXPECT_EQ(back, large);
    EXPECT_TRUE(ZtFileIsAtEnd(file));
    EXPECT_EQ(ZtFileTell(file), int64_t(large.size()));
    ZtFileClose(file);
}

// A file held in memory, passed to the callbacks as their context.
struct CallbackSource
{
    std::string data;
    size_t position = 0;
};

// Gives what is left when more is asked for, and reports the end only for such a short read. Of
// the 8 bytes in "callback", the first 4 come back as OK; asking for 16 more gives the other 4
// with the end status. The position must not exceed the size, or the subtraction would wrap.
uint32_t SourceRead(void* context, void* buffer, uint64_t count, uint64_t& r_read)
{
    CallbackSource* source = static_cast<CallbackSource*>(context);
    size_t left = source->data.size() - source->position;
    r_read = count < left ? count : left;
    std::memcpy(buffer, source->data.data() + source->position, size_t(r_read));
    source->position += size_t(r_read);
    return r_read < count ? kZtFileStatusEnd : kZtFileStatusOk;
}

bool SourceSeek(void* context, int64_t offset)
{
    static_cast<CallbackSource*>(context)->position = size_t(offset);
    return true;
}

bool SourceSeekCurrent(void*, int64_t)
{
    return false;
}

int64_t SourceTell(void* context)
{
    return int64_t(static_cast<CallbackSource*>(context)->position);
}

TEST_F(SystemFilesTest, CallbackHandlesReadThroughTheirTable)
{
    CallbackSource source = {"callback", 0};
    // The handle works on the source through a pointer, so the source must outlive it. The table
    // has entries for reading, two kinds of seek and telling. Seeking from the end, writing and
    // putting back have none and fail, and the size reads as 0.
    ZtFileCallbackTable table = {SourceRead, SourceSeek, SourceSeekCurrent, SourceTell};
    ZtSystemFileHandle* handle = new ZtCallbackFileHandle(table, &source);
    uint8_t buffer[16];
    uint64_t got = 0;
    EXPECT_EQ(ZtFileRead(buffer, 4, handle, got), kZtFileStatusOk);
    EXPECT_EQ(ZtFileRead(buffer, 16, handle, got), kZtFileStatusEnd);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(ZtFileSeekFromStart(handle, 1), kZtFileStatusOk);
    EXPECT_EQ(ZtFileTell(handle), 1);
    EXPECT_EQ(ZtFileSeekFromEnd(handle, 0), kZtFileStatusError);
    EXPECT_EQ(ZtFileWrite("x", 1, 1, handle), kZtFileStatusError);
    EXPECT_EQ(ZtFilePutBack('x', handle), kZtFileStatusError);
    EXPECT_EQ(ZtFileGetSize(handle), 0);
    ZtFileClose(handle);
}

TEST_F(SystemFilesTest, TheNewestOfTwoEqualNamesIsClosedFirst)
{
    std::string path = Write("f", "x");
    ZtNameRef name = ZtNAME("shared name");
    for (int i = 0; i < 2; ++i) {
        // The mode field serves as a tag here, 0 for the older record and 1 for the newer, to show
        // which one a lookup finds. The name is retained for each record, so the two don't share
        // one reference.
        ZtOpenFileRecord record = {static_cast<ZtNameRef>(ZtRetain(name)), uint32_t(i), kZtFileEncodingText,
                                   ZtSystemOpenFile(Text(path), kZtFileOpenRead, false, false, 0), nullptr};
        ASSERT_TRUE(ZtIOAddOpenFile(record));
    }
    uint16_t index = 0;
    ASSERT_TRUE(ZtIOLookupOpenFile(name, index));
    EXPECT_EQ(g_openFiles[index].mode, 1u);
    // Closing by name removes one record: the newer goes first, which uncovers the older. The
    // third close finds nothing and returns false.
    EXPECT_TRUE(ZtIOCloseOpenFile(name));
    ASSERT_TRUE(ZtIOLookupOpenFile(name, index));
    EXPECT_EQ(g_openFiles[index].mode, 0u);
    EXPECT_TRUE(ZtIOCloseOpenFile(name));
    EXPECT_FALSE(ZtIOCloseOpenFile(name));
    EXPECT_FALSE(ZtIOLookupOpenFile(name, index));
}

TEST_F(SystemFilesTest, TextLoadsFailCleanlyAtEveryAllocation)
{
    std::string path = Write("utf16", std::string("\xFF\xFE"
                                                  "a\0\r\0\n\0b\0",
                                                  10));
    // Made outside the lambda so that its own allocation is not among those made to fail.
    Text text_path(path);
    uint64_t failures = ZtTestFailEachAllocation([&] {
        ZtStringRef text = nullptr;
        bool loaded = ZtSystemLoadTextFile(text_path, text);
        // A load may fail, but one that reports success must have the whole text. The string is
        // released either way, and the returned flag tells the helper how the run went.
        bool right = !loaded || ZtTestText(text) == "a\nb";
        ZtValueRelease(text);
        EXPECT_TRUE(right);
        return loaded;
    });
    // At least one run must have failed, or the test would have shown nothing about failing
    // allocations.
    EXPECT_GT(failures, 0u);
}

} // namespace
