// The registry functions over a registry file of the test's own, the media control answer, the
// clock, the engine's code page numbers and the DNS servers of a resolver file.

#include "engine/system/windows_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

#include "engine/system/system.h"
#include "engine/system/windows_system.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Runs the registry functions on a database file in a temporary folder, which the fixture names in
// VANDROLITE_REGISTRY and removes after each test, so no test sees another's keys. The helpers
// Query, Set, List and Delete each make one engine call, release what it handed out and pack the
// answer, the values and the error into one text, so that a single comparison checks them
// together. The tests without the fixture cover media control, the clock, path splitting, code
// pages, the version text and the DNS servers, and need no registry file.
class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the X's in place with the name it chose.
        char folder[] = "/tmp/zt_registry_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        // Only the name is set here; each test starts without a registry file.
        m_file = m_folder + "/registry.db";
        setenv("VANDROLITE_REGISTRY", m_file.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VANDROLITE_REGISTRY");
        std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // "value|type|error" of a query, the value's bytes shown as text.
    std::string Query(const char* path)
    {
        // All results start as null, so one that the call does not set shows as "(none)", or as
        // nothing in the case of the error.
        ZtValueRef value = nullptr;
        ZtStringRef type = nullptr, error = nullptr;
        ZtStringRef key = ZtTestString(path);
        bool ok = ZtSystemQueryRegistry(key, value, type, error);
        ZtValueRelease(key);
        std::string text = ok ? "" : "false:";
        // The type is checked before the cast, because the value can be data or a string. Data is
        // copied with its length, so null bytes inside it reach the comparison.
        if (value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeData) {
            ZtDataRef data = static_cast<ZtDataRef>(value);
            text += std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
        } else if (value != nullptr) {
            text += ZtTestUtf8(static_cast<ZtStringRef>(value));
        } else {
            text += "(none)";
        }
        text += "|" + (type != nullptr ? ZtTestUtf8(type) : std::string("(none)"));
        text += "|" + (error != nullptr ? ZtTestUtf8(error) : std::string(""));
        ZtValueRelease(value);
        ZtValueRelease(type);
        ZtValueRelease(error);
        return text;
    }
    // "answer|error" of setting a string (or, with `data`, bytes).
    std::string Set(const char* path, const std::string& value, const char* type, bool data = false)
    {
        // A null type is handed on as null, which leaves the choice of type to the engine; such a
        // value reads back as "string".
        ZtStringRef key = ZtTestString(path), type_name = type != nullptr ? ZtTestString(type) : nullptr;
        ZtValueRef content = nullptr;
        ZtDataRef bytes = nullptr;
        ZtStringRef text_value = nullptr;
        // Just one of the two objects is made, and `content` takes over its reference. Releasing
        // `content` below is therefore enough, and bytes and text_value must not be released as
        // well.
        if (data && ZtDataCreateWithBytes(value.data(), uint32_t(value.size()), bytes))
            content = bytes;
        else if (!data && ZtStringCreateWithBytes(value.data(), uint32_t(value.size()), kZtStringEncodingUTF8,
                                                  false, text_value))
            content = text_value;
        ZtStringRef error = nullptr;
        bool ok = ZtSystemSetRegistry(key, content, type_name, error);
        // The answer and the error are independent: "true|bad key" is a call that answered true
        // and still reported an error, while "false|" is a refusal without any error text.
        std::string text =
            std::string(ok ? "true" : "false") + "|" + (error != nullptr ? ZtTestUtf8(error) : "");
        ZtValueRelease(key);
        ZtValueRelease(type_name);
        ZtValueRelease(content);
        ZtValueRelease(error);
        return text;
    }
    std::string List(const char* path)
    {
        ZtStringRef key = ZtTestString(path), list = nullptr, error = nullptr;
        bool ok = ZtSystemListRegistry(key, list, error);
        // A null list and an empty one both show as nothing; the error after the bar tells a
        // missing key from a key without subkeys.
        std::string text = std::string(ok ? "" : "false:") + (list != nullptr ? ZtTestUtf8(list) : "") + "|" +
                           (error != nullptr ? ZtTestUtf8(error) : "");
        ZtValueRelease(key);
        ZtValueRelease(list);
        ZtValueRelease(error);
        return text;
    }
    std::string Delete(const char* path)
    {
        ZtStringRef key = ZtTestString(path), error = nullptr;
        bool ok = ZtSystemDeleteRegistry(key, error);
        std::string text =
            std::string(ok ? "true" : "false") + "|" + (error != nullptr ? ZtTestUtf8(error) : "");
        ZtValueRelease(key);
        ZtValueRelease(error);
        return text;
    }

    std::string m_folder, m_file;
};

