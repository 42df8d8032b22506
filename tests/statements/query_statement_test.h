// The fixture of the statement tables that run over the query operation doubles: the recorded calls
// start empty, the test object is the one the doubles name "me", and each case is checked the same
// way.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/script/error_list.h"
#include "engine/script/expression.h"
#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "tests/statements/query_operation_doubles.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/script_test_doubles.h"

class ZtQueryStatementTest : public ZtScriptRunTest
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

    // Runs the body and checks its status (100: the handler did not compile), the operations it
    // called and its errors: `error` among the parse errors (status 100) or the run errors, or none
    // at all when 0. With `only_run_errors`, a parse failure without a code of the case is not
    // checked for further errors.
    void CheckRun(const char* body, uint32_t expected_status, const std::vector<std::string>& calls, int error,
                  bool only_run_errors = false)
    {
        uint32_t status = Run(body);
        EXPECT_EQ(status, expected_status) << body << "\n"
                                           << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
        EXPECT_EQ(ZtQueryCalls(), calls) << body;
        std::vector<int> codes = Codes(status == 100 ? ZtParseErrors : ZtExecErrors);
        if (error == 0) {
            if (!only_run_errors || status != 100) {
                EXPECT_TRUE(codes.empty()) << body << "\n" << ZtTestErrorText(ZtExecErrors);
            }
        } else {
            EXPECT_NE(std::find(codes.begin(), codes.end(), error), codes.end())
                << body << "\n"
                << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
        }
    }
};

// Parses the text as one expression of a script without handlers, with the parse errors cleared
// before and gathered into `r_errors` after: the scanner's status, and the tree (the caller's) when
// it parsed.
inline uint32_t ZtQueryParseExpression(const char* text, ZtExpression*& r_root, std::vector<int>& r_errors)
{
    ZtParseErrors.Clear();
    ZtHandlerList list;
    ZtStringRef string = ZtTestString(text);
    ZtScanner scanner(nullptr, &list, string);
    r_root = nullptr;
    uint32_t status = scanner.ParseExpression(false, false, r_root);
    r_errors = ZtScriptRunTest::Codes(ZtParseErrors);
    ZtParseErrors.Clear();
    ZtValueRelease(string);
    return status;
}
