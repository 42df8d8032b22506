// URLs as containers: the shape test, local files read and written in any letter case, texts that
// are no URLs, other schemes handed to the scripts, and character set conversions of whole data.

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/local_urls.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

class LocalUrlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Failures are reported as text in the first variable, and fetches of schemes that are not
        // local take their value from the second, so both must exist before a URL is used.
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        g_urlResultVariable = ZtVariable::Create(ZtNAME("Zturlresult"));
        char pattern[] = "/tmp/zt_url_XXXXXX";
        // mkstemp fills in the X characters in place, so the pattern has to be a writable array.
        // It also creates the file, and the descriptor is closed because the tests reach the file
        // by its path.
        int descriptor = mkstemp(pattern);
        ASSERT_GE(descriptor, 0);
        close(descriptor);
        m_path = pattern;
    }
    void TearDown() override
    {
        delete g_resultVariable;
        delete g_urlResultVariable;
        // Cleared after the deletion so that no later test finds a dangling pointer.
        g_resultVariable = nullptr;
        g_urlResultVariable = nullptr;
        // The result is ignored, since one test has already removed the file by this point.
        unlink(m_path.c_str());
    }

    // Gives the value as text. A failure shows as an empty string, so tests that need the cause
    // read Result() straight afterwards.
    std::string Fetch(const std::string& url)
    {
        ZtExecContext context;
        ZtStringRef text = ZtTestString(url.c_str());
        ZtValueRef value = nullptr;
        ZtNetworkFetchUrl(context, text, value);
        ZtValueRelease(text);
        std::string out = ZtTestValueText(context, value);
        ZtValueRelease(value);
        return out;
    }
    void Store(const std::string& url, const char* value)
    {
        ZtExecContext context;
        ZtStringRef text = ZtTestString(url.c_str());
        ZtStringRef content = ZtTestString(value);
        ZtNetworkStoreUrl(context, text, content, nullptr);
        ZtValueRelease(text);
        ZtValueRelease(content);
    }
    std::string Result()
    {
        ZtExecContext context;
        ZtValueRef value = nullptr;
        // The copy is a reference of its own and is released below; the variable keeps its text.
        g_resultVariable->CopyValue(value);
        std::string out = ZtTestValueText(context, value);
        ZtValueRelease(value);
        return out;
    }

    // An absolute path, so a URL made from it looks like "file:/tmp/zt_url_" and six more
    // characters.
    std::string m_path;
};

TEST(LocalUrlShapeTest, SchemeColonAndRest)
{
    struct Case
    {
        const char* text;
        bool url;
    };
    // The scheme needs at least two characters, so "a:bc" is refused and "ab:c" is not. It starts
    // with a letter and may go on with digits, plus, dot and minus, but not with a space.
    // Something has to follow the colon.
    const Case kCases[] = {
        {"http://x", true}, {"ab:c", true},   {"a:bc", false}, {"ab", false},
        {"ab:", false},     {"file:", false}, {"1a:b", false}, {"a+b.c-d:x", true},
        {"a b:c", false},   {"", false},      {":abc", false}, {"Ab9:rest", true},
    };
    for (const Case& c : kCases) {
        // The shape test takes 16-bit characters, so the ASCII text is widened character by
        // character.
        std::u16string text(c.text, c.text + strlen(c.text));
        EXPECT_EQ(ZtNetworkIsUrl(reinterpret_cast<const ZtChar*>(text.data()), uint32_t(text.size())), c.url)
            << c.text;
    }
}

TEST_F(LocalUrlsTest, ReadsAndWritesLocalFilesInAnyLetterCase)
{
    Store("file:" + m_path, "one\ntwo");
    EXPECT_EQ(Fetch("FILE:" + m_path), "one\ntwo");
    EXPECT_EQ(Fetch("File:" + m_path), "one\ntwo");
    Store("BinFile:" + m_path, "bytes");
    EXPECT_EQ(Fetch("binfile:" + m_path), "bytes");
    // With the file gone, the same URL has to give an empty value and leave the reason in the
    // result variable.
    unlink(m_path.c_str());
    EXPECT_EQ(Fetch("file:" + m_path), "");
    EXPECT_EQ(Result(), "can't open file");
}

TEST_F(LocalUrlsTest, TextsThatAreNoUrlsFail)
{
    // Nothing follows the colon, so the text fails the shape test and is reported as an invalid
    // URL, not as a file that can't be opened.
    EXPECT_EQ(Fetch("file:"), "");
    EXPECT_EQ(Result(), "invalid URL: file:");
    Store("no url here", "x");
    EXPECT_EQ(Result(), "invalid URL: no url here");
}

TEST_F(LocalUrlsTest, OtherSchemesGiveTheUrlResult)
{
    // Nobody handles "getURL": the value is the URL result variable's.
    EXPECT_EQ(Fetch("http://example.invalid/"), "");
    ZtStringRef text = ZtTestString("from a library");
    ZtExecContext context;
    // Puts the text where a script library would leave it. The next fetch must return it, so the
    // fetch may not clear the variable beforehand.
    g_urlResultVariable->Set(context, text, 0);
    ZtValueRelease(text);
    EXPECT_EQ(Fetch("ftp://example.invalid/"), "from a library");
}

TEST(CharsetDataTest, RoundTrips)
{
    // Five characters in six bytes: 0xC3 0xA9 is the UTF-8 form of U+00E9.
    const uint8_t kUtf8[] = {'h', 0xC3, 0xA9, 'l', 'l', 'o'};
    ZtDataRef data;
    ASSERT_TRUE(ZtDataCreateWithBytes(kUtf8, sizeof(kUtf8), data));
    ZtDataRef utf16 = nullptr;
    ASSERT_TRUE(ZtUtilCharsetToUtf16Data(data, 18, utf16));
    // Five characters of two bytes each. Byte 2 begins the second character, and 0xE9 there is the
    // low byte of U+00E9, so the order is little-endian.
    EXPECT_EQ(ZtDataGetLength(utf16), 10u);
    EXPECT_EQ(ZtDataGetBytePtr(utf16)[2], 0xE9);
    ZtDataRef back = nullptr;
    ASSERT_TRUE(ZtUtilUtf16ToCharsetData(utf16, 18, back));
    ASSERT_EQ(ZtDataGetLength(back), sizeof(kUtf8));
    EXPECT_EQ(memcmp(ZtDataGetBytePtr(back), kUtf8, sizeof(kUtf8)), 0);
    ZtDataRef empty;
    // Empty data is made from a null pointer and length 0. Converting it has to succeed and give
    // an empty value, not a failure.
    ASSERT_TRUE(ZtDataCreateWithBytes(nullptr, 0, empty));
    ZtDataRef converted = nullptr;
    EXPECT_TRUE(ZtUtilCharsetToUtf16Data(empty, 18, converted));
    EXPECT_EQ(ZtDataGetLength(converted), 0u);
    for (ZtDataRef value : {data, utf16, back, empty, converted})
        ZtValueRelease(value);
}

} // namespace
