// The object, selection, mouse, stack, value, text measuring and keys functions: their written forms
// and parse codes, and in handlers the operation each form calls, with what, and the codes of their
// operands.

#include "engine/syntax/functions/object_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "tests/statements/query_operation_doubles.h"
#include "tests/statements/query_statement_test.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_run_fixture.h"

namespace {

struct ParseCase
{
    const char* text;
    uint32_t status;
    // The function's class when the call parsed, else "literal" (the word read again as its text).
    const char* kind;
    std::vector<int> errors;
};

std::string Kind(ZtExpression* node)
{
    if (node == nullptr) return "none";
    if (dynamic_cast<ZtSelectionFunction*>(node) != nullptr) return "selection";
    if (dynamic_cast<ZtLiteral*>(node) != nullptr) return "literal";
    if (dynamic_cast<ZtObjectFunction*>(node) != nullptr) return "function";
    return "other";
}

const ParseCase kParseCases[] = {
    // The object grammar: "of" X with or without "the", or "(" X ")".
    {"the owner of me", 1, "function", {}},
    {"owner of me", 1, "function", {}},
    {"owner(me)", 1, "function", {}},
    {"owner me", 1, "literal", {124}},
    {"owner(me", 1, "literal", {125}},
    {"the owner", 0, "none", {124, 110}},
    {"exists(me)", 1, "function", {}},
    {"the textheightsum of me", 1, "function", {}},
    // within: the point is one factor.
    {"within(me, p)", 1, "function", {}},
    {"within(me, 1, 2)", 1, "literal", {125}},
    {"within(me p)", 1, "literal", {452}},
    // intersect: a threshold after a third comma; anything else after the second object is 125.
    {"intersect(me, me)", 1, "function", {}},
    {"intersect(me, me, \"bounds\")", 1, "function", {}},
    {"intersect(me, me \"bounds\")", 1, "literal", {125}},
    {"intersect(me)", 1, "literal", {202}},
    // mouse: "the mouse" reads nothing; the call takes none or one button.
    {"the mouse", 1, "function", {}},
    {"mouse(3)", 1, "function", {}},
    {"mouse(1, 2)", 1, "literal", {246}},
    // selectedbutton.
    {"the selectedbutton of family 1", 1, "function", {}},
    {"the selectedbutton of bg family 1 of me", 1, "function", {}},
    {"the selectedbutton of card family 1", 1, "function", {}},
    {"the selectedbutton family 1", 0, "none", {123, 110}},
    {"the selectedbutton of bg 1", 0, "none", {367, 110}},
    // The selection grammar.
    {"the selectedchunk", 1, "selection", {}},
    {"selectedchunk()", 1, "selection", {}},
    {"selectedtext(me)", 1, "selection", {}},
    {"the selectedline of me", 1, "selection", {}},
    {"selectedloc", 1, "literal", {124}},
    // topstack.
    {"the topstack", 1, "function", {}},
    {"the topstack of 2", 1, "function", {}},
    {"topstack()", 1, "function", {}},
    {"topstack(1, 2)", 1, "literal", {421}},
    // value: a full expression, then an optional object; anything more is 125 at the comma.
    {"the value of x", 1, "function", {}},
    {"value(\"1\" & x, me)", 1, "function", {}},
    {"value(\"1\", me, 3)", 1, "literal", {125}},
    {"value(1 2)", 1, "literal", {125}},
    {"value()", 1, "literal", {114, 440}},
    // measuretext: text, object, optional mode; a fourth parameter is 125.
    {"measuretext(\"a\", me, \"size\")", 1, "function", {}},
    {"measureunicodetext(\"a\", me)", 1, "function", {}},
    {"measuretext(\"a\", me, \"size\", 1)", 1, "literal", {125}},
    {"measuretext(\"a\" me)", 1, "literal", {531}},
    {"fontstyles(\"a\")", 1, "literal", {139}},
    // keys: of an array, or of the clipboard and drag data; any other property is 209.
    {"the keys of the dragdata", 1, "function", {}},
    {"keys(the rawclipboarddata)", 1, "function", {}},
    {"the keys of x", 1, "function", {}},
    {"the keys of the name", 0, "none", {209, 110}},
    {"keys(x", 1, "literal", {125}},
    {"the keys x", 0, "none", {123, 110}},
};

class ObjectFunctionForms : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ObjectFunctionForms, ParseAsWritten)
{
    const ParseCase& c = GetParam();
    ZtExpression* root = nullptr;
    std::vector<int> errors;
    uint32_t status = ZtQueryParseExpression(c.text, root, errors);
    EXPECT_EQ(status, c.status) << c.text;
    if (status == 1) {
        EXPECT_EQ(Kind(root), c.kind) << c.text;
    }
    delete root;
    EXPECT_EQ(errors, c.errors) << c.text;
}

