// Engine initialisation's services: the import of the environment into the engine and its "$"
// globals, the numbered argument variables, and the single-token test of names.

#include "engine/core/engine_initialize.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/variable.h"

namespace {

std::string Text(ZtValueRef value)
{
    ZtStringRef string = static_cast<ZtStringRef>(value);
    std::string text;
    for (uint32_t i = 0; i < ZtStringGetLength(string); ++i)
        text += char(ZtStringGetCharAtIndex(string, i));
    return text;
}

// The caller owns the returned string and must release it. The check is EXPECT because a fatal
// assertion cannot be used in a function that returns a value.
ZtStringRef Make(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

class EngineInitializeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ZtVariable::FreeGlobals();
        ZtEngineReleaseArguments();
        if (g_environment != nullptr) ZtValueRelease(g_environment);
        // Back to null, since importing no environment is expected to leave this pointer null.
        g_environment = nullptr;
        for (ZtStringRef string : m_strings)
            ZtValueRelease(string);
    }

    // A null-terminated environment array of the entries.
    std::vector<ZtStringRef> Environment(const std::vector<const char*>& entries)
    {
        std::vector<ZtStringRef> array;
        for (const char* entry : entries) {
            array.push_back(Make(entry));
            // The returned vector only borrows the strings; this list is what TearDown releases.
            m_strings.push_back(array.back());
        }
        array.push_back(nullptr);
        return array;
    }

    // The environment's value of a key, or "<none>".
    std::string Entry(const char* key)
    {
        ZtValueRef value;
        // The lookup tells case apart: the import test finds "PATH" and "path" as two entries.
        if (!ZtArrayFetchValue(g_environment, true, ZtNAME(key), value)) return "<none>";
        return Text(value);
    }

    std::string Global(const char* name)
    {
        ZtVariable* variable = ZtVariable::FindGlobal(ZtNAME(name));
        return variable != nullptr ? Text(variable->GetValue()) : "<none>";
    }

    std::vector<ZtStringRef> m_strings;
};

TEST_F(EngineInitializeTest, ImportsTheEnvironmentKeepingTheFirstOfTwoNames)
{
    std::vector<ZtStringRef> environment =
        Environment({"PATH=/bin", "HOME=/home/a", "PATH=/usr/bin", "9LIVES=cat", "#HASH=x", "NOEQUALS",
                     "EMPTY=", "two words=v", "A=b=c", "path=lower"});
    ASSERT_TRUE(ZtEngineImportEnvironment(environment.data()));

    struct Case
    {
        const char* name;
        const char* entry;
        const char* global;
    };
    // Every entry reaches the array, but only a name that is a single token also gets a global.
    // "A=b=c" splits at the first equals sign, giving "b=c".
    const Case kCases[] = {
        {"PATH", "/bin", "/bin"},     {"HOME", "/home/a", "/home/a"},
        {"9LIVES", "cat", "<none>"},  {"#HASH", "x", "<none>"},
        {"NOEQUALS", "", "<none>"},   {"EMPTY", "", ""},
        {"two words", "v", "<none>"}, {"A", "b=c", "b=c"},
        {"path", "lower", "<none>"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Entry(c.name), c.entry) << c.name;
        if (std::string(c.name) != "path") {
            EXPECT_EQ(Global(std::string("$").append(c.name).c_str()), c.global) << c.name;
        }
    }
    // Globals compare their names caselessly: "$path" is the "$PATH" made first, which keeps its value.
    EXPECT_EQ(Global("$path"), "/bin");
    // Ten entries went in: the second "PATH" is dropped and "path" counts separately, which leaves
    // nine.
    EXPECT_EQ(ZtArrayGetCount(g_environment), 9u);
}

TEST_F(EngineInitializeTest, AnEntryWithoutEqualsNeverReplacesANamedOne)
{
    // The first of two names normally wins, but here the later "LONE=set" must win over the bare
    // "LONE", in the array and in the global.
    std::vector<ZtStringRef> environment = Environment({"LONE", "LONE=set"});
    ASSERT_TRUE(ZtEngineImportEnvironment(environment.data()));
    EXPECT_EQ(Entry("LONE"), "set");
    EXPECT_EQ(Global("$LONE"), "set");
}

TEST_F(EngineInitializeTest, NoEnvironmentGivesNoArray)
{
    ASSERT_TRUE(ZtEngineImportEnvironment(nullptr));
    EXPECT_EQ(g_environment, nullptr);
    // Holds just the terminator, which gives an empty array, unlike the null pointer above.
    std::vector<ZtStringRef> empty = Environment({});
    ASSERT_TRUE(ZtEngineImportEnvironment(empty.data()));
    ASSERT_NE(g_environment, nullptr);
    EXPECT_EQ(ZtArrayGetCount(g_environment), 0u);
}

TEST_F(EngineInitializeTest, ArgumentVariablesAreNumberedFromZero)
{
    for (const char* word : {"/bin/program", "a", "b"}) {
        ZtStringRef value = Make(word);
        ASSERT_TRUE(ZtEngineSetArgumentVariable(value));
        // Released before the globals are read, so the variable must hold the value by itself.
        ZtValueRelease(value);
    }
    EXPECT_EQ(ZtEngineGetArgumentCount(), 3);
    EXPECT_EQ(Global("$0"), "/bin/program");
    EXPECT_EQ(Global("$1"), "a");
    EXPECT_EQ(Global("$2"), "b");
    EXPECT_EQ(Global("$3"), "<none>");
}

struct TokenCase
{
    const char* text;
    bool single;
};

// A single token need not be a name: "(" passes. Empty text fails, as does text with anything
// beyond its first token.
const TokenCase kTokenCases[] = {
    {"PATH", true},
    {"x_1", true},
    {"HOME", true},
    {"a b", false},
    {"", false},
    {"a-b", false},
    {"\"quoted\"", false},
    {"a#b", false},
    {"(", true},
    {"--x", false},
    {"ProgramFiles(x86)", false},
};

TEST_F(EngineInitializeTest, SingleTokenCoversTheWholeText)
{
    for (const TokenCase& c : kTokenCases) {
        ZtStringRef text = Make(c.text);
        EXPECT_EQ(ZtUtilIsSingleToken(text), c.single) << c.text;
        ZtValueRelease(text);
    }
}

} // namespace
