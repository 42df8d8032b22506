// A fixture for tests that compile a handler of script text and run it: the handler "t" of a real
// object, the error lists emptied around each test, the result variable made, and the codes of an
// error list read back in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/error_list.h"
#include "tests/support/script_test_doubles.h"

class ZtScriptRunTest : public testing::Test
{
public:
    // The error codes of a list, oldest first.
    static std::vector<int> Codes(const ZtErrorList& list);

protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles "on t" with the body (and any further handlers) and runs it: the status, or 100 when
    // the script did not compile.
    uint32_t Run(const std::string& body, const std::string& more = "");
    // Runs the handler "t" of the object's script with allocation N failing, for N = 1, 2, ... until
    // a run makes all its allocations: every run must end (the errors it leaves are dropped), and the
    // run that completes must answer 1 and log `expected`. The number of runs that failed.
    uint64_t RunFailingEachAllocation(const std::vector<std::string>& expected);

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};