INSTANTIATE_TEST_SUITE_P(All, ObjectFunctionForms, testing::ValuesIn(kParseCases));

TEST(ObjectFunctionFormsTest, KeysRemembersTheDataPropertyAndTheBackgroundFlag)
{
    struct Case
    {
        const char* text;
        uint32_t property;
    };
    const Case cases[] = {
        {"the keys of the dragdata", 118},
        {"the keys of the clipboarddata", 123},
        {"keys(the rawclipboarddata)", 731},
        {"the keys of the rawdragdata", 732},
        {"the keys of the fullclipboarddata", 733},
        {"the keys of the fulldragdata", 734},
        {"the keys of x", 0},
    };
    ZtHandlerList list;
    for (const Case& c : cases) {
        ZtStringRef text = ZtTestString(c.text);
        ZtScanner scanner(nullptr, &list, text);
        ZtExpression* root = nullptr;
        ASSERT_EQ(scanner.ParseExpression(false, false, root), 1u) << c.text;
        auto* keys = dynamic_cast<ZtKeysFunction*>(root);
        ASSERT_NE(keys, nullptr) << c.text;
        EXPECT_EQ(keys->GetDataProperty(), c.property) << c.text;
        delete root;
        ZtValueRelease(text);
    }
    ZtParseErrors.Clear();
}

// ---- Running them.

struct RunCase
{
    const char* body;
    uint32_t status;
    std::vector<std::string> log;
    std::vector<std::string> calls;
    std::vector<int> errors;
};

const RunCase kRunCases[] = {
    // owner and exists run against the engine's own operations.
    {"put (the owner of me is owner(me)) & cr after $log", 1, {"true"}, {}, {}},
    // exists passes the chunk itself: no object is false, without an error.
    {"put exists(button \"nowhere\") & cr after $log", 1, {"false"}, {}, {}},
    {"put textheightsum(me) + 1 & cr after $log", 1, {"43"}, {"textheightsum|me"}, {}},
    {"put textheightsum(button \"nowhere\") into x", 0, {}, {}, {590}},
    // within: the object first (627), then the point (628).
    {"put within(me, \"3,4\") & cr after $log", 1, {"true"}, {"within|me|false|3,4"}, {}},
    {"put within(button \"nowhere\", \"x\") into x", 0, {}, {}, {627}},
    {"put within(me, \"x\") into x", 0, {}, {}, {628}},
    // intersect: with a threshold the threshold operation.
    {"put intersect(me, me) & intersect(me, me, \"opaque pixels\") & cr after $log",
     1,
     {"truefalse"},
     {"intersect|me|me", "intersectthreshold|me|me|opaque pixels"},
     {}},
    {"put intersect(me, button \"nowhere\") into x", 0, {}, {}, {267}},
    // mouse: no button is 0.
    {"put the mouse & mouse(3) & cr after $log", 1, {"upup"}, {"mouse|0", "mouse|3"}, {}},
    {"put mouse(\"x\") into x", 0, {}, {}, {323}},
    // selectedbutton: the background flag, the family, the card.
    {"put the selectedbutton of bkgnd family 2 & cr after $log",
     1,
     {"button"},
     {"selectedbutton|true|2"},
     {}},
    {"put the selectedbutton of card family 1 of me & cr after $log",
     1,
     {"buttonof"},
     {"selectedbuttonof|false|1|me"},
     {}},
    {"put the selectedbutton of family \"x\" of button \"nowhere\" into x", 0, {}, {}, {526}},
    {"put the selectedbutton of family 1 of button \"nowhere\" into x", 0, {}, {}, {527}},
    // The selection functions with and without an object.
    {"put the selectedloc & selectedloc() & cr after $log",
     1,
     {"locloc"},
     {"selectedloc", "selectedloc"},
     {}},
    {"put selectedtext(me) & the selectedchunk of me & selectedline(me) & the selectedloc of me & cr after "
     "$log",
     1,
     {"textofchunkoflineoflocof"},
     {"selectedtextof|me", "selectedchunkof|me", "selectedlineof|me", "selectedlocof|me"},
     {}},
    {"put the selectedline of button \"nowhere\" into x", 0, {}, {}, {525}},
    // topstack with and without a number.
    {"put the topstack & topstack(3) & cr after $log", 1, {"toptopof"}, {"topstack", "topstackof|3"}, {}},
    {"put topstack(\"x\") into x", 0, {}, {}, {598}},
    // value runs the text in the current context or in the object's.
    {"put value(\"1 + 2\") & \",\" & value(\"2 * 3\", me) & \",\" & the value of \"4\" & cr after $log",
     1,
     {"3,6,4"},
     {},
     {}},
    {"put value(\"1\", button \"nowhere\") into x", 0, {}, {}, {619}},
    // measuretext: object (797), text, optional mode, the unicode flag.
    {"put measuretext(\"abc\", me) & measureunicodetext(\"d\", me, \"size\") & cr after $log",
     1,
     {"1010"},
     {"measuretext|me|abc|<none>|false", "measuretext|me|d|size|true"},
     {}},
    {"put measuretext(\"a\", button \"nowhere\") into x", 0, {}, {}, {797}},
    // fontstyles: the size may not be empty.
    {"put fontstyles(\"Sans\", 12) & cr after $log", 1, {"plain"}, {"fontstyles|Sans|12"}, {}},
    {"put fontstyles(\"Sans\", empty) into x", 0, {}, {}, {217}},
    // keys of the data properties and of arrays; a value that is no array has none.
    {"put the keys of the dragdata & \"/\" & keys(the fulldragdata) & cr after $log",
     1,
     {"k1", "k2/k1", "k2"},
     {"dragkeys", "fulldragkeys"},
     {}},
    {"put 1 into a[\"x\"]\nput the keys of a & \"/\" & the keys of \"text\" & \"/\" & cr after $log",
     1,
     {"x//"},
     {},
     {}},
    // A value that cannot be evaluated has no keys either, and leaves no error entries behind.
    {"put the keys of (1 / 0) & \"/\" & cr after $log", 1, {"/"}, {}, {}},
};

