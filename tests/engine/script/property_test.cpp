// Property expressions: the forms they parse into and their parse errors, and reading and setting
// global, object, custom and counted properties over real stacks, cards and controls.

#include <string>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/property.h"
#include "engine/script/scanner.h"
#include "engine/script/variable_ref.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"

namespace {

// Relies on stoul stopping at the first character that is not a digit: an entry "122,1,1" gives
// 122. An empty list gives 0, which the callers read as no error.
uint32_t FirstCode(const ZtErrorList& list)
{
    std::string text = ZtTestErrorText(list);
    return text.empty() ? 0 : uint32_t(std::stoul(text));
}

// The code of the list's last entry: the one the failing expression added after its operands'.
uint32_t LastCode(const ZtErrorList& list)
{
    std::string text = ZtTestErrorText(list);
    // Trailing line ends must go first. Otherwise rfind would find the last of them, the rest
    // would be empty and stoul would throw.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    size_t line = text.rfind('\n');
    // With a single entry there is no line end and reading starts at 0. For "456,1,1" followed by
    // a line "449,1,1" it starts after the line end and gives 449.
    return text.empty() ? 0 : uint32_t(std::stoul(text.substr(line == std::string::npos ? 0 : line + 1)));
}

// Builds a small tree for every test: stack "Main" with card 1002, which holds button 1004 "go"
// and field 1005 "notes", and an empty card 1003. The ids, names and counts expected in the tables
// below come from this tree, so a change here changes them too.
class PropertyExpressionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both error lists are global and outlive a test, so entries left by an earlier one would
        // be taken for errors of this one.
        ZtParseErrors.Clear();
        ZtExecErrors.Clear();
        ZtStack* stack = m_tree.AddStack("Main", 1);
        ZtCard* card = m_tree.AddCard(stack, 1002, "intro");
        m_tree.AddCard(stack, 1003, "second");
        m_button = m_tree.AddButton(card, 1004, "go");
        m_tree.AddField(card, 1005, "notes", "a b c");
    }
    void TearDown() override
    {
        ZtParseErrors.Clear();
        ZtExecErrors.Clear();
    }

    // Parses the property as the expression parser does after "the" (when `the`).
    ZtProperty* Parse(const char* text, bool the, uint32_t& r_status)
    {
        ZtStringRef string = ZtTestString(text);
        ZtScanner scanner(nullptr, &m_list, string);
        // The property is returned whether or not the parse succeeded, so the caller has to delete
        // it in both cases and look at r_status before using it.
        auto* property = new ZtProperty;
        r_status = property->Parse(scanner, the);
        ZtValueRelease(string);
        return property;
    }

    // Folds every outcome into one string so that a table can hold it: "parse N" for a failed
    // parse, "error N" for a failed evaluation, otherwise the value as UTF-8 text. N is the first
    // code in the parse list, but the last one in the execution list, where the outer expression
    // adds its entry after those of its operands.
    std::string Evaluate(const char* text)
    {
        ZtExecErrors.Clear();
        ZtStringRef string = ZtTestString(text);
        ZtScanner scanner(nullptr, &m_list, string);
        ZtExpression* root = nullptr;
        uint32_t status = scanner.ParseExpression(false, false, root);
        ZtValueRelease(string);
        // The root starts as null, so deleting it is harmless when the parser produced nothing.
        if (status != 1) {
            delete root;
            return "parse " + std::to_string(FirstCode(ZtParseErrors));
        }
        ZtExecContext context(nullptr, &m_list, nullptr);
        ZtExecValue value = ZtExecValueMakeNone();
        root->Eval(context, value);
        delete root;
        // The error is checked before the conversion, so a failed evaluation is reported by its
        // own code and its value is never read as text.
        if (context.HasError()) {
            ZtExecValueRelease(value);
            return "error " + std::to_string(LastCode(ZtExecErrors));
        }
        ZtExecValue converted;
        ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, converted);
        std::string out = ZtTestUtf8(converted.stringref_value);
        ZtValueRelease(converted.stringref_value);
        return out;
    }

    // Sets the property the text names (parsed after "the") to the value; the first error or 0.
    uint32_t Set(const char* text, const char* value)
    {
        // Emptied first, so that the code returned belongs to this call and not to an earlier Set
        // or Evaluate.
        ZtExecErrors.Clear();
        uint32_t status;
        ZtProperty* property = Parse(text, true, status);
        // EXPECT is used because the ASSERT macros return without a value and so compile only in
        // functions returning void.
        EXPECT_EQ(status, 1u) << text;
        ZtExecContext context(nullptr, &m_list, nullptr);
        // The slot is filled by hand as a string value. It still owns that string after the call
        // and is released here, whether or not the set succeeded.
        ZtExecValue slot = ZtExecValueMakeNone();
        slot.type = kZtExecValueTypeStringRef;
        slot.stringref_value = ZtTestString(value);
        property->Set(context, slot);
        ZtExecValueRelease(slot);
        delete property;
        // When several errors were recorded, the code of the last entry is the one returned.
        return context.HasError() ? LastCode(ZtExecErrors) : 0;
    }

    // Creates the script local on first use and reuses it afterwards, so a test can give one name
    // several values in turn. The variable lives in m_list, which Parse, Evaluate and Set hand to
    // their scanners and contexts; that is how the parsed text finds it.
    void SetLocal(const char* name, const char* value)
    {
        ZtVariableRef* reference = nullptr;
        if (m_list.FindVariable(ZtNAME(name), false, reference) != 1) {
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_EQ(m_list.NewScriptLocal(ZtNAME(name), kZtEmptyString, reference, true), 1u);
        }
        ZtExecContext context(nullptr, &m_list, nullptr);
        ZtStringRef text = ZtTestString(value);
        reference->Set(context, text, 0);
        ZtValueRelease(text);
        delete reference;
    }

    // Shared by all scanners and contexts of one test, so locals made by SetLocal stay visible
    // until the test ends.
    ZtHandlerList m_list;
    ZtTestStackTree m_tree;
    ZtButton* m_button = nullptr;
};