TEST_F(RegistryTest, ValuesTypesSubkeysAndViews)
{
    // A root alone reads as an empty value with the error "no key", unlike an unknown root, which
    // gives no value and "bad key".
    EXPECT_EQ(Query("HKEY_CURRENT_USER"), "|(none)|no key");
    EXPECT_EQ(Query("HKEY_NOWHERE\\Software\\v"), "(none)|(none)|bad key");
    EXPECT_EQ(Query("HKEY_PERFORMANCE_DATA\\Software\\v"), "(none)|(none)|bad key");
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Missing\\v"), "(none)|(none)|bad key");
    // A value cannot be put directly under a root: there must be at least one key between the root
    // and the value's name.
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\v", "x", nullptr), "true|bad key specified");
    EXPECT_EQ(Set("HKEY_NOWHERE\\a\\v", "x", nullptr), "true|bad key");

    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\Name", "h\xc3\xa9llo", "string"), "true|");
    // Root, key and value name are all found in another case than they were written in, and the
    // two UTF-8 bytes of the accented letter come back unchanged.
    EXPECT_EQ(Query("hkey_current_user\\SOFTWARE\\vendor\\NAME"), "h\xc3\xa9llo|string|");
    // The key exists and only the value is missing, hence "can't find key"; a missing key, as
    // further up, gives "bad key".
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\Other"), "(none)|(none)|can't find key");
    // The last part naming a subkey reads as empty, of type none.
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor"), "|none|");
    // An empty value name is the key's default value.
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\", "default", "sz"), "true|");
    // The type was written as "sz" and reads back under the name "string".
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\"), "default|string|");

    // The length is given because the text contains a null byte, at which a plain C string would
    // end.
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\List", std::string("a\0b", 3), "multisz"), "true|");
    // Three bytes went in and four come back, as a closing null is added. With the nine characters
    // of "|multisz|" that makes the 13 bytes compared.
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\List"), std::string("a\0b\0|multisz|", 13));
    // Text is refused for a qword even when it has eight characters. The next call shows that data
    // is accepted although it is only three bytes long, and that the case of the type name does
    // not matter.
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\Big", "12345678", "qword"), "false|");
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\Big", "123", "QWORD", true), "true|");
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\Big"), "123|qword|");
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\Word", "\x01\x02\x03\x04", "dwordlittleendian", true),
              "true|");
    // The longer name "dwordlittleendian" reads back as plain "dword".
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\Word"), "\x01\x02\x03\x04|dword|");
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\Word", "abc", "dword"), "false|");
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\Nothing", "x", "none"), "true|");
    // The "x" given with type none is not kept. The name itself exists, so there is no error,
    // where a missing name would give "can't find key".
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\Nothing"), "(none)|(none)|");
    // Type none is written with no value at all (the scripts' front end passes none); no value of
    // another type is of the wrong kind.
    for (const auto& [type, answer] :
         {std::pair{"none", true}, std::pair{"string", false}, std::pair{"binary", false}}) {
        ZtStringRef key = ZtTestString("HKEY_CURRENT_USER\\Software\\Vendor\\Bare"),
                    type_name = ZtTestString(type);
        ZtStringRef error = nullptr;
        // The refusal shows in the answer alone: the error stays null in all three cases.
        EXPECT_EQ(ZtSystemSetRegistry(key, nullptr, type_name, error), answer) << type;
        EXPECT_EQ(error, nullptr) << type;
        ZtValueRelease(key);
        ZtValueRelease(type_name);
        ZtValueRelease(error);
    }
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\Bare"), "(none)|(none)|");
    // Setting the empty value deletes the name.
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\Name", "", "string"), "true|");
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\Name"), "(none)|(none)|can't find key");
    // The name went with the first empty value, so there is nothing left to delete; the answer is
    // still true and only the error differs.
    EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\Name", "", "string"), "true|can't delete value");

    // The 64-bit view of the local machine is read through, and written to the plain root.
    EXPECT_EQ(Set("HKEY_LOCAL_MACHINE_64\\Software\\Vendor\\v", "machine", nullptr), "true|");
    EXPECT_EQ(Query("HKEY_LOCAL_MACHINE\\Software\\Vendor\\v"), "machine|string|");
    // The 32-bit name reads the value that was written through the 64-bit one, so the names of the
    // local machine share one set of keys.
    EXPECT_EQ(Query("HKEY_LOCAL_MACHINE_32\\Software\\Vendor\\v"), "machine|string|");
    // The same path under another root stays separate. Software\Vendor exists there from the steps
    // above, so only the value is missing.
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\v"), "(none)|(none)|can't find key");
}

