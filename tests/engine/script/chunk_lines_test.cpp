// Lines and items by number: a one-character delimiter below "A" in native text is found as a byte,
// anything else by the text comparison; both must mark the same chunks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script_run_fixture.h"

namespace {

struct LineCase
{
    const char* body;
    std::vector<std::string> log;
};

const LineCase kLineCases[] = {
    // Lines by the line feed: empty lines, a range, a line past the end, line 0, the last line
    // without a delimiter after it, a return before the line feed kept in its line.
    {"put \"a\" & lf & \"b\" & lf & lf & \"d\" & numToChar(13) & lf & \"e\" into t\n"
     "put line 2 of t & \"|\" & line 3 of t & \"|\" & the length of line 2 to 3 of t & \"|\" & line 9 of t & "
     "\"|\" & line 0 of t & \"|\" & line 5 of t & \"|\" & the length of line 4 of t & cr after $log",
     {"b||2||a|e|2"}},
    // Items by comma and by other delimiters of one character: punctuation, a digit, a blank, a
    // letter (found caselessly unless the caseSensitive is true), two characters.
    {"put \"p,q.r;s\" into t\nput item 2 of t & \"|\" & item 3 of t & cr after $log\n"
     "set the itemDelimiter to \".\"\nput item 2 of t & cr after $log\n"
     "set the itemDelimiter to \"7\"\nput item 2 of \"a7b7c\" & \"|\" & item 4 of \"a7b7c\" & cr after $log\n"
     "set the itemDelimiter to space\nput item 3 of \"x y  z\" & \"|\" & item 4 of \"x y  z\" & cr after $log\n"
     "set the itemDelimiter to \"x\"\nput item 2 of \"aXbxc\" & cr after $log\n"
     "set the caseSensitive to true\nput item 2 of \"aXbxc\" & cr after $log\n"
     "set the itemDelimiter to \"::\"\nput item 2 of \"a::b:c::d\" & cr after $log",
     {"q.r;s|", "r;s", "b|", "|z", "b", "c", "b:c"}},
    // Text beyond the native set, a null character in the text, a delimiter beyond the native set.
    {"put numToCodepoint(9731) & \",b,c\" into u\nput item 2 to 3 of u & cr after $log\n"
     "put \"a\" & numToChar(0) & \"b,c\" into t\nput the length of item 1 of t && item 2 of t & cr after $log\n"
     "set the itemDelimiter to numToCodepoint(9731)\nput item 2 of (\"a\" & numToCodepoint(9731) & \"b\") & cr "
     "after $log",
     {"b,c", "3 c", "b"}},
    // Items of a line.
    {"put \"1,2\" & lf & \"3,4,5\" & lf & \"6\" into t\n"
     "put item 2 of line 2 of t & \"|\" & item 1 of line 3 of t & cr after $log",
     {"4|6"}},
};

class ChunkLines : public ZtScriptRunTest, public testing::WithParamInterface<LineCase>
{};

TEST_P(ChunkLines, MarkTheChunksOfTheirNumbers)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(Run(c.body), 1u) << c.body;
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(All, ChunkLines, testing::ValuesIn(kLineCases));

} // namespace
