// Debugger hooks: breakpoint and watch texts set and listed, the trace settings driving "trace",
// breakpoints sending "traceBreak", error stops that only change anything when handled, aborts, and
// the context stack left as it was found.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"

namespace {

// A button that records the messages it gets and answers them with a set status; a handler may
// also act during the stop.
class RecordingButton : public ZtButton
{
public:
    // Builds one line per message: the name, then '|' and the text of each parameter that
    // evaluates to something. A message "trace" with the parameters empty, 6 and 2 is kept as
    // "trace||6|2". A parameter that fails or gives no value adds nothing, not even its separator.
    uint32_t Message(ZtNameRef name, ZtParameter* parameters, bool, bool, bool) override
    {
        std::string line = ZtTestUtf8(ZtNameGetString(name));
        // The parameters are evaluated in a context made here, so a failure among them leaves the
        // status of the context under test alone.
        ZtExecContext context;
        for (ZtParameter* parameter = parameters; parameter != nullptr; parameter = parameter->GetNext()) {
            ZtValueRef value = nullptr;
            ZtExecValue slot = ZtExecValueMakeNone();
            if (parameter->EvalExecValue(context, slot) && slot.type != kZtExecValueTypeNone) {
                ZtExecValue text;
                ZtExecValueConvert(context, slot, kZtExecValueTypeStringRef, text);
                line += '|';
                line += ZtTestUtf8(text.stringref_value);
                ZtValueRelease(text.stringref_value);
            }
            (void)value;
        }
        messages.push_back(line);
        // The flag has to be read here, while the message is being handled, because its value
        // after the stop says nothing about its value during it.
        watch_during_stop = g_messageWatch;
        if (abort_on_stop) g_traceAbort = true;
        g_traceReturn = true;
        return status;
    }

    std::vector<std::string> messages;
    uint32_t status = kZtExecStatusNormal;
    bool abort_on_stop = false;
    bool watch_during_stop = false;
};

// Places a recording button on a card with fixed ids, so that the long references the hooks write
// can be spelled out in the tests. The debugger keeps its state in globals, and the fixture puts
// these back after each test.
class DebuggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtStack* stack = m_tree.AddStack("Main", 1);
        m_card = m_tree.AddCard(stack, 1002, "intro");
        m_button = m_tree.Place(m_card, new RecordingButton, 1004, "go");
        // The comma in this name is there for the breakpoint texts, whose fields are themselves
        // separated by commas.
        m_comma = m_tree.AddButton(m_card, 1005, "a,b");
    }
    void TearDown() override
    {
        // Breakpoints and watches outlive a test unless they are cleared, and they would stop the
        // statements of the next one.
        ZtDebuggerClearBreakpoints(nullptr);
        ZtDebuggerClearWatchedVariables();
        g_debuggerTracing = false;
        // 65535 is also the value the statement hook leaves behind once a depth stop has fired.
        g_traceUntil = 65535;
        g_traceAbort = false;
        g_traceReturn = true;
        g_exitToTop = false;
        g_errorSuppression = 0;
        g_traceDoneTarget = nullptr;
        ZtExecErrors.Clear();
    }

    // Each call replaces the whole list; entries of an earlier text do not survive it.
    void SetBreakpoints(const char* text)
    {
        ZtExecContext context;
        ZtStringRef string = ZtTestString(text);
        ZtDebuggerSetBreakpoints(context, string);
        ZtValueRelease(string);
    }
    std::string ListBreakpoints()
    {
        ZtStringRef text = nullptr;
        EXPECT_TRUE(ZtDebuggerListBreakpoints(text));
        std::string out = ZtTestUtf8(text);
        ZtValueRelease(text);
        return out;
    }

    ZtTestStackTree m_tree;
    ZtCard* m_card = nullptr;
    RecordingButton* m_button = nullptr;
    ZtButton* m_comma = nullptr;
};

