// The shell function, launching documents and URLs, the registry by type name over its store, and
// the resource functions that this system does not offer.

#include <cstdlib>
#include <vector>

#include "engine/exec/files.h"
#include "engine/system/secure_mode.h"
#include "engine/system/windows_system.h"
#include "tests/engine/exec/files/files_test_fixture.h"

namespace {

using ShellTest = ZtFilesTest;

// Converts the string to UTF-8 and then gives up the caller's reference, so the pointer passed in
// must not be used afterwards. A null comes back as "(null)", which keeps a string that was not
// set apart from an empty one when an expectation fails.
std::string Take(ZtStringRef string)
{
    std::string text = string != nullptr ? ZtTestUtf8(string) : "(null)";
    ZtValueRelease(string);
    return text;
}

// A system that records what would be opened instead of opening it.
class LaunchRecorder : public ZtWindowsSystem
{
public:
    // The prefix records which of the two entry points was reached, so a URL sent down the
    // document path fails the comparison even when its text is right.
    void LaunchDocument(ZtStringRef document) override { launched.push_back("document " + ZtTestUtf8(document)); }
    void LaunchUrl(ZtStringRef url) override { launched.push_back("url " + ZtTestUtf8(url)); }
    std::vector<std::string> launched;
};

TEST_F(ShellTest, ShellOutputComesInLinefeedsWithTheExitCodeInTheResult)
{
    // The doubled backslashes leave it to the shell's printf to make the control bytes. The first
    // command prints the six bytes a CR LF b CR c and yields the five a LF b LF c: a pair becomes
    // one linefeed and so does a lone CR. Exit code 3 shows in the result, while 0 leaves it
    // empty.
    const struct
    {
        const char* command;
        const char* output;
        const char* result;
    } kCases[] = {
        {"printf 'a\\r\\nb\\rc'", "a\nb\nc", ""},
        {"echo out; exit 3", "out\n", "3"},
        {"exit 0", "", ""},
    };
    for (const auto& c : kCases) {
        ZtStringRef output = nullptr;
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) { ZtFilesEvalShell(context, ZtSTR(c.command), output); });
        EXPECT_EQ(Take(output), c.output) << c.command;
        EXPECT_EQ(outcome.result, c.result) << c.command;
    }
}

TEST_F(ShellTest, BarredProcessesStopTheShellWith541AtTheStart)
{
    g_secureModeFlags = kZtSecureModeProcess;
    ZtStringRef output = nullptr;
    ZtFilesOutcome outcome = Run([&](ZtExecContext& context) { ZtFilesEvalShell(context, ZtSTR("echo no"), output); });
    EXPECT_EQ(outcome.status, kZtExecStatusError);
    // The refused call leaves the output as it was, so there is no string to release here.
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(LastError(), 541u);
    // The recorded error starts with the code and ends with the command that was refused.
    EXPECT_EQ(ZtTestExecErrors(), "541,0,0,echo no");
}

TEST_F(ShellTest, LaunchingSendsAbsoluteDocumentsAndEncodedUrls)
{
    LaunchRecorder recorder;
    ZtSystemInterface* saved = ZtSystemInstance;
    // From here on, launches that go through the global system pointer end up in the recorder and
    // open nothing.
    ZtSystemInstance = &recorder;
    std::string cwd = std::filesystem::current_path().string();
    // A relative document gets the current directory in front, so "-rf" no longer begins with a
    // dash. In an http URL a space becomes %20 and U+00E9 its native byte, %E9, while "?", "&",
    // "=" and the ready-made %41 stay as they are. U+20AC has the native byte 80 and so becomes
    // %80. A file URL goes out without percent encoding, and its scheme is recognised in capitals
    // too.
    const struct
    {
        bool document;
        std::u16string text;
        std::string launched;
    } kCases[] = {
        {true, u"-rf", "document " + cwd + "/-rf"},
        {true, u"/tmp/a b", "document /tmp/a b"},
        {false, u"http://host/a b\u00E9?q=1&r=%41", "url http://host/a%20b%E9?q=1&r=%41"},
        // A character without a native form is sent as "?".
        {false, u"http://host/<x>\"\u20AC\u4E00", "url http://host/%3Cx%3E%22%80?"},
        {false, u"FILE:///tmp/a b\u00E9", "url FILE:///tmp/a b\xC3\xA9"},
    };
    for (const auto& c : kCases) {
        recorder.launched.clear();
        ZtStringRef text = Units(c.text);
        Run([&](ZtExecContext& context) {
            (c.document ? ZtFilesExecLaunchDocument : ZtFilesExecLaunchUrl)(context, text);
        });
        // The next line reads the first element, so the test has to stop here unless exactly one
        // launch was recorded.
        ASSERT_EQ(recorder.launched.size(), 1u);
        EXPECT_EQ(recorder.launched[0], c.launched);
    }
    g_secureModeFlags = kZtSecureModeProcess;
    // The last case left its entry behind; without clearing it the check for an empty list could
    // not show that the barred launch did nothing.
    recorder.launched.clear();
    ZtFilesOutcome barred = Run([&](ZtExecContext& context) { ZtFilesExecLaunchUrl(context, ZtSTR("http://x")); });
    EXPECT_EQ(LastError(), 681u);
    EXPECT_EQ(barred.status, kZtExecStatusError);
    EXPECT_TRUE(recorder.launched.empty());
    // The recorder is a local variable, so the global must not keep pointing at it once the test
    // returns.
    ZtSystemInstance = saved;
}

