// Conversions between code pages and UTF-16: round trips, measuring, too-small buffers and the
// substitutions of characters a page lacks.

#include "platform/win32/include/zt_win32_codepage.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// Each conversion here runs twice, once with no output buffer to learn the size and once into a
// buffer of exactly that size, and the two answers must agree. The two helpers wrap that pair of
// calls for either direction, and a table of pages and texts drives them both ways. The later
// tests call the conversion functions directly, since they need wrong sizes, bad arguments or
// flags that the helpers would hide. Failures are told by a result of 0 together with the thread's
// last error.
std::u16string ToWide(UINT code_page, const std::string& bytes, DWORD flags = 0)
{
    int needed = MultiByteToWideChar(code_page, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    std::u16string out(size_t(needed), u'\0');
    // A failed or empty measurement leaves an empty string, so a caller sees a failure as a
    // mismatch with the text it expected.
    if (needed > 0) {
        int written =
            MultiByteToWideChar(code_page, flags, bytes.data(), int(bytes.size()), out.data(), needed);
        EXPECT_EQ(written, needed);
    }
    return out;
}

// Both calls get used_default, so the caller reads what the converting call left there. It has to
// stay null for CP_UTF8, which refuses the pointer.
std::string ToBytes(UINT code_page, const std::u16string& text, BOOL* used_default = nullptr)
{
    int needed =
        WideCharToMultiByte(code_page, 0, text.data(), int(text.size()), nullptr, 0, nullptr, used_default);
    std::string out(size_t(needed), '\0');
    if (needed > 0) {
        int written = WideCharToMultiByte(code_page, 0, text.data(), int(text.size()), out.data(), needed,
                                          nullptr, used_default);
        EXPECT_EQ(written, needed);
    }
    return out;
}

struct RoundTrip
{
    UINT code_page;
    std::string bytes;
    std::u16string text;
};

class CodePageRoundTrip : public testing::TestWithParam<RoundTrip>
{};

TEST_P(CodePageRoundTrip, BothWays)
{
    const RoundTrip& c = GetParam();
    EXPECT_EQ(ToWide(c.code_page, c.bytes), c.text);
    EXPECT_EQ(ToBytes(c.code_page, c.text), c.bytes);
}

// In page 932 the trail byte 0x7B is also ASCII '{', so a decoder must pair it with its lead byte
// 0x96. Bytes 0x81 and 0x8D of the default page have no character and map to the control codes of
// equal value. The last row turns six UTF-8 bytes into three units, because U+1F600 takes a
// surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageRoundTrip,
    testing::Values(RoundTrip{1252, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
                    RoundTrip{CP_ACP, "\x80\x9F\x81\x8D", u"\u20AC\u0178\u0081\u008D"},
                    RoundTrip{1251, "\xC0\xFF", u"\u0410\u044F"},
                    RoundTrip{1250, "\x8A\xB9", u"\u0160\u0105"}, RoundTrip{1253, "\xC1", u"\u0391"},
                    RoundTrip{874, "\xA1", u"\u0E01"}, RoundTrip{932, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
                    RoundTrip{936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
                    RoundTrip{949, "\xC7\xD1", u"\uD55C"}, RoundTrip{950, "\xA4\xA4", u"\u4E2D"},
                    RoundTrip{CP_UTF8, "\xC3\xA9\xF0\x9F\x98\x80", u"\u00E9\U0001F600"}));

TEST(CodePageTest, TooSmallBuffersFailAndMeasuringAnswersTheSize)
{
    // Two double-byte characters and '!' make five bytes but three units.
    const char bytes[] = "\x93\xFA\x96\x7B!";
    EXPECT_EQ(MultiByteToWideChar(932, 0, bytes, 5, nullptr, 0), 3);
    WCHAR units[2];
    // Clearing the error first proves that the code read afterwards was set by this call.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, bytes, 5, units, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    const WCHAR text[] = u"\u65E5\u672C";
    EXPECT_EQ(WideCharToMultiByte(932, 0, text, 2, nullptr, 0, nullptr, nullptr), 4);
    // Three bytes hold one double-byte character and half of the next; the call answers 0, not a
    // partial count.
    char out[3];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(932, 0, text, 2, out, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    // -1 counts up to and including the terminator.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", -1, nullptr, 0), 3);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"ab", -1, nullptr, 0, nullptr, nullptr), 3);
}

TEST(CodePageTest, BadArgumentsAndUnknownPagesFail)
{
    WCHAR unit;
    char byte;
    struct Case
    {
        UINT code_page;
        const char* bytes;
        int size;
        int capacity;
    };
    // Each row spoils one argument: the page, the source pointer, a zero length, a negative length
    // other than -1, and a negative capacity.
    const Case cases[] = {
        {59999, "a", 1, 1}, {1252, nullptr, 1, 1}, {1252, "a", 0, 1}, {1252, "a", -2, 1}, {1252, "a", 1, -1},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(c.code_page, 0, c.bytes, c.size, &unit, c.capacity), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        SetLastError(0);
        // The null row must pass a null source in this direction too, so the text is chosen by
        // whether the row has bytes.
        EXPECT_EQ(WideCharToMultiByte(c.code_page, 0, c.bytes ? u"a" : nullptr, c.size, &byte, c.capacity,
                                      nullptr, nullptr),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    BOOL used;
    // The buffer is large enough here; the pointer to the used-default flag is what UTF-8 refuses.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, &byte, 1, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePageTest, CharactersThePageLacksAreSubstituted)
{
    BOOL used = FALSE;
    EXPECT_EQ(ToBytes(1252, u"a\u65E5b", &used), "a?b");
    EXPECT_TRUE(used);
    // The flag is still TRUE from the call before, so this shows that a clean conversion writes
    // FALSE.
    EXPECT_EQ(ToBytes(1252, u"ab", &used), "ab");
    EXPECT_FALSE(used);

    char out[4];
    EXPECT_EQ(WideCharToMultiByte(1251, 0, u"\u65E5", 1, out, 4, "#", &used), 1);
    EXPECT_EQ(out[0], '#');

    // Malformed UTF-8 becomes U+FFFD, or fails when asked to.
    EXPECT_EQ(ToWide(CP_UTF8, "a\xFF"), u"a\uFFFD");
    SetLastError(0);
    // Even a measuring call with no buffer reports the malformed byte.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // An unpaired surrogate becomes U+FFFD in UTF-8.
    EXPECT_EQ(ToBytes(CP_UTF8, std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(CodePageTest, DefaultAnsiPageIs1252)
{
    EXPECT_EQ(GetACP(), 1252u);
}

} // namespace
