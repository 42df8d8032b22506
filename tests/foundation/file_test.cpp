// Files and folders: whole-file reads and safe replacement, file streams in every mode, deletion,
// folders and their listings, file types, and the errors each reports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>

#include "foundation/include/zt_foundation.h"
#include "foundation/system_private.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "tests/support/alloc_failure.h"

namespace {

namespace fs = std::filesystem;

std::string Native(ZtStringRef string)
{
    std::string text;
    for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
        text += static_cast<char>(ZtStringGetNativeCharAtIndex(string, i));
    return text;
}

std::string CatchMessage()
{
    ZtErrorRef error;
    if (!ZtErrorCatch(error)) return "";
    std::string message = Native(ZtErrorGetMessage(error));
    ZtValueRelease(error);
    return message;
}

// The description the file layer gives for a system error code.
std::string Description(DWORD code)
{
    WCHAR text[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  0, text, 512, nullptr);
    while (length > 0 && (text[length - 1] == u'\r' || text[length - 1] == u'\n'))
        --length;
    return std::string(text, text + length);
}

class FileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtSInitialize()); }
    static void TearDownTestSuite() { ZtSFinalize(); }

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zt_file_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        for (ZtStringRef path : m_paths)
            ZtValueRelease(path);
        fs::remove_all(m_folder);
    }

    std::string Host(const std::string& name) const { return m_folder + "/" + name; }
    // A foundation string of the path of `name` in the test folder, released by the fixture.
    ZtStringRef Path(const std::string& name)
    {
        ZtStringRef path;
        EXPECT_TRUE(ZtStringCreateWithCString(Host(name).c_str(), path));
        m_paths.push_back(path);
        return path;
    }
    void Write(const std::string& name, const std::string& contents) const
    {
        std::ofstream(Host(name), std::ios::binary) << contents;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Host(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::set<std::string> Listing() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string Contents(ZtStringRef path)
    {
        ZtDataRef data;
        if (!ZtSFileGetContents(path, data)) return "<failed: " + CatchMessage() + ">";
        EXPECT_FALSE(ZtDataIsMutable(data));
        const uint8_t* bytes = ZtDataGetBytePtr(data);
        std::string text(bytes, bytes + ZtDataGetLength(data));
        ZtValueRelease(data);
        return text;
    }
    // Replaces the contents of the file at `path` with `contents` through the data form.
    static bool SetContents(ZtStringRef path, const std::string& contents)
    {
        ZtDataRef data;
        if (!ZtDataCreateWithBytes(contents.data(), static_cast<uint32_t>(contents.size()), data))
            return false;
        bool set = ZtSFileSetContents(path, data);
        ZtValueRelease(data);
        return set;
    }

    std::string m_folder;
    std::vector<ZtStringRef> m_paths;
};

TEST_F(FileTest, ReadsWholeFiles)
{
    Write("a", std::string("bytes\0and more", 14));
    Write("empty", "");
    EXPECT_EQ(Contents(Path("a")), std::string("bytes\0and more", 14));
    EXPECT_EQ(Contents(Path("empty")), "");
    EXPECT_EQ(Contents(Path("missing")), "<failed: Failed to open file '" + Host("missing") +
                                             "': " + Description(ERROR_FILE_NOT_FOUND) + ">");
}

TEST_F(FileTest, ReplacesContentsThroughAFileBesideIt)
{
    Write("target", "old contents");
    chmod(Host("target").c_str(), 0644);
    ASSERT_TRUE(SetContents(Path("target"), "new"));
    EXPECT_EQ(Read("target"), "new");
    ASSERT_TRUE(SetContents(Path("fresh"), ""));
    EXPECT_EQ(Read("fresh"), "");
    // Nothing else is left in the folder.
    EXPECT_EQ(Listing(), (std::set<std::string>{"target", "fresh"}));
}

TEST_F(FileTest, ReplacementKeepsTheFileMode)
{
    for (mode_t mode : {mode_t(0600), mode_t(0755), mode_t(0640)}) {
        Write("target", "old");
        chmod(Host("target").c_str(), mode);
        ASSERT_TRUE(SetContents(Path("target"), "new"));
        struct stat status;
        ASSERT_EQ(stat(Host("target").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
    }
}

TEST_F(FileTest, FailedReplacementKeepsTheOldAndLeavesNoTemporaryFile)
{
    fs::create_directory(Host("folder"));
    Write("folder/inside", "kept");
    EXPECT_FALSE(SetContents(Path("folder"), "data"));
    std::string message = CatchMessage();
    EXPECT_EQ(message.rfind("Failed to rename file '" + m_folder + "/~", 0), 0u) << message;
    EXPECT_NE(message.find("' to '" + Host("folder") + "': " + Description(ERROR_ACCESS_DENIED)),
              std::string::npos)
        << message;
    EXPECT_EQ(Listing(), (std::set<std::string>{"folder"}));
    EXPECT_EQ(Read("folder/inside"), "kept");

    EXPECT_FALSE(SetContents(Path("missing/x"), "data"));
    EXPECT_EQ(CatchMessage(), "Failed to create temporary file for '" + Host("missing/x") +
                                  "': " + Description(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileTest, ReplacementFailsCleanlyWhenMemoryRunsOut)
{
    Write("target", "old");
    ZtStringRef path = Path("target");
    ZtTestFailEachAllocation([&] { return SetContents(path, "new"); });
    EXPECT_EQ(Read("target"), "new");
    EXPECT_EQ(Listing(), (std::set<std::string>{"target"}));
}

struct StreamModeCase
{
    const char* label;
    uint32_t mode;
    bool exists;
    bool opens;
    const char* read;    // what a first read of 3 bytes gives, or null when not read
    const char* written; // what is written, or null
    const char* after;   // the file afterwards
};

const StreamModeCase kStreamModeCases[] = {
    {"read", kZtSFileOpenModeRead, true, true, "abc", nullptr, "abcdef"},
    {"read missing", kZtSFileOpenModeRead, false, false, nullptr, nullptr, nullptr},
    {"write truncates", kZtSFileOpenModeWrite, true, true, nullptr, "XY", "XY"},
    {"write creates", kZtSFileOpenModeWrite, false, true, nullptr, "XY", "XY"},
    {"append", kZtSFileOpenModeWrite | kZtSFileOpenModeAppend, true, true, nullptr, "XY", "abcdefXY"},
    {"create only new", kZtSFileOpenModeWrite | kZtSFileOpenModeCreateOnly, false, true, nullptr, "XY", "XY"},
    {"create only existing", kZtSFileOpenModeWrite | kZtSFileOpenModeCreateOnly, true, false, nullptr,
     nullptr, "abcdef"},
    {"update", kZtSFileOpenModeRead | kZtSFileOpenModeWrite, true, true, "abc", "XY", "abcXYf"},
    {"update creates", kZtSFileOpenModeRead | kZtSFileOpenModeWrite, false, true, nullptr, "XY", "XY"},
    {"update appends", kZtSFileOpenModeRead | kZtSFileOpenModeWrite | kZtSFileOpenModeAppend, true, true,
     "abc", "XY", "abcdefXY"},
};

class StreamModeTest : public FileTest, public ::testing::WithParamInterface<StreamModeCase>
{};

TEST_P(StreamModeTest, OpensAsTheModeSays)
{
    const StreamModeCase& test = GetParam();
    if (test.exists) Write("f", "abcdef");
    ZtStreamRef stream;
    bool opened = ZtSFileCreateStream(Path("f"), test.mode, stream);
    std::string message = CatchMessage();
    ASSERT_EQ(opened, test.opens) << message;
    if (opened) {
        if (test.read != nullptr) {
            char buffer[3];
            ASSERT_TRUE(ZtStreamRead(stream, buffer, 3)) << CatchMessage();
            EXPECT_EQ(std::string(buffer, 3), test.read);
        }
        if (test.written != nullptr) {
            ASSERT_TRUE(ZtStreamWrite(stream, test.written, 2)) << CatchMessage();
        }
        ZtValueRelease(stream);
    } else {
        EXPECT_EQ(message.rfind("Failed to open file '" + Host("f") + "': ", 0), 0u) << message;
    }
    if (test.after != nullptr) {
        EXPECT_EQ(Read("f"), test.after);
    } else {
        EXPECT_FALSE(fs::exists(Host("f")));
    }
}

INSTANTIATE_TEST_SUITE_P(File, StreamModeTest, ::testing::ValuesIn(kStreamModeCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

TEST_F(FileTest, StreamWithoutReadOrWriteFailsWithoutError)
{
    ZtStreamRef stream;
    EXPECT_FALSE(ZtSFileCreateStream(Path("f"), kZtSFileOpenModeAppend, stream));
    EXPECT_FALSE(ZtErrorIsPending());
}

TEST_F(FileTest, ReadingPastTheEndOfAFileFails)
{
    Write("f", "1234");
    ZtStreamRef stream;
    ASSERT_TRUE(ZtSFileCreateStream(Path("f"), kZtSFileOpenModeRead, stream));
    uint32_t word;
    EXPECT_TRUE(ZtStreamReadUInt32(stream, word));
    EXPECT_EQ(word, 0x31323334u);
    uint8_t byte;
    EXPECT_FALSE(ZtStreamReadUInt8(stream, byte));
    EXPECT_EQ(CatchMessage(), "Reached end of file while reading from stream");
    ZtValueRelease(stream);
}

TEST_F(FileTest, DeletesFilesAndFolders)
{
    Write("f", "x");
    fs::create_directory(Host("d"));
    EXPECT_TRUE(ZtSFileDelete(Path("f")));
    EXPECT_FALSE(fs::exists(Host("f")));
    EXPECT_FALSE(ZtSFileDelete(Path("f")));
    EXPECT_EQ(CatchMessage(),
              "Failed to delete file " + Host("f") + ": " + Description(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(ZtSFileCreateDirectory(Path("e")));
    EXPECT_TRUE(fs::is_directory(Host("e")));
    EXPECT_FALSE(ZtSFileCreateDirectory(Path("e")));
    EXPECT_EQ(CatchMessage(),
              "Failed to create directory " + Host("e") + ": " + Description(ERROR_ALREADY_EXISTS));

    Write("d/x", "x");
    EXPECT_FALSE(ZtSFileDeleteDirectory(Path("d")));
    EXPECT_EQ(CatchMessage(),
              "Failed to delete directory " + Host("d") + ": " + Description(ERROR_DIR_NOT_EMPTY));
    fs::remove(Host("d/x"));
    EXPECT_TRUE(ZtSFileDeleteDirectory(Path("d")));
    EXPECT_FALSE(fs::exists(Host("d")));
}

TEST_F(FileTest, ListsFolders)
{
    auto list = [&](const std::string& name, std::set<std::string>& r_names) {
        ZtProperListRef entries;
        if (!ZtSFileGetDirectoryEntries(Path(name), entries)) return false;
        EXPECT_FALSE(ZtProperListIsMutable(entries));
        EXPECT_TRUE(ZtProperListIsListOfType(entries, kZtValueTypeCodeString));
        r_names.clear();
        for (uint32_t i = 0; i < ZtProperListGetLength(entries); ++i)
            r_names.insert(Native(static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(entries, i))));
        // Each name once.
        EXPECT_EQ(r_names.size(), ZtProperListGetLength(entries));
        ZtValueRelease(entries);
        return true;
    };
    fs::create_directory(Host("empty"));
    fs::create_directory(Host("full"));
    Write("full/a", "");
    Write("full/b.txt", "");
    fs::create_directory(Host("full/sub"));
    Write("plain", "");

    std::set<std::string> names;
    ASSERT_TRUE(list("empty", names));
    EXPECT_TRUE(names.empty());
    ASSERT_TRUE(list("full", names));
    EXPECT_EQ(names, (std::set<std::string>{"a", "b.txt", "sub"}));
    ASSERT_TRUE(list("full/", names));
    EXPECT_EQ(names.size(), 3u);

    EXPECT_FALSE(list("plain", names));
    EXPECT_EQ(CatchMessage(), "Failed to get entries of directory " + Host("plain") + ": " + Host("plain") +
                                  " is not a directory");
    // More entries than the listing's first block holds, in a folder named with a trailing separator.
    fs::create_directory(Host("many"));
    std::set<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        expected.insert("entry" + std::to_string(i));
        Write("many/entry" + std::to_string(i), "");
    }
    ASSERT_TRUE(list("many/", names));
    EXPECT_EQ(names, expected);
    ZtStringRef many = Path("many");
    ZtTestFailEachAllocation([&] {
        ZtProperListRef entries;
        if (!ZtSFileGetDirectoryEntries(many, entries)) return false;
        ZtValueRelease(entries);
        return true;
    });

    EXPECT_FALSE(list("missing", names));
    EXPECT_EQ(CatchMessage(), "Failed to get entries of directory " + Host("missing") + ": " +
                                  Description(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileTest, TellsFileTypes)
{
    Write("f", "");
    fs::create_directory(Host("d"));
    fs::create_symlink(Host("f"), Host("file_link"));
    fs::create_directory_symlink(Host("d"), Host("folder_link"));
    struct Case
    {
        const char* name;
        bool follow;
        uint32_t type;
    };
    const Case cases[] = {
        {"f", false, kZtSFileTypeRegular},
        {"d", false, kZtSFileTypeDirectory},
        {"file_link", false, kZtSFileTypeSymbolicLink},
        {"file_link", true, kZtSFileTypeRegular},
        {"folder_link", false, kZtSFileTypeSymbolicLink},
        {"folder_link", true, kZtSFileTypeDirectory},
    };
    for (const Case& test : cases) {
        uint32_t type = 0;
        EXPECT_TRUE(ZtSFileGetType(Path(test.name), test.follow, type));
        EXPECT_EQ(type, test.type) << test.name << " " << test.follow;
    }
    uint32_t type;
    EXPECT_FALSE(ZtSFileGetType(Path("missing"), false, type));
    EXPECT_EQ(CatchMessage(), "Failed to get attributes from file '" + Host("missing") +
                                  "': " + Description(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileTest, RefusesPathsWithoutANativeForm)
{
    ZtStringRef with_nul;
    const ZtChar units[] = {u'a', 0, u'b'};
    ASSERT_TRUE(ZtStringCreateWithChars(units, 3, with_nul));
    uint32_t type;
    EXPECT_FALSE(ZtSFileGetType(with_nul, false, type));
    ZtErrorRef error;
    ASSERT_TRUE(ZtErrorCatch(error));
    EXPECT_EQ(ZtValueGetTypeInfo(error) == nullptr, false);
    ZtValueRelease(error);
    ZtValueRelease(with_nul);

    EXPECT_FALSE(ZtSFileDelete(kZtEmptyString));
    EXPECT_EQ(CatchMessage(), "No valid native path representation for path ''");
}

} // namespace
