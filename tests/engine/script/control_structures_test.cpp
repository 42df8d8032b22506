/*
 * Runs the engine's loops, if, switch, try and exit statements on small hand-built statement lists
 * and checks what was logged, the resulting status and the recorded errors. A shared fixture
 * parses a tiny script, and each step of a body is parsed against it into a real statement that
 * logs, fails or exits. Most of the cases are table rows fed to parameterized tests. Error entries
 * read code, line, column, so the order in which lists are created matters: it decides the line
 * numbers expected in the results. The error lists and the exit-to-top flag are globals, which is
 * why they are cleared around the tests.
 */
#include "engine/script/control_structures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "engine/script/statement.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/statements/control_statements.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The parts of a body: what each statement does.
enum Step
{
    // The values count up from 0 and index kStepText, so both must keep the same order and length.
    kRecord,      // logs the loop variable
    kCaught,      // logs the catch variable
    kFail,        // fails with error 465
    kNext,        // status 2
    kExit,        // status 3
    kExitHandler, // status 4
    kPass,        // status 8
};

// The script statement of each step; "i" is the loop variable, "e" the catch variable.
const char* const kStepText[] = {
    "put i & cr after $log",
    "put e & cr after $log",
    "put 1 into 77",
    "next repeat",
    "exit repeat",
    "exit t",
    "pass t",
};

// Owns what a test builds: list heads in m_lists, literals in m_expressions and the two variable
// references. The statements are parsed against m_script, so its variables and its handler have to
// be found before Parse or List is called.
class ControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // These globals outlive a single test, so leftovers from an earlier one would show up in
        // the error texts or end a statement list early.
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        // The step texts depend on these names: the put statements use i and e, while "exit t" and
        // "pass t" name the handler they leave.
        ZtStringRef script = ZtTestString("local i = 0\nlocal e = 0\non t\nend t\n");
        ASSERT_EQ(m_script.Parse(nullptr, script), 1u) << ZtTestErrorText(ZtParseErrors);
        ZtValueRelease(script);
        ASSERT_EQ(m_script.FindHandler(kZtHandlerTypeMessage, ZtNAME("t"), m_handler), 1u);
        ASSERT_EQ(m_script.FindVariable(ZtNAME("i"), true, m_reference), 1u);
        ASSERT_EQ(m_script.FindVariable(ZtNAME("e"), true, m_caught_reference), 1u);
        // The loops get the reference, while the tests read and preset the variable behind it
        // directly.
        m_variable = m_reference->GetFixedVariable();
        m_caught = m_caught_reference->GetFixedVariable();
    }
    void TearDown() override
    {
        // Statements, literals and references go here, before the fixture's destructor destroys
        // m_script, which they were made from.
        for (ZtStatement* list : m_lists)
            ZtDeleteStatementList(list);
        for (ZtExpression* expression : m_expressions)
            delete expression;
        delete m_reference;
        delete m_caught_reference;
        ZtExecErrors.Clear();
        g_exitToTop = false;
    }

    // The statement of the text, parsed in the handler "t" of the script.
    ZtStatement* Parse(const char* text)
    {
        ZtStringRef string = ZtTestString(text);
        ZtScanner scanner(nullptr, &m_script, string);
        ZtValueRelease(string);
        // The handler gives the scanner the context in which "exit t" and "pass t" are parsed.
        scanner.SetHandler(m_handler);
        ZtTokenClass token_class;
        // The first token is read here because ZtParseNestedStatement takes its class as an
        // argument. The checks are the non-fatal kind, since gtest's fatal ones need a function
        // returning void.
        EXPECT_EQ(scanner.Next(token_class), kZtParseStatusNormal);
        ZtStatement* statement = ZtParseNestedStatement(scanner, token_class);
        EXPECT_NE(statement, nullptr) << text << ": " << ZtTestErrorText(ZtParseErrors);
        // The caller has to link the statement into a list held in m_lists, or TearDown will not
        // delete it.
        return statement;
    }

    // Statements numbered by line from 1 in order of creation, column 1.
    ZtStatement* List(std::initializer_list<Step> steps)
    {
        ZtStatement* first = nullptr;
        ZtStatement* last = nullptr;
        for (Step step : steps) {
            ZtStatement* statement = Parse(kStepText[step]);
            statement->SetPosition(++m_line, 1);
            if (last == nullptr)
                first = statement;
            else
                last->SetNext(statement);
            last = statement;
        }
        // Only the head is kept, as deleting a list takes the statements linked behind it too. No
        // steps give a null list and nothing to delete.
        if (first != nullptr) m_lists.push_back(first);
        return first;
    }

    // A literal of the text, or null for nullptr.
    ZtExpression* Literal(const char* text)
    {
        // Null lets a table row leave out an optional expression, such as the step of a counting
        // loop.
        if (text == nullptr) return nullptr;
        ZtStringRef string = ZtTestString(text);
        // The value is a string even for "3" or "true", so these tests also cover the conversion
        // to a number or boolean.
        ZtExpression* literal = new ZtLiteral(string);
        ZtValueRelease(string);
        m_expressions.push_back(literal);
        return literal;
    }

    std::string VariableText(ZtVariable* variable)
    {
        // A context of its own keeps the conversion from touching the status of the context under
        // test.
        ZtExecContext context;
        return ZtTestValueText(context, variable->GetValueRef());
    }

    ZtTestLogScope m_log;
    ZtHandlerList m_script;
    // The pointers start as null because gtest still calls TearDown when SetUp fails halfway, and
    // deleting null does nothing.
    ZtHandler* m_handler = nullptr;
    ZtVariable* m_variable = nullptr;
    ZtVariable* m_caught = nullptr;
    ZtVariableRef* m_reference = nullptr;
    ZtVariableRef* m_caught_reference = nullptr;
    std::vector<ZtStatement*> m_lists;
    std::vector<ZtExpression*> m_expressions;
    uint16_t m_line = 0;
};