// Directs the registry store to a file under the fixture's own path by way of an environment
// variable, so that the tests do not touch another store. The base class is set up first and torn
// down last, which keeps its paths usable for as long as the variable names one of them.
class FilesRegistryTest : public ZtFilesTest
{
protected:
    void SetUp() override
    {
        ZtFilesTest::SetUp();
        setenv("VANDROLITE_REGISTRY", Path("registry.db").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VANDROLITE_REGISTRY");
        ZtFilesTest::TearDown();
    }
};

TEST_F(FilesRegistryTest, ValuesGoInByTypeNameAndComeBackWithIt)
{
    // The type comes back in lower case whatever the spelling given, as "DWORD" shows, and a value
    // set without a type reads back as "string". Values with zero bytes are built with an explicit
    // length, since a plain literal would end at the first zero.
    const struct
    {
        const char* key;
        std::string value;
        const char* type; // null: no type
        const char* type_back;
        std::string value_back;
    } kCases[] = {
        {"HKEY_CURRENT_USER\\Software\\Test\\text", "hello", nullptr, "string", "hello"},
        {"HKEY_CURRENT_USER\\Software\\Test\\word", std::string("\x01\x00\x00\x00", 4), "DWORD", "dword",
         std::string("\x01\x00\x00\x00", 4)},
        {"HKEY_CURRENT_USER\\Software\\Test\\bytes", std::string("\x00\xFF", 2), "binary", "binary",
         std::string("\x00\xFF", 2)},
        // Type none writes no bytes, whatever the value; it reads back as no value and no type.
        {"HKEY_CURRENT_USER\\Software\\Test\\marker", "x", "none", "", ""},
    };
    for (const auto& c : kCases) {
        bool set = false;
        ZtValueRef back = nullptr;
        ZtStringRef type_back = nullptr;
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
            ZtDataRef data = nullptr;
            ASSERT_TRUE(ZtDataCreateWithBytes(c.value.data(), uint32_t(c.value.size()), data));
            // Without a type the value goes in as text; with one it goes in as data, so that zero
            // bytes reach the store.
            ZtValueRef value = c.type == nullptr ? ZtValueRef(ZtSTR(c.value.c_str())) : ZtValueRef(data);
            if (c.type == nullptr)
                ZtFilesEvalSetRegistry(context, ZtSTR(c.key), value, set);
            else
                ZtFilesEvalSetRegistryWithType(context, ZtSTR(c.key), value, ZtSTR(c.type), set);
            ZtValueRelease(data);
            ZtFilesEvalQueryRegistryWithType(context, ZtSTR(c.key), back, type_back);
        });
        EXPECT_TRUE(set) << c.key << " " << outcome.result;
        EXPECT_EQ(Take(type_back), c.type_back) << c.key;
        ZtDataRef bytes = nullptr;
        // Turning whatever came back into data lets text, binary and absent values be compared
        // byte for byte by one expectation.
        Run([&](ZtExecContext& context) { ASSERT_TRUE(context.ConvertToData(back, bytes)); });
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(bytes)), ZtDataGetLength(bytes)),
                  c.value_back)
            << c.key;
        ZtValueRelease(bytes);
        ZtValueRelease(back);
    }
    ZtStringRef list = nullptr;
    bool deleted = false;
    ZtValueRef missing = nullptr;
    ZtFilesOutcome after = Run([&](ZtExecContext& context) {
        // The order matters: the list must see the key before it is deleted, and the query must
        // come after. The cases all wrote below Software\Test, so the list holds the single name
        // "Test".
        ZtFilesEvalListRegistry(context, ZtSTR("HKEY_CURRENT_USER\\Software"), list);
        ZtFilesEvalDeleteRegistry(context, ZtSTR("HKEY_CURRENT_USER\\Software\\Test"), deleted);
        ZtFilesEvalQueryRegistry(context, ZtSTR("HKEY_CURRENT_USER\\Software\\Test\\text"), missing);
    });
    EXPECT_EQ(Take(list), "Test");
    EXPECT_TRUE(deleted);
    ZtExecContext plain;
    EXPECT_EQ(ZtTestValueText(plain, missing), "");
    EXPECT_NE(after.result, "") << "a missing key leaves the store's error text";
    ZtValueRelease(missing);
}

