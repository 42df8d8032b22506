// Named colours, the backdrop and the script's cursors: their text forms, equality, and the global
// settings that scripts read and set through them.

#include "engine/exec/interface/named_color.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/exec/exec_tables.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/script/exec_context.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_run_fixture.h"

namespace {

// Parses the text as the type and formats what it read: the text read back, or "error N".
std::string RoundTrip(const ZtExecCustomType& type, const char* text)
{
    ZtExecErrors.Clear();
    ZtExecContext context;
    ZtStringRef source = ZtTestString(text);
    std::vector<uint8_t> value(type.size, 0);
    type.parse(context, source, value.data());
    ZtValueRelease(source);
    std::string answer;
    if (context.HasError()) {
        std::string errors = ZtTestErrorText(ZtExecErrors);
        answer = "error " + errors.substr(0, errors.find(','));
    } else {
        ZtStringRef formatted = nullptr;
        type.format(context, value.data(), formatted);
        answer = formatted != nullptr ? ZtTestUtf8(formatted) : "no text";
        ZtValueRelease(formatted);
    }
    type.free(context, value.data());
    ZtExecErrors.Clear();
    return answer;
}

TEST(NamedColor, ReadsBackByNameOrByValue)
{
    const std::pair<const char*, const char*> kCases[] = {
        {"Red", "Red"},
        {"255,0,0", "255,0,0"},
        {" 10 , 20 , 30 ", "10,20,30"},
        {"#FF8000", "#FF8000"},
        {"", ""},
        {"no such colour", "error 415"},
        {"1,2", "error 415"},
    };
    for (const auto& [text, expected] : kCases)
        EXPECT_EQ(RoundTrip(*kZtInterfaceNamedColorTypeInfo, text), expected) << text;
}

TEST(NamedColor, EqualityComparesNamesOrChannelsNeverBoth)
{
    ZtStringRef red = ZtTestString("red"), upper = ZtTestString("RED"), blue = ZtTestString("blue");
    struct Case
    {
        ZtNamedColor left, right;
        bool equal;
    };
    const Case kCases[] = {
        {{red, 65535, 0, 0}, {upper, 0, 0, 0}, true},
        {{red, 65535, 0, 0}, {blue, 65535, 0, 0}, false},
        {{red, 65535, 0, 0}, {nullptr, 65535, 0, 0}, false},
        {{nullptr, 1, 2, 3}, {nullptr, 1, 2, 3}, true},
        {{nullptr, 1, 2, 3}, {nullptr, 1, 2, 4}, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ZtInterfaceNamedColorEqual(c.left, c.right), c.equal);
        EXPECT_EQ(ZtInterfaceNamedColorEqual(c.right, c.left), c.equal);
    }
    for (ZtStringRef name : {red, upper, blue})
        ZtValueRelease(name);
}

TEST(Backdrop, ReadsNoneAPatternOrAColour)
{
    const std::pair<const char*, const char*> kCases[] = {
        {"", "none"},       {"NONE", "none"},        {"0", "none"},
        {"136", "136"},     {"navy", "navy"},        {"0,0,128", "0,0,128"},
        {"x y z", "error 415"},
    };
    for (const auto& [text, expected] : kCases)
        EXPECT_EQ(RoundTrip(*kZtInterfaceBackdropTypeInfo, text), expected) << text;
}

// A colour by value is read and formatted anew; the backdrop's pattern id too.
TEST(NamedColorAndBackdrop, TextFormsFailCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs allocation failure";
    const std::pair<const ZtExecCustomType*, const char*> kCases[] = {
        {kZtInterfaceNamedColorTypeInfo, "10,20,30"}, {kZtInterfaceBackdropTypeInfo, "136"},
        {kZtInterfaceBackdropTypeInfo, "1,2,3"}};
    for (const auto& [type, source] : kCases) {
        ZtStringRef text = ZtTestString(source);
        ZtTestFailEachAllocation([&]() {
            ZtExecContext context;
            std::vector<uint8_t> value(type->size, 0);
            type->parse(context, text, value.data());
            ZtStringRef formatted = nullptr;
            if (!context.HasError()) type->format(context, value.data(), formatted);
            bool ok = !context.HasError() && formatted != nullptr;
            ZtValueRelease(formatted);
            type->free(context, value.data());
            // The operations report lack of memory through the status alone, with no error listed.
            EXPECT_TRUE(ZtExecErrors.IsEmpty()) << source;
            if (!ok) ZtErrorThrowOutOfMemory();
            return ok;
        });
        ZtValueRelease(text);
    }
}

class CursorAndBackdropSettings : public ZtScriptRunTest
{
protected:
    void TearDown() override
    {
        ZtInterfaceFinalize();
        ZtInterfaceFinalizeSettings();
        ZtScriptRunTest::TearDown();
    }

    // The first execution error's code, or 0.
    uint32_t RunForError(const std::string& body)
    {
        if (Run(body) == kZtExecStatusNormal) return 0;
        std::vector<int> codes = Codes(ZtExecErrors);
        return codes.empty() ? 1 : uint32_t(codes.front());
    }
};

#define LOG(expression) "\nput " expression " & cr after $log"

struct SettingCase
{
    const char* body;
    uint32_t error;
    std::vector<std::string> log;
};

const SettingCase kSettingCases[] = {
    {"put 0 into x" LOG("the backdrop") LOG("the cursor") LOG("the defaultcursor"), 0, {"none", "", "0"}},
    {"set the hilitecolor to \"Red\"" LOG("the hilitecolor"), 0, {"Red"}},
    {"set the hilitecolor to \"255,0,0\"" LOG("the hilitecolor"), 0, {"255,0,0"}},
    {"set the hilitecolor to \"nothing known\"", 415, {}},
    {"set the backdrop to \"navy\"" LOG("the backdrop") "\nset the backdrop to 0" LOG("the backdrop"),
     0,
     {"navy", "none"}},
    // Each setting of the busy cursor shows the next of its eight phases.
    {"repeat 9\nset the cursor to busy" LOG("the cursor") "\nend repeat",
     0,
     {"16", "17", "18", "19", "20", "21", "22", "23", "16"}},
    {"set the cursor to hand" LOG("the cursor") "\nset the cursor to empty" LOG("the cursor"), 0, {"28", "0"}},
    // The default cursor keeps the busy cursor's own id.
    {"set the defaultcursor to busy" LOG("the defaultcursor"), 0, {"6"}},
    // Image ids: the first stands for a built-in cursor, others need an image.
    {"set the cursor to 29" LOG("the cursor"), 0, {"29"}},
    {"set the cursor to 1234", 451, {}},
    {"set the defaultcursor to 1234", 451, {}},
    {"set the stackfileversion to \"7.9.9\"" LOG("the stackfileversion"), 0, {"7.9.9"}},
    {"set the stackfileversion to 2.3", 632, {}},
};

class CursorAndBackdropCases : public CursorAndBackdropSettings, public testing::WithParamInterface<SettingCase>
{};

TEST_P(CursorAndBackdropCases, ReadAndSet)
{
    const SettingCase& c = GetParam();
    EXPECT_EQ(RunForError(c.body), c.error) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, CursorAndBackdropCases, testing::ValuesIn(kSettingCases));

// A refused cursor leaves the chosen one in place.
TEST_F(CursorAndBackdropSettings, ARefusedCursorKeepsTheFormerOne)
{
    ASSERT_EQ(RunForError("set the cursor to hand"), 0u);
    EXPECT_EQ(RunForError("set the cursor to 5000"), 451u);
    ASSERT_EQ(RunForError("put the cursor & cr after $log"), 0u);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"28"});
}

} // namespace
