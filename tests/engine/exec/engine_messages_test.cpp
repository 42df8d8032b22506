// Message texts, send and call with the built-in command fallback, dispatch, the context stack,
// quitting, front scripts and the stacks in use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/exec/engine.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Gives each test a scripted object, a log and a message box variable. The engine state it touches
// is process-wide, so it is reset both before and after a test.
class EngineMessagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Reset();
        m_message = ZtVariable::Create(ZtNAME("msg"));
        // The global only borrows the variable. The fixture owns it, and TearDown clears the
        // global before deleting it.
        g_messageVariable = m_message;
    }
    void TearDown() override
    {
        Reset();
        g_messageVariable = nullptr;
        delete m_message;
        g_defaultStack = nullptr;
    }
    // Static and free of fixture state, so loops can also call it between cases. Without that,
    // FirstError would report an error left over from an earlier case.
    static void Reset()
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        g_lockMessages = false;
    }
    // The error text starts with the code, up to the first comma, so a text starting "573," gives
    // 573. An empty list gives 0, which the tables use for "no error".
    static uint32_t FirstError()
    {
        std::string text = ZtTestErrorText(ZtExecErrors);
        return text.empty() ? 0 : uint32_t(std::stoul(text.substr(0, text.find(','))));
    }

    // Sends (or calls) the message text to the object with the given script, from a context of the
    // object: the first execution error's code, or 0.
    uint32_t Send(const char* script, const char* message, bool call = false)
    {
        // EXPECT, because ASSERT cannot be used in a function that returns a value; a script that
        // does not compile is reported with its parse errors and the send goes on.
        EXPECT_EQ(m_object.SetScript(script), 1u) << ZtTestErrorText(ZtParseErrors);
        // Built after SetScript, so that it takes the handler list as the new script left it.
        ZtExecContext context(&m_object, m_object.GetHandlerList(), nullptr);
        ZtStringRef text = ZtTestString(message);
        (call ? ZtEngineExecCall : ZtEngineExecSend)(context, text, &m_object);
        ZtValueRelease(text);
        return FirstError();
    }

    // Reads the variable that a put without a destination writes to, through a context of its own.
    std::string MessageBox()
    {
        ZtExecContext context;
        return ZtTestValueText(context, m_message->GetValueRef());
    }

    // Declared before the object: members are destroyed in reverse order, so the log scope is
    // still there while the object goes away.
    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
    ZtVariable* m_message = nullptr;
};

// ---- Splitting.

struct SplitCase
{
    const char* text;
    const char* name;
    // The parameters as written, before any evaluation; quotes and blanks are still in them.
    std::vector<std::string> parts;
};

// The name ends at the first space or tab, and a blank with nothing after it adds no parameter.
// Blanks beside a comma are kept and a trailing comma adds an empty part, so "a, b ," gives "a", "
// b " and "". An unclosed quote runs to the end of the text.
const SplitCase kSplitCases[] = {
    {"greet", "greet", {}},
    {"greet ", "greet", {}},
    {"greet 1+1,\"a,b\"", "greet", {"1+1", "\"a,b\""}},
    {"greet\ta, b ,", "greet", {"a", " b ", ""}},
    {"m \"open, quote", "m", {"\"open, quote"}},
    {"", "", {}},
};

TEST(MessageText, SplitsAtCommasOutsideQuotes)
{
    for (const SplitCase& c : kSplitCases) {
        ZtStringRef text = ZtTestString(c.text);
        ZtStringRef name = nullptr;
        // The split hands back an array of string references that belongs to the caller: each
        // string is released on its own, then the array goes with delete[].
        ZtStringRef* parts = nullptr;
        uint32_t count = 0;
        ASSERT_TRUE(ZtEngineSplitMessageTextParts(text, name, parts, count)) << c.text;
        EXPECT_EQ(ZtTestUtf8(name), c.name) << c.text;
        std::vector<std::string> got;
        for (uint32_t i = 0; i < count; ++i) {
            got.push_back(ZtTestUtf8(parts[i]));
            ZtValueRelease(parts[i]);
        }
        delete[] parts;
        EXPECT_EQ(got, c.parts) << c.text;
        ZtValueRelease(name);
        ZtValueRelease(text);
    }
}

// ---- Send and call.

const char kGreetScript[] = "on greet a,b\nput a & cr after $log\nput b & cr after $log\nend greet\n"
                            "private command hidden\nend hidden\n";

// One message sent to the object that holds kGreetScript, with the first error code (0 for none)
// and the lines the log must hold afterwards.
struct SendCase
{
    const char* message;
    uint32_t error;
    std::vector<std::string> log;
};

