// Script-only stacks: the bytes they are saved as, the files they load from under every byte order
// mark, the safe replacement of the old file, and plain script files run as the only stack.

#include "engine/objects/script_only_stack.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"

namespace fs = std::filesystem;

namespace {

// The three bytes of the UTF-8 byte order mark. A saved file must begin with them, and the load
// cases put them in front of text that is already UTF-8.
const std::string kMark = "\xEF\xBB\xBF";

// Widens ASCII text to UTF-16 behind its byte order mark. Each character becomes two bytes, one of
// them zero, so "A" gives FE FF 00 41 in big-endian order and FF FE 41 00 in little-endian order.
// The zero byte is right only for ASCII, so other characters must not be passed in.
std::string Utf16(const std::string& ascii, bool big_endian)
{
    std::string out = big_endian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (char c : ascii) {
        if (big_endian) out.push_back('\0');
        out.push_back(c);
        if (!big_endian) out.push_back('\0');
    }
    return out;
}

class ScriptOnlyStackTest : public testing::Test
{
protected:
    // The library is started once for the suite, before the first fixture and so before its
    // m_dispatcher member is constructed.
    static void SetUpTestSuite() { ASSERT_TRUE(ZtSInitialize()); }
    static void TearDownTestSuite() { ZtSFinalize(); }
    void SetUp() override
    {
        // Result() reads this global. Each test gets a new variable, so a message left by one test
        // cannot satisfy the next.
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char folder[] = "/tmp/zt_script_only_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        // The dispatcher is closed here, not left to its destructor, because the destructor runs
        // only after the result variable and the folder are gone.
        m_dispatcher.Close();
        fs::remove_all(m_folder);
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    std::string Host(const std::string& leaf) const { return m_folder + "/" + leaf; }
    // Reads in binary mode so that carriage returns and marks arrive unchanged. A file that cannot
    // be opened reads as an empty string, which then fails the comparison with the expected bytes.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete when the method returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Names files and folders alike, in a set because directory iteration has no fixed order.
    // Comparing the whole set shows that a save left no extra file beside its target.
    std::set<std::string> Listing() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string Result() const
    {
        // The cast holds only while the variable contains a string, as it does after a load or
        // save has reported an error.
        return ZtTestUtf8(static_cast<ZtStringRef>(g_resultVariable->GetValueRef()));
    }
    uint32_t Load(const std::string& bytes, ZtStack*& r_stack)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        // The contents come from the memory reader. The path is just the name that the loaded
        // stack later reports as its file name.
        uint32_t status = m_dispatcher.LoadStack(ZtSTR("/tmp/loaded.txt"), handle, r_stack);
        // The handle still belongs to the caller after LoadStack, whether the load succeeded or
        // not.
        ZtFileClose(handle);
        return status;
    }
    // A main stack first, so that a file of no stack form is refused rather than run as a script.
    void AddMainStack()
    {
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME("Main"));
        // The dispatcher keeps the stack from here on, so no test deletes it.
        m_dispatcher.AddMainStack(stack);
    }
    uint32_t Save(ZtStack* stack, const std::string& path)
    {
        ZtStringRef text = ZtTestString(path.c_str());
        uint32_t status = m_dispatcher.SaveScriptOnlyStack(stack, text);
        ZtValueRelease(text);
        return status;
    }
    std::string m_folder;
    ZtDispatcher m_dispatcher;
};

