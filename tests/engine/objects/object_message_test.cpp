// The message path over real objects: a control on a card of a main stack, with scripts compiled on
// first use; refusals, passing, front scripts, script errors and how they are reported.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Sends messages to a button and judges them by two things: the status that comes back and the
// lines that handlers append to $log. In the expectations 1 stands for a message that was handled,
// 8 for one passed on to the end, 10 for one nothing took or that was refused, and 0 for an error.
// The fixture builds the hierarchy on top of process-wide state, so set-up and tear-down mirror
// each other and tests with several cases clear the log between them. A derived fixture lengthens
// the path with a library stack and a module hook.
class MessagePathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        Reset();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        // This is the prefix that the stderr test expects before its error lines. The reference
        // taken here is given back in TearDown.
        ZtCommandName = ZtRetain(ZtSTR("vandrolite"));
        ZtTestClearLog();
        m_stack = new ZtStack;
        m_card = new ZtCard;
        // Both raw pointers are handed on, the card to the stack and the stack to the dispatcher;
        // the fixture itself deletes neither.
        m_stack->AppendCard(m_card);
        m_dispatcher.AddMainStack(m_stack);
        m_button.SetOwner(m_card);
        g_tool = 1;
    }
    void TearDown() override
    {
        // The order runs against SetUp: script rings and the button's script go while the
        // hierarchy still stands, then the dispatcher closes, and the names are released last.
        ZtEngineFreeScriptRings();
        m_button.SetScriptText(kZtEmptyString);
        m_dispatcher.Close();
        ZtTestClearLog();
        Reset();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtValueRelease(ZtCommandName);
        ZtCommandName = nullptr;
        ZtEngineReleaseNames();
    }
    // Used around a test and also between cases inside one. It leaves g_lockErrors, g_messageWatch
    // and the result variable alone, so a test that depends on those has to set them itself.
    static void Reset()
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_exitToTop = false;
        g_lockMessages = false;
        g_errorDialogObject = nullptr;
        g_noUi = false;
        g_defaultStack = nullptr;
        g_targetObject = nullptr;
    }
    // The string reference made here is released again before returning, so the object has to keep
    // the text by itself.
    static void SetScript(ZtObject& object, const char* text)
    {
        ZtStringRef script = ZtTestString(text);
        object.SetScriptText(script);
        ZtValueRelease(script);
    }

    ZtDispatcher m_dispatcher;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    // A member and not a heap object, so it outlives both the dispatcher's Close and the release
    // of the names; its script text is emptied before either happens.
    ZtObject m_button;
};

// The table walks the handler one step up at a time. In the second case the button logs "button"
// and passes, the card logs "card" and ends, so the status is 1 and not 8: the last handler
// reached decides.
TEST_F(MessagePathTest, TheMessageTravelsOwnersUntilAHandlerTakesIt)
{
    struct Case
    {
        const char* button;
        const char* card;
        const char* stack;
        uint32_t status;
        std::vector<std::string> written;
    } const kCases[] = {
        {"", "on hello\nput \"card\" & cr after $log\nend hello\n", "", 1, {"card"}},
        {"on hello\nput \"button\" & cr after $log\npass hello\nend hello\n",
         "on hello\nput \"card\" & cr after $log\nend hello\n",
         "",
         1,
         {"button", "card"}},
        {"", "", "on hello\nput \"stack\" & cr after $log\nend hello\n", 1, {"stack"}},
        // A pass that nothing further handles stays a pass.
        {"on hello\npass hello\nend hello\n", "", "", 8, {}},
        {"", "", "", 10, {}},
        // A private handler is not reached by a message.
        {"private command hello\nput \"private\" & cr after $log\nend hello\n", "", "", 10, {}},
    };
    // All three scripts are set in each round, empty ones included, so no handler of the previous
    // case is left on the path.
    for (const Case& c : kCases) {
        ZtTestClearLog();
        SetScript(m_button, c.button);
        SetScript(*m_card, c.card);
        SetScript(*m_stack, c.stack);
        EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr), c.status) << c.button << c.card << c.stack;
        EXPECT_EQ(ZtTestLoggedValues(), c.written) << c.button << c.card << c.stack;
        EXPECT_EQ(g_defaultStack, nullptr) << "restored";
        EXPECT_EQ(g_targetObject, nullptr) << "restored";
    }
}

