// The Engine module's texts read as objects, chunk sources, "put" into variables, deleting chunks of
// variables, the markup echo, finding stacks by name and the trace flag of dispatch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/exec/engine.h"
#include "engine/exec/interface/object_references.h"
#include "engine/exec/server.h"
#include "engine/exec/strings/text_chunks.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "tests/support/script_test_doubles.h"

namespace {

uint32_t FirstError()
{
    std::string text = ZtTestErrorText(ZtExecErrors);
    ZtExecErrors.Clear();
    return text.empty() ? 0 : uint32_t(std::stoul(text.substr(0, text.find(','))));
}

class EngineVariablesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        ZtTestClearLog();
        g_exitToTop = false;
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        g_exitToTop = false;
        g_defaultStack = nullptr;
    }

    // Runs the handler "t" of the script and gives what it logged.
    std::vector<std::string> Run(const std::string& script)
    {
        EXPECT_EQ(m_object.SetScript(script.c_str()), 1u) << ZtTestErrorText(ZtParseErrors);
        EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u) << ZtTestErrorText(ZtExecErrors);
        return ZtTestLoggedValues();
    }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

// Every deletion removes the text its own chunk named in the value before the statement, also when
// an earlier deletion of the same statement shortened the text in front of it.
TEST_F(EngineVariablesTest, DeletingChunksRemovesWhatEachChunkNamed)
{
    struct Case
    {
        const char* chunks;
        const char* expected;
    };
    const Case cases[] = {
        {"char 1 of v and char 3 of v", "bdef|xyz"},
        {"char 5 of v and char 1 of v", "bcdf|xyz"},
        {"char 2 to 4 of v and char 3 of v", "aef|xyz"},
        {"char 1 to 2 of v and char 3 to 4 of v", "ef|xyz"},
        {"char 1 of v and char 2 of w and char 6 of v", "bcde|xz"},
        {"word 2 of v", "abcdef|xyz"},
    };
    for (const Case& c : cases) {
        ZtTestClearLog();
        std::string script = std::string("on t\nput \"abcdef\" into v\nput \"xyz\" into w\ndelete ") + c.chunks +
                             "\nput v & \"|\" & w & cr after $log\nend t\n";
        EXPECT_EQ(Run(script), std::vector<std::string>{c.expected}) << c.chunks;
    }
}

TEST_F(EngineVariablesTest, DeletingChunksOfElementsKeepsEachElementApart)
{
    EXPECT_EQ(Run("on t\nput \"abc\" into a[1]\nput \"abc\" into a[2]\n"
                  "delete char 1 of a[1] and char 3 of a[2] and char 3 of a[1]\n"
                  "put a[1] & \"|\" & a[2] & cr after $log\nend t\n"),
              std::vector<std::string>{"b|ab"});
}

TEST_F(EngineVariablesTest, PutIntoARangeOfAVariable)
{
    struct Case
    {
        uint32_t preposition;
        uint32_t start;
        uint32_t finish;
        const char* expected;
    };
    const Case cases[] = {
        {kZtPutPrepositionInto, 1, 3, "aXd"},
        {kZtPutPrepositionBefore, 1, 3, "aXbcd"},
        {kZtPutPrepositionAfter, 1, 3, "abcXd"},
        {kZtPutPrepositionInto, 3, 1, "abcXd"}, // an end before the start is an empty range at it
        {kZtPutPrepositionInto, 9, 12, "abcdX"},
    };
    for (const Case& c : cases) {
        ZtExecContext context;
        ZtVariable* variable = ZtVariable::Create(ZtNAME("v"));
        ZtVariableRef* reference = ZtVariableRef::CreateForVariable(variable);
        ZtStringRef current = ZtTestString("abcd");
        ZtStringRef insert = ZtTestString("X");
        ZtMarkedText range{current, c.start, c.finish, 0};
        ZtEngineExecPutIntoVariable(context, insert, c.preposition, reference, &range);
        EXPECT_FALSE(context.HasError());
        EXPECT_EQ(ZtTestValueText(context, variable->GetValueRef()), c.expected) << c.preposition;
        ZtValueRelease(current);
        ZtValueRelease(insert);
        delete reference;
        delete variable;
    }
}