struct WithCase
{
    const char* start;
    const char* finish;
    const char* step; // null: the default step
    // Used only when step is null: the row from 2 to 1 has a default of 1, but its step of -0.5
    // wins and gives 2, 1.5, 1.
    double default_step;
    std::vector<std::string> turns;
    const char* final_value; // null: not checked
    // Only the code of the first entry is compared; empty means that no error is expected.
    const char* errors;
};

const WithCase kWithCases[] = {
    {"1", "3", nullptr, 1, {"1", "2", "3"}, "3", ""},
    {"3", "1", nullptr, -1, {"3", "2", "1"}, "1", ""},
    // The end test comes before the step is added: 3 still runs for an end of 2.5.
    {"1", "2.5", nullptr, 1, {"1", "2", "3"}, "3", ""},
    {"2", "1", "-0.5", 1, {"2", "1.5", "1"}, nullptr, ""},
    // Likewise 13 runs for an end of 10 with a step of 4.
    {"1", "10", "4", 1, {"1", "5", "9", "13"}, "13", ""},
    {"5", "1", nullptr, 1, {}, nullptr, ""},
    {"1", "3", "0", 1, {}, nullptr, "495,0,0"},
    {"1", "3", "x", 1, {}, nullptr, "495,0,0"},
    {"x", "3", nullptr, 1, {}, nullptr, "494,0,0"},
    {"1", "x", nullptr, 1, {}, nullptr, "494,0,0"},
};

class RepeatWith : public ControlTest, public testing::WithParamInterface<WithCase>
{};

TEST_P(RepeatWith, CountsTheVariable)
{
    const WithCase& c = GetParam();
    ZtExecContext context;
    ZtExecRepeatWith(context, List({kRecord}), m_reference, Literal(c.start), Literal(c.finish),
                     Literal(c.step), c.default_step, 9, 9);
    EXPECT_EQ(ZtTestLoggedValues(), c.turns);
    if (c.final_value != nullptr) {
        EXPECT_EQ(VariableText(m_variable), c.final_value);
    }
    std::string errors = ZtTestErrorText(ZtExecErrors);
    // Cuts both texts at the first comma, so "495,0,0" is compared as "495" and the position in
    // the table is not checked. Without a comma, find returns npos and the whole text is kept, so
    // an empty expectation still demands an empty error list.
    EXPECT_EQ(errors.substr(0, errors.find(',')),
              std::string(c.errors).substr(0, std::string(c.errors).find(',')));
    // An empty errors text stands for success with status 1; a row with an error expects 0.
    EXPECT_EQ(context.GetStatus(), *c.errors == 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Bounds, RepeatWith, testing::ValuesIn(kWithCases));

struct TimesCase
{
    const char* count;
    std::vector<Step> body;
    // Counts logged values rather than turns. With kRecord, kNext, kRecord and a count of 3 it is
    // 3, because the second record is never reached; it would be 6 if "next repeat" had no effect.
    size_t turns;
    uint32_t status;
    const char* errors;
};

const TimesCase kTimesCases[] = {
    {"3", {kRecord}, 3, 1, ""},
    {"0", {kRecord}, 0, 1, ""},
    {"-2", {kRecord}, 0, 1, ""},
    // A count that is not a number runs nothing and is no error.
    {"abc", {kRecord}, 0, 1, ""},
    // "next repeat" goes on with the next turn; "exit repeat" ends the loop with 1.
    {"3", {kRecord, kNext, kRecord}, 3, 1, ""},
    {"3", {kRecord, kExit, kRecord}, 1, 1, ""},
    // Other exits leave the loop and are the statement's status.
    {"3", {kRecord, kExitHandler}, 1, 4, ""},
    {"3", {kRecord, kPass}, 1, 8, ""},
    // A failing body statement adds the loop body's code after its own entry.
    {"3", {kRecord, kFail, kRecord}, 1, 0, "465,2,1\n490,2,1"},
};

class RepeatTimes : public ControlTest, public testing::WithParamInterface<TimesCase>
{};

TEST_P(RepeatTimes, RunsTheBodyUpToCountTimes)
{
    const TimesCase& c = GetParam();
    ZtStatement* body = nullptr;
    // List takes an initializer list, which cannot be made from a vector, so the sizes are spelled
    // out. A row must have one to three steps: the default branch reads exactly three.
    switch (c.body.size()) {
    case 1:
        body = List({c.body[0]});
        break;
    case 2:
        body = List({c.body[0], c.body[1]});
        break;
    default:
        body = List({c.body[0], c.body[1], c.body[2]});
        break;
    }
    ZtExecContext context;
    ZtExecRepeatTimes(context, body, Literal(c.count), 9, 9);
    EXPECT_EQ(ZtTestLoggedValues().size(), c.turns);
    EXPECT_EQ(context.GetStatus(), c.status);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), c.errors);
}