TEST_F(DebuggerTest, BreakpointsAreSetAndListedFromText)
{
    // Line 0 is refused; the first line stays.
    SetBreakpoints("button \"go\",12\nbutton \"go\",0");
    // The list names an object by its ids, whatever form the text used to set the breakpoint.
    const std::string go = "button id 1004 of card id 1002 of stack \"Main\"";
    EXPECT_EQ(ListBreakpoints(), go + ",12");
    // A condition keeps its commas; a comma inside quotes does not split the reference.
    SetBreakpoints("button \"go\",3,x is 1,2\nbutton \"a,b\",4\nfield 9,5\nbutton \"go\"\nbutton \"go\",x");
    // Two of the five lines are kept. The fixture places no field 9, one line has no line number,
    // and "x" is not a number. In the first, everything after the second comma is the condition,
    // so "x is 1,2" comes back whole.
    EXPECT_EQ(ListBreakpoints(), go + ",3,x is 1,2\nbutton id 1005 of card id 1002 of stack \"Main\",4");
    uint16_t count;
    ZtDebuggerGetBreakpoints(count);
    // Refused lines leave no empty entries behind.
    EXPECT_EQ(count, 2u);
    // After the object goes, its breakpoint is no longer listed (nor matched).
    ZtDebuggerClearBreakpoints(m_comma);
    // Clearing by object takes out the entries of that object alone; the other button keeps its
    // breakpoint and condition.
    EXPECT_EQ(ListBreakpoints(), go + ",3,x is 1,2");
    // A reference that would run code names nothing.
    SetBreakpoints("button probe(),3");
    // The only line is refused, yet the earlier entry is gone too: setting a text replaces the
    // list even when nothing in it is usable.
    EXPECT_EQ(ListBreakpoints(), "");
    // Refused lines are dropped silently, without an execution error.
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
}