class ObjectFunctionRuns : public ZtScriptRunTest, public testing::WithParamInterface<RunCase>
{
protected:
    void SetUp() override
    {
        ZtScriptRunTest::SetUp();
        ZtQueryClearCalls();
        ZtQuerySetKnownObject(&m_object);
    }
    void TearDown() override
    {
        ZtQuerySetKnownObject(nullptr);
        ZtQueryClearCalls();
        ZtScriptRunTest::TearDown();
    }
};

TEST_P(ObjectFunctionRuns, CallTheirOperations)
{
    const RunCase& c = GetParam();
    EXPECT_EQ(Run(c.body), c.status) << c.body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
    EXPECT_EQ(ZtQueryCalls(), c.calls) << c.body;
    std::vector<int> codes = Codes(ZtExecErrors);
    if (!c.errors.empty()) {
        // The function's code follows what the resolution reported and precedes the handler's.
        auto at = std::find(codes.begin(), codes.end(), c.errors.front());
        EXPECT_NE(at, codes.end()) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
    } else {
        EXPECT_TRUE(codes.empty()) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
    }
}

INSTANTIATE_TEST_SUITE_P(All, ObjectFunctionRuns, testing::ValuesIn(kRunCases));

// Every form parses, or fails with the allocation failure pending, whichever allocation fails.
TEST(ObjectFunctionFormsTest, ParsingSurvivesAllocationFailure)
{
    ASSERT_TRUE(ZtTestAllocationFailureIsAvailable());
    // The point and the array are literals: a variable name's lookup has allocations of its own.
    const char* forms[] = {"the owner of me",
                           "within(me, \"1,2\")",
                           "intersect(me, me, \"x\")",
                           "the selectedbutton of bg family 1 of me",
                           "selectedtext(me)",
                           "value(\"1\", me)",
                           "measuretext(\"a\", me, \"size\")",
                           "the keys of the dragdata",
                           "keys(\"x\")",
                           "exists(me)",
                           "the textheightsum of me",
                           "mouse(1)",
                           "topstack(2)",
                           "fontstyles(\"a\", 12)"};
    ZtHandlerList list;
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        ZtStringRef text = ZtTestString(form);
        ZtTestFailEachAllocation([&] {
            ZtParseErrors.Clear();
            ZtScanner scanner(nullptr, &list, text);
            ZtExpression* root = nullptr;
            bool parsed = scanner.ParseExpression(false, false, root) == 1 && Kind(root) != "literal";
            delete root;
            return parsed;
        });
        ZtValueRelease(text);
    }
    ZtParseErrors.Clear();
}

} // namespace
