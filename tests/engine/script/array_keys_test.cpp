// Array keys joined from constants and numbers ("k" & i): stored and read by their text without an
// intermediate value, they must name the same elements the general evaluation of the index names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_run_fixture.h"

namespace {

struct KeyCase
{
    const char* body;
    std::vector<std::string> log;
    int first_error;
};

const KeyCase kKeyCases[] = {
    // A joined key names the element its text names, whichever way the key is written.
    {"put 1 into a[\"k\" & 2]\nput 5 into a[\"k\" & 3 & \"x\"]\n"
     "put a[\"k2\"] & a[\"k3x\"] & a[\"k\" & 1 + 1] & cr after $log",
     {"151"},
     0},
    {"put \"k2\" into t\nput 7 into a[t]\nput a[\"k\" & 2] & cr after $log", {"7"}, 0},
    // Caseless unless the caseSensitive is true, for stores and reads alike.
    {"put 1 into a[\"K\" & 1]\nput 2 into a[\"k\" & 1]\nput the number of elements of a && a[\"K1\"] & cr "
     "after $log\n"
     "set the caseSensitive to true\nput 3 into b[\"K\" & 1]\nput 4 into b[\"k\" & 1]\n"
     "put the number of elements of b && b[\"K\" & 1] && b[\"k\" & 1] && a[\"K\" & 1] && "
     "(a[\"k\" & 1] is empty) & cr after $log",
     {"1 2", "2 3 4 2 true"},
     0},
    // Keys that read as the same number are different texts: a number written in the script is its
    // text as written, a computed number its text in the number format.
    {"put 1 into a[\"1\" & empty]\nput 2 into a[\"1.0\" & empty]\nput 3 into a[1.0 & empty]\n"
     "put 4 into a[(3 - 2) & empty]\n"
     "put a[\"1\"] && a[\"1.0\"] && the number of elements of a & cr after $log",
     {"4 3 2"},
     0},
    {"set the numberFormat to \"0.00\"\nput 5 into a[\"k\" & (2 - 1)]\nput 6 into a[\"k\" & 1]\n"
     "put a[\"k1.00\"] && a[\"k1\"] && a[\"k\" & (2 - 1)] && a[\"k\" & 1] & cr after $log",
     {"5 6 5 6"},
     0},
    // Native text beyond ASCII, caseless as names are; a key longer than the room kept for keys on
    // the stack.
    {"put 1 into a[\"\xE9t\xE9\" & 1]\nput a[\"\xC9T\xC9\" & 1] && a[\"\xE9t\xE9\" & \"1\"] & cr after $log\n"
     "set the caseSensitive to true\n"
     "put (a[\"\xC9T\xC9\" & 1] is empty) && a[\"\xE9t\xE9\" & 1] & cr after $log",
     {"1 1", "true 1"},
     0},
    {"put \"0123456789\" into t\nrepeat 4\nput t after t\nend repeat\nput 8 into a[t & 1]\n"
     "put a[\"0123456789012345678901234567890123456789012345678901234567890123456789\" & "
     "\"01234567890123456789012345678901234567890123456789012345678901234567890123456789\" & "
     "\"0123456789\" & 1] && a[\"0123456789012345678901234567890123456789012345678901234567890123456789\" & "
     "\"01234567890123456789012345678901234567890123456789012345678901234567890123456789\" & "
     "\"012345678\" & 9 & 1] & cr after $log",
     {"8 8"},
     0},
    // The empty key is a key of its own.
    {"put 4 into a[\"\" & empty]\nput a[\"\"] && the number of elements of a & cr after $log", {"4 1"}, 0},
    // A copy held by another variable keeps its elements; a deleted element reads empty.
    {"put 1 into a[\"k\" & 1]\nput a into b\nput 2 into a[\"k\" & 1]\nadd 5 to a[\"k\" & 1]\n"
     "put a[\"k\" & 1] && b[\"k\" & 1] & cr after $log",
     {"7 1"},
     0},
    {"put 1 into a[\"k\" & 1]\nput 2 into a[\"k\" & 2]\ndelete variable a[\"k\" & 1]\n"
     "put (a[\"k\" & 1] is empty) && the number of elements of a & cr after $log",
     {"true 1"},
     0},
    // The element read and stored in one statement; an element of a nested array.
    {"put 1 into a[\"k\" & 1]\nput a[\"k\" & 1] + 1 into a[\"k\" & 1]\nput a[\"k\" & 1] & cr after $log",
     {"2"},
     0},
    {"put 6 into a[\"k\" & 1][\"j\" & 2]\nput a[\"k1\"][\"j2\"] & cr after $log", {"6"}, 0},
    // A key whose computation fails fails the statement, as the index's evaluation does.
    {"put 1 into a[\"k\" & 1 / 0]", {}, 379},
    {"put 0 into s\nadd a[\"k\" & 1 / 0] to s", {}, 379},
    {"put 0 into s\nput 1 into x[\"k\" & 1]\nput x[\"k\" & 2 / 0] into s", {}, 379},
};

class JoinedArrayKeys : public ZtScriptRunTest, public testing::WithParamInterface<KeyCase>
{};

TEST_P(JoinedArrayKeys, NameTheElementOfTheirText)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(Run(c.body), c.first_error == 0 ? 1u : 0u) << c.body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
    std::vector<int> codes = Codes(ZtExecErrors);
    EXPECT_EQ(codes.empty() ? 0 : codes.front(), c.first_error) << c.body << "\n"
                                                                << ZtTestErrorText(ZtExecErrors);
}