// In the first row 1+1 arrives as 2 and the quoted "a,b" as one value, so greet logs two lines.
// The private handler gives 529, a different code from the 573 of a name that nothing answers to.
const SendCase kSendCases[] = {
    // Expressions are evaluated; quoted commas do not split; texts that are no expression arrive as
    // they were written.
    {"greet 1+1,\"a,b\"", 0, {"2", "a,b"}},
    {"greet x +,3", 0, {"x +", "3"}},
    // A message nobody handles that names a built-in command runs it in the target.
    {"put 7 & cr after $log", 0, {"7"}},
    // Written text stays one command: a line feed in it is refused rather than run.
    {"put 1 & cr after $log\nput 9 & cr after $log", 573, {}},
    {"nosuchcommand 1", 573, {}},
    {"hidden", 529, {}},
};

class SendForms : public EngineMessagesTest, public testing::WithParamInterface<SendCase>
{};

// Runs each row through send and then through call, since both must deliver, fall back and fail
// alike.
TEST_P(SendForms, DeliverOrFallBack)
{
    const SendCase& c = GetParam();
    for (bool call : {false, true}) {
        // The second pass repeats the same message, so lines or errors kept from the first would
        // be counted twice.
        ZtTestClearLog();
        Reset();
        EXPECT_EQ(Send(kGreetScript, c.message, call), c.error) << c.message << ZtTestErrorText(ZtExecErrors);
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, SendForms, testing::ValuesIn(kSendCases));

TEST_F(EngineMessagesTest, AnEvaluatedValueReachesTheCommandAsAValueNeverAsScript)
{
    // The parameter evaluates to text holding a line feed and a statement: the command gets the
    // text as its value.
    EXPECT_EQ(Send("on z\nend z", "put \"1\" & cr & \"put 9 & cr after $log\""), 0u)
        << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{});
    // The value has two lines. Both end up in the message box as text, and the empty log above
    // proves that the second line did not run as a statement.
    EXPECT_EQ(MessageBox(), "1\nput 9 & cr after $log");
}

TEST_F(EngineMessagesTest, SendDeliversWhileMessagesAreLocked)
{
    g_lockMessages = true;
    // Send does not call Reset, so the lock set above is still on while the message is delivered.
    EXPECT_EQ(Send(kGreetScript, "greet 1"), 0u);
    EXPECT_TRUE(g_lockMessages) << "the lock is put back";
    // greet takes two parameters and gets one; the missing b logs as an empty line.
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"1", ""}));
}

// The two commands differ here: send switches the default stack and the target while the handler
// runs, call leaves both as they were.
TEST_F(EngineMessagesTest, SendMakesTheTargetsStackTheDefaultAndCallDoesNot)
{
    for (bool call : {false, true}) {
        ASSERT_EQ(m_object.SetScript("on greet\nget 0\nend greet"), 1u);
        ZtStack* seen = nullptr;
        ZtObject* target = nullptr;
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "greet");
        // The probe is appended to the handler and runs inside it, so it sees the globals as they
        // are during delivery. SetScript runs again on each pass, so the handler has to be looked
        // up and extended again as well.
        ZtTestAppendStatement(handler, new ZtTestProbeStatement([&](ZtExecContext&) {
                                  seen = g_defaultStack;
                                  target = g_targetObject;
                              }));
        // Both start as null, so that a null seen by the probe means call did not touch them.
        g_defaultStack = nullptr;
        g_targetObject = nullptr;
        ZtExecContext context(&m_object, m_object.GetHandlerList(), nullptr);
        ZtStringRef text = ZtTestString("greet");
        (call ? ZtEngineExecCall : ZtEngineExecSend)(context, text, &m_object);
        ZtValueRelease(text);
        EXPECT_EQ(seen, call ? nullptr : m_object.GetOwnStack()) << call;
        EXPECT_EQ(target, call ? nullptr : &m_object) << call;
        EXPECT_EQ(g_targetObject, nullptr) << "the target is put back";
    }
}