TEST_F(EngineVariablesTest, PutDataIntoDataChangesBytes)
{
    ZtExecContext context;
    ZtVariable* variable = ZtVariable::Create(ZtNAME("v"));
    ZtVariableRef* reference = ZtVariableRef::CreateForVariable(variable);
    const uint8_t bytes[] = {0xC3, 0xA9, 0x00, 0x41};
    const uint8_t two[] = {0xFF, 0xFE};
    ZtDataRef current = nullptr, insert = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(bytes, sizeof bytes, current));
    ASSERT_TRUE(ZtDataCreateWithBytes(two, sizeof two, insert));
    ZtMarkedText range{current, 1, 3, 0};
    ZtEngineExecPutIntoVariable(context, insert, kZtPutPrepositionInto, reference, &range);
    ZtValueRef value = variable->GetValueRef();
    ASSERT_EQ(ZtValueGetTypeCode(value), kZtValueTypeCodeData) << "data into data stays data";
    ZtDataRef result = ZtDataRef(value);
    ASSERT_EQ(ZtDataGetLength(result), 4u);
    const uint8_t expected[] = {0xC3, 0xFF, 0xFE, 0x41};
    EXPECT_EQ(std::vector<uint8_t>(ZtDataGetBytePtr(result), ZtDataGetBytePtr(result) + 4),
              std::vector<uint8_t>(expected, expected + 4));
    ZtValueRelease(current);
    ZtValueRelease(insert);
    delete reference;
    delete variable;
}

TEST_F(EngineVariablesTest, PutIntoChunksOfVariablesInScripts)
{
    EXPECT_EQ(Run("on t\nput \"one two three\" into v\nput \"2\" into word 2 of v\nput \"<\" before word 1 of v\n"
                  "put \">\" after word 3 of v\nput \"x\" into line 3 of w\nput v & \"|\" & w & cr after $log\n"
                  "end t\n"),
              std::vector<std::string>({"<one 2 three>|", "", "x"}));
}

TEST_F(EngineVariablesTest, TextsReadAsObjects)
{
    g_defaultStack = m_object.GetOwnStack();
    ZtObject* card = m_object.GetOwnCard();
    struct Case
    {
        const char* text;
        bool whole;
        ZtObject* expected;
        bool parse_failed;
    };
    const Case cases[] = {
        {"this card", true, card, false},
        {"this card", false, card, false},
        {"this card and more", true, nullptr, true},
        {"this card and more", false, card, false},
        {"card \"nowhere\"", true, nullptr, false},
        {"card (the seconds)", true, nullptr, true}, // only literals, constants and variables select
        {"", true, nullptr, true},
    };
    for (const Case& c : cases) {
        ZtExecContext context(&m_object, m_object.GetHandlerList(), nullptr);
        ZtStringRef text = ZtTestString(c.text);
        ZtObjectRef object{&m_object, 9};
        bool parse_failed = !c.parse_failed;
        ZtEngineEvalStringAsObject(context, text, c.whole, object, parse_failed);
        ZtValueRelease(text);
        EXPECT_EQ(object.object, c.expected) << c.text;
        EXPECT_EQ(parse_failed, c.parse_failed) << c.text;
        EXPECT_FALSE(context.HasError()) << c.text;
        EXPECT_EQ(FirstError(), 0u) << "nothing is recorded: " << c.text;
    }
}