INSTANTIATE_TEST_SUITE_P(All, JoinedArrayKeys, testing::ValuesIn(kKeyCases));

// Stores and reads by joined keys with each allocation failing in turn: every run ends without a
// crash or a leak, and the run whose allocations all succeed gives the elements stored.
TEST_F(ZtScriptRunTest, JoinedKeysSurviveEachFailingAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    ASSERT_EQ(m_object.SetScript("on t\nrepeat with i = 1 to 3\nput i into a[\"k\" & i]\nend repeat\n"
                                 "put 0 into s\nrepeat with i = 1 to 3\nadd a[\"k\" & i] to s\nend repeat\n"
                                 "put a[\"k\" & 2] + s & cr after $log\nend t\n"),
              1u);
    EXPECT_GT(RunFailingEachAllocation({"8"}), 10u);
}

// Walks over an array whose keys are whole numbers, with each allocation failing in turn: the keys'
// names are made as the walk reaches them, so a failure there must fail the statement, never end
// the walk early as if the keys ran out. A run that succeeds logs what a run without failures logs.
TEST_F(ZtScriptRunTest, WalksOverNumberKeysFailOrSeeEveryKey)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    const char* kFill = "repeat with i = -2 to 9\nput i into a[i]\nend repeat\nput 5 into a[\"k\"]\n";
    const char* kWalks[] = {
        "repeat for each key k in a\nput k & \",\" after t\nend repeat\nput t & cr after $log",
        "repeat for each element e in a\nput e & \",\" after t\nend repeat\nput t & cr after $log",
        "combine a using \";\" and \"=\"\nput a & cr after $log",
        "put arrayDecode(arrayEncode(a)) into b\nput b[-2] & b[9] & the number of elements of b & cr after "
        "$log",
        "put a into b\nput (a = b) & cr after $log",
        "put a + a into b\nput b[9] & the number of elements of b & cr after $log",
    };
    ZtNameRef name = ZtNAME("t");
    for (const char* walk : kWalks) {
        ASSERT_EQ(m_object.SetScript((std::string("on t\n") + kFill + walk + "\nend t\n").c_str()), 1u)
            << walk;
        ZtTestClearLog();
        ASSERT_EQ(m_object.Run(kZtHandlerTypeMessage, name, nullptr), 1u) << walk;
        const std::vector<std::string> whole = ZtTestLoggedValues();
        ASSERT_FALSE(whole.empty()) << walk;
        bool done = false;
        uint64_t runs = 0;
        for (uint64_t n = 1; n < 100000 && !done; ++n, ++runs) {
            ZtTestClearLog();
            ZtMemoryDebugFailAt(n);
            uint32_t status = m_object.Run(kZtHandlerTypeMessage, name, nullptr);
            done = ZtMemoryDebugAllocationCount() < n;
            ZtMemoryDebugFailAt(0);
            ZtErrorRef error = nullptr;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            ZtExecErrors.Clear();
            g_outOfMemoryAbort = false;
            std::vector<std::string> logged = ZtTestLoggedValues();
            if (status == 1u) {
                EXPECT_EQ(logged, whole) << walk << " failing at " << n;
            }
        }
        EXPECT_TRUE(done) << walk;
        EXPECT_GT(runs, 20u) << walk;
    }
    ZtValueRelease(name);
}

} // namespace