TEST_F(RegistryTest, ListsAndDeletesKeys)
{
    // Setting a value also makes the keys on the way to it, so three calls build the whole tree.
    // The first subkeys are made out of order and in mixed case: the list below puts alpha before
    // Beta, while plain byte order would put capitals first.
    Set("HKEY_CURRENT_USER\\Software\\Vendor\\Beta\\v", "1", nullptr);
    Set("HKEY_CURRENT_USER\\Software\\Vendor\\alpha\\Deeper\\v", "2", nullptr);
    // VENDOR is the existing Vendor key, so Gamma joins the other two instead of starting a second
    // branch.
    Set("HKEY_CURRENT_USER\\Software\\VENDOR\\Gamma\\v", "3", nullptr);
    // Names keep the case they were made with.
    EXPECT_EQ(List("HKEY_CURRENT_USER\\software\\vendor"), "alpha\nBeta\nGamma|");
    // Beta holds a value but no subkeys, and values are not listed.
    EXPECT_EQ(List("HKEY_CURRENT_USER\\Software\\Vendor\\Beta"), "|");
    EXPECT_EQ(List("HKEY_CURRENT_USER\\Software\\None"), "|bad key");
    EXPECT_EQ(List("HKEY_DYN_DATA\\x"), "|bad key");
    EXPECT_EQ(Delete("HKEY_CURRENT_USER"), "true|no key");
    EXPECT_EQ(Delete("HKEY_NOWHERE\\x"), "true|bad key");
    // A key goes together with everything below it, and its name is matched without regard to
    // case.
    EXPECT_EQ(Delete("HKEY_CURRENT_USER\\Software\\Vendor\\Alpha"), "true|");
    // The error is "bad key", not "can't find key", because Deeper itself went with its parent.
    EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\alpha\\Deeper\\v"), "(none)|(none)|bad key");
    EXPECT_EQ(List("HKEY_CURRENT_USER\\Software\\Vendor"), "Beta\nGamma|");
    EXPECT_EQ(Delete("HKEY_CURRENT_USER\\Software\\Vendor\\Alpha"), "true|could not delete key");
}

