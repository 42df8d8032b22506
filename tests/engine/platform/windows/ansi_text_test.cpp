// Narrow and wide text in the system ANSI code page.

#include "engine/platform/windows/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/include/zt_value.h"
#include "tests/support/alloc_failure.h"

namespace {

struct AnsiCase
{
    const char* narrow;
    const char16_t* wide;
};

// Text that converts both ways unchanged, including the bytes whose characters lie outside Latin-1.
const AnsiCase kRoundTrips[] = {
    {"", u""},
    {"plain", u"plain"},
    {"caf\xE9 \x80 \x9F", u"caf\u00E9 \u20AC \u0178"},
};

TEST(AnsiText, ConvertsBothWaysIntoNewBlocksEndedByNul)
{
    for (const AnsiCase& c : kRoundTrips) {
        WCHAR* wide = ZtWindowsToWideString(c.narrow);
        ASSERT_NE(wide, nullptr) << c.narrow;
        EXPECT_EQ(std::u16string(wide), std::u16string(c.wide)) << c.narrow;
        char* narrow = ZtWindowsToNarrowString(wide);
        ASSERT_NE(narrow, nullptr) << c.narrow;
        EXPECT_STREQ(narrow, c.narrow);
        ZtMemoryDeallocate(wide);
        ZtMemoryDeallocate(narrow);
    }
}

TEST(AnsiText, CharactersThePageLacksBecomeAQuestionMarkAndNullGivesNone)
{
    char* narrow = ZtWindowsToNarrowString(u"a\u65E5b");
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow, "a?b");
    ZtMemoryDeallocate(narrow);
    EXPECT_EQ(ZtWindowsToWideString(nullptr), nullptr);
    EXPECT_EQ(ZtWindowsToNarrowString(nullptr), nullptr);
}

TEST(AnsiText, OutOfMemoryGivesNone)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtTestFailEachAllocation([] {
        WCHAR* wide = ZtWindowsToWideString("caf\xE9");
        char* narrow = wide != nullptr ? ZtWindowsToNarrowString(wide) : nullptr;
        bool made = narrow != nullptr;
        ZtMemoryDeallocate(wide);
        ZtMemoryDeallocate(narrow);
        return made;
    });
}

} // namespace