TEST_F(FilesRegistryTest, SecureModeBarsReadingAndWritingApart)
{
    bool flag = false;
    ZtValueRef value = nullptr;
    ZtStringRef list = nullptr;
    // Pairs the one bit that is set with an operation it must stop. Querying and listing count as
    // reading, setting and deleting as writing, and all four raise the same error, 682.
    const struct
    {
        uint32_t bit;
        std::function<void(ZtExecContext&)> operation;
    } kCases[] = {
        {kZtSecureModeRegistryRead, [&](ZtExecContext& c) { ZtFilesEvalQueryRegistry(c, ZtSTR("HKEY_CURRENT_USER\\a"), value); }},
        {kZtSecureModeRegistryRead, [&](ZtExecContext& c) { ZtFilesEvalListRegistry(c, ZtSTR("HKEY_CURRENT_USER"), list); }},
        {kZtSecureModeRegistryWrite,
         [&](ZtExecContext& c) { ZtFilesEvalSetRegistry(c, ZtSTR("HKEY_CURRENT_USER\\a"), ZtSTR("x"), flag); }},
        {kZtSecureModeRegistryWrite, [&](ZtExecContext& c) { ZtFilesEvalDeleteRegistry(c, ZtSTR("HKEY_CURRENT_USER\\a"), flag); }},
    };
    for (const auto& c : kCases) {
        g_secureModeFlags = c.bit;
        ZtExecErrors.Clear();
        ZtFilesOutcome outcome = Run(c.operation);
        EXPECT_EQ(outcome.status, kZtExecStatusError);
        EXPECT_EQ(LastError(), 682u);
    }
    // Reading is allowed while only writing is barred.
    g_secureModeFlags = kZtSecureModeRegistryWrite;
    ZtExecErrors.Clear();
    // No write to this value was let through above, so the query finds nothing, and still the
    // status stays normal: a missing value is not an execution error.
    ZtFilesOutcome read = Run([&](ZtExecContext& c) { ZtFilesEvalQueryRegistry(c, ZtSTR("HKEY_CURRENT_USER\\a"), value); });
    EXPECT_EQ(read.status, kZtExecStatusNormal);
    ZtValueRelease(value);
}

TEST_F(ShellTest, EveryResourceFunctionIsNotSupported)
{
    ZtStringRef f = ZtSTR("f"), text = nullptr;
    ZtDataRef data = nullptr;
    // Six of the functions answer with a string and one, ZtFilesEvalGetResource, with data. The
    // one string "f" serves for every name, type and id, as the answer does not depend on them.
    const std::function<void(ZtExecContext&)> kCases[] = {
        [&](ZtExecContext& c) { ZtFilesEvalCopyResource(c, f, f, f, f, text); },
        [&](ZtExecContext& c) { ZtFilesEvalCopyResourceWithNewId(c, f, f, f, f, f, text); },
        [&](ZtExecContext& c) { ZtFilesEvalDeleteResource(c, f, f, f, text); },
        [&](ZtExecContext& c) { ZtFilesEvalGetResource(c, f, f, f, data); },
        [&](ZtExecContext& c) { ZtFilesEvalGetResources(c, f, text); },
        [&](ZtExecContext& c) { ZtFilesEvalGetResourcesWithType(c, f, f, text); },
        [&](ZtExecContext& c) { ZtFilesEvalSetResource(c, kZtEmptyData, f, f, f, f, f, text); },
    };
    for (const auto& operation : kCases) {
        // The operations share these two variables by reference and the previous round released
        // what they held, so both have to be null again before the check that one of them was
        // filled.
        text = nullptr;
        data = nullptr;
        ZtFilesOutcome outcome = Run(operation);
        EXPECT_EQ(outcome.result, "not supported");
        EXPECT_EQ(outcome.status, kZtExecStatusNormal);
        EXPECT_TRUE(text != nullptr || data != nullptr);
        ZtValueRelease(text);
        ZtValueRelease(data);
    }
    // With the disk barred the same call raises 679 instead of answering "not supported", so the
    // permission check comes before the answer.
    g_secureModeFlags = kZtSecureModeDisk;
    ZtFilesOutcome barred = Run([&](ZtExecContext& c) { ZtFilesEvalGetResources(c, f, text); });
    EXPECT_EQ(LastError(), 679u);
    EXPECT_EQ(barred.status, kZtExecStatusError);
}

} // namespace
