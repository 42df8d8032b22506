// The arithmetic commands on variables, array elements, chunks and whole arrays, and the parse
// forms of the array commands.

#include "engine/syntax/statements/arithmetic_statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_run_fixture.h"

namespace {

struct CommandCase
{
    const char* body;
    uint32_t status;
    std::vector<std::string> log;
    int first_error;
};

const CommandCase kCommandCases[] = {
    // With and without the preposition word.
    {"put 2 into x\nadd 1 to x\nadd 1 x\nput x & cr after $log", 1, {"4"}, 0},
    {"put 2 into x\nsubtract 5 from x\nmultiply x by -2\nput x & cr after $log", 1, {"6"}, 0},
    {"put 9 into x\ndivide x by 2\nput x & cr after $log", 1, {"4.5"}, 0},
    // A number shared by two variables changes in the one added to; text that reads as a number
    // and a number read back from text take part as numbers; a variable added to itself.
    {"put 2 into x\nput x into y\nadd 1 to x\nput x & \",\" & y & cr after $log", 1, {"3,2"}, 0},
    {"put \"1.50\" into x\nadd 1 to x\nput (2 & empty) into t\nadd t to x\nput x & cr after $log",
     1,
     {"4.5"},
     0},
    {"put 3 into x\nadd x to x\nmultiply x by x\nput x & cr after $log", 1, {"36"}, 0},
    // A sum that overflows is the math layer's error, into a variable holding a number as into any.
    {"put 1e308 into x\nadd 1e308 to x", 0, {}, 396},
    {"put -1e308 into x\nput x into y\nadd -1e308 to y", 0, {}, 396},
    // A text added a second time gives the number read the first time; octal reading reads it
    // again; a number's text joined in the number format adds as the number the text shows.
    {"put 0 into x\nput \" 010 \" into t\nadd t to x\nadd t to x\nset the convertOctals to true\nadd t to x\n"
     "put x & cr after $log",
     1,
     {"28"},
     0},
    {"put 0 into x\nput 0.1 + 0.2 & empty into t\nadd t to x\nadd 7 * 3 & empty to x\n"
     "put (x = 21.3) & cr after $log",
     1,
     {"true"},
     0},
    {"put 1 into x\nput \"5\" into t\nadd t to x\nput \"q\" into t\nadd t to x", 0, {}, 10},
    // The length of a variable's text added counts its characters as the function does, a return
    // and a line feed as the text is held, a character outside the native set as one.
    {"put \"a\" & numToChar(13) & numToChar(10) & \"b\" into t\nput numToCodepoint(9731) & \"b\" into u\n"
     "put 0 into x\nadd the length of t to x\nadd the length of u to x\n"
     "put the length of t into y\nput the length of u into z\nput (x = y + z) && z & cr after $log",
     1,
     {"true 2"},
     0},
    // Array elements and text chunks.
    // An element as the source: a number (held by a copy of the array too), a text that reads as a
    // number, an empty element, a text that does not, a nested array.
    {"put 5 into a[\"k\" & 1]\nput a into b\nput 1 into x\nadd a[\"k\" & 1] to x\nadd a[\"k1\"] to x\n"
     "put x && b[\"k1\"] & cr after $log",
     1,
     {"11 5"},
     0},
    {"put \"2.50\" into a[\"k\" & 1]\nput 1 into x\nadd a[\"k\" & 1] to x\nadd a[\"k\" & 2] to x\n"
     "put x && a[\"k1\"] & cr after $log",
     1,
     {"3.5 2.50"},
     0},
    {"put \"q\" into a[\"k\" & 1]\nput 1 into x\nadd a[\"k\" & 1] to x", 0, {}, 10},
    {"put 1 into a[\"k\" & 1][\"n\"]\nput 1 into x\nadd a[\"k\" & 1] to x", 0, {}, 12},
    // An element read and then added to by a key held in a variable: what stands between the two
    // (the case option, a copy of the array, a new text in the key, the element deleted, a new key)
    // decides which element the addition reaches, as if the read had not been.
    {"set the caseSensitive to true\nput 1 into a[\"K\"]\nput 2 into a[\"k\"]\nput \"k\" into w\n"
     "if a[w] is empty then put 0 into z\nset the caseSensitive to false\nadd 10 to a[w]\n"
     "set the caseSensitive to true\nput a[\"K\"] && a[\"k\"] & cr after $log",
     1,
     {"11 2"},
     0},
    {"put \"k\" into w\nput 1 into a[w]\nif a[w] is empty then put 0 into z\nput a into b\nadd 1 to a[w]\n"
     "put \"j\" into w\nif a[w] is empty then add 5 to a[\"k\"]\nadd 1 to a[w]\n"
     "put a[\"k\"] && a[\"j\"] && b[\"k\"] & cr after $log",
     1,
     {"7 1 1"},
     0},
    {"put \"k\" into w\nput 1 into a[w]\nif a[w] is not empty then delete variable a[w]\nadd 3 to a[w]\n"
     "if a[w] is 3 then put 4 into a[\"m\"]\nadd 1 to a[w]\nput a[w] && a[\"m\"] & cr after $log",
     1,
     {"4 4"},
     0},
    {"put 1 into a[\"k\"]\nadd 2 to a[\"k\"]\nput a[\"k\"] & cr after $log", 1, {"3"}, 0},
    {"put \"5\" & cr & \"7\" into v\nsubtract 1 from line 2 of v\nput v & cr after $log", 1, {"5", "6"}, 0},
    {"put \"1,2\" into v\nmultiply item 1 of v by 10\nput v & cr after $log", 1, {"10,2"}, 0},
    // A variable as the index is its value as the key: a number by its text, an unset variable by
    // its name, an array holding 1 to N by its elements in order.
    {"put 3 / 2 into n\nput 4 into a[\"1.5\"]\nadd 1 to a[n]\nput a[\"1.5\"] & cr after $log", 1, {"5"}, 0},
    {"put 7 into a[\"q\"]\nadd 1 to a[q]\nput a[\"q\"] & cr after $log", 1, {"8"}, 0},
    {"put 3 into a[\"x\"][\"y\"]\nput \"x\" into k[1]\nput \"y\" into k[2]\nadd 1 to a[k]\n"
     "put a[\"x\"][\"y\"] & cr after $log",
     1,
     {"4"},
     0},
    // A number into an element changes that element alone: not an array another variable holds a
    // copy of, not a number another variable read out of it; elements holding text, absent elements
    // and elements of nested arrays; a failed operation leaves the element as it was.
    {"put 1 into a[\"k\"]\nput a into b\nadd 2 to a[\"k\"]\nput a[\"k\"] & \",\" & b[\"k\"] & cr after $log",
     1,
     {"3,1"},
     0},
    {"put 1 into a[\"k\"]\nput a[\"k\"] into x\nadd 1 to a[\"k\"]\nput x & \",\" & a[\"k\"] & cr after $log",
     1,
     {"1,2"},
     0},
    {"put \"5\" into a[\"k\"]\nadd 1 to a[\"k\"]\nadd 2 to a[\"new\"]\nadd 3 to a[\"x\"][\"y\"]\n"
     "add 1 to a[\"x\"][\"y\"]\nput a[\"k\"] & \",\" & a[\"new\"] & \",\" & a[\"x\"][\"y\"] & cr after $log",
     1,
     {"6,2,4"},
     0},
    {"put 4 into a[\"k\"]\ntry\ndivide a[\"k\"] by 0\ncatch e\nend try\nput a[\"k\"] & cr after $log",
     1,
     {"4"},
     0},
    // Under the case-sensitive comparison an element is read and changed under its exact key.
    {"set the caseSensitive to true\nput 1 into a[\"abc\"]\nadd 5 to a[\"ABC\"]\n"
     "put a[\"abc\"] & \",\" & a[\"ABC\"] & \",\" & (a[\"Abc\"] is empty) & cr after $log",
     1,
     {"1,5,true"},
     0},
    {"put 1 into a[\"abc\"]\nadd 5 to a[\"ABC\"]\nput a[\"abc\"] & cr after $log", 1, {"6"}, 0},
    // A variable's text as the key follows every change of the variable: appended to in place, put
    // anew, and each word of a loop in turn.
    {"put \"ab\" into k\nadd 1 to a[k]\nput \"c\" after k\nadd 2 to a[k]\nput \"x\" after k\nadd 3 to a[k]\n"
     "put \"ab\" into k\nadd 4 to a[k]\nput a[\"ab\"] & \",\" & a[\"abc\"] & \",\" & a[\"abcx\"] & cr after "
     "$log",
     1,
     {"5,2,3"},
     0},
    {"repeat for each word w in \"b a b A\"\nif c[w] is empty then add 10 to c[w]\nadd 1 to c[w]\nend "
     "repeat\n"
     "put c[\"a\"] & \",\" & c[\"b\"] & \",\" & the number of elements of c & cr after $log",
     1,
     {"12,12,2"},
     0},
    // Words beyond ASCII and in either case count under their keys however often they come, each
    // way of the case option.
    {"repeat for each word w in \"\xC9t\xE9 \xE9T\xC9 ab AB ab\"\n"
     "if c[w] is empty then put 0 into c[w]\nadd 1 to c[w]\nend repeat\n"
     "put c[\"\xE9t\xE9\"] & \",\" & c[\"ab\"] & \",\" & the number of elements of c & cr after $log\n"
     "set the caseSensitive to true\nrepeat for each word w in \"\xC9t\xE9 \xE9T\xC9 ab AB ab\"\n"
     "add 1 to d[w]\nend repeat\n"
     "put d[\"ab\"] & \",\" & d[\"AB\"] & \",\" & the number of elements of d & cr after $log",
     1,
     {"2,3,2", "2,1,4"},
     0},
    // A key read from a variable's text finds what the name of the text finds: exactly under the
    // case-sensitive comparison, texts that look like numbers as texts, the empty key, an element
    // deleted and made again, an element holding an array, an array another variable holds a copy of.
    {"set the caseSensitive to true\nput \"abc\" into k\nput 1 into a[\"abc\"]\nput \"ABC\" into u\n"
     "add 5 to a[u]\nadd 1 to a[k]\nput a[\"abc\"] & \",\" & a[\"ABC\"] & \",\" & (a[u] is 5) & cr after "
     "$log",
     1,
     {"2,5,true"},
     0},
    {"put \"01\" into k\nput \"\" into e\nput 1 into a[1]\nadd 2 to a[k]\nadd 3 to a[e]\nadd 4 to a[e]\n"
     "put a[1] & \",\" & a[\"01\"] & \",\" & a[\"\"] & cr after $log",
     1,
     {"1,2,7"},
     0},
    {"put \"k\" into k\nadd 1 to a[k]\ndelete variable a[k]\nput (a[k] is empty) & cr after $log\n"
     "add 2 to a[k]\nput a[\"k\"] & cr after $log",
     1,
     {"true", "2"},
     0},
    {"put \"k\" into k\nput 1 into a[\"k\"][1]\nput 2 into a[\"k\"][2]\nadd 10 to a[k]\n"
     "put a[\"k\"][1] & \",\" & a[\"k\"][2] & cr after $log",
     1,
     {"11,12"},
     0},
    {"put \"k\" into k\nput 4 into a[k]\nif a[k] is not empty then put 1 into z\n"
     "try\ndivide a[k] by 0\ncatch e\nend try\nif a[k] is not empty then put a[k] & cr after $log",
     1,
     {"4"},
     0},
    {"put \"k\" into k\nput 1 into a[\"k\"]\nput a into b\nadd 2 to a[k]\n"
     "put a[k] & \",\" & b[k] & cr after $log",
     1,
     {"3,1"},
     0},
    // Indexes that are not a variable named alone take the general way to the same elements: an
    // index that is itself an element, a second index after a variable's text, a name used as an
    // index before and after it holds a value.
    {"put \"p\" into m[1]\nput \"p\" into k\nput \"q\" into j\nadd 1 to a[m[1]]\nadd 2 to b[k][j]\n"
     "if b[k][j] is 2 then add 3 to a[m[1]]\nif a[k] is empty then put 0 into z\nadd 4 to a[k]\n"
     "put a[\"p\"] && b[\"p\"][\"q\"] && (a[m[1]] is 8) & cr after $log",
     1,
     {"8 2 true"},
     0},
    {"if a[n] is empty then add 1 to a[n]\nput \"n\" into n\nif a[n] is 1 then add 2 to a[n]\n"
     "put a[\"n\"] && the number of elements of a & cr after $log",
     1,
     {"3 1"},
     0},
    // An element read by a computed key: text as the comparison says, a number by its text, an array
    // of keys as a path, and a key whose computation fails.
    {"put 5 into a[\"k1\"]\nput 0 into s\nadd a[\"K\" & 1] to s\nset the caseSensitive to true\n"
     "add a[\"K\" & 1] to s\nadd a[\"k\" & 1] to s\nput s & cr after $log",
     1,
     {"10"},
     0},
    {"put 3 into a[2]\nput 4 into a[\"x\"][\"y\"]\nput \"x\" into k[1]\nput \"y\" into k[2]\nput 0 into s\n"
     "add a[1 + 1] to s\nadd a[(k)] to s\nput s & cr after $log",
     1,
     {"7"},
     0},
    {"put 0 into s\nadd a[1 / 0] to s", 0, {}, 379},
    // Whole arrays: a number applied to every element, an array element by element.
    {"put 1 into b[1]\nput 3 into b[2]\nadd 2 to b\nput b[1] & b[2] & cr after $log", 1, {"35"}, 0},
    {"put 1 into b[1]\nput 3 into b[2]\nput 10 into c[1]\nput 20 into c[2]\nadd c to b\n"
     "put b[1] & \",\" & b[2] & cr after $log",
     1,
     {"11,23"},
     0},
    // An array added to a number is the type error.
    {"put 1 into c[1]\nput 5 into b\nadd c to b", 0, {}, 12},
    // A failing operation leaves the container unchanged.
    {"put 4 into x\ndivide x by 0", 0, {}, 379},
    {"put 4 into x\ntry\ndivide x by 0\ncatch e\nend try\nput x & cr after $log", 1, {"4"}, 0},
    {"put \"a\" into x\nadd 1 to x", 0, {}, 9},
    {"put 1 into x\nadd \"q\" to x", 0, {}, 10},
    {"put 1 into x\nsubtract \"q\" from x", 0, {}, 579},
    {"put 1 into x\nmultiply x by \"q\"", 0, {}, 334},
    // split and combine by delimiters, by row and column, and as set.
    {"put \"a:1,b:2\" into v\nsplit v by \",\" and \":\"\nput v[\"b\"] & cr after $log\n"
     "combine v using \";\" and \"=\"\nput v & cr after $log",
     1,
     {"2", "a=1;b=2"},
     0},
    {"put \"x\" & cr & \"y\" into v\nsplit v by row\nput v[2] & cr after $log\ncombine v with row\n"
     "put the number of lines of v & cr after $log",
     1,
     {"y", "2"},
     0},
    {"put \"a\" & tab & \"b\" & cr & \"c\" & tab & \"d\" into v\nsplit v by column\nput line 2 of v[2] & cr "
     "after $log\n"
     "combine v by column\nput v & cr after $log",
     1,
     {"d", "a\tb", "c\td"},
     0},
    {"put \"p,q\" into v\nsplit v with \",\" as set\nput v[\"q\"] & cr after $log\ncombine v by \"+\" as "
     "set\n"
     "put (v is \"p+q\" or v is \"q+p\") & cr after $log",
     1,
     {"true", "true"},
     0},
    // union and intersect, flat or recursive.
    {"put 1 into a[\"x\"]\nput 2 into b[\"y\"]\nunion a with b\nput the number of elements of a & cr after "
     "$log\n"
     "intersect a with b\nput a[\"y\"] & the number of elements of a & cr after $log",
     1,
     {"2", "21"},
     0},
    {"put 1 into a[\"n\"][\"p\"]\nput 2 into b[\"n\"][\"q\"]\nunion a with b\nput the number of elements of "
     "a[\"n\"] & cr "
     "after $log\nunion a with b recursively\nput the number of elements of a[\"n\"] & cr after $log",
     1,
     {"1", "2"},
     0},
    {"put 1 into a[\"x\"]\nintersect a by \"text\"\nput (a is empty) & cr after $log", 1, {"true"}, 0},
    // Dates and times from their module.
    {"put (the seconds > 0) & (the long date is not empty) & (the ticks > the seconds) & cr after $log",
     1,
     {"truetruetrue"},
     0},
};

class ArithmeticCommands : public ZtScriptRunTest, public testing::WithParamInterface<CommandCase>
{};

TEST_P(ArithmeticCommands, Run)
{
    const CommandCase& c = GetParam();
    EXPECT_EQ(Run(c.body), c.status) << c.body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
    std::vector<int> codes = Codes(ZtExecErrors);
    EXPECT_EQ(codes.empty() ? 0 : codes.front(), c.first_error) << c.body << "\n"
                                                                << ZtTestErrorText(ZtExecErrors);
}

INSTANTIATE_TEST_SUITE_P(All, ArithmeticCommands, testing::ValuesIn(kCommandCases));

struct ParseCase
{
    const char* body;
    int first_error; // 0: the script compiles
};

const ParseCase kParseCases[] = {
    {"add to x", 7},
    {"add 1 to", 6},
    {"subtract 1 from", 404},
    {"multiply by 2", 252},
    {"put 1 into x\nmultiply x by", 253},
    {"put 1 into x\ndivide x", 81},
    {"put 1 into v\nsplit v by \",\"\ncombine v with \",\" and \":\"\nsplit v using row\ncombine v by column",
     0},
    {"put 1 into v\nsplit v by \",\" as set", 0},
    {"put 1 into v\nsplit v with \",\" and \":\" as set", 523},
    {"split nothing by \",\"", 14},
    {"put 1 into v\nsplit v \",\"", 15},
    {"put 1 into v\nsplit v by", 16},
    {"put 1 into v\nintersect v with w recursively\nunion v w", 0},
    {"union nothing with w", 14},
    {"put 1 into v\nunion v with", 16},
};

class ArithmeticParse : public ZtScriptRunTest, public testing::WithParamInterface<ParseCase>
{};

TEST_P(ArithmeticParse, Compiles)
{
    const ParseCase& c = GetParam();
    std::string script = std::string("on t\n") + c.body + "\nend t\n";
    uint32_t compiled = m_object.SetScript(script.c_str());
    std::vector<int> codes = Codes(ZtParseErrors);
    if (c.first_error == 0) {
        EXPECT_EQ(compiled, 1u) << c.body << "\n" << ZtTestErrorText(ZtParseErrors);
    } else {
        EXPECT_EQ(compiled, 0u) << c.body;
        // The statement's code follows those of the readers it called.
        EXPECT_NE(std::find(codes.begin(), codes.end(), c.first_error), codes.end())
            << c.body << "\n"
            << ZtTestErrorText(ZtParseErrors);
    }
}

INSTANTIATE_TEST_SUITE_P(All, ArithmeticParse, testing::ValuesIn(kParseCases));

} // namespace