INSTANTIATE_TEST_SUITE_P(Counts, RepeatTimes, testing::ValuesIn(kTimesCases));

TEST_F(ControlTest, ExitToTopEndsAStatementListAfterTheCurrentStatement)
{
    ZtStatement* list = List({kRecord, kRecord});
    ZtStatement* exit_to_top = Parse("exit to top");
    // The chain becomes record, exit to top, record. The second record is fetched before SetNext
    // on the head overwrites the link to it, and all three stay reachable from the head that
    // TearDown deletes.
    exit_to_top->SetNext(list->GetNext());
    list->SetNext(exit_to_top);
    ZtExecContext context;
    EXPECT_EQ(ZtExecStatementList(context, list, 490), 1u);
    EXPECT_EQ(ZtTestLoggedValues().size(), 1u);
    // An error with an exit to top pending is not reported.
    EXPECT_EQ(ZtExecStatementList(context, List({kFail}), 490), 1u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "465,3,1");
}

struct ForEachCase
{
    const char* text;
    // In the rows, 0 splits the text into characters: "ab" gives "a" and "b".
    uint32_t unit;
    const char* item_delimiter; // null: the default
    std::vector<std::string> turns;
    const char* final_value;
};

const ForEachCase kForEachCases[] = {
    {"a\nb", kZtRepeatUnitLine, nullptr, {"a", "b"}, "b"},
    {"", kZtRepeatUnitLine, nullptr, {}, ""},
    {"x;y,z", kZtRepeatUnitItem, ";", {"x", "y,z"}, "y,z"},
    {"x;y,z", kZtRepeatUnitItem, nullptr, {"x;y", "z"}, "z"},
    {"ab", 0, nullptr, {"a", "b"}, "b"},
    // Tokens are what the script scanner reads: line ends and comments go, a string is its content.
    {"put 1+2 -- note\ninto \"a b\"",
     kZtRepeatUnitToken,
     nullptr,
     {"put", "1", "+", "2", "into", "a b"},
     "a b"},
    {"x \"open", kZtRepeatUnitToken, nullptr, {"x"}, "x"},
};

class RepeatForEach : public ControlTest, public testing::WithParamInterface<ForEachCase>
{};

TEST_P(RepeatForEach, IteratesTheUnits)
{
    const ForEachCase& c = GetParam();
    ZtExecContext context;
    if (c.item_delimiter != nullptr) {
        ZtStringRef delimiter = ZtTestString(c.item_delimiter);
        context.SetItemDelimiter(delimiter);
        ZtValueRelease(delimiter);
    }
    // A value that no row expects shows that the loop writes the variable even without a turn: for
    // the empty text it must end up empty, not "before".
    m_variable->SetValue(ZtSTR("before"));
    ZtExecRepeatForEach(context, List({kRecord}), Literal(c.text), m_reference, c.unit, 9, 9);
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), c.turns);
    EXPECT_EQ(VariableText(m_variable), c.final_value);
}

