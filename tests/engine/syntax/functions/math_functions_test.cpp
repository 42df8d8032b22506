// The statistics functions and the two-parameter arithmetic functions run in handlers.

#include "engine/syntax/functions/math_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script_run_fixture.h"

namespace {

struct MathCase
{
    const char* body;
    uint32_t status;
    std::vector<std::string> log;
    std::vector<int> errors;
};

const MathCase kMathCases[] = {
    // Lists of arguments, one text of items (an empty item counts as 0), arrays and no arguments.
    {"put sum(1, 2, 3) & \"/\" & sum(\"1,2,,3\") & \"/\" & average(\"1,2,,3\") & cr after $log",
     1,
     {"6/6/1.5"},
     {}},
    {"put max() & median(3, 1, 2) & \"/\" & median(4, 1, 3, 2) & cr after $log", 1, {"02/2.5"}, {}},
    {"put 2 into a[1]\nput 4 into a[2]\nput average(a) & min(a) & cr after $log", 1, {"32"}, {}},
    // One value has no sample spread: 0 divided by 0 is not a number, equal to nothing.
    {"put sampvariance(5) into v\nput sampstddev(5) into w\nput (v = v) & (w = w) & cr after $log",
     1,
     {"falsefalse"},
     {}},
    {"put popvariance(1, 3) & stddev(1, 3) ^ 2 & cr after $log", 1, {"12"}, {}},
    {"put sum(\"1,x\") into r", 0, {}, {220, 584}},
    // Items of a text keep their spaces and signs, a last empty item counts; a bad item anywhere fails.
    {"put sum(\" 4 , -5\") & \"/\" & sum(\"1,2,\") & \"/\" & sum(\"1e2,0x10\") & cr after $log",
     1,
     {"-1/3/116"},
     {}},
    {"put sum(\"1,2,3 4\") into r", 0, {}, {220, 584}},
    {"put sum(\"x,1\") into r", 0, {}, {220, 584}},
    {"put max(1, \"x\") into r", 0, {}, {220, 306}},
    // Two parameters, and a number with an optional precision.
    {"put round(2.567, 2) & \"/\" & the round of 2.5 & \"/\" & statround(2.5) & \"/\" & statround(3.5) & "
     "cr after $log",
     1,
     {"2.57/3/2/4"},
     {}},
    {"put compound(0.1, 2) & \"/\" & annuity(0.5, 1) & \"/\" & atan2(0, 1) & cr after $log",
     1,
     {"1.21/0.666667/0"},
     {}},
    // Each parameter with its own code, in order.
    {"put annuity(\"r\", \"n\") into r", 0, {}, {19}},
    {"put annuity(0.1, \"n\") into r", 0, {}, {18}},
    {"put atan2(1, \"x\") into r", 0, {}, {32}},
    {"put round(\"x\") into r", 0, {}, {469}},
    // Matrices: a value that is not an array is no matrix, though it converts to the empty array;
    // empty values are empty matrices.
    {"put matrixMultiply(\"a\", \"b\") into r", 0, {}, {304}},
    {"put 1 into m[\"1,1\"]\nput matrixMultiply(m, \"b\") into r", 0, {}, {304}},
    {"put 2 into m[\"1,1\"]\nput 3 into n[\"1,1\"]\nput matrixMultiply(m, n) into p\n"
     "put p[\"1,1\"] & \"/\" & (keys(matrixMultiply(empty, empty)) is empty) & cr after $log",
     1,
     {"6/true"},
     {}},
};

class MathFunctions : public ZtScriptRunTest, public testing::WithParamInterface<MathCase>
{};

TEST_P(MathFunctions, Run)
{
    const MathCase& c = GetParam();
    EXPECT_EQ(Run(c.body), c.status) << c.body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
    std::vector<int> codes = Codes(ZtExecErrors);
    codes.resize(std::min(codes.size(), c.errors.size()));
    EXPECT_EQ(codes, c.errors) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
}

INSTANTIATE_TEST_SUITE_P(All, MathFunctions, testing::ValuesIn(kMathCases));

} // namespace
