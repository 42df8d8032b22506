// The syntax factories: each id gives its class, operators carry their precedences, ids without
// classes give plain statements, plain factors or no function.

#include "engine/syntax/syntax_factory.h"

#include <typeindex>
#include <typeinfo>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/scanner.h"
#include "engine/syntax/functions/operators.h"
#include "engine/syntax/statements/control_statements.h"
#include "engine/syntax/statements/core_statements.h"
#include "engine/syntax/statements/file_statements.h"
#include "engine/syntax/statements/import_export_statements.h"
#include "engine/syntax/statements/message_statements.h"
#include "engine/syntax/statements/object_statements.h"
#include "engine/syntax/statements/stack_statements.h"
#include "engine/syntax/statements/visual_effect_statement.h"

namespace {

// Every operator id with its binding strength; 0 and 30 have no operator.
const int32_t kPrecedences[] = {14, 1, 13, 13, 12, 13, 11, 11, 11, 11, 10, 10, 9, 9, 8, 8,
                                8,  8, 8,  7,  7,  7,  6,  5,  4,  3,  2,  11, 8, 8, 14};

TEST(SyntaxFactoryTest, OperatorsCarryThePrecedenceOfTheirId)
{
    for (uint16_t id = 0; id < sizeof(kPrecedences) / sizeof(kPrecedences[0]); id++) {
        EXPECT_EQ(ZtOperatorPrecedence(id), kPrecedences[id]) << id;
        ZtExpression* node = ZtNewOperator(id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetPrecedence(), kPrecedences[id]) << id;
        // Ids without an operator give a plain factor.
        if (id == 0 || id == 30)
            EXPECT_EQ(typeid(*node), typeid(ZtExpression)) << id;
        else
            EXPECT_NE(typeid(*node), typeid(ZtExpression)) << id;
        delete node;
    }
}

struct OperatorClassCase
{
    uint16_t id;
    std::type_index type;
};

const OperatorClassCase kOperatorClasses[] = {
    {1, typeid(ZtGroupOperator)},        {2, typeid(ZtNotOperator)},
    {3, typeid(ZtBitNotOperator)},       {4, typeid(ZtPowerOperator)},
    {5, typeid(ZtThereIsOperator)},      {6, typeid(ZtArithmeticOperator)},
    {11, typeid(ZtArithmeticOperator)},  {12, typeid(ZtConcatOperator)},
    {13, typeid(ZtConcatSpaceOperator)}, {14, typeid(ZtComparisonOperator)},
    {18, typeid(ZtContainsOperator)},    {20, typeid(ZtComparisonOperator)},
    {21, typeid(ZtIsOperator)},          {22, typeid(ZtBitwiseOperator)},
    {25, typeid(ZtAndOperator)},         {26, typeid(ZtOrOperator)},
    {27, typeid(ZtArithmeticOperator)},  {28, typeid(ZtBeginsEndsOperator)},
    {29, typeid(ZtBeginsEndsOperator)},
};

TEST(SyntaxFactoryTest, OperatorIdsGiveTheirClasses)
{
    for (const OperatorClassCase& c : kOperatorClasses) {
        ZtExpression* node = ZtNewOperator(c.id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(std::type_index(typeid(*node)), c.type) << c.id;
        delete node;
    }
}

struct StatementClassCase
{
    uint16_t id;
    std::type_index type;
};

const StatementClassCase kStatementClasses[] = {
    {5, typeid(ZtAssertStatement)},
    {7, typeid(ZtBreakStatement)},
    {11, typeid(ZtChooseStatement)},
    {17, typeid(ZtLocalStatement)},
    {18, typeid(ZtConvertStatement)},
    {23, typeid(ZtDoStatement)},
    {30, typeid(ZtDoStatement)},
    {31, typeid(ZtDoMenuStatement)},
    {34, typeid(ZtMarkupStatement)},
    {35, typeid(ZtEditStatement)},
    {38, typeid(ZtExitStatement)},
    {41, typeid(ZtFindStatement)},
    {44, typeid(ZtGetStatement)},
    {45, typeid(ZtGlobalStatement)},
    {51, typeid(ZtIfStatement)},
    {53, typeid(ZtIncludeStatement)},
    {60, typeid(ZtLocalStatement)},
    {63, typeid(ZtMarkStatement)},
    {68, typeid(ZtNextStatement)},
    {72, typeid(ZtPassStatement)},
    {83, typeid(ZtPutStatement)},
    {84, typeid(ZtQuitStatement)},
    {92, typeid(ZtRepeatStatement)},
    {96, typeid(ZtIncludeStatement)},
    {97, typeid(ZtResetStatement)},
    {98, typeid(ZtResolveStatement)},
    {99, typeid(ZtReturnStatement)},
    {109, typeid(ZtSetStatement)},
    {112, typeid(ZtSortStatement)},
    {117, typeid(ZtSwitchStatement)},
    {118, typeid(ZtThrowStatement)},
    {121, typeid(ZtTryStatement)},
    {130, typeid(ZtMarkStatement)},
    {132, typeid(ZtWaitStatement)},
    {24, typeid(ZtEncryptStatement)},
    {37, typeid(ZtEncryptStatement)},
    {39, typeid(ZtExportStatement)},
    {40, typeid(ZtFilterStatement)},
    {52, typeid(ZtImportStatement)},
    {1, typeid(ZtAcceptStatement)},
    {133, typeid(ZtWriteStatement)},
    {8, typeid(ZtBreakpointStatement)},
    {9, typeid(ZtSendStatement)},
    {108, typeid(ZtSendStatement)},
    {28, typeid(ZtDispatchStatement)},
    {59, typeid(ZtStartStatement)},
    {115, typeid(ZtStopStatement)},
    {46, typeid(ZtGoStatement)},
    {33, typeid(ZtOpenStackStatement)},
    {119, typeid(ZtOpenStackStatement)},
    {129, typeid(ZtUnlockStatement)},
    {69, typeid(ZtOpenStatement)},
    {85, typeid(ZtReadStatement)},
    {22, typeid(ZtCutStatement)},
    {19, typeid(ZtCopyStatement)},
    {26, typeid(ZtDeleteStatement)},
    {87, typeid(ZtRedoStatement)},
    {131, typeid(ZtVisualEffectStatement)},
};

TEST(SyntaxFactoryTest, StatementIdsGiveTheirClasses)
{
    for (const StatementClassCase& c : kStatementClasses) {
        ZtStatement* statement = ZtNewStatement(c.id);
        ASSERT_NE(statement, nullptr) << c.id;
        EXPECT_EQ(std::type_index(typeid(*statement)), c.type) << c.id;
        delete statement;
    }
}

TEST(SyntaxFactoryTest, StatementIdsWithoutClassesGivePlainStatementsThatWriteOneLine)
{
    // 55 ("_internal") belongs to the installer build, whose mode hook makes its statement.
    const uint16_t kPlain[] = {0, 89, 101, 120, 134, 0xFFFF};
    for (uint16_t id : kPlain) {
        ZtStatement* statement = ZtNewStatement(id);
        ASSERT_NE(statement, nullptr) << id;
        EXPECT_EQ(typeid(*statement), typeid(ZtStatement)) << id;
        ZtStringRef text;
        ASSERT_TRUE(ZtStringCreateWithCString("x", text));
        ZtScanner scanner(nullptr, nullptr, text);
        EXPECT_EQ(statement->Parse(scanner), 1u);
        ZtExecContext context;
        testing::internal::CaptureStderr();
        statement->Exec(context);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ERROR: exec method for statement not implemented properly\n");
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        ZtValueRelease(text);
        delete statement;
    }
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
    // Ids outside the table, and the ids the installer mode keeps, have no built-in class here.
    const uint16_t kNone[] = {0, 106, 181, 221, 232, 255, 272};
    for (uint16_t id : kNone)
        EXPECT_EQ(ZtNewFunction(id), nullptr) << id;
    // A function of each family and of each grammar of its own has its class.
    const uint16_t kSome[] = {1,  4,  5,  6,   12,  16,  17,  19,  40,  42,
                              59, 75, 78, 118, 124, 178, 186, 219, 264, 271};
    for (uint16_t id : kSome) {
        ZtExpression* function = ZtNewFunction(id);
        EXPECT_NE(function, nullptr) << id;
        delete function;
    }
}

} // namespace