TEST_F(ScriptOnlyStackTest, LoadsUnderEveryByteOrderMark)
{
    const struct
    {
        std::string bytes;
        bool loads;
        const char* name;
        // The text expected after the header line, with CR LF turned into single line feeds. It is
        // null, like the name, for files that must be refused.
        const char* script;
    } kCases[] = {
        {kMark + "script \"Lib\"\non a\nend a\n", true, "Lib", "on a\nend a\n"},
        {kMark + "script \"Lib\"\r\non a\r\nend a\r\n", true, "Lib", "on a\nend a\n"},
        {Utf16("script \"Wide\"\non b\nend b\n", false), true, "Wide", "on b\nend b\n"},
        {Utf16("script \"Wide\"\non b\nend b\n", true), true, "Wide", "on b\nend b\n"},
        // An odd last byte of UTF-16 text is no character.
        {Utf16("script \"Odd\"\non c\nend c\n", false) + "x", true, "Odd", "on c\nend c\n"},
        {"script \"Plain\"\n", true, "Plain", ""},
        {kMark + "script \"Bare\"", true, "Bare", ""},
        {kMark + "SCRIPT \"Case\" -- a comment\non d\nend d\n", true, "Case", "on d\nend d\n"},
        // A UTF-32 mark is read as native text: its first bytes are no header.
        {std::string("\xFF\xFE\0\0", 4) + "script \"Four\"\n", false, nullptr, nullptr},
        {kMark + "script Lib\n", false, nullptr, nullptr},
        {kMark + "script \"Lib\" more\n", false, nullptr, nullptr},
        {kMark + "scripted \"Lib\"\n", false, nullptr, nullptr},
        {kMark + "script \"unterminated\n", false, nullptr, nullptr},
        {"", false, nullptr, nullptr},
    };
    AddMainStack();
    for (const auto& c : kCases) {
        // Reset for each case, so that a pointer left by the case before cannot pass for a loaded
        // stack.
        ZtStack* stack = nullptr;
        uint32_t status = Load(c.bytes, stack);
        if (!c.loads) {
            EXPECT_EQ(status, 2u) << c.bytes;
            EXPECT_EQ(Result(), "file is not a stack") << c.bytes;
            EXPECT_TRUE(ZtParseErrors.IsEmpty()) << "a file tried as a stack leaves no parse errors";
            // The refused cases have no name or script, and the comparisons below would read null
            // pointers.
            continue;
        }
        ASSERT_EQ(status, 0u) << c.bytes << Result();
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(ZtTestUtf8(ZtNameGetString(stack->GetName())), c.name);
        EXPECT_EQ(ZtTestUtf8(stack->GetScriptText()), c.script);
        EXPECT_TRUE(stack->IsScriptOnly());
        EXPECT_FALSE(stack->IsVisible(false));
        EXPECT_NE(stack->GetCard(), nullptr);
        EXPECT_EQ(ZtTestUtf8(stack->GetFileName()), "/tmp/loaded.txt");
        // Several cases load a stack of the same name. Destroying each one keeps "Lib" or "Wide"
        // from meeting its predecessor in the dispatcher.
        m_dispatcher.DestroyStack(stack);
    }
}

TEST_F(ScriptOnlyStackTest, SavesTheHeaderAndSingleLineFeedsAndLoadsThemBack)
{
    auto* stack = new ZtStack;
    stack->StoreName(ZtNAME("My Lib"));
    // Mixes the three line endings: CR LF after "on one", a lone CR after "put 1" and LF followed
    // by CR at the end. Each of the first two is saved as one line feed, and the final pair also
    // shrinks to one.
    ZtStringRef script = ZtTestString("on one\r\nput 1\rend one\n\r");
    stack->SetScriptText(script);
    ZtValueRelease(script);
    m_dispatcher.AddMainStack(stack);
    std::string path = Host("lib.zt");
    ASSERT_EQ(Save(stack, path), 0u) << Result();
    const std::string expected = kMark + "script \"My Lib\"\non one\nput 1\nend one\n";
    EXPECT_EQ(Read(path), expected);
    EXPECT_EQ(ZtTestUtf8(stack->GetFileName()), path);
    EXPECT_EQ(Listing(), (std::set<std::string>{"lib.zt"}));

    // Loaded back and saved again, the file stays byte for byte the same.
    ZtStack* loaded = nullptr;
    // The file now holds all that is needed, and the old stack must go before another "My Lib" is
    // loaded.
    m_dispatcher.DestroyStack(stack);
    ASSERT_EQ(Load(Read(path), loaded), 0u);
    ASSERT_EQ(Save(loaded, path), 0u);
    EXPECT_EQ(Read(path), expected);
}