TEST_F(MessagePathTest, RefusedMessagesRunNothing)
{
    SetScript(m_button, "on hello\nput \"ran\" & cr after $log\nend hello\n");
    // This object has no owner. That alone makes the message come back as 10, although its script
    // has a matching handler.
    ZtObject template_object;
    SetScript(template_object, "on hello\nput \"ran\" & cr after $log\nend hello\n");
    EXPECT_EQ(template_object.Message(ZtNAME("hello"), nullptr), 10u);

    g_lockMessages = true;
    EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr), 10u);
    g_lockMessages = false;

    // The refusal is checked with both flags together, the button disabled and its stack marked as
    // not modifiable. They stay set for the sent and forced messages below.
    m_button.ChangeFlags(kZtObjectFlagDisabled, true);
    m_stack->ChangeFlags(kZtStackFlagCantModify, true);
    EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr), 10u);
    EXPECT_TRUE(ZtTestLoggedValues().empty());
    // "send" and forced messages reach a disabled object.
    EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr, true, true, false), 1u);
    EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr, true, false, true), 1u);
    // The log was still empty after the three refusals, so two entries mean that the sent and the
    // forced message each ran the handler once.
    EXPECT_EQ(ZtTestLoggedValues().size(), 2u);
}

// The button, card and stack have no scripts here, so the front script's pass finds no taker. The
// result is 8 and not 10 because a handler did run.
TEST_F(MessagePathTest, FrontScriptsThatPassAndAPathThatDoesNotHandleGivePassed)
{
    ZtObject front;
    front.SetOwner(m_card);
    SetScript(front, "on hello\nput \"front\" & cr after $log\npass hello\nend hello\n");
    ASSERT_TRUE(ZtEngineAddFrontScript(&front));
    EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr), 8u);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"front"});
    // The front script is a local registered by its address, so the ring has to be emptied before
    // the object goes out of scope.
    ZtEngineFreeScriptRings();
}

// A call site remembers the handler its name found, yet every call still takes the whole path: the
// front scripts first, the pass on to the owners.
TEST_F(MessagePathTest, ARememberedHandlerStillLeavesThePathToFrontScriptsAndOwners)
{
    // The repeat loop runs one and the same "hello" statement twice, so the second round meets a
    // call site that already has a remembered handler. The global gPass switches the pass on
    // without a change of script text.
    SetScript(
        m_button,
        "on callHello\nrepeat 2 times\nhello\nend repeat\nend callHello\n"
        "on hello\nglobal gPass\nput \"button\" & cr after $log\nif gPass then pass hello\nend hello\n");
    SetScript(*m_card, "on hello\nput \"card\" & cr after $log\nend hello\n");
    ZtObject front;
    front.SetOwner(m_card);
    SetScript(front, "on hello\nput \"front\" & cr after $log\nend hello\n");
    // The order of the cases matters. The third repeats the first after a front script has been in
    // place and gone, so a call site that stuck to either the front handler or the button's would
    // show up in the log.
    struct Case
    {
        bool front;
        bool pass;
        std::vector<std::string> written;
    } const kCases[] = {
        {false, false, {"button", "button"}},
        {true, false, {"front", "front"}},
        {false, false, {"button", "button"}},
        {false, true, {"button", "card", "button", "card"}},
    };
    // The scripts are set once, before the loop, so what a call site remembered in one case is
    // still there in the next.
    for (const Case& c : kCases) {
        ZtTestClearLog();
        if (c.front) {
            ASSERT_TRUE(ZtEngineAddFrontScript(&front));
        }
        ZtVariable::EnsureGlobal(ZtNAME("gPass"))->SetValue(c.pass ? kZtTrueString : kZtFalseString);
        // The status belongs to callHello, which ends normally; a "hello" that is passed inside it
        // does not turn the result into 8.
        EXPECT_EQ(m_button.Message(ZtNAME("callHello"), nullptr), 1u) << c.front << c.pass;
        EXPECT_EQ(ZtTestLoggedValues(), c.written) << c.front << c.pass;
        ZtEngineFreeScriptRings();
    }
}

