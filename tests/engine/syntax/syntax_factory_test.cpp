// The syntax factories: operator precedences by id, plain statements and the ids without classes.

#include <typeinfo>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/scanner.h"
#include "engine/syntax/syntax_factory.h"
#include "tests/support/script_test_statements.h"

namespace {

// Every operator id with its binding strength; 0 and 30 have no operator.
const int32_t kPrecedences[] = {14, 1, 13, 13, 12, 13, 11, 11, 11, 11, 10, 10, 9, 9, 8, 8,
                                8,  8, 8,  7,  7,  7,  6,  5,  4,  3,  2,  11, 8, 8, 14};

TEST(SyntaxFactoryTest, OperatorsCarryThePrecedenceOfTheirId)
{
    for (int pass = 0; pass < 2; pass++) {
        // Without makers, and with makers whose nodes know nothing of precedences.
        ZtTestSyntaxScope* scope = pass == 1 ? new ZtTestSyntaxScope : nullptr;
        for (uint16_t id = 0; id < sizeof(kPrecedences) / sizeof(kPrecedences[0]); id++) {
            EXPECT_EQ(ZtOperatorPrecedence(id), kPrecedences[id]) << id;
            ZtExpression* node = ZtNewOperator(id);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetPrecedence(), kPrecedences[id]) << id;
            delete node;
        }
        delete scope;
    }
}

TEST(SyntaxFactoryTest, StatementIdsWithoutClassesGivePlainStatements)
{
    ZtTestSyntaxScope scope;
    const uint16_t kPlain[] = {0, 89, 101, 120, 134, 0xFFFF, 1};
    for (uint16_t id : kPlain) {
        ZtStatement* statement = ZtNewStatement(id);
        ASSERT_NE(statement, nullptr) << id;
        EXPECT_EQ(typeid(*statement), typeid(ZtStatement)) << id;
        delete statement;
    }
    ZtStatement* markup = ZtNewStatement(kZtStatementIdMarkup);
    EXPECT_NE(dynamic_cast<ZtMarkupStatement*>(markup), nullptr);
    delete markup;
    ZtStatement* write = ZtNewStatement(133);
    EXPECT_NE(dynamic_cast<ZtTestWriteStatement*>(write), nullptr);
    delete write;
}

TEST(SyntaxFactoryTest, HandlerKeywordStatementFailsWithoutAnError)
{
    ZtParseErrors.Clear();
    ZtStringRef text;
    ASSERT_TRUE(ZtStringCreateWithCString("x", text));
    ZtScanner scanner(nullptr, nullptr, text);
    ZtStatement* statement = ZtNewStatement(kZtStatementIdHandlerKeyword);
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->Parse(scanner), 0u);
    EXPECT_TRUE(ZtParseErrors.IsEmpty());
    delete statement;
    ZtValueRelease(text);
}

TEST(SyntaxFactoryTest, FunctionIdsWithoutClassesGiveNone)
{
    const uint16_t kNone[] = {0, 181, 221, 232, 255, 272, 2};
    {
        ZtTestSyntaxScope scope;
        for (uint16_t id : kNone)
            EXPECT_EQ(ZtNewFunction(id), nullptr) << id;
        ZtExpression* abs = ZtNewFunction(1);
        EXPECT_NE(abs, nullptr);
        delete abs;
    }
    // No makers at all: no function has a class.
    const ZtSyntaxMakers* saved = ZtSyntaxGetMakers();
    ZtSyntaxSetMakers(nullptr);
    EXPECT_EQ(ZtNewFunction(1), nullptr);
    ZtSyntaxSetMakers(saved);
}

TEST(SyntaxFactoryTest, OperatorsWithoutClassesFailTheirEvaluation)
{
    const ZtSyntaxMakers* saved = ZtSyntaxGetMakers();
    ZtSyntaxSetMakers(nullptr);
    ZtExpression* node = ZtNewOperator(10);
    ZtSyntaxSetMakers(saved);
    ASSERT_NE(dynamic_cast<ZtOperatorNode*>(node), nullptr);
    ZtExecContext context;
    ZtExecValue value = ZtExecValueMakeNone();
    testing::internal::CaptureStderr();
    node->Eval(context, value);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    delete node;
}

} // namespace