// One row of the parse table. With a nonzero error only the status and the first code are checked.
// Otherwise property is compared only when function is 0, and form only when it is not.
struct FormCase
{
    const char* text;
    bool the;
    uint32_t error; // 0: parses
    uint32_t property;
    uint32_t function;
    uint32_t form;
    bool target;
};

// The form combines the length word with a modifier: "long date" gives 3, "long english time" 1003
// and "long system date" 2003, so "english" adds 1000 and "system" 2000. "long internet date" does
// not follow this and gives 4. The last column tells whether an object or chunk after "of" was
// parsed as the target.
const FormCase kForms[] = {
    {"itemdelimiter", true, 0, 13, 0, 0, false},
    {"textfont", true, 0, 296, 0, 0, false},
    {"textfont of field 1", true, 0, 296, 0, 0, true},
    {"textstyle of field 1", true, 0, 657, 0, 0, true},
    {"long date", true, 0, 3, 50, 3, false},
    {"english date", true, 0, 6, 50, 1006, false},
    {"long system date", true, 0, 3, 50, 2003, false},
    {"system date", true, 0, 7, 50, 2007, false},
    {"long english time", true, 0, 3, 237, 1003, false},
    {"long internet date", true, 0, 3, 50, 4, false},
    {"internet time", true, 122, 0, 0, 0, false},
    {"long", true, 146, 0, 0, 0, false},
    {"long button", true, 145, 0, 0, 0, false},
    {"long abs", true, 144, 0, 0, 0, false},
    {"long textfont of field 1", true, 292, 0, 0, 0, false},
    {"working screenrects", true, 0, 1003, 186, 1008, false},
    {"long screenrect", true, 122, 0, 0, 0, false},
    {"long name of button 1", true, 0, 218, 0, 0, true},
    {"short id of button 1", true, 0, 220, 0, 0, true},
    {"engine folder", true, 0, 621, 0, 0, false},
    {"engine", true, 146, 0, 0, 0, false},
    {"home button", true, 145, 0, 0, 0, false},
    {"number of cards", true, 0, 224, 0, 0, true},
    {"number of lines", true, 293, 0, 0, 0, false},
    {"number of lines x", true, 298, 0, 0, 0, false},
    {"number of", true, 294, 0, 0, 0, false},
    {"clipboarddata[\"text\"", true, 443, 0, 0, 0, false},
    {"foo of button 1", true, 0, 359, 0, 0, true},
    {"foo[\"k\"] of button 1", true, 0, 359, 0, 0, true},
    {"name of", true, 294, 0, 0, 0, false},
    {"name of into", true, 38, 0, 0, 0, false},
    {"", true, 295, 0, 0, 0, false},
    {"button", true, 296, 0, 0, 0, false},
};