TEST_F(MessagePathTest, ABrokenScriptReportsOnceAndIsNotCompiledAgain)
{
    // The notice about the button's script travels up to its owner, so the card's handler can
    // count how often it is sent.
    SetScript(*m_card, "on scriptParsingError e\nput \"reported\" & cr after $log\nend scriptParsingError\n");
    SetScript(m_button, "on hello\nput (\nend hello\n");
    EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr), 10u);
    EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr), 10u);
    // Two messages gave one line: the first attempt compiled, failed and reported, the second
    // found the failure recorded and returned 10 without trying again.
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"reported"});
    EXPECT_NE(m_button.GetHandlerPresence() & kZtHandlerPresenceFailed, 0);
    EXPECT_TRUE(ZtParseErrors.IsEmpty());
    // New text compiles afresh.
    SetScript(m_button, "on hello\nput \"fixed\" & cr after $log\nend hello\n");
    EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr), 1u);
}

TEST_F(MessagePathTest, PresenceBitsFollowPublicAndBeforeHandlers)
{
    // Private handlers set no bit, while a "before" or "after" handler counts like a plain one,
    // and several handlers combine by OR. The private case follows the one with the idle bit, so
    // its 0 also shows that the bits of an earlier script do not remain.
    struct Case
    {
        const char* script;
        uint8_t presence;
    } const kCases[] = {
        {"", 0},
        {"before idle\nend idle\n", kZtHandlerPresenceIdle},
        {"private command idle\nend idle\n", 0},
        {"on mouseWithin\nend mouseWithin\nafter closeControl\nend closeControl\n",
         kZtHandlerPresenceMouseWithin | kZtHandlerPresenceCloseControl},
    };
    for (const Case& c : kCases) {
        SetScript(m_button, c.script);
        // Compiled directly, since no message is sent here that would do it on first use.
        m_button.ParseScript(true);
        EXPECT_EQ(m_button.GetHandlerPresence(), c.presence) << c.script << ZtTestErrorText(ZtParseErrors);
    }
}

TEST_F(MessagePathTest, WithoutAUserInterfaceEachUncaughtErrorPrintsOneLineAtItsOwnPosition)
{
    g_noUi = true;
    SetScript(m_button,
              "on first\nget 1 / 0\nend first\non second\nput 1 & cr after $log\n\nget 2 / 0\nend second\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_button.Message(ZtNAME("first"), nullptr), 0u);
    // Printing consumes the error. Were it left in the list, the second message would start with
    // the first one's error still there.
    EXPECT_TRUE(ZtExecErrors.IsEmpty());
    EXPECT_EQ(g_errorDialogObject, nullptr);
    EXPECT_EQ(m_button.Message(ZtNAME("second"), nullptr), 0u);
    std::string printed = testing::internal::GetCapturedStderr();
    // The whole captured text is compared, so a line printed twice or an extra trace line fails
    // the test as well.
    EXPECT_EQ(printed, "vandrolite: Script execution error at line 2, column 1\n"
                       "vandrolite: Script execution error at line 7, column 1\n");
}

TEST_F(MessagePathTest, ErrorsOfSendAreLeftToTheSendCommand)
{
    SetScript(m_button, "on hello\nthrow 77\nend hello\n");
    // With or without a user interface the outcome is the same: status 0, nothing printed, and the
    // errors still in the list for the caller. The list is therefore emptied by hand at the end of
    // each round.
    for (bool no_ui : {true, false}) {
        g_noUi = no_ui;
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr, true, true, false), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << no_ui;
        EXPECT_FALSE(ZtExecErrors.IsEmpty()) << no_ui;
        ZtExecErrors.Clear();
    }
}

TEST_F(MessagePathTest, AMessageThatEndsWellClearsTheExecErrorsAndTheResult)
{
    SetScript(m_button, "on hello\nput 1 & cr after $log\nend hello\n");
    // Leftovers of an earlier failure are planted in both places, so that finding them empty
    // afterwards proves the message cleared them.
    ZtExecErrors.Add(99, 3, 4, nullptr);
    g_resultVariable->SetValue(ZtSTR("stale"));
    EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr), 1u);
    EXPECT_TRUE(ZtExecErrors.IsEmpty());
    EXPECT_TRUE(ZtValueIsEmpty(g_resultVariable->GetValueRef()));
}