TEST_F(ScriptOnlyStackTest, FailedSavesKeepTheOldFileAndSayWhy)
{
    auto* stack = new ZtStack;
    m_dispatcher.AddMainStack(stack);
    stack->StoreName(ZtNAME("Lib"));
    Write(Host("old.zt"), "old contents");
    // A mode that a newly created file would hardly get by default (0644 under the usual umask),
    // so the check at the end can tell a kept mode from a fresh one.
    chmod(Host("old.zt").c_str(), 0640);
    fs::create_directory(Host("folder"));
    Write(Host("readonly.zt"), "kept");
    chmod(Host("readonly.zt").c_str(), 0444);

    const struct
    {
        const char* name;
        // The first four cases pair a valid name with a bad path, the last two a bad name with a
        // writable path, so each failure has a single cause. A quote or line break in the name
        // would break the quoted, one-line header.
        std::string path;
        const char* result;
    } kCases[] = {
        {"Lib", "", "stack does not have a filename"},
        {"Lib", Host("folder"), "can't open stack script file, no permission"},
        {"Lib", Host("readonly.zt"), "can't open stack script file, no permission"},
        {"Lib", Host("missing/new.zt"), "can't open stack script file"},
        {"Say \"hi\"", Host("old.zt"),
         "can't save stack script file, name holds a double quote or line break"},
        {"Two\nlines", Host("old.zt"),
         "can't save stack script file, name holds a double quote or line break"},
    };
    for (const auto& c : kCases) {
        stack->StoreName(ZtNAME(c.name));
        // Neighbouring cases expect the same message, so the result is emptied first to show that
        // this save set it.
        g_resultVariable->SetValue(kZtEmptyString);
        EXPECT_EQ(Save(stack, c.path), 2u) << c.path;
        EXPECT_EQ(Result(), c.result) << c.path;
    }
    EXPECT_EQ(Read(Host("old.zt")), "old contents");
    EXPECT_EQ(Read(Host("readonly.zt")), "kept");
    // No temporary file remains, and the folder "missing" was not created on the way to the failed
    // save.
    EXPECT_EQ(Listing(), (std::set<std::string>{"old.zt", "folder", "readonly.zt"}));

    // A good save replaces the old file and keeps its mode.
    stack->StoreName(ZtNAME("Lib"));
    ASSERT_EQ(Save(stack, Host("old.zt")), 0u);
    // The stack never got a script, so the file is just the mark and the header line.
    EXPECT_EQ(Read(Host("old.zt")), kMark + "script \"Lib\"\n");
    struct stat status;
    ASSERT_EQ(stat(Host("old.zt").c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Makes the n-th allocation of a load fail, with n rising from 1 until a load gets through
// untouched. Each failed round must leave the dispatcher fit for the next one.
TEST_F(ScriptOnlyStackTest, LoadingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocations cannot be made to fail";
    AddMainStack();
    const std::string bytes = Utf16("script \"Wide\"\non b\nend b\n", false);
    uint64_t failing = 0;
    for (uint64_t n = 1; n < 2000; ++n) {
        ZtStack* stack = nullptr;
        // The reader is made before the failure is armed, so the counted allocations belong to
        // LoadStack and not to the setup.
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ASSERT_NE(handle, nullptr);
        ZtMemoryDebugFailAt(n);
        uint32_t status = m_dispatcher.LoadStack(nullptr, handle, stack);
        // Zero turns the failure off, before closing and cleaning up could run into it.
        ZtMemoryDebugFailAt(0);
        ZtFileClose(handle);
        ZtErrorRef error = nullptr;
        // Takes any pending error off and releases it, so that it does not carry over into the
        // next round.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        // A complete load means that n is past the last allocation it needed. The stack stays with
        // the dispatcher until TearDown.
        if (status == 0 && stack != nullptr && stack->IsScriptOnly()) break;
        if (stack != nullptr) m_dispatcher.DestroyStack(stack);
        ++failing;
    }
    EXPECT_GT(failing, 0u);
}

// A plain script file loaded as the first stack runs as the stack "dekScript" without windows.
TEST_F(ScriptOnlyStackTest, PlainScriptFilesReportOnceOnStandardError)
{
    ZtStringRef saved_program = g_programPath;
    g_programPath = ZtTestString("/opt/zt");
    bool saved_no_ui = g_noUi;
    ZtScreen* saved_screen = g_screen;
    // Each round begins without a screen, and whatever the load puts here is deleted at the end of
    // the round.
    g_screen = nullptr;
    const struct
    {
        std::string bytes;
        uint32_t status;
        std::string error;
    } kCases[] = {
        {"on startUp\n  put 1 into x\nend startUp", 0, ""},
        {"-- comments only\n# and more", 2, "/opt/zt: Script has no handlers\n"},
        {"on a\nend a\n\non b\n  put (1 into x\nend b\n", 2,
         "/opt/zt: Script parsing error at line 5, column 8\n"},
    };
    for (const auto& c : kCases) {
        g_noUi = false;
        // A non-null marker that is never dereferenced. It shows that the load itself writes null
        // here, since a plain script does not come back as a loaded stack.
        ZtStack* stack = reinterpret_cast<ZtStack*>(1);
        testing::internal::CaptureStderr();
        uint32_t status = Load(c.bytes, stack);
        std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << c.bytes;
        EXPECT_EQ(error, c.error) << c.bytes;
        EXPECT_EQ(stack, nullptr);
        EXPECT_TRUE(g_noUi);
        // The home stack exists even when the script was refused with status 2.
        ZtStack* home = m_dispatcher.GetHomeStack();
        ASSERT_NE(home, nullptr);
        EXPECT_TRUE(home->HasName(ZtNAME("dekScript")));
        EXPECT_EQ(g_defaultStack, home);
        EXPECT_EQ(g_staticDefaultStack, home);
        m_dispatcher.Close();
        // Both globals pointed at the home stack of the dispatcher just closed, so they are
        // emptied before the next case.
        g_defaultStack = g_staticDefaultStack = nullptr;
        delete g_screen;
        g_screen = nullptr;
    }
    g_screen = saved_screen;
    g_noUi = saved_no_ui;
    // Releases the path made for this test before the saved reference is put back.
    ZtValueRelease(g_programPath);
    g_programPath = saved_program;
}

} // namespace