TEST_F(RegistryTest, AFileOfAnotherLayoutIsNeverUsed)
{
    std::string later = m_folder + "/later.db";
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(later.c_str(), &database), SQLITE_OK);
    // user_version is a number SQLite stores for the application's own use. This file is therefore
    // a valid database that differs only in its layout number, while the second file is no
    // database at all.
    ASSERT_EQ(sqlite3_exec(database, "PRAGMA user_version = 9", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
    std::string junk = m_folder + "/junk.db";
    // The stream is a temporary object, so the text is written out and the file closed before the
    // loop uses it.
    std::ofstream(junk) << "this is not a database file, and it is long enough to show that it is not";
    for (const std::string& file : {later, junk}) {
        setenv("VANDROLITE_REGISTRY", file.c_str(), 1);
        // Reading treats such a file as if the key were missing, and writing reports that the key
        // cannot be made.
        EXPECT_EQ(Query("HKEY_CURRENT_USER\\Software\\Vendor\\v"), "(none)|(none)|bad key") << file;
        EXPECT_EQ(Set("HKEY_CURRENT_USER\\Software\\Vendor\\v", "1", nullptr), "true|can't create key")
            << file;
    }
}

TEST_F(RegistryTest, SurvivesFailingAllocations)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtStringRef path = ZtTestString("HKEY_CURRENT_USER\\Software\\Vendor\\Name");
    ZtStringRef key = ZtTestString("HKEY_CURRENT_USER\\Software\\Vendor");
    ZtStringRef type = ZtTestString("string");
    ZtStringRef value = ZtTestString("value");
    // The function answers true only if all four calls succeed, and the first failure skips the
    // calls after it. A full pass ends by deleting the key that it made, so the next one can start
    // from Set again.
    ZtTestFailEachAllocation([&] {
        ZtStringRef error = nullptr, list = nullptr, got_type = nullptr;
        ZtValueRef got = nullptr;
        bool ok = ZtSystemSetRegistry(path, value, type, error);
        ZtValueRelease(error);
        ok = ok && ZtSystemQueryRegistry(path, got, got_type, error);
        ZtValueRelease(got);
        ZtValueRelease(got_type);
        ZtValueRelease(error);
        ok = ok && ZtSystemListRegistry(key, list, error);
        ZtValueRelease(list);
        ZtValueRelease(error);
        error = nullptr;
        ok = ok && ZtSystemDeleteRegistry(key, error);
        ZtValueRelease(error);
        return ok;
    });
    ZtValueRelease(path);
    ZtValueRelease(key);
    ZtValueRelease(type);
    ZtValueRelease(value);
}

TEST(WindowsServices, MediaControlAnswersAnError)
{
    // A device that cannot be opened: the reply is the error's text, flagged as an error.
    ZtStringRef command = ZtTestString("open cdaudio"), reply = nullptr, error = nullptr;
    // The call answers true although the device did not open. The text for the script is in
    // `reply`, and a non-null `error` only marks it as an error.
    EXPECT_TRUE(ZtSystemMciSendString(command, reply, error));
    EXPECT_EQ(ZtTestUtf8(reply), "The file does not exist.");
    EXPECT_NE(error, nullptr);
    ZtValueRelease(command);
    ZtValueRelease(reply);
    ZtValueRelease(error);
}

TEST(WindowsServices, TheClockNeverStepsBack)
{
    ZtWindowsServices services;
    double first = services.GetCurrentTime();
    // The tolerance is needed because time() counts whole seconds while the service's clock is
    // finer.
    EXPECT_NEAR(first, double(time(nullptr)), 2.0);
    double previous = first;
    for (int i = 0; i < 1000; ++i) {
        double now = services.GetCurrentTime();
        // Equal readings are allowed, as two calls may fall within one step of the clock; only
        // going backwards fails.
        EXPECT_GE(now, previous);
        previous = now;
    }
    services.ResetTime();
    // After a reset the clock must agree with the host's time again.
    EXPECT_NEAR(services.GetCurrentTime(), double(time(nullptr)), 2.0);
}