TEST_F(MessagePathTest, TheObjectsOwnHandlerRunsInItsContextAndCountsAsRunning)
{
    SetScript(m_button, "on hello\nput 1 & cr after $log\nend hello\n");
    // The lookup compiles the script on demand. The pointer is just compared with null and not
    // used after the Close below, which drops the handler list it came from.
    ZtHandler* handler = m_button.FindHandler(kZtHandlerTypeMessage, ZtNAME("hello"));
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(m_button.HasHandlerInChain(ZtNAME("hello")));
    // The handler type is part of the lookup: "on hello" makes a message handler, so asking for a
    // function of the same name finds nothing.
    EXPECT_FALSE(m_button.HasHandler(kZtHandlerTypeFunction, ZtNAME("hello")));
    // Closing with nothing running drops the compiled script; it compiles again on next use.
    m_button.Open();
    m_button.Close();
    EXPECT_EQ(m_button.GetHandlerList(), nullptr);
    EXPECT_NE(m_button.FindHandler(kZtHandlerTypeMessage, ZtNAME("hello")), nullptr);
}

TEST_F(MessagePathTest, ScriptTextRunsAsAOneOffHandlerOfTheObject)
{
    m_button.StoreNameFromCString("b1");
    SetScript(m_button, "on hello\nput \"own\" & cr after $log\nend hello\n");
    // The status is 1 just for a text that runs to its normal end. A text that does not compile
    // logs nothing, even from its valid first line, whereas one that fails while running keeps
    // what it did before: "a" is logged, then 1 + "x" fails.
    struct Case
    {
        const char* text;
        uint32_t status;
        std::vector<std::string> written;
    } const kCases[] = {
        // The object is "me" and the target, and its own handlers are reached by a message.
        {"put the short name of me & cr after $log\nput the short name of the target & cr after $log",
         1,
         {"b1", "b1"}},
        {"hello", 1, {"own"}},
        // A compile failure runs nothing; the text is not a script of the object, so nothing is
        // reported.
        {"put \"a\" & cr after $log\nif", 0, {}},
        // A failing run leaves no errors for a dialog; a run that passes did not end normally.
        {"put \"a\" & cr after $log\nput 1 + \"x\" into y", 0, {"a"}},
        {"pass message", 0, {}},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        Reset();
        // Reset does not cover this flag, so it is given a known value here for the check after
        // the call.
        g_lockErrors = false;
        EXPECT_EQ(m_button.DoScriptText(ZtSTR(c.text)), c.status) << c.text;
        EXPECT_EQ(ZtTestLoggedValues(), c.written) << c.text;
        EXPECT_TRUE(ZtParseErrors.IsEmpty()) << c.text;
        EXPECT_TRUE(ZtExecErrors.IsEmpty()) << c.text;
        EXPECT_EQ(g_targetObject, nullptr) << c.text;
        EXPECT_FALSE(g_lockErrors) << c.text;
    }
}

// The context is made for the card but the expression is evaluated through the button, and "the
// target" has to name the button: "b1" with "!" appended gives "b1!".
TEST_F(MessagePathTest, AnExpressionEvaluatesInTheObjectsContext)
{
    m_button.StoreNameFromCString("b1");
    struct Case
    {
        const char* text;
        const char* value;
        uint32_t status;
    } const kCases[] = {
        {"1 + 2", "3", 1},
        {"the short name of the target & \"!\"", "b1!", 1},
        {"1 +", "Error parsing expression\n", 0},
        {"1 + \"x\"", "Error parsing expression\n", 0},
    };
    for (const Case& c : kCases) {
        Reset();
        ZtExecContext context(m_card, nullptr, nullptr);
        ZtValueRef value = nullptr;
        // The caller owns the value that comes back and releases it at the end of the round.
        m_button.EvalExpression(context, ZtSTR(c.text), value);
        ASSERT_NE(value, nullptr) << c.text;
        ZtStringRef text = nullptr;
        ASSERT_TRUE(context.ConvertToString(value, text)) << c.text;
        EXPECT_EQ(ZtTestUtf8(text), c.value) << c.text;
        EXPECT_EQ(context.GetStatus(), c.status) << c.text;
        // The context runs its own code again afterwards.
        EXPECT_EQ(context.GetHandlerList(), nullptr) << c.text;
        EXPECT_EQ(g_targetObject, nullptr) << c.text;
        ZtValueRelease(text);
        ZtValueRelease(value);
    }
}

} // namespace

