// The system interface's shared libraries, character-set conversion and process environment.

#include "engine/system/system.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A native string the test owns.
struct Text
{
    ZtStringRef string = nullptr;
    explicit Text(const char* text) { EXPECT_TRUE(ZtStringCreateWithCString(text, string)); }
    ~Text() { ZtValueRelease(string); }
    operator ZtStringRef() const { return string; }
};

TEST(SystemModules, LoadResolveAndUnload)
{
    void* module = ZtSystemLoadModule(Text("libm.so.6"));
    ASSERT_NE(module, nullptr);
    auto cosine = reinterpret_cast<double (*)(double)>(ZtSystemResolveModuleSymbol(module, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(ZtSystemResolveModuleSymbol(module, "no_such_symbol_here"), nullptr);
    ZtSystemUnloadModule(module);
    // The handle is stale now.
    EXPECT_EQ(ZtSystemResolveModuleSymbol(module, "cos"), nullptr);
    ZtSystemUnloadModule(module);

    EXPECT_EQ(ZtSystemLoadModule(Text("libno_such_library_zt.so")), nullptr);
    EXPECT_EQ(ZtSystemLoadModule(kZtEmptyString), nullptr);
}

TEST(SystemCharsets, ConvertsThroughEachCharsetsCodePage)
{
    struct Case
    {
        uint32_t charset;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {0, "\xE9\x80", u"\u00E9\u20AC"},  // ANSI: 1252
        {2, "\x93\xFA", u"\u65E5"},        // Japanese: 932
        {13, "\xD6\xD0", u"\u4E2D"},       // simplified Chinese: 936
        {3, "\xA4\xA4", u"\u4E2D"},        // traditional Chinese: 950
        {4, "\xC7\xD1", u"\uD55C"},        // Korean: 949
        {7, "\xC0", u"\u0410"},            // Russian: 1251
        {11, "\xB9", u"\u0105"},           // Polish: 1250
        {12, "\xC1", u"\u0391"},           // Greek: 1253
        {14, "\xA1", u"\u0E01"},           // Thai: 874
        {15, "\xE9\x80", u"\u00E9\u20AC"}, // no locale of its own: 1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        uint32_t needed =
            ZtSystemConvertTextByCharset(c.bytes.data(), uint32_t(c.bytes.size()), nullptr, 0, c.charset, 17);
        ASSERT_EQ(needed, c.text.size() * 2);
        std::u16string text(c.text.size(), u'\0');
        EXPECT_EQ(ZtSystemConvertTextByCharset(c.bytes.data(), uint32_t(c.bytes.size()), text.data(), needed,
                                               c.charset, 17),
                  needed);
        EXPECT_EQ(text, c.text);

        uint32_t size = uint32_t(c.text.size() * 2);
        ASSERT_EQ(ZtSystemConvertTextByCharset(c.text.data(), size, nullptr, 0, 17, c.charset),
                  c.bytes.size());
        std::string bytes(c.bytes.size(), '\0');
        EXPECT_EQ(ZtSystemConvertTextByCharset(c.text.data(), size, bytes.data(), uint32_t(bytes.size()), 17,
                                               c.charset),
                  c.bytes.size());
        EXPECT_EQ(bytes, c.bytes);
        // One byte short: nothing is produced.
        EXPECT_EQ(ZtSystemConvertTextByCharset(c.text.data(), size, bytes.data(), uint32_t(bytes.size()) - 1,
                                               17, c.charset),
                  0u);
    }
    // Room for less than the whole result gives nothing.
    char16_t unit;
    EXPECT_EQ(ZtSystemConvertTextByCharset("ab", 2, &unit, 2, 0, 17), 0u);
    EXPECT_EQ(ZtSystemConvertTextByCharset("ab", 0, &unit, 2, 0, 17), 0u);
}

TEST(SystemEnvironment, GetSetAndUnset)
{
    const char* kName = "ZT_SYSTEM_TEST_VARIABLE";
    unsetenv(kName);
    Text name(kName);
    ZtStringRef value = nullptr;
    EXPECT_FALSE(ZtSystemGetEnv(name, value));

    // Set but empty is not missing.
    ASSERT_TRUE(ZtSystemSetEnv(name, kZtEmptyString));
    ASSERT_TRUE(ZtSystemGetEnv(name, value));
    EXPECT_EQ(ZtStringGetLength(value), 0u);
    ZtValueRelease(value);

    ZtStringRef accented;
    ASSERT_TRUE(ZtStringCreateWithBytes("caf\xC3\xA9", 5, kZtStringEncodingUTF8, false, accented));
    ASSERT_TRUE(ZtSystemSetEnv(name, accented));
    EXPECT_STREQ(std::getenv(kName), "caf\xC3\xA9");
    ASSERT_TRUE(ZtSystemGetEnv(name, value));
    EXPECT_TRUE(ZtStringIsEqualTo(value, accented, kZtStringOptionCompareExact));
    ZtValueRelease(value);
    ZtValueRelease(accented);

    // No value removes, as unsetting does; unsetting a missing variable succeeds.
    ASSERT_TRUE(ZtSystemSetEnv(name, nullptr));
    EXPECT_EQ(std::getenv(kName), nullptr);
    ASSERT_TRUE(ZtSystemSetEnv(name, Text("x")));
    EXPECT_TRUE(ZtSystemUnsetEnv(name));
    EXPECT_FALSE(ZtSystemGetEnv(name, value));
    EXPECT_TRUE(ZtSystemUnsetEnv(name));
}

TEST(SystemEnvironment, RefusesNamesNoVariableCanHave)
{
    ZtStringRef with_nul;
    ASSERT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>("A\0B"), 3, with_nul));
    Text with_equals("A=B");
    ZtStringRef names[] = {with_equals, with_nul, kZtEmptyString};
    for (ZtStringRef name : names) {
        ZtStringRef value = nullptr;
        EXPECT_FALSE(ZtSystemSetEnv(name, Text("x")));
        EXPECT_FALSE(ZtSystemGetEnv(name, value));
        EXPECT_FALSE(ZtSystemUnsetEnv(name));
    }
    ZtValueRelease(with_nul);
    // "A=B" must not have set "A" to "B=x".
    EXPECT_EQ(std::getenv("A"), nullptr);

    // A value with NUL would be cut short; it is refused and the variable left as it was.
    ZtStringRef cut;
    ASSERT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>("a\0b"), 3, cut));
    Text name("ZT_SYSTEM_TEST_VARIABLE");
    ASSERT_TRUE(ZtSystemSetEnv(name, Text("kept")));
    EXPECT_FALSE(ZtSystemSetEnv(name, cut));
    EXPECT_STREQ(std::getenv("ZT_SYSTEM_TEST_VARIABLE"), "kept");
    ZtValueRelease(cut);
    ZtSystemUnsetEnv(name);
}

} // namespace

namespace {

// A name with a slash is a path, found from the current folder rather than by the library search.
TEST(SystemModules, PathsResolveAgainstTheCurrentFolder)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir("/usr/lib"), 0);
    void* module = ZtSystemLoadModule(Text("x86_64-linux-gnu/libm.so.6"));
    EXPECT_NE(module, nullptr);
    ZtSystemUnloadModule(module);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(ZtSystemLoadModule(Text("x86_64-linux-gnu/libm.so.6")), nullptr);
    ASSERT_EQ(chdir(cwd), 0);
}

} // namespace