TEST(WindowsServices, SplitsRegistryPaths)
{
    struct Case
    {
        const char* path;
        const char* root;
        const char* key;   // null: none
        const char* value; // null: none
    };
    // The root ends at the first backslash and the value's name starts after the last. In
    // HKEY_CURRENT_USER\a\b\v that leaves a\b as the key. With a single backslash the two places
    // are the same and there is no key; with two and nothing between them the key is empty but
    // present.
    const Case cases[] = {
        {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER", nullptr, nullptr},
        {"HKEY_CURRENT_USER\\v", "HKEY_CURRENT_USER", nullptr, "v"},
        {"HKEY_CURRENT_USER\\a\\b\\v", "HKEY_CURRENT_USER", "a\\b", "v"},
        {"HKEY_CURRENT_USER\\a\\", "HKEY_CURRENT_USER", "a", ""},
        {"\\\\", "", "", ""},
    };
    for (const Case& c : cases) {
        ZtStringRef path = ZtTestString(c.path), root = nullptr, key = nullptr, value = nullptr;
        ASSERT_TRUE(ZtRegistrySplitValuePath(path, root, key, value));
        EXPECT_EQ(ZtTestUtf8(root), c.root) << c.path;
        // Null is turned into "(none)" on both sides, so a missing key does not pass for an empty
        // one.
        EXPECT_EQ(key == nullptr ? "(none)" : ZtTestUtf8(key), c.key == nullptr ? "(none)" : c.key) << c.path;
        EXPECT_EQ(value == nullptr ? "(none)" : ZtTestUtf8(value), c.value == nullptr ? "(none)" : c.value)
            << c.path;
        ZtValueRelease(path);
        ZtValueRelease(root);
        ZtValueRelease(key);
        ZtValueRelease(value);
    }
}

TEST(WindowsSystemInformation, CodePagesVersionAndDnsServers)
{
    EXPECT_EQ(ZtWindowsCharsetFromLanguage(1033), 0u);
    EXPECT_EQ(ZtWindowsCharsetFromLanguage(1041), 2u);
    EXPECT_EQ(ZtWindowsCharsetFromLanguage(1024), 17u);
    EXPECT_EQ(ZtWindowsCharsetFromLanguage(1234), 0u);
    EXPECT_EQ(ZtWindowsCodePageFromEngine(1000), 0u);
    // The engine's number 1025 gives 10001, and 65536 + 1252 = 66788 gives 1252 again.
    EXPECT_EQ(ZtWindowsCodePageFromEngine(1024 + 1), 10001u);
    EXPECT_EQ(ZtWindowsCodePageFromEngine(65536 + 1252), 1252u);
    uint8_t text[] = {'a', 0xE9};
    char16_t out[4] = {};
    // The capacity is in bytes: four units of two bytes are 8. `produced` starts at 7, so the 0
    // expected below must have been written by the call.
    uint32_t capacity = sizeof out, produced = 7;
    // Number 1000, which has no code page above, converts to nothing and still counts as success.
    EXPECT_TRUE(ZtSystemConvertCodePageToUnicode(1000, text, 2, out, capacity, produced));
    EXPECT_EQ(produced, 0u);
    EXPECT_TRUE(ZtSystemConvertCodePageToUnicode(65536 + 1252, text, 2, out, capacity, produced));
    // Two input bytes become two UTF-16 units, counted as four bytes.
    EXPECT_EQ(produced, 4u);
    // Byte 0xE9 is é in Windows-1252, so this checks the table used and not just the length.
    EXPECT_EQ(out[1], u'\u00e9');

    ZtStringRef version = nullptr;
    ZtSystemGetOperatingSystemVersion(version);
    EXPECT_EQ(ZtTestUtf8(version), "NT 6.1");
    ZtValueRelease(version);

    char path[] = "/tmp/zt_resolv_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp has already created and opened the file; only its name is needed from here on.
    close(fd);
    // The lines try a comment, another keyword, leading spaces, a tab as separator and a comment
    // after the address. "nameservers" begins with the right word but is a different one, so its
    // address must not appear.
    std::ofstream(path) << "# comment\nsearch example.org\nnameserver 10.0.0.1\n  nameserver\t::1 # local\n"
                           "nameservers 1.1.1.1\nnameserver 192.168.1.1\n";
    ZtProperListRef servers = nullptr;
    ASSERT_TRUE(ZtWindowsDnsServersFromResolverFile(path, servers));
    std::string joined;
    for (uint32_t i = 0; i < ZtProperListGetLength(servers); ++i)
        joined += ZtTestUtf8(static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(servers, i))) + ";";
    // The servers come in the order of the file, without the comment that followed the second one.
    EXPECT_EQ(joined, "10.0.0.1;::1;192.168.1.1;");
    ZtValueRelease(servers);
    unlink(path);
}

} // namespace