// The keys of an element are evaluated once for the read and the store: an index with a side
// effect runs once, and deep key paths (more keys than the path holds in itself) read and write the
// same element.
TEST_F(ZtScriptRunTest, ArithmeticOnElementsEvaluatesKeysOnce)
{
    const char* more = "function nextKey\n  global gCalls\n  add 1 to gCalls\n  return \"k\"\nend nextKey\n";
    EXPECT_EQ(Run("global gCalls\nput 0 into gCalls\nput 5 into a[\"k\"]\nadd 2 to a[nextKey()]\n"
                  "put a[\"k\"] & \",\" & gCalls & cr after $log",
                  more),
              1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>({"7,1"}));
}

// Parameters as the array and as the key: a parameter bound by reference to a variable or to an
// element of one, read and added to by a key parameter and by a local holding its text.
TEST_F(ZtScriptRunTest, ElementsOfParametersByParameterKeys)
{
    const char* more = "on countIn @pA, pK\n  if pA[pK] is empty then add 10 to pA[pK]\n  add 1 to pA[pK]\n"
                       "  put pK into k\n  add 100 to pA[k]\nend countIn\n";
    EXPECT_EQ(Run("put \"w\" into w\ncountIn a, w\ncountIn a, w\ncountIn b[\"n\"], \"x\"\n"
                  "put a[\"w\"] && b[\"n\"][\"x\"] && the number of elements of a & cr after $log",
                  more),
              1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>({"212 111 1"}));
}