// Follows a delayed message from its text to the screen's queue: the name is split off, the
// parameter is evaluated, the due time is worked out and the id is left in the result.
TEST_F(EngineMessagesTest, SendInTimeQueuesTheEvaluatedMessageUnderAnId)
{
    ASSERT_TRUE(ZtEngineCreateNames());
    ZtScreen screen;
    // The screen is a local, so the global has to be cleared again before this test ends.
    g_screen = &screen;
    g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    ZtExecContext context(&m_object, nullptr, nullptr);
    struct Case
    {
        double delay;
        uint32_t unit;
        double seconds;
    };
    // Each row pairs a delay and a unit code with the seconds they must come to: 500 of unit 129
    // make half a second, 120 of unit 236 make two.
    const Case cases[] = {{500, 129, 0.5}, {120, 236, 2}, {3, 191, 3}};
    for (const Case& c : cases) {
        ZtStringRef text = ZtTestString("greet 1+1");
        // Read before the call, so the due time cannot be earlier than this plus the delay. The
        // five seconds allowed above that leave room for a slow run.
        double before = ZtSystemGetCurrentTime();
        ZtEngineExecSendInTime(context, text, &m_object, c.delay, c.unit);
        ZtValueRelease(text);
        ASSERT_EQ(screen.GetPendingMessageCount(), 1u);
        const ZtPendingMessage& message = screen.GetPendingMessage(0);
        EXPECT_EQ(ZtTestUtf8(ZtNameGetString(message.name)), "greet");
        EXPECT_GE(message.time, before + c.seconds);
        EXPECT_LT(message.time, before + c.seconds + 5);
        ASSERT_NE(message.parameters, nullptr);
        // The parameter was written as 1+1; finding 2 in the queue shows that it is evaluated when
        // queued, not when delivered.
        EXPECT_EQ(ZtTestValueText(context, message.parameters->GetValue()), "2");
        EXPECT_EQ(ZtTestValueText(context, g_resultVariable->GetValueRef()), std::to_string(message.id));
        // Cancelling by id also empties the queue, which the count of one in the next pass relies
        // on.
        ZtEngineExecCancelMessage(context, message.id);
        EXPECT_EQ(screen.GetPendingMessageCount(), 0u);
    }
    delete g_resultVariable;
    g_resultVariable = nullptr;
    g_screen = nullptr;
    ZtEngineReleaseNames();
}

// ---- Dispatch.

TEST_F(EngineMessagesTest, DispatchAnswersInIt)
{
    struct Case
    {
        const char* message;
        const char* it;
    };
    // The three outcomes: a handler that runs to its end, no handler for the name, and a handler
    // that passes the message on.
    const Case cases[] = {{"greet", "handled"}, {"nothing", "unhandled"}, {"passing", "passed"}};
    for (const Case& c : cases) {
        ZtTestClearLog();
        ASSERT_EQ(m_object.SetScript("on t\nget 0\nput it & cr after $log\nend t\n"
                                     "on greet\nend greet\non passing\npass passing\nend passing\n"),
                  1u);
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
        ZtStatement* first = handler->GetStatements();
        // Spliced in between the two statements of t, which then runs get 0, the dispatch and the
        // put. The dispatch uses the context of t, so the put logs the "it" that it has just set.
        auto* probe = new ZtTestProbeStatement([&](ZtExecContext& context) {
            ZtEngineExecDispatch(context, kZtHandlerTypeMessage, ZtNAME(c.message), nullptr, nullptr);
        });
        // The probe takes over the rest of the list first; linking it in before that would lose
        // the put statement.
        probe->SetNext(first->GetNext());
        first->SetNext(probe);
        EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u);
        EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{c.it}) << c.message;
    }
}

// ---- The context stack.

TEST_F(EngineMessagesTest, DoNestedPastTheContextStackStillRuns)
{
    // Each level does "t" with n + 1, from 0 up to 105, so the do commands nest 105 deep. Only the
    // last level takes the else branch, so a single line is logged.
    ASSERT_EQ(m_object.SetScript("on t n\nif n < 105 then\ndo \"t\" && (n + 1)\nelse\n"
                                 "put n & cr after $log\nend if\nend t\n"),
              1u);
    ZtParameter* parameters = ZtTestValueParameters({"0"});
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), parameters), 1u)
        << ZtTestErrorText(ZtExecErrors);
    delete parameters;
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"105"});
    // Every nested level must have given back its place on the context stack.
    EXPECT_EQ(ZtExecContextStackDepth, 0u);
}

TEST_F(EngineMessagesTest, DoInCallerWithoutACallerIsAnError)
{
    // This context is made directly and no handler is running beneath it, so there is no caller to
    // run the text in; the text must not run here instead.
    ZtExecContext context(&m_object, nullptr, nullptr);
    ZtStringRef text = ZtTestString("put 1 & cr after $log");
    ZtEngineExecDoInCaller(context, text, 1, 1);
    ZtValueRelease(text);
    EXPECT_EQ(FirstError(), 778u);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{});
}

TEST_F(EngineMessagesTest, ATextThatNamesNoObjectIsError69)
{
    // A well-formed reference to a missing button, a statement and an empty text must all end in
    // the same error.
    for (const char* text : {"button \"nowhere\"", "put 1 into x", ""}) {
        Reset();
        ZtExecContext context(&m_object, nullptr, nullptr);
        ZtStringRef string = ZtTestString(text);
        // Starts as a real object, so the null checked below shows that the call clears it on
        // failure.
        ZtObject* object = &m_object;
        ZtEngineEvalObjectOfString(context, string, object);
        ZtValueRelease(string);
        EXPECT_EQ(object, nullptr) << text;
        EXPECT_EQ(FirstError(), 69u) << text;
    }
}

