// The Engine settings as scripts read and set them through the global property table.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/exec/engine.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The settings live in process-wide globals, and some of them, such as the secure mode flags,
// cannot be undone from a script. SetUp therefore saves them and TearDown writes them back
// directly.
class EngineSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        m_secure = g_secureMode;
        m_flags = g_secureModeFlags;
        m_stack_base = g_stackBase;
        m_stack_size = g_stackSize;
        m_requested = g_requestedStackSize;
        m_recursion = g_recursionLimit;
        g_stackBase = nullptr;
        // A fixed 1 MiB stack makes the recursion limits and the effective stack limit in the
        // table independent of the machine.
        g_stackSize = 1048576;
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_secureMode = m_secure;
        g_secureModeFlags = m_flags;
        g_stackBase = m_stack_base;
        g_stackSize = m_stack_size;
        g_requestedStackSize = m_requested;
        g_recursionLimit = m_recursion;
    }

    // Runs the body as handler "t": the first execution error's code, or 0.
    uint32_t Run(const std::string& body) { return m_object.RunBody(body); }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
    bool m_secure = false;
    uint32_t m_flags = 0;
    char* m_stack_base = nullptr;
    uint32_t m_stack_size = 0;
    uint32_t m_requested = 0;
    uint32_t m_recursion = 0;
};

// A script body, the first error code it must give (0 for none) and the values it must log, in
// order.
struct SettingCase
{
    const char* body;
    uint32_t error;
    std::vector<std::string> log;
};

// Builds on the joining of adjacent literals, so the expression has to be a string literal. The
// leading line feed lets it follow a statement directly, and the cr makes each value one log
// entry.
#define LOG(expression) "\nput " expression " & cr after $log"

// With "ab" as the delimiter, "xaby" has the items x and y. A recursion limit of 0 is raised to
// 65536, and 5000000 is cut to 983040, which is the 1048576 bytes of the stack less 65536; 70000
// lies between and stays. Permissions narrowed to disk and network do not come back when all
// categories are set again.
const SettingCase kSettingCases[] = {
    // Number formats read back as they were set; a trailing point takes no place.
    {"set the numberformat to \"0.00##\"" LOG("the numberformat"), 0, {"0.00##"}},
    {"set the numberformat to \"0.######\"" LOG("the numberformat"), 0, {"0.######"}},
    {"set the numberformat to \"00\"" LOG("the numberformat"), 0, {"00"}},
    {"set the numberformat to \"0.\"" LOG("the numberformat"), 0, {"0"}},
    {"set the numberformat to \"0.00\"" LOG("1/3"), 0, {"0.33"}},
    // Comparison modes: the plain and effective forms read one setting.
    {"set the casesensitive to true" LOG("the casesensitive") LOG("(\"A\" = \"a\")")
         LOG("the effective casesensitive"),
     0,
     {"true", "false", "true"}},
    {"set the casesensitive to false" LOG("(\"A\" = \"a\")"), 0, {"true"}},
    {"set the itemdel to \"ab\"" LOG("the itemdelimiter") LOG("item 2 of \"xaby\""), 0, {"ab", "y"}},
    {"set the wholematches to true" LOG("the wholematches") LOG("the convertoctals"), 0, {"true", "false"}},
    // The requested stack size and the one in force.
    {"set the stacklimit to 2097152" LOG("the stacklimit") LOG("the effective stacklimit"),
     0,
     {"2097152", "1048576"}},
    // The recursion limit's floor and ceiling with a 1 MiB stack; uint32 takes 70000.
    {"set the recursionlimit to 70000" LOG("the recursionlimit"), 0, {"70000"}},
    {"set the recursionlimit to 0" LOG("the recursionlimit"), 0, {"65536"}},
    {"set the recursionlimit to 5000000" LOG("the recursionlimit"), 0, {"983040"}},
    // Secure mode only grows.
    {"put the securitypermissions & cr after $log\nset the securitypermissions to \"disk,network\"" LOG(
         "the securitypermissions") "\nset the securitypermissions to the securitycategories" LOG("the "
                                                                                                  "securitype"
                                                                                                  "rmissions")
         LOG("the securemode"),
     0,
     {"disk,network,process,registryRead,registryWrite,printing,privacy,applescript,doalternate,external",
      "disk,network", "disk,network", "false"}},
    {"set the securemode to false" LOG("the securemode") LOG("the securitypermissions"), 0, {"true", ""}},
    {"put the scriptexecutionerrors & cr after $log", 0, {""}},
    // Range and access errors leave the property as it was.
    {"set the centurycutoff to 40000", 453, {}},
    {"set the address to 1", 448, {}},
    {"set the securitycategories to \"disk\"", 448, {}},
    // The image cache's limit is set and read back; its usage is read-only.
    {"set the imagecachelimit to 1000000" LOG("the imagecachelimit"), 0, {"1000000"}},
    {"set the imagecacheusage to 1", 448, {}},
};

class EngineSettings : public EngineSettingsTest, public testing::WithParamInterface<SettingCase>
{};

// The log is compared for failing rows too: it must be empty there.
TEST_P(EngineSettings, ReadAndSet)
{
    const SettingCase& c = GetParam();
    EXPECT_EQ(Run(c.body), c.error) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, EngineSettings, testing::ValuesIn(kSettingCases));

