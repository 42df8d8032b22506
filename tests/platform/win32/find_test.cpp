// Folder searches: every entry listed once with its kind, patterns, and the error codes that tell a
// missing folder from a path that is no folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh temporary folder of its own, removed with its contents afterwards, so
// a listing can be compared with an exact set of names.
class FindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zt_win32_find_XXXXXX").string();
        // mkdtemp writes the real name over the six X's in place, so the string must be writable
        // and is the folder's path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::u16string Pattern(const std::string& tail) const
    {
        std::string path = m_folder + "/" + tail;
        // Each byte becomes one UTF-16 unit, which holds only while the path is plain ASCII.
        return std::u16string(path.begin(), path.end());
    }

    // Every name the search gives, with its attributes; the last error after the search ended.
    std::map<std::u16string, DWORD> List(const std::u16string& pattern, DWORD& r_end_error)
    {
        std::map<std::u16string, DWORD> names;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW(pattern.c_str(), &data);
        // A failed search has no handle to close: the error is read at once and the map stays
        // empty.
        if (search == INVALID_HANDLE_VALUE) {
            r_end_error = GetLastError();
            return names;
        }
        // The first call has already filled data with an entry, so the body runs before the next
        // one is asked for.
        do {
            EXPECT_TRUE(names.emplace(data.cFileName, data.dwFileAttributes).second) << "listed twice";
        } while (FindNextFileW(search, &data));
        // Read before FindClose, which may itself change the last error.
        r_end_error = GetLastError();
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    std::string m_folder;
};

TEST_F(FindTest, ListsEveryEntryWithItsKind)
{
    std::ofstream(m_folder + "/a.txt") << "1234";
    std::ofstream(m_folder + "/b.dat") << "";
    fs::create_directory(m_folder + "/sub");
    fs::create_symlink(m_folder + "/a.txt", m_folder + "/link");
    DWORD end = 0;
    std::map<std::u16string, DWORD> names = List(Pattern("*"), end);
    EXPECT_EQ(end, ERROR_NO_MORE_FILES);
    // The link is reported as itself, not as the file it points to. Comparing maps leaves the
    // order of the listing open.
    std::map<std::u16string, DWORD> expected = {
        {u".", FILE_ATTRIBUTE_DIRECTORY},   {u"..", FILE_ATTRIBUTE_DIRECTORY},
        {u"a.txt", FILE_ATTRIBUTE_NORMAL},  {u"b.dat", FILE_ATTRIBUTE_NORMAL},
        {u"sub", FILE_ATTRIBUTE_DIRECTORY}, {u"link", FILE_ATTRIBUTE_REPARSE_POINT},
    };
    EXPECT_EQ(names, expected);
}

TEST_F(FindTest, EntriesCarrySizeAndTimes)
{
    std::ofstream(m_folder + "/a.txt") << "1234";
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(Pattern("a.txt").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"a.txt");
    EXPECT_EQ(data.nFileSizeLow, 4u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    // Written just now: after 2020 in 100 ns ticks since 1601.
    uint64_t written =
        (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // The bound is 13222310400 seconds; less the 11644473600 between 1601 and 1970 that is Unix
    // time 1577836800, the start of 2020 in UTC.
    EXPECT_GT(written, 132223104000000000ull);
    // A pattern without wildcards matches one entry, so the search ends right after it.
    EXPECT_FALSE(FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(search);
}

struct PatternCase
{
    const char* pattern;
    // Kept in sorted order, because the test compares them with the keys of a map.
    std::vector<std::u16string> names;
};

// "*.*" also finds "bx", which has no dot, and "A.TXT" finds nothing because case counts.
const PatternCase kPatternCases[] = {
    {"*.txt", {u"a.txt", u"bb.txt"}},
    {"?.txt", {u"a.txt"}},
    {"b*", {u"bb.txt", u"bx"}},
    {"*.*", {u".", u"..", u"a.txt", u"bb.txt", u"bx"}},
    {"A.TXT", {}},
};

class PatternTest : public FindTest, public ::testing::WithParamInterface<PatternCase>
{};

TEST_P(PatternTest, MatchesNames)
{
    for (const char* name : {"a.txt", "bb.txt", "bx"})
        std::ofstream(m_folder + "/" + name) << "";
    DWORD end = 0;
    std::map<std::u16string, DWORD> found = List(Pattern(GetParam().pattern), end);
    std::vector<std::u16string> names;
    for (const auto& entry : found)
        names.push_back(entry.first);
    EXPECT_EQ(names, GetParam().names);
    // With no match the first call itself fails; otherwise the error comes from the call that ran
    // past the last entry.
    EXPECT_EQ(end, names.empty() ? ERROR_FILE_NOT_FOUND : ERROR_NO_MORE_FILES);
}

INSTANTIATE_TEST_SUITE_P(Find, PatternTest, ::testing::ValuesIn(kPatternCases));

TEST_F(FindTest, TellsAMissingFolderFromAFile)
{
    std::ofstream(m_folder + "/plain") << "x";
    struct ErrorCase
    {
        const char* pattern;
        DWORD error;
    };
    // A file standing where the searched folder should be gives "file not found", while a file
    // further up the path counts as a missing path.
    const ErrorCase cases[] = {
        {"missing/*", ERROR_PATH_NOT_FOUND},
        {"plain/*", ERROR_FILE_NOT_FOUND},
        {"plain/x/*", ERROR_PATH_NOT_FOUND},
    };
    for (const ErrorCase& test : cases) {
        WIN32_FIND_DATAW data;
        EXPECT_EQ(FindFirstFileW(Pattern(test.pattern).c_str(), &data), INVALID_HANDLE_VALUE) << test.pattern;
        EXPECT_EQ(GetLastError(), test.error) << test.pattern;
    }
}

TEST_F(FindTest, SearchHandlesCloseOnlyAsSearches)
{
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(Pattern("*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The refused CloseHandle must leave the search open, since FindClose still succeeds on it
    // below.
    EXPECT_FALSE(CloseHandle(search));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