// A counting loop over words with each allocation failing in turn: every run ends without a crash
// or a leak, and the run whose allocations all succeed counts every word under its key.
TEST_F(ZtScriptRunTest, CountingWordsSurvivesEachFailingAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    ASSERT_EQ(m_object.SetScript("on t\nput 0 into n\nrepeat for each word w in \"b a b A c\"\n"
                                 "if c[w] is empty then add 1 to n\nadd 1 to c[w]\nend repeat\n"
                                 "put n && c[\"b\"] && c[\"a\"] && w & cr after $log\nend t\n"),
              1u);
    EXPECT_GT(RunFailingEachAllocation({"3 2 2 c"}), 5u);
}

TEST_F(ZtScriptRunTest, DeepKeyPathsReachOneElement)
{
    EXPECT_EQ(Run("put 1 into a[1][2][3][4][5][6]\nadd 2 to a[1][2][3][4][5][6]\n"
                  "if a[1][2][3][4][5][7] is empty then add 1 to a[1][2][3][4][5][6]\n"
                  "put a[1][2][3][4][5][6] & \",\" & the number of elements of a[1][2][3][4][5] & cr after $log"),
              1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>({"4,1"}));
}

// A source that is no plain number or variable runs once even where the target takes the short
// way, and the target's text form stays what the general way gives.
TEST_F(ZtScriptRunTest, ArithmeticEvaluatesAComputedSourceOnce)
{
    const char* more = "function countedThree\n  global gCalls\n  add 1 to gCalls\n  return 3\nend countedThree\n";
    EXPECT_EQ(Run("global gCalls\nput 0 into gCalls\nput 4 into n\nadd countedThree() to n\n"
                  "put \"10\" into t\nsubtract countedThree() from t\nput 2.5 into m\nmultiply m by the length of \"ab\"\n"
                  "put n & \",\" & t & \",\" & m & \",\" & gCalls & cr after $log",
                  more),
              1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>({"7,7,5,2"}));
}