// ---- Quit.

TEST_F(EngineMessagesTest, QuitAsksTheCardAndCanBeRefused)
{
    struct Case
    {
        const char* card_script;
        bool has_stack;
        bool quits;
        std::vector<std::string> log;
    };
    // A card that handles shutDownRequest without passing it stops the quit. Passing it lets the
    // quit go on, and shutDown follows, which logs "down".
    const Case cases[] = {
        {"on shutDownRequest\nput \"asked\" & cr after $log\nend shutDownRequest", true, false, {"asked"}},
        {"on shutDownRequest\npass shutDownRequest\nend shutDownRequest\n"
         "on shutDown\nput \"down\" & cr after $log\nend shutDown",
         true,
         true,
         {"down"}},
        // With no stack at all the engine quits without the messages.
        {"on shutDownRequest\nend shutDownRequest", false, true, {}},
    };
    // The quit writes process-wide state that the rest of the test run would see, so both values
    // are put back at the end.
    uint32_t saved_quit = g_quitRequested;
    int32_t saved_code = g_exitCode;
    for (const Case& c : cases) {
        ZtTestClearLog();
        Reset();
        g_quitRequested = 0;
        ZtStringRef script = ZtTestString(c.card_script);
        // The script goes on the object's card, not on the object itself, as it is the card that
        // is asked.
        m_object.GetOwnCard()->SetScriptText(script);
        ZtValueRelease(script);
        g_defaultStack = c.has_stack ? m_object.GetOwnStack() : nullptr;
        ZtExecContext context(&m_object, nullptr, nullptr);
        ZtEngineExecQuit(context, 4);
        EXPECT_EQ(g_quitRequested != 0, c.quits) << c.card_script;
        // The exit code is compared only when the quit goes through; 4 is the code passed in
        // above.
        if (c.quits) {
            EXPECT_EQ(g_exitCode, 4);
        }
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.card_script;
    }
    g_quitRequested = saved_quit;
    g_exitCode = saved_code;
    g_traceAbort = false;
}

// ---- Front scripts and stacks in use.

TEST_F(EngineMessagesTest, FrontScriptsAreListedUntilRemoved)
{
    ASSERT_EQ(m_object.SetScript("on greet\nend greet"), 1u);
    ZtExecContext context(&m_object, nullptr, nullptr);
    ZtEngineExecInsertScriptOfObjectInto(context, &m_object, true);
    ZtEngineExecInsertScriptOfObjectInto(context, &m_object, true);
    ZtStringRef list = nullptr;
    ZtEngineEvalFrontScripts(context, list);
    std::string text = ZtTestUtf8(list);
    // Released before the next query stores a new string in the same variable.
    ZtValueRelease(list);
    EXPECT_FALSE(text.empty());
    // Entries are separated by line feeds, so a list without one holds a single entry.
    EXPECT_EQ(text.find('\n'), std::string::npos) << "inserting again replaces the entry: " << text;
    ZtEngineExecRemoveScriptOfObjectFrom(context, &m_object, true);
    ZtEngineEvalFrontScripts(context, list);
    EXPECT_EQ(ZtTestUtf8(list), "");
    ZtValueRelease(list);
    ZtEngineFreeScriptRings();
}

TEST_F(EngineMessagesTest, StacksInUseMoveToTheEndWhenStartedAgain)
{
    ZtDispatcher dispatcher;
    g_dispatcher = &dispatcher;
    // Declared after the dispatcher, so both stacks are destroyed before it.
    ZtStack first, second;
    first.StoreNameFromCString("One");
    second.StoreNameFromCString("Two");
    ZtExecContext context;
    ZtEngineExecStartUsingStack(1, context, &first);
    ZtEngineExecStartUsingStack(1, context, &second);
    // The list goes from One to Two, One and then to One, Two: starting a stack again moves its
    // entry instead of adding a second one.
    ZtEngineExecStartUsingStack(1, context, &first);
    ZtStringRef list = nullptr;
    ZtEngineGetStacksInUse(context, list);
    EXPECT_EQ(ZtTestUtf8(list), "One\nTwo") << "the most recently added first";
    ZtValueRelease(list);
    ZtEngineExecStopUsingStack(1, context, &first);
    ZtEngineGetStacksInUse(context, list);
    EXPECT_EQ(ZtTestUtf8(list), "Two");
    ZtValueRelease(list);
    ZtStringRef name = ZtTestString("Nowhere");
    ZtEngineExecStopUsingStackByName(1, context, name);
    ZtValueRelease(name);
    EXPECT_EQ(FirstError(), 568u);
    // The stack is a local, so it is taken out of use while it still exists.
    ZtEngineExecStopUsingStack(1, context, &second);
    g_dispatcher = nullptr;
}

} // namespace