// Calls the setters directly instead of through a script, to look at the flags themselves.
TEST_F(EngineSettingsTest, SecureModeRefusesEveryCategoryForGood)
{
    ZtExecContext context;
    // These are the ten low bits, as many as the categories listed in the settings table. Granting
    // them all must leave the flags as SetUp found them.
    ZtEngineSetSecurityPermissions(context, 0x3FF);
    EXPECT_EQ(g_secureModeFlags & 0x3FF, m_flags & 0x3FF) << "a permission never lifts a refusal";
    // Even false turns secure mode on: all ten bits are set afterwards, and disk access is
    // refused.
    ZtEngineSetSecureMode(context, false);
    EXPECT_EQ(g_secureModeFlags & 0x3FF, 0x3FFu);
    EXPECT_TRUE(g_secureMode);
    EXPECT_FALSE(context.EnsureDiskAccessIsAllowed());
}

} // namespace

namespace {

// Wraps the queries that share this signature: the string is copied out and its reference
// released, so the checks can work with plain values.
std::string TextOf(void (*query)(ZtExecContext&, ZtStringRef&))
{
    ZtExecContext context;
    ZtStringRef text = nullptr;
    query(context, text);
    std::string out = ZtTestUtf8(text);
    ZtValueRelease(text);
    return out;
}

// Both texts are framed with line feeds, so only a whole line matches, including the first and the
// last. "end" is therefore not found inside "send".
bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

TEST(EngineEnvironment, AnswersItsFixedTextsAndVocabulary)
{
    EXPECT_EQ(TextOf(ZtEngineEvalPlatform), "Win32");
    EXPECT_EQ(TextOf(ZtEngineEvalVersion), "8.0.1");
    EXPECT_TRUE(HasLine(TextOf(ZtEngineEvalCommandNames), "put"));
    EXPECT_FALSE(HasLine(TextOf(ZtEngineEvalCommandNames), "end"));
    EXPECT_TRUE(HasLine(TextOf(ZtEngineEvalFunctionNames), "param"));
    EXPECT_TRUE(HasLine(TextOf(ZtEngineEvalPropertyNames), "itemdelimiter"));
    std::string constants = TextOf(ZtEngineEvalConstantNames);
    // Counts line feeds rather than names. Adding or removing a constant changes this number.
    EXPECT_EQ(std::count(constants.begin(), constants.end(), '\n'), 47);
}

struct UuidCase
{
    const char* name_space;
    uint32_t error;
    // The version digit expected in the result; 0 in the rows that fail, where it is not read.
    char version;
};

// The second namespace is one digit short, and the third has an x where the first hyphen belongs.
// Both must be refused with the same error.
const UuidCase kUuidCases[] = {
    {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", 0, '3'},
    {"6ba7b810-9dad-11d1-80b4-00c04fd430c", 787, 0},
    {"6ba7b810x9dad-11d1-80b4-00c04fd430c8", 787, 0},
};

TEST(EngineEnvironment, NameBasedUuidsNeedANamespaceUuid)
{
    for (const UuidCase& c : kUuidCases) {
        ZtExecErrors.Clear();
        ZtExecContext context;
        ZtStringRef space = ZtTestString(c.name_space);
        ZtStringRef name = ZtTestString("www.example.org");
        ZtStringRef uuid = nullptr;
        ZtEngineEvalMd5Uuid(context, space, name, uuid);
        std::string errors = ZtTestErrorText(ZtExecErrors);
        // stoul stops at the first character that is not a digit, so the code is read without
        // cutting the text at the comma.
        EXPECT_EQ(errors.empty() ? 0u : uint32_t(std::stoul(errors)), c.error) << c.name_space;
        if (c.error == 0) {
            std::string text = ZtTestUtf8(uuid);
            ASSERT_EQ(text.size(), 36u);
            // Eight digits, a hyphen, four digits and a hyphen come before it, so index 14 is the
            // first digit of the third group, where a UUID keeps its version; 3 is the version
            // based on MD5.
            EXPECT_EQ(text[14], c.version);
        }
        ZtValueRelease(uuid);
        ZtValueRelease(space);
        ZtValueRelease(name);
    }
    ZtExecErrors.Clear();
}

TEST(EngineEnvironment, ValueEvaluatesOneExpression)
{
    struct Case
    {
        const char* text;
        uint32_t error;
        const char* value;
    };
    // An empty text is no error and gives an empty value. An unfinished expression and one with
    // something left over after it both give 618.
    const Case cases[] = {{"1+2", 0, "3"}, {"", 0, ""}, {"1 +", 618, ""}, {"1 2", 618, ""}};
    for (const Case& c : cases) {
        ZtExecErrors.Clear();
        // Both lists are emptied for each case, since the text is parsed as well as evaluated.
        ZtParseErrors.Clear();
        ZtExecContext context;
        ZtStringRef text = ZtTestString(c.text);
        ZtValueRef value = nullptr;
        ZtEngineEvalValue(context, text, value);
        std::string errors = ZtTestErrorText(ZtExecErrors);
        EXPECT_EQ(errors.empty() ? 0u : uint32_t(std::stoul(errors)), c.error) << c.text;
        // The value column counts only for rows without an error; in the others it is a filler.
        if (c.error == 0) {
            EXPECT_EQ(ZtTestValueText(context, value), c.value) << c.text;
        }
        ZtValueRelease(value);
        ZtValueRelease(text);
    }
    // These tests have no fixture, so the errors of the last case are cleared here for whichever
    // test runs next.
    ZtExecErrors.Clear();
    ZtParseErrors.Clear();
}

} // namespace
