// The fixture for running handlers of script text.

#include "tests/support/script_run_fixture.h"

#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/script/variable.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_value.h"

// Compiles script text as message handler "t" of one real object and runs it, with the script
// state shared by the whole program put back to a known start around the test. SetUp and TearDown
// both clear the error lists and the exit flag, and the result variable lives just between them.
// RunFailingEachAllocation compiles nothing, so a script holding "t" must have been set first.
void ZtScriptRunTest::SetUp()
{
    ZtExecErrors.Clear();
    ZtParseErrors.Clear();
    g_exitToTop = false;
    g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
}

void ZtScriptRunTest::TearDown()
{
    ZtExecErrors.Clear();
    ZtParseErrors.Clear();
    g_exitToTop = false;
    ZtExplicitVariables = false;
    delete g_resultVariable;
    g_resultVariable = nullptr;
}

uint32_t ZtScriptRunTest::Run(const std::string& body, const std::string& more)
{
    std::string script = "on t\n" + body + "\nend t\n" + more;
    if (m_object.SetScript(script.c_str()) != 1) return 100;
    return m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
}

uint64_t ZtScriptRunTest::RunFailingEachAllocation(const std::vector<std::string>& expected)
{
    // Made before the loop, so that creating the name is not among the allocations made to fail.
    ZtNameRef name = ZtNAME("t");
    bool done = false;
    uint64_t failed = 0;
    // If the handler makes 3 allocations, runs 1 to 3 each lose one; run 4 counts 3, and 3 < 4
    // ends the loop with 3 returned.
    for (uint64_t n = 1; n < 100000 && !done; ++n) {
        ZtTestClearLog();
        ZtMemoryDebugFailAt(n);
        uint32_t status = m_object.Run(kZtHandlerTypeMessage, name, nullptr);
        uint64_t allocations = ZtMemoryDebugAllocationCount();
        // Switched off before the cleanup and the checks, which may allocate themselves.
        ZtMemoryDebugFailAt(0);
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        ZtExecErrors.Clear();
        g_outOfMemoryAbort = false;
        done = allocations < n;
        if (!done) failed++;
        if (done) {
            EXPECT_EQ(status, 1u);
            EXPECT_EQ(ZtTestLoggedValues(), expected);
        }
    }
    EXPECT_TRUE(done);
    ZtValueRelease(name);
    return failed;
}

std::vector<int> ZtScriptRunTest::Codes(const ZtErrorList& list)
{
    std::vector<int> codes;
    std::string text = ZtTestErrorText(list);
    size_t at = 0;
    while (at < text.size()) {
        // atoi stops at the first character that is no digit, so a line "500,2,4" gives 500.
        codes.push_back(std::atoi(text.c_str() + at));
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return codes;
}