INSTANTIATE_TEST_SUITE_P(Units, RepeatForEach, testing::ValuesIn(kForEachCases));

struct ElementCase
{
    // Stored in the order given, so a row listing key 2 before key 1 shows that the turns follow
    // the keys and not the insertion.
    std::vector<std::pair<const char*, const char*>> entries; // key, value
    uint32_t unit;
    std::vector<std::string> turns; // sorted for keys, whose order is the array's
};

const ElementCase kElementCases[] = {
    {{{"2", "y"}, {"1", "x"}}, kZtRepeatUnitElement, {"x", "y"}},
    // Consecutive integer keys run from the lowest, negative ones too.
    {{{"1", "c"}, {"-1", "a"}, {"0", "b"}}, kZtRepeatUnitElement, {"a", "b", "c"}},
    {{{"k", "v"}, {"j", "w"}}, kZtRepeatUnitKey, {"j", "k"}},
    {{}, kZtRepeatUnitElement, {}},
};

class RepeatForEachElement : public ControlTest, public testing::WithParamInterface<ElementCase>
{};

TEST_P(RepeatForEachElement, IteratesTheArray)
{
    const ElementCase& c = GetParam();
    ZtArrayRef array = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(array));
    for (const auto& [key, value] : c.entries) {
        ZtStringRef key_text = ZtTestString(key);
        ZtNameRef name = nullptr;
        // This call takes over key_text, so only the name and the value text are released below.
        ASSERT_TRUE(ZtNameCreateAndRelease(key_text, name));
        ZtStringRef value_text = ZtTestString(value);
        ASSERT_TRUE(ZtArrayStoreValue(array, false, name, value_text));
        ZtValueRelease(name);
        ZtValueRelease(value_text);
    }
    auto* literal = new ZtLiteral(array);
    ZtValueRelease(array);
    // Literal() makes only strings, so this array literal is built by hand and has to be
    // registered for deletion here.
    m_expressions.push_back(literal);
    ZtExecContext context;
    ZtExecRepeatForEach(context, List({kRecord}), literal, m_reference, c.unit, 9, 9);
    EXPECT_EQ(context.GetStatus(), 1u);
    std::vector<std::string> turns = ZtTestLoggedValues();
    // Keys come in no promised order and are sorted before comparing. Elements are left alone,
    // since their order is part of what is tested.
    if (c.unit == kZtRepeatUnitKey) std::sort(turns.begin(), turns.end());
    EXPECT_EQ(turns, c.turns);
}

INSTANTIATE_TEST_SUITE_P(Arrays, RepeatForEachElement, testing::ValuesIn(kElementCases));

struct TryCase
{
    const char* name;
    std::vector<Step> try_list, catch_list, finally_list;
    uint32_t status;
    // The logged values show which phases ran. In "caught", the catch list logs the error text
    // "465,1,1" and the finally list logs "i". In "error in catch" and "empty try" nothing is
    // logged, so the finally list did not run.
    std::vector<std::string> written;
    // What is left at the end: a caught error is gone, a passed one stays and is followed by 603
    // at the position of the try statement, and an error in the catch list replaces the first one.
    const char* errors;
};

// Line numbers: the try-list's statements come first, then catch, then finally.
const TryCase kTryCases[] = {
    {"caught", {kFail, kRecord}, {kCaught}, {kRecord}, 1, {"465,1,1", "i"}, ""},
    {"no error", {kRecord}, {kCaught}, {kRecord}, 1, {"i", "i"}, ""},
    {"no catch", {kFail}, {}, {kRecord}, 1, {"i"}, ""},
    {"pass rethrows", {kFail}, {kPass}, {kRecord}, 0, {"i"}, "465,1,1\n603,9,8"},
    {"error in catch", {kFail}, {kFail, kRecord}, {kRecord}, 0, {}, "465,2,1"},
    {"exit in finally dropped", {kRecord}, {}, {kExitHandler, kRecord}, 1, {"i"}, ""},
    {"exit in try kept", {kExitHandler, kRecord}, {}, {kRecord}, 4, {"i"}, ""},
    {"empty try", {}, {kCaught}, {kRecord}, 1, {}, ""},
};

