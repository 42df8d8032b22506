/*
 * Parses short script texts into a ZtHandlerList and checks the handlers, variables, errors and
 * listing that come out. The usual path is Text to make the string, Parse to fill the list, then
 * lookups by handler type and name, and a release of the string at the end. Parse errors gather in
 * the shared ZtParseErrors, so tests that provoke them clear it before they end. The lookups
 * answer with numbers: 1 for found, 11 for an unknown handler and 4 for a variable that is
 * skipped.
 */
#include "engine/script/handler_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/syntax_listing.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The caller owns the returned string and must release it with ZtValueRelease.
ZtStringRef Text(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

// Gives the text before the first comma of the error list, so "167,2,1" becomes "167". With no
// comma, find yields npos and the whole text is kept. An empty list gives "", which lets one
// comparison serve both failing and error-free scripts.
std::string FirstParseErrorCode()
{
    ZtStringRef text;
    if (ZtParseErrors.IsEmpty() || !ZtParseErrors.Copy(text)) return "";
    char* chars = nullptr;
    EXPECT_TRUE(ZtStringConvertToCString(text, chars));
    std::string result = chars != nullptr ? chars : "";
    // The characters are a separate buffer, already copied into result, so they can be freed
    // together with the copied error text.
    ZtMemoryDelete(chars);
    ZtValueRelease(text);
    return result.substr(0, result.find(','));
}

struct ParseCase
{
    const char* script;
    uint32_t result;
    const char* first_error; // "" when none
    ZtHandlerType type;      // a handler expected to be found
    // Null when the parse is expected to fail; the lookup is then left out and type has no effect.
    const char* name;
};

// Names match whatever their case: "on mouseUp" is closed by "end MOUSEUP" and found as "mouseup".
// Plain lines outside a handler are skipped without an error. A "private" is accepted before
// function but gives 165 before getprop, and a parameter name given twice gives 493.
const ParseCase kParseCases[] = {
    {"on mouseUp\nend MOUSEUP\n", 1, "", kZtHandlerTypeMessage, "mouseup"},
    {"some text\nmore text\nfunction f x, y\nend f\n", 1, "", kZtHandlerTypeFunction, "F"},
    {"private function g\nend g\n", 1, "", kZtHandlerTypeFunction, "g"},
    {"private getprop p\nend p\n", 0, "165", kZtHandlerTypeGetProperty, nullptr},
    {"on x\nend y\n", 0, "167", kZtHandlerTypeMessage, nullptr},
    {"on x\n", 0, "173", kZtHandlerTypeMessage, nullptr},
    {"on x a, a\nend x\n", 0, "493", kZtHandlerTypeMessage, nullptr},
    {"on x\nend\n", 0, "174", kZtHandlerTypeMessage, nullptr},
    {"on x\n  else\nend x\n", 0, "176", kZtHandlerTypeMessage, nullptr},
    {"getprop size[k]\nend size\n", 1, "", kZtHandlerTypeGetProperty, "size"},
    {"before openCard\nend openCard\n", 1, "", kZtHandlerTypeBefore, "opencard"},
};

class HandlerListParse : public testing::TestWithParam<ParseCase>
{};

TEST_P(HandlerListParse, ParsesOrReportsTheFirstError)
{
    const ParseCase& c = GetParam();
    ZtHandlerList list;
    ZtStringRef script = Text(c.script);
    EXPECT_EQ(list.Parse(nullptr, script), c.result);
    // Also checked for rows that succeed, where "" demands that the parse left no error at all.
    EXPECT_EQ(FirstParseErrorCode(), c.first_error);
    if (c.name != nullptr) {
        ZtHandler* handler = nullptr;
        EXPECT_EQ(list.FindHandler(c.type, ZtNAME(c.name), handler), 1u);
        ASSERT_NE(handler, nullptr);
        EXPECT_TRUE(ZtNameIsEqualToCaseless(handler->GetName(), ZtNAME(c.name)));
    }
    ZtValueRelease(script);
    // Without this, the next row would read this row's first error instead of its own.
    ZtParseErrors.Clear();
}

INSTANTIATE_TEST_SUITE_P(Scripts, HandlerListParse, testing::ValuesIn(kParseCases));

// The second "dup" differs only in case and is dropped without failing the parse, so three
// definitions count as two handlers.
TEST(HandlerList, FirstDefinitionOfANameWinsAndUnknownNamesAreNotFound)
{
    ZtHandlerList list;
    ZtStringRef script = Text("on dup\nend dup\n\non DUP\nend dup\non other\nend other\n");
    ASSERT_EQ(list.Parse(nullptr, script), 1u);
    EXPECT_EQ(list.GetHandlerCount(kZtHandlerTypeMessage), 2u);
    ZtHandler* handler = nullptr;
    ASSERT_EQ(list.FindHandler(kZtHandlerTypeMessage, ZtNAME("dup"), handler), 1u);
    EXPECT_EQ(handler->GetFirstLine(), 1u);
    EXPECT_EQ(list.FindHandler(kZtHandlerTypeMessage, ZtNAME("missing"), handler), 11u);
    // The type is part of the key: "dup" exists as a message handler, so asking for a function of
    // that name gives 11.
    EXPECT_EQ(list.FindHandler(kZtHandlerTypeFunction, ZtNAME("dup"), handler), 11u);
    ZtValueRelease(script);
}

TEST(HandlerList, EmptyHandlerReturnsOneAndListingIndentsDeclarations)
{
    ZtHandlerList list;
    ZtStringRef script = Text("on empty\nend empty\n");
    ASSERT_EQ(list.Parse(nullptr, script), 1u);
    ASSERT_EQ(list.AddGlobal(ZtNAME("gListingTest")), 1u);
    ZtHandler* handler = nullptr;
    ASSERT_EQ(list.FindHandler(kZtHandlerTypeMessage, ZtNAME("empty"), handler), 1u);
    ZtExecContext context(nullptr, &list, handler);
    EXPECT_EQ(handler->Execute(context, nullptr), 1u);

    ZtCompileContext* compile = nullptr;
    ASSERT_TRUE(ZtCompileContextCreate(compile));
    list.Compile(compile);
    char* chars = nullptr;
    ASSERT_TRUE(ZtStringConvertToCString(ZtCompileContextGetListing(compile), chars));
    std::string listing = chars;
    ZtMemoryDelete(chars);
    ZtCompileContextDestroy(compile);
    // Only the beginning is compared, so later parts of the listing can change freely. The global
    // stands before the handlers, two spaces in, like the handlers themselves.
    const std::string start = "begin handler list\n  global gListingTest\n  begin on handler empty\n";
    EXPECT_EQ(listing.substr(0, start.size()), start);
    ZtValueRelease(script);
}

struct PreserveCase
{
    bool preserve;
    bool kept;
};

class HandlerListPreserve : public testing::TestWithParam<PreserveCase>
{
protected:
    // The setting is global and would otherwise stay on for tests that run later.
    void TearDown() override { g_preserveVariables = false; }
};

TEST_P(HandlerListPreserve, ScriptLocalsSurviveARecompileOnlyWhenPreserving)
{
    g_preserveVariables = GetParam().preserve;
    ZtHandlerList list;
    ZtStringRef script = Text("local keep = 1\nlocal other\non t\nend t\n");
    ASSERT_EQ(list.Parse(nullptr, script), 1u) << ZtTestErrorText(ZtParseErrors);
    ASSERT_EQ(list.GetScriptLocalCount(), 2u);
    ZtVariable* keep = list.GetScriptLocals();
    ASSERT_NE(keep, nullptr);
    // Overwrites the declared 1 between the two parses, so that a kept value can be told from a
    // newly initialised one.
    keep->SetValue(ZtSTR("changed"));

    ASSERT_EQ(list.Parse(nullptr, script), 1u);
    ASSERT_EQ(list.GetScriptLocalCount(), 2u);
    // Fetched again because the pointer from the first parse may no longer be valid after the
    // second.
    ZtVariable* again = list.GetScriptLocals();
    EXPECT_TRUE(ZtNameIsEqualToCaseless(again->GetName(), ZtNAME("keep")));
    ZtExecContext context;
    // One check covers both rows: when nothing is preserved, the value only has to differ from
    // "changed".
    EXPECT_EQ(ZtTestValueText(context, again->GetValueRef()) == "changed", GetParam().kept);
    ZtValueRelease(script);
}

INSTANTIATE_TEST_SUITE_P(Settings, HandlerListPreserve,
                         testing::Values(PreserveCase{true, true}, PreserveCase{false, false}));

// A "local" with no name records 219 and then 172, yet Parse still gives 1 and the handler after
// it is found. Errors inside a handler, as in kParseCases, make the result 0.
TEST(HandlerList, ScriptLevelDeclarationFailureIsReportedAndParsingGoesOn)
{
    ZtHandlerList list;
    ZtStringRef script = Text("local\non t\nend t\n");
    EXPECT_EQ(list.Parse(nullptr, script), 1u);
    EXPECT_EQ(FirstParseErrorCode(), "219");
    // The leading newline ties the match to the start of a later entry, not to a number inside
    // one.
    EXPECT_NE(ZtTestErrorText(ZtParseErrors).find("\n172,"), std::string::npos);
    ZtHandler* handler = nullptr;
    EXPECT_EQ(list.FindHandler(kZtHandlerTypeMessage, ZtNAME("t"), handler), 1u);
    ZtValueRelease(script);
    ZtParseErrors.Clear();
}

TEST(HandlerList, UnsetScriptLocalsAreSkippedByHandlerLookups)
{
    ZtHandlerList list;
    ZtVariableRef* reference = nullptr;
    ASSERT_EQ(list.NewScriptLocal(ZtNAME("loose"), nullptr, reference, true), 1u);
    delete reference;
    ZtStringRef five = Text("5");
    ASSERT_EQ(list.NewScriptLocal(ZtNAME("set"), five, reference, true), 1u);
    delete reference;
    ZtValueRelease(five);

    reference = nullptr;
    // With true, a local that has no value is passed over with 4; with false the same name is
    // found. A local with a value is found with true as well.
    EXPECT_EQ(list.FindVariable(ZtNAME("LOOSE"), true, reference), 4u);
    EXPECT_EQ(list.FindVariable(ZtNAME("LOOSE"), false, reference), 1u);
    delete reference;
    reference = nullptr;
    EXPECT_EQ(list.FindVariable(ZtNAME("set"), true, reference), 1u);
    ASSERT_NE(reference, nullptr);
    ZtExecContext context;
    ZtValueRef value = nullptr;
    EXPECT_TRUE(context.EvalExprAsValueRef(reference, 1, value));
    EXPECT_EQ(ZtTestValueText(context, value), "5");
    ZtValueRelease(value);
    delete reference;
}

// Each call logs 3, adds one and logs 4. If n kept its value between calls, the second call would
// log 4 and 5.
TEST(HandlerList, LocalsDeclaredInAHandlerStartFromTheirValuesInEachCall)
{
    ZtTestLogScope log;
    ZtTestScriptObject object;
    ASSERT_EQ(
        object.SetScript(
            "on t\nlocal n = 3\nput n & cr after $log\nput n + 1 into n\nput n & cr after $log\nend t\n"),
        1u)
        << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u);
    EXPECT_EQ(object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"3", "4", "3", "4"}));
}

} // namespace