TEST_F(PropertyExpressionTest, ParsesEveryForm)
{
    for (const FormCase& c : kForms) {
        // FirstCode reads the start of the list, so an entry left by the row before would hide
        // this row's own code.
        ZtParseErrors.Clear();
        uint32_t status;
        ZtProperty* property = Parse(c.text, c.the, status);
        if (c.error != 0) {
            EXPECT_EQ(status, 0u) << c.text;
            EXPECT_EQ(FirstCode(ZtParseErrors), c.error) << c.text;
        } else {
            EXPECT_EQ(status, 1u) << c.text << ": " << ZtTestErrorText(ZtParseErrors);
            // For a date, time or similar function the property id is not compared, although the
            // rows carry a number there.
            if (c.function == 0) {
                EXPECT_EQ(property->GetPropertyId(), c.property) << c.text;
            }
            EXPECT_EQ(property->GetFunction(), c.function) << c.text;
            if (c.function != 0) {
                EXPECT_EQ(property->GetForm(), c.form) << c.text;
            }
            EXPECT_EQ(property->GetTarget() != nullptr, c.target) << c.text;
        }
        delete property;
    }
}

// In "number of bg buttons of card 1" the counted type and the word before it are kept apart: the
// plural is button, the qualifier background, and the card is not part of either.
TEST_F(PropertyExpressionTest, CountsAndQualifiers)
{
    uint32_t status;
    ZtProperty* property = Parse("number of bg buttons of card 1", true, status);
    ASSERT_EQ(status, 1u) << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(property->GetPlural(), uint32_t(kZtChunkTypeButton));
    EXPECT_EQ(property->GetQualifier(), uint32_t(kZtChunkTypeBackground));
    delete property;
    property = Parse("effective textfont of field 1", true, status);
    ASSERT_EQ(status, 1u);
    EXPECT_TRUE(property->GetEffective());
    delete property;
    property = Parse("foo[\"k\"] of button 1", true, status);
    ASSERT_EQ(status, 1u);
    // The name stays "foo" without its brackets; the key is held separately as an index
    // expression.
    EXPECT_EQ(ZtTestUtf8(ZtNameGetString(property->GetCustomName())), "foo");
    EXPECT_NE(property->GetIndex(), nullptr);
    delete property;
    // A custom property needs "the" and "of"; without them the parse fails without an error.
    property = Parse("foo button", true, status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(ZtTestErrorText(ZtParseErrors), "");
    delete property;
}

struct EvalCase
{
    const char* expression;
    const char* value;
};

// Results follow from the tree of SetUp: field 1 holds "a b c", hence three words, and card 2 is
// the empty card 1003, hence no buttons. A failed read shows as "error" with the code of the
// outermost entry.
const EvalCase kEvalCases[] = {
    {"the itemdelimiter", ","},
    {"the name of button 1", "button \"go\""},
    {"the short name of the first button", "go"},
    {"the long id of button \"go\"", "button id 1004 of card id 1002 of stack \"Main\""},
    {"the id of field \"notes\"", "1005"},
    {"the number of cards", "2"},
    {"the number of cards of this stack", "2"},
    {"the number of fields of card 1", "1"},
    {"the number of words of field 1", "3"},
    {"the number of buttons of card 2", "0"},
    // A property word without "the" and "of" is a plain variable, which reads as its own name.
    {"name", "name"},
    {"name & 1", "name1"},
    // A property that cannot be read.
    {"the dontwrap of button 1", "error 456"},
    {"the name of button 9", "error 456"},
};

TEST_F(PropertyExpressionTest, Evaluates)
{
    // The rows share one tree and only read from it, so their order does not matter.
    for (const EvalCase& c : kEvalCases)
        EXPECT_EQ(Evaluate(c.expression), c.value) << c.expression;
}

// The word after "the" may be a variable whose content names the property. Content "name" reaches
// the built-in property, while "colour" acts as a custom one that reads as empty until it is set.
TEST_F(PropertyExpressionTest, PropertyNamedByAVariable)
{
    SetLocal("p", "name");
    EXPECT_EQ(Evaluate("the p of button 1"), "button \"go\"");
    SetLocal("p", "colour");
    EXPECT_EQ(Evaluate("the p of button 1"), "");
    EXPECT_EQ(Set("p of button 1", "red"), 0u);
    EXPECT_EQ(Evaluate("the p of button 1"), "red");
    // The variable's text may carry a key as well. It is split into name and index, so the set
    // reaches the same element that the next line reads without the variable.
    SetLocal("p", "tags[\"k\"]");
    EXPECT_EQ(Set("p of button 1", "v"), 0u);
    EXPECT_EQ(Evaluate("the tags[\"k\"] of button 1"), "v");
    // Setting the element of "tags" must leave the earlier custom property alone, and that one can
    // also be read by its own name.
    EXPECT_EQ(Evaluate("the colour of button 1"), "red");
}

TEST_F(PropertyExpressionTest, SetsGlobalObjectAndCustomProperties)
{
    EXPECT_EQ(Set("tracedelay", "250"), 0u);
    EXPECT_EQ(Evaluate("the tracedelay"), "250");
    // The delay is no part of the tree and TearDown clears only the error lists, so the test sets
    // it again itself.
    EXPECT_EQ(Set("tracedelay", "500"), 0u);
    // Read-only globals cannot be set.
    EXPECT_EQ(Set("address", "x"), 448u);
    // Refusals have different codes: 448 here for properties without a target, 449 below for one
    // of an object.
    EXPECT_EQ(Set("imagecacheusage", "2"), 448u);
    EXPECT_EQ(Set("name of button 1", "stop"), 0u);
    EXPECT_EQ(Evaluate("the short name of button 1"), "stop");
    EXPECT_EQ(Set("long id of button 1", "7"), 449u);
    EXPECT_EQ(Set("zzsize of button 1", "big"), 0u);
    EXPECT_EQ(Evaluate("the zzsize of button 1"), "big");
    // A key that was never set before is created by the set, and is read back through the same
    // key.
    EXPECT_EQ(Set("marks[\"a\"] of button 1", "1"), 0u);
    EXPECT_EQ(Evaluate("the marks[\"a\"] of button 1"), "1");
    EXPECT_EQ(Evaluate("the zzsize of line 1 of field 1"), "error 456") << "text names no custom property";
}

// A successful set through a chunk marks an object that reports changes; "custompropertyset", a
// failed set and an object that does not report change nothing.
TEST_F(PropertyExpressionTest, SettingThroughAChunkMarksTheObjectChanged)
{
    struct Case
    {
        const char* property;
        const char* value;
        bool reports;
        bool marked;
    };
    // The first row sets the name the button already has and still expects a mark, so the mark
    // depends on the set succeeding and not on a different value. The last row succeeds as well,
    // but on an object that does not report.
    const Case cases[] = {
        {"name of button 1", "go", true, true},
        {"zzsize of button 1", "big", true, true},
        {"custompropertyset of button 1", "extra", true, false},
        {"long id of button 1", "7", true, false},
        {"name of button 1", "stop", false, false},
    };
    for (const Case& c : cases) {
        // Both marks stay set once made, so without clearing them a marked row would make the
        // unmarked rows after it fail.
        g_objectChangePending = false;
        m_button->ClearPendingChange();
        m_button->SetReportsChanges(c.reports);
        // The result is ignored because the "long id" row is meant to fail.
        Set(c.property, c.value);
        // A change is recorded twice, as a bit on the object and as a global flag, and the two
        // have to agree.
        EXPECT_EQ((m_button->GetChangeNotification() & kZtObjectChangePending) != 0, c.marked) << c.property;
        EXPECT_EQ(g_objectChangePending, c.marked) << c.property;
    }
    m_button->SetReportsChanges(false);
    // The global flag would outlive the test, so it is cleared before leaving.
    g_objectChangePending = false;
}

} // namespace