class Try : public ControlTest, public testing::WithParamInterface<TryCase>
{
protected:
    // Builds a chain from a vector by calling List once per step and linking the results. List
    // registers each statement as a head of its own, so the later ones are taken out of m_lists
    // again; otherwise TearDown would delete them twice. Lists from earlier calls are not in this
    // chain and stay registered. No steps give null.
    ZtStatement* Make(const std::vector<Step>& steps)
    {
        ZtStatement* first = nullptr;
        ZtStatement* last = nullptr;
        for (Step step : steps) {
            ZtStatement* one = List({step});
            if (last == nullptr)
                first = one;
            else
                last->SetNext(one);
            last = one;
        }
        // Only the first of the chain stays listed for deletion.
        m_lists.erase(std::remove_if(m_lists.begin(), m_lists.end(),
                                     [&](ZtStatement* s) { return s != first && IsIn(first, s); }),
                      m_lists.end());
        return first;
    }
    static bool IsIn(ZtStatement* list, ZtStatement* statement)
    {
        for (; list != nullptr; list = list->GetNext())
            if (list == statement) return true;
        return false;
    }
};

TEST_P(Try, RunsThePhases)
{
    const TryCase& c = GetParam();
    // Makes kRecord log "i", which cannot be confused with the error text logged by kCaught.
    m_variable->SetValue(ZtSTR("i"));
    // Separate statements fix the numbering. As arguments of one call the three could be evaluated
    // in any order, and the expected lines would no longer hold.
    ZtStatement* try_list = Make(c.try_list);
    ZtStatement* catch_list = Make(c.catch_list);
    ZtStatement* finally_list = Make(c.finally_list);
    ZtExecContext context;
    // The depth must be back at its old value however the try ends, be it normally, by an exit or
    // by a passed error.
    int32_t depth = g_tryDepth;
    ZtExecTry(context, try_list, catch_list, finally_list, m_caught_reference, 9, 8);
    EXPECT_EQ(context.GetStatus(), c.status) << c.name;
    EXPECT_EQ(ZtTestLoggedValues(), c.written) << c.name;
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), c.errors) << c.name;
    EXPECT_EQ(g_tryDepth, depth) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Phases, Try, testing::ValuesIn(kTryCases));

TEST_F(ControlTest, IfRunsOneBranchAndReportsItsCode)
{
    ZtStatement* then_list = List({kRecord});
    ZtStatement* else_list = List({kFail});
    ZtExecContext context;
    ZtExecIf(context, Literal("true"), then_list, else_list, 9, 9);
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_EQ(ZtTestLoggedValues().size(), 1u);
    ZtExecIf(context, Literal("false"), then_list, else_list, 9, 9);
    EXPECT_EQ(context.GetStatus(), 0u);
    // The 253 entry carries the position of the failing statement, 2,1, and not the 9,9 given to
    // the if.
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "465,2,1\n253,2,1");
}

// A branch that is not written runs nothing and leaves the status 1; the other branch is not run.
TEST_F(ControlTest, IfWithoutTheChosenBranchRunsNothing)
{
    // Both lists would fail if run, so status 1 with no errors shows that the branch not chosen
    // was left alone.
    ZtStatement* then_list = List({kFail});
    ZtStatement* else_list = List({kFail});
    ZtExecContext context;
    ZtExecIf(context, Literal("false"), then_list, nullptr, 9, 9);
    EXPECT_EQ(context.GetStatus(), 1u);
    ZtExecIf(context, Literal("true"), nullptr, else_list, 9, 9);
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
}

TEST_F(ControlTest, SwitchFallsThroughFromTheMatchingCase)
{
    ZtExpression* cases[] = {Literal("a"), Literal("b")};
    // Maps each case to the statement it starts at. "B" matches "b" regardless of letter case and
    // starts at statement 1, so one value is logged before the exit gives 4; starting at 0 would
    // log two.
    const uint32_t indexes[] = {0, 1};
    ZtStatement* statements = List({kRecord, kRecord, kExitHandler});
    ZtExecContext context;
    ZtExecSwitch(context, Literal("B"), cases, indexes, 2, -1, statements, 9, 9);
    EXPECT_EQ(context.GetStatus(), 4u);
    EXPECT_EQ(ZtTestLoggedValues().size(), 1u);
    ZtTestClearLog();
    // The first switch left 4 in the context and an entry in the log; both are reset so that the
    // second call is judged alone. With no match and -1 for the default, nothing runs.
    context.SetStatus(1);
    ZtExecSwitch(context, Literal("c"), cases, indexes, 2, -1, statements, 9, 9);
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_TRUE(ZtTestLoggedValues().empty());
}

TEST(ControlExit, ExitToTopSetsTheFlagAndGivesOne)
{
    uint32_t status = 0;
    ZtExecExit(status, 3);
    EXPECT_EQ(status, 3u);
    ZtExecExit(status, 6);
    EXPECT_EQ(status, 1u);
    EXPECT_TRUE(g_exitToTop);
    // There is no fixture here to clear the global, so the test does it before others run.
    g_exitToTop = false;
}

} // namespace
