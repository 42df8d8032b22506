// Message boxes without a user interface: one line on standard error, answered at once.

#include "platform/win32/include/zt_win32_message_box.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Checks that MessageBoxW, run with no user interface, writes caption and text to standard error
// as one UTF-8 line and returns IDOK. Each table row becomes a test named after its first field,
// so those names must be unique.
struct BoxCase
{
    const char* name;
    const char16_t* caption;
    const char16_t* text;
    const char* line;
};

// A null or empty caption also drops the ": ", while a null text keeps it. Each unpaired surrogate
// becomes U+FFFD. The literals are split because b is a hex digit and would join the escape before
// it.
const BoxCase kBoxCases[] = {
    {"CaptionAndText", u"Initialization Error", u"unknown reason", "Initialization Error: unknown reason\n"},
    {"NoCaption", nullptr, u"unknown reason", "unknown reason\n"},
    {"EmptyCaption", u"", u"text", "text\n"},
    {"NoText", u"Title", nullptr, "Title: \n"},
    {"NonAscii", u"\u00c9tat", u"\u20ac \U0001F600", "\xc3\x89tat: \xe2\x82\xac \xf0\x9f\x98\x80\n"},
    {"UnpairedSurrogates", nullptr,
     u"a\xd800"
     u"b\xdc00",
     "a\xef\xbf\xbd"
     "b\xef\xbf\xbd\n"},
};

class MessageBox : public ::testing::TestWithParam<BoxCase>
{};

TEST_P(MessageBox, WritesOneLineAndAnswersOk)
{
    const BoxCase& c = GetParam();
    ::testing::internal::CaptureStderr();
    const INT answer = MessageBoxW(nullptr, c.text, c.caption, MB_OK);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(written, c.line);
}

INSTANTIATE_TEST_SUITE_P(Texts, MessageBox, ::testing::ValuesIn(kBoxCases),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

} // namespace