TEST_F(DebuggerTest, WatchesAreSetAndListedFromText)
{
    ZtExecContext context;
    // A watch line reads object, handler, variable, condition. The second line leaves out object
    // and handler and so watches a global; the third names a field that the tree does not hold,
    // and the last lacks the fields.
    ZtStringRef text =
        ZtTestString("button \"go\",mouseUp,counter,counter > 2\n,,total,\nfield 7,h,v,\nbad line");
    ZtDebuggerSetWatchedVariables(context, text);
    ZtValueRelease(text);
    uint16_t count;
    const ZtWatchedVariable* watches = ZtDebuggerGetWatchedVariables(count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(watches[1].object, nullptr) << "a watch of a global by name";
    EXPECT_EQ(watches[1].handler, nullptr);
    ZtStringRef list = nullptr;
    ASSERT_TRUE(ZtDebuggerListWatchedVariables(list));
    // Two watches are held but one line is listed: the watch without an object is not written out.
    EXPECT_EQ(ZtTestUtf8(list),
              "button id 1004 of card id 1002 of stack \"Main\",mouseUp,counter,counter > 2");
    ZtValueRelease(list);
}

TEST_F(DebuggerTest, TraceUntilDepthAndBreakpoints)
{
    ZtExecContext context(m_button, nullptr, nullptr);
    g_debuggerTracing = true;
    // The depth is that of the context stack, not a line or a count of statements.
    g_traceUntil = 3;
    ZtDebuggerStatementHook(context, 5, 1);
    EXPECT_TRUE(m_button->messages.empty()) << "not at depth 3";
    // Pushing three contexts brings the stack to the depth asked for. They are popped straight
    // after the hook, since the stack holds pointers to these locals.
    ZtExecContext frames[3];
    for (ZtExecContext& frame : frames)
        ASSERT_TRUE(ZtExecContextStackPush(&frame));
    ZtDebuggerStatementHook(context, 6, 2);
    for (int i = 0; i < 3; ++i)
        ZtExecContextStackPop();
    ASSERT_EQ(m_button->messages.size(), 1u);
    EXPECT_EQ(m_button->messages[0], "trace||6|2");
    // A depth stop fires once: the hook puts the setting back to its idle value.
    EXPECT_EQ(g_traceUntil, 65535u);
    // With tracing off, the stop below can only come from the breakpoint.
    g_debuggerTracing = false;
    m_button->messages.clear();
    SetBreakpoints("button \"go\",7,the condition");
    ZtDebuggerStatementHook(context, 6, 1);
    ZtDebuggerStatementHook(context, 7, 3);
    ASSERT_EQ(m_button->messages.size(), 1u);
    // The condition goes along as plain text after line and column. "the condition" arrives word
    // for word.
    EXPECT_EQ(m_button->messages[0], "traceBreak||7|3|the condition");
}

// An error stop that no handler takes changes nothing: errors keep being recorded.
TEST_F(DebuggerTest, UnhandledErrorStopChangesNothing)
{
    ZtExecContext context(m_button, nullptr, nullptr);
    m_button->status = kZtExecStatusNotHandled;
    // False tells the caller that there is nothing to repeat and that it should report the failure
    // itself.
    EXPECT_FALSE(ZtDebuggerErrorStop(context, 4, 2, 219));
    EXPECT_EQ(g_errorSuppression, 0);
    // Adding an entry by hand proves the point: it would be dropped if the stop had left the
    // suppression on.
    ZtExecErrors.Add(100, 1, 1, nullptr);
    EXPECT_NE(ZtTestErrorText(ZtExecErrors), "") << "errors are still recorded";
    ASSERT_EQ(m_button->messages.size(), 1u);
    // The search is anchored at position 0, so it tests a prefix. The third parameter is the error
    // text, which starts with the code, line and column of the failure.
    EXPECT_EQ(m_button->messages[0].rfind("traceError||4|2|219,4,2", 0), 0u) << m_button->messages[0];
}

TEST_F(DebuggerTest, HandledErrorStopSuppressesOnlyTheRepeatedStep)
{
    ZtExecContext context(m_button, nullptr, nullptr);
    EXPECT_TRUE(ZtDebuggerErrorStop(context, 4, 2, 219));
    // While the count is above zero the error lists drop new entries, so the repeated step does
    // not report its failure again. Whoever repeats the step has to end this with
    // ZtDebuggerFinishRepeat.
    EXPECT_EQ(g_errorSuppression, 1);
    ZtDebuggerFinishRepeat();
    EXPECT_EQ(g_errorSuppression, 0);
    // The next statement ends the suppression as well.
    EXPECT_TRUE(ZtDebuggerErrorStop(context, 4, 2, 219));
    // This covers a caller that did not finish its repeat: without it the errors of later
    // statements would be lost.
    ZtDebuggerStatementHook(context, 5, 1);
    EXPECT_EQ(g_errorSuppression, 0);
}

// A full context stack lets the stop run without pushing: the stack keeps every running context.
TEST_F(DebuggerTest, FullContextStackKeepsItsEntries)
{
    std::vector<ZtExecContext> frames(kZtExecContextStackSize);
    // Only pushes that succeeded are counted, so the loop at the end does not pop entries that
    // were on the stack before.
    uint16_t pushed = 0;
    for (ZtExecContext& frame : frames)
        if (ZtExecContextStackPush(&frame)) pushed++;
    ASSERT_EQ(ZtExecContextStackDepth, kZtExecContextStackSize);
    ZtExecContext context(m_button, nullptr, nullptr);
    ZtDebuggerSendTrace(context, ZtNAME("trace"), 1, 1, 0, nullptr);
    EXPECT_EQ(ZtExecContextStackDepth, kZtExecContextStackSize);
    // The depth alone would not show a top slot that was overwritten, so the entry itself is
    // compared too.
    EXPECT_EQ(ZtExecContextStack[kZtExecContextStackSize - 1], &frames.back());
    for (uint16_t i = 0; i < pushed; ++i)
        ZtExecContextStackPop();
}

TEST_F(DebuggerTest, AbortDuringAStopExitsToTop)
{
    ZtExecContext context(m_button, nullptr, nullptr);
    // The handler raises g_traceAbort while the stop runs. ZtDebuggerBreak turns that into
    // g_exitToTop and lowers the request again, so it counts for one stop.
    m_button->abort_on_stop = true;
    ZtDebuggerBreak(context, 3, 1);
    EXPECT_TRUE(g_exitToTop);
    EXPECT_FALSE(g_traceAbort);
    EXPECT_EQ(g_traceDoneTarget, m_button);
    // Lowered by hand so that the second break, which is not aborted, can show that it leaves the
    // flag down.
    g_exitToTop = false;
    m_button->abort_on_stop = false;
    ZtDebuggerBreak(context, 3, 1);
    EXPECT_FALSE(g_exitToTop);
}

// An operand that fails on its first evaluation and gives "ok" afterwards.
class FlakyExpression : public ZtExpression
{
public:
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override
    {
        // The counter is read before it is raised: the first call sees 0 and fails, the second
        // sees 1 and gives the string. Afterwards it tells how often the operand was evaluated.
        if (attempts++ == 0) {
            // Sets the status without adding an entry, so the entries seen in the test come from
            // the evaluation form and not from the operand.
            context.SetStatus(kZtExecStatusError);
            return;
        }
        r_value.type = kZtExecValueTypeStringRef;
        r_value.stringref_value = ZtTestString("ok");
    }
    int attempts = 0;
};

// The debugger-aware evaluation forms repeat a failed operand after a handled error stop.
TEST_F(DebuggerTest, RetryPathRepeatsAfterAHandledStop)
{
    struct Case
    {
        uint32_t handler_status;
        bool repaired;
    };
    // With a handled stop the operand fails, "traceError" is sent, and a second evaluation gives
    // "ok". With an unhandled one the form returns false after a single attempt and records code
    // 900.
    for (Case c : {Case{kZtExecStatusNormal, true}, Case{kZtExecStatusNotHandled, false}}) {
        ZtExecErrors.Clear();
        m_button->messages.clear();
        m_button->status = c.handler_status;
        // No stop is offered unless tracing is on.
        g_debuggerTracing = true;
        ZtExecContext context(m_button, nullptr, nullptr);
        // A new operand for each case, because the attempts are counted in the object.
        FlakyExpression operand;
        ZtValueRef value = nullptr;
        EXPECT_EQ(context.EvalExprAsValueRefWithDebug(&operand, 8, 3, 900, value), c.repaired);
        ASSERT_EQ(m_button->messages.size(), 1u);
        EXPECT_EQ(m_button->messages[0].rfind("traceError||8|3|900,8,3", 0), 0u) << m_button->messages[0];
        if (c.repaired) {
            EXPECT_EQ(ZtTestValueText(context, value), "ok");
            EXPECT_EQ(operand.attempts, 2);
            ZtValueRelease(value);
            // The handled stop raised the suppression; the caller that repeated the step ends it.
            ZtDebuggerFinishRepeat();
        } else {
            EXPECT_EQ(operand.attempts, 1);
            EXPECT_EQ(ZtTestErrorText(ZtExecErrors).rfind("900,", 0), 0u) << ZtTestErrorText(ZtExecErrors);
        }
        EXPECT_EQ(g_errorSuppression, 0);
        g_debuggerTracing = false;
    }
}

// Writing a variable sends "updateVariable" when the first watch that applies to it lets it: its
// object and handler (when given) must be the running ones, and a watch of neither watches globals.
TEST_F(DebuggerTest, WatchesFireWhenTheirVariableIsWritten)
{
    struct Case
    {
        const char* watches;
        const char* variable;
        bool global;
        bool fires;
    };
    // An entry is passed over when its object, handler, variable or scope does not match, as with
    // "other" in the last row. The first that matches settles the matter, even when its condition
    // is false. "Counter" against "counter" shows that names match without regard to case.
    const Case cases[] = {
        {"button \"go\",,counter,", "Counter", false, true},
        {"button \"a,b\",,counter,", "counter", false, false},
        {"button \"go\",mouseUp,counter,", "counter", false, false}, // no handler runs
        {",,total,", "total", true, true},
        {",,total,", "total", false, false},
        {"button \"go\",,counter,2 > 1", "counter", false, true},
        {"button \"go\",,counter,1 > 2", "counter", false, false},
        // Only the first applying entry decides.
        {"button \"go\",,counter,1 > 2\nbutton \"go\",,counter,", "counter", false, false},
        {"button \"go\",,other,\nbutton \"go\",,counter,", "counter", false, true},
    };
    for (const Case& c : cases) {
        m_button->messages.clear();
        ZtExecContext context(m_button, nullptr, nullptr);
        ZtStringRef text = ZtTestString(c.watches);
        ZtDebuggerSetWatchedVariables(context, text);
        ZtValueRelease(text);
        ZtVariable* variable = ZtVariable::Create(ZtNAME(c.variable));
        // A new variable counts as local until this flag is set. That is the difference between
        // the two rows for "total".
        if (c.global) variable->SetFlags(variable->GetFlags() | kZtVariableFlagGlobal);
        ZtStringRef value = ZtTestString("5");
        ASSERT_TRUE(variable->Set(context, value, 0));
        ZtValueRelease(value);
        delete variable;
        std::vector<std::string> expected;
        // The message carries the variable's own spelling, not that of the watch: the first row
        // expects "updateVariable|0|Counter|5".
        if (c.fires) expected.push_back(std::string("updateVariable|0|") + c.variable + "|5");
        EXPECT_EQ(m_button->messages, expected) << c.watches << " / " << c.variable;
        EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
    }
}

TEST_F(DebuggerTest, AStopIsNotReportedToTheMessageWatcher)
{
    // Both outcomes are tried, since the watcher must come back whether or not the stop is
    // handled.
    for (uint32_t status : {kZtExecStatusNormal, kZtExecStatusNotHandled}) {
        m_button->status = status;
        // Starts at the opposite of the expected value, so the test also fails when the button
        // gets no message at all.
        m_button->watch_during_stop = true;
        g_messageWatch = true;
        ZtExecContext context(m_button, nullptr, nullptr);
        ZtDebuggerSendTrace(context, ZtNAME("trace"), 3, 1, 0, nullptr);
        EXPECT_FALSE(m_button->watch_during_stop) << status;
        EXPECT_TRUE(g_messageWatch) << "the watcher is back after the stop";
        EXPECT_EQ(g_debugWindow, nullptr);
    }
    // TearDown does not reset this flag, so the test lowers it itself.
    g_messageWatch = false;
}

} // namespace