TEST_F(EngineVariablesTest, ChunkSourcesMarkTheWholeValue)
{
    ZtExecContext context(&m_object, m_object.GetHandlerList(), nullptr);
    ZtMarkedText text{};
    ZtEngineEvalChunkSource(context, nullptr, false, text);
    EXPECT_EQ(FirstError(), 65u);
    context.SetStatus(kZtExecStatusNormal);

    ZtStringRef value = ZtTestString("hello");
    ZtLiteral literal(value);
    ZtValueRelease(value);
    ZtExpression* expression = &literal;
    ZtEngineEvalChunkSource(context, expression, false, text);
    ASSERT_FALSE(context.HasError());
    EXPECT_EQ(ZtTestValueText(context, text.text), "hello");
    EXPECT_EQ(text.start, 0u);
    EXPECT_EQ(text.finish, 5u);
    ZtValueRelease(text.text);
    ZtEngineEvalChunkSource(context, expression, true, text);
    ASSERT_FALSE(context.HasError());
    ASSERT_EQ(ZtValueGetTypeCode(text.text), kZtValueTypeCodeData);
    EXPECT_EQ(text.finish, ZtDataGetLength(ZtDataRef(text.text)));
    ZtValueRelease(text.text);
}

TEST_F(EngineVariablesTest, EchoGoesToTheMessageBoxOrStopsTheEngine)
{
    ZtVariable* message = ZtVariable::Create(ZtNAME("msg"));
    ZtVariable* saved = g_messageVariable;
    g_messageVariable = message;
    ZtExecContext context;
    ZtStringRef text = ZtTestString("<b>hi</b>");
    ZtServerExecEcho(context, text);
    EXPECT_EQ(ZtTestValueText(context, message->GetValueRef()), "<b>hi</b>");
    EXPECT_FALSE(g_exitToTop);
    g_messageVariable = nullptr;
    ZtServerExecEcho(context, text);
    EXPECT_TRUE(g_exitToTop) << "without the message box nothing more runs";
    ZtValueRelease(text);
    g_messageVariable = saved;
    delete message;
}

TEST_F(EngineVariablesTest, StacksByNameIncludeTheSubstacksOfTheStackInFront)
{
    ZtStack main_stack;
    main_stack.StoreNameFromCString("Main");
    auto* substack = new ZtStack;
    substack->StoreNameFromCString("Tools");
    main_stack.AppendSubstack(substack);
    g_defaultStack = &main_stack;
    ZtStringRef name = ZtTestString("tools");
    EXPECT_EQ(ZtEngineFindStackByName(name), substack);
    ZtValueRelease(name);
    name = ZtTestString("Elsewhere");
    EXPECT_EQ(ZtEngineFindStackByName(name), nullptr);
    ZtValueRelease(name);
    main_stack.RemoveSubstack(substack);
    delete substack;
}

TEST_F(EngineVariablesTest, DispatchIntoTheTracedStackTraces)
{
    for (bool traced : {false, true}) {
        // The debugger's "trace" handler lets each traced statement go on at once.
        ASSERT_EQ(m_object.SetScript("on t\nget 0\nend t\non greet\nget 1\nend greet\non trace\nend trace\n"), 1u);
        bool seen = !traced;
        ZtHandler* greet = m_object.Find(kZtHandlerTypeMessage, "greet");
        auto* probe = new ZtTestProbeStatement([&](ZtExecContext&) { seen = g_debuggerTracing; });
        probe->SetNext(greet->GetStatements()->GetNext());
        greet->GetStatements()->SetNext(probe);
        ZtHandler* t = m_object.Find(kZtHandlerTypeMessage, "t");
        auto* dispatch = new ZtTestProbeStatement([](ZtExecContext& context) {
            ZtEngineExecDispatch(context, kZtHandlerTypeMessage, ZtNAME("greet"), nullptr, nullptr);
        });
        dispatch->SetNext(t->GetStatements()->GetNext());
        t->GetStatements()->SetNext(dispatch);
        g_traceStack = traced ? m_object.GetOwnStack() : nullptr;
        EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u);
        g_traceStack = nullptr;
        EXPECT_EQ(seen, traced);
        EXPECT_FALSE(g_debuggerTracing) << "the flag is restored after the dispatch";
    }
}

} // namespace