namespace {

uint32_t s_module_status = 10;
// Ignores its arguments and answers with whatever status the test has stored, which lets a table
// play a module that handles, fails or declines.
uint32_t ModuleHandler(ZtHandlerType, ZtNameRef, ZtParameter*)
{
    return s_module_status;
}

// Extends the path past the main stack. The base SetUp has to run first because the library is
// added to the dispatcher it prepares, and the module hook is a global that TearDown clears before
// the base closes anything. The module declines with 10 unless a test says otherwise.
class PathEndTest : public MessagePathTest
{
protected:
    void SetUp() override
    {
        MessagePathTest::SetUp();
        m_library = new ZtStack;
        m_library->StoreName(ZtNAME("Library"));
        m_dispatcher.AddMainStack(m_library);
        m_dispatcher.AddLibraryStack(m_library);
        g_extensionModuleHandler = ModuleHandler;
        s_module_status = 10;
    }
    void TearDown() override
    {
        g_extensionModuleHandler = nullptr;
        // The base Reset leaves this switch alone, so it is turned off here even if a test stopped
        // before doing so.
        g_messageWatch = false;
        MessagePathTest::TearDown();
    }
    ZtStack* m_library = nullptr;
};

TEST_F(PathEndTest, LibrariesBackScriptsAndModulesEndThePath)
{
    ZtObject back;
    back.SetOwner(m_card);
    // The library comes first, then the back script, then the module. After a library's pass the
    // module's answer is weighed against it: 10 leaves 8, 1 also leaves 8, but 0 wins and gives 0.
    // With no pass before it, a module's 1 is the result.
    struct Case
    {
        const char* library;
        const char* back;
        uint32_t module;
        uint32_t status;
        std::vector<std::string> written;
    } const kCases[] = {
        {"on hello\nput \"library\" & cr after $log\nend hello\n", "", 10, 1, {"library"}},
        {"", "on hello\nput \"back\" & cr after $log\nend hello\n", 10, 1, {"back"}},
        {"on hello\nput \"library\" & cr after $log\npass hello\nend hello\n",
         "on hello\nput \"back\" & cr after $log\nend hello\n",
         10,
         1,
         {"library", "back"}},
        {"on hello\npass hello\nend hello\n", "", 10, 8, {}},
        {"", "", 1, 1, {}},
        // An error of a module handler stands even after a library passed the message.
        {"on hello\npass hello\nend hello\n", "", 0, 0, {}},
        // A message a library passed is passed, even when a module handles it afterwards.
        {"on hello\npass hello\nend hello\n", "", 1, 8, {}},
        {"", "on hello\npass hello\nend hello\n", 1, 8, {}},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        SetScript(*m_library, c.library);
        SetScript(back, c.back);
        // The rings are emptied at the end of a round, so the back script has to be added again
        // for each case.
        ASSERT_TRUE(ZtEngineAddBackScript(&back));
        s_module_status = c.module;
        EXPECT_EQ(m_button.Message(ZtNAME("hello"), nullptr, true, true, false), c.status)
            << c.library << c.back;
        EXPECT_EQ(ZtTestLoggedValues(), c.written) << c.library << c.back;
        ZtEngineFreeScriptRings();
        // These messages go out in the "send" form, which leaves errors in the list; clearing them
        // keeps one case from affecting the next.
        ZtExecErrors.Clear();
    }
}

// A handler called from its own object's script runs from the call site's memory, yet the message
// goes on along the whole path from the caller's own step: its owners, the libraries and the back
// scripts, whichever object calls and whether it passes.
TEST_F(PathEndTest, ACallOfTheCallersOwnHandlerGoesOnAlongTheWholePath)
{
    ZtObject back;
    back.SetOwner(m_card);
    // The library passes and the back script ends, so a "hello" that gets beyond the main stack
    // logs both names, in that order.
    SetScript(*m_library, "on hello\nput \"library\" & cr after $log\npass hello\nend hello\n");
    SetScript(back, "on hello\nput \"back\" & cr after $log\nend hello\n");
    const std::string kCaller = "on callHello\nrepeat 2 times\nhello\nend repeat\nend callHello\n";
    auto passing = [](const char* who) {
        return std::string("on hello\nput \"") + who + "\" & cr after $log\npass hello\nend hello\n";
    };
    struct Case
    {
        int caller; // 0 the button, 1 the card, 2 the stack
        bool button_passes;
        std::vector<std::string> written;
    } const kCases[] = {
        {0,
         true,
         {"button", "card", "stack", "library", "back", "button", "card", "stack", "library", "back"}},
        {0, false, {"button", "button"}},
        {1, true, {"card", "stack", "library", "back", "card", "stack", "library", "back"}},
        {2, true, {"stack", "library", "back", "stack", "library", "back"}},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        ASSERT_TRUE(ZtEngineAddBackScript(&back));
        std::string button =
            c.button_passes ? passing("button") : "on hello\nput \"button\" & cr after $log\nend hello\n";
        ZtObject* objects[] = {&m_button, m_card, m_stack};
        std::string scripts[] = {button, passing("card"), passing("stack")};
        // Appended to the caller's own text, so that callHello and the hello it calls sit in the
        // same script, which is the situation under test.
        scripts[c.caller] += kCaller;
        for (int i = 0; i < 3; i++)
            SetScript(*objects[i], scripts[i].c_str());
        EXPECT_EQ(objects[c.caller]->Message(ZtNAME("callHello"), nullptr), 1u) << c.caller;
        EXPECT_EQ(ZtTestLoggedValues(), c.written) << c.caller;
        ZtEngineFreeScriptRings();
        ZtExecErrors.Clear();
    }
    // Card and stack live on until TearDown, which by itself empties just the button's script.
    SetScript(*m_card, "");
    SetScript(*m_stack, "");
}

// One "dispatch" statement reaching other receivers, and a receiver whose script changed, finds
// each time the handler of the receiver's script as it is then.
TEST_F(MessagePathTest, ADispatchFindsTheHandlerOfEachReceiverAsItIsThen)
{
    // The relay handler sits on the card alone, so both senders run the very same dispatch
    // statement; the target, and with it the receiver, is whichever object was sent "relay".
    SetScript(*m_card, "on hello\nput \"card\" & cr after $log\nend hello\n"
                       "on relay\ndispatch \"hello\" to the target\nend relay\n");
    // The steps build on each other: a null script keeps the button's current one. Going button,
    // card, button changes the receiver and comes back, then the text changes under an unchanged
    // receiver.
    struct Step
    {
        ZtObject* sender;
        const char* button_script;
        const char* written;
    } const kSteps[] = {
        {&m_button, "on hello\nput \"button\" & cr after $log\nend hello\n", "button"},
        {m_card, nullptr, "card"},
        {&m_button, nullptr, "button"},
        {&m_button, "on hello\nput \"changed\" & cr after $log\nend hello\n", "changed"},
        // Without a handler of its own the button leaves the message to its card.
        {&m_button, "on other\nend other\n", "card"},
    };
    for (const Step& step : kSteps) {
        ZtTestClearLog();
        if (step.button_script != nullptr) SetScript(m_button, step.button_script);
        EXPECT_EQ(step.sender->Message(ZtNAME("relay"), nullptr), 1u) << step.written;
        std::vector<std::string> log = ZtTestLoggedValues();
        // An empty log compares as "", so a handler that never ran fails the check and does not
        // read past the end.
        EXPECT_EQ(log.empty() ? "" : log[0], step.written);
    }
    SetScript(*m_card, "");
}

TEST_F(PathEndTest, MessageNotHandledOnlyForMessagesNothingHandled)
{
    // The messageHandled handler writes nothing, so lines in the log can come just from
    // messageNotHandled, which logs its two parameters, here "message" and "nowhere".
    SetScript(*m_card, "on messageNotHandled t, m\nput t && m & cr after $log\nend messageNotHandled\n"
                       "on messageHandled t, m\nend messageHandled\n");
    SetScript(*m_library, "on passing\npass passing\nend passing\n");
    g_messageWatch = true;
    // The card handles the notice, yet the original message still reports 10.
    EXPECT_EQ(m_button.Message(ZtNAME("nowhere"), nullptr), 10u);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"message nowhere"});
    ZtTestClearLog();
    // A library that ran its handler and passed: the message was handled, so no notice.
    EXPECT_EQ(m_button.Message(ZtNAME("passing"), nullptr), 8u);
    s_module_status = 1;
    EXPECT_EQ(m_button.Message(ZtNAME("byModule"), nullptr), 1u);
    // Covers the passed message and the one the module took, as the log was last cleared before
    // both.
    EXPECT_TRUE(ZtTestLoggedValues().empty());
    g_messageWatch = false;
}

} // namespace
