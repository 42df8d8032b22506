// Stack file versions read from and written as their text forms.

#include "engine/exec/interface/stack_file_version.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Feeds texts to the version parser and numbers to the formatter. An accepted text gives its parts
// weighted by 1000, 100 and 10, so 5.5.5 becomes 5550; a refused one leaves the output alone and
// records error 632. The error list is shared by all cases, so it is cleared before each parse and
// once more at the end.
TEST(StackFileVersion, ParsesTheAcceptedVersionsOnly)
{
    struct Case
    {
        const char* text;
        ZtStackFileVersion version; // 0: error 632
    };
    const Case kCases[] = {
        {"5.5", 5500},
        {"7.9.9", 7990},
        {"8.0", 8000},
        {"2.4", 2400},
        {" 5. 5", 5500},
        {"5.5.5junk", 5550},
        {"8.1", 0},
        {"2.3", 0},
        {"7.9.9.9", 7990},
        {"7.99", 0},
        {"7", 0},
        {"5 .5", 0},
        {"", 0},
        {"99999999999.1", 0},
        {"-1.99999999999", 0},
        // Numbers that do not fit 32 bits are refused, even where the parts would add up to a
        // version.
        {"1000000000.-9999999950", 0},
        {"2147483648.0", 0},
        {"5.4294967301", 0},
        {"00000000000000000000005.5", 5500},
    };
    for (const Case& c : kCases) {
        ZtExecErrors.Clear();
        ZtExecContext context;
        ZtStringRef text = ZtTestString(c.text);
        // No accepted text gives 1, so finding it after a refusal shows that the parser did not
        // write to its output.
        ZtStackFileVersion version = 1;
        ZtInterfaceStackFileVersionParse(context, text, &version);
        if (c.version != 0) {
            EXPECT_EQ(version, c.version) << c.text;
            EXPECT_TRUE(ZtExecErrors.IsEmpty()) << c.text;
        } else {
            EXPECT_EQ(version, 1u) << c.text;
            EXPECT_EQ(context.GetStatus(), 0u) << c.text;
            // The entry begins with its code and a comma, so four characters are enough to
            // identify it.
            EXPECT_EQ(ZtTestErrorText(ZtExecErrors).substr(0, 4), "632,") << c.text;
        }
        ZtValueRelease(text);
    }
    ZtExecErrors.Clear();
}

TEST(StackFileVersion, FormatsWithTheRevisionOnlyWhenThereIsOne)
{
    // 5550 has a tens digit and so gets a third part; 8000 keeps its zero after the point but gets
    // none.
    const std::pair<ZtStackFileVersion, const char*> kCases[] = {
        {2700, "2.7"}, {5550, "5.5.5"}, {8000, "8.0"}, {7990, "7.9.9"}};
    for (const auto& [version, text] : kCases) {
        ZtExecContext context;
        ZtStringRef formatted = nullptr;
        ZtInterfaceStackFileVersionFormat(context, &version, formatted);
        ASSERT_NE(formatted, nullptr);
        EXPECT_EQ(ZtTestUtf8(formatted), text);
        ZtValueRelease(formatted);
    }
}

} // namespace
