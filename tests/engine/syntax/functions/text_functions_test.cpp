// The offset, match, replace and format functions and the conversion functions run in handlers:
// the order of their parameters' evaluation, their codes, the variables they store into, and the
// backslash escapes of the functions whose texts carry them.

#include "engine/syntax/functions/text_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script_run_fixture.h"

namespace {

struct TextCase
{
    const char* body;
    uint32_t status;
    std::vector<std::string> log;
    int first_error;
};

const TextCase kTextCases[] = {
    // Offsets count in their chunk unit after the skip.
    {"put offset(\"c\", \"abc\") & itemoffset(\"b\", \"a,b\") & wordoffset(\"y\", \"x y z\") & cr after $log",
     1,
     {"322"},
     0},
    {"put offset(\"b\", \"abcb\", 2) & lineoffset(\"q\", \"a\") & cr after $log", 1, {"20"}, 0},
    {"put byteoffset(\"c\", \"abc\") & cr after $log", 1, {"3"}, 0},
    // The skip is evaluated first: its code wins over a needle that fails too.
    {"put offset(sin(\"n\"), \"abc\", \"q\") into x", 0, {}, 364},
    {"put offset(sin(\"n\"), \"abc\") into x", 0, {}, 548},
    // matchtext stores the groups into its variables; with two parameters only the answer.
    {"put matchtext(\"abc\", \"(b)(c)\", x, y) & x & y & cr after $log", 1, {"truebc"}, 0},
    {"put matchtext(\"abc\", \"z\") & cr after $log", 1, {"false"}, 0},
    {"put matchchunk(\"abc\", \"(b)\", s, e) & s & e & cr after $log", 1, {"true22"}, 0},
    // A parameter that is not a container stops the storing; the ones before keep their values.
    {"put matchtext(\"abc\", \"(b)(c)\", x, \"lit\") into r", 0, {}, 299},
    {"put empty into x\nget matchtext(\"abc\", \"(b)(c)\", x, \"lit\")", 0, {}, 299},
    {"put matchtext(\"abc\", \"(\") into r", 0, {}, 301},
    // Data as the text: one character per byte.
    {"put matchtext(numtobyte(255), \"^.$\") & cr after $log", 1, {"true"}, 0},
    {"put matchtext(numtobyte(128), \"^\\x{80}$\") & matchtext(numtobyte(128), \"\\x{20AC}\") & cr after $log", 1,
     {"truefalse"}, 0},
    // An escaped quote stays inside the literal of matchtext, matchchunk and format.
    {"put matchtext(\"say \\\"hi\\\"\", \"hi\") & cr after $log", 1, {"true"}, 0},
    {"put format(\"say \\\"%s\\\"\", \"hi\") & cr after $log", 1, {"say \"hi\""}, 0},
    {"put format(\"%d-%s\", 5, \"x\") & cr after $log", 1, {"5-x"}, 0},
    // A function word that falls back to its own text leaves the scanner as it was: the backslash
    // before a quote of a later literal is an ordinary character.
    {"put matchtext into w\nput \"a\\\" & \"b\" & w & cr after $log", 1, {"a\\bmatchtext"}, 0},
    {"put format into w\nput \"a\\\" & \"b\" & cr after $log", 1, {"a\\b"}, 0},
    {"put replacetext(\"abcb\", \"b\", \"x\") & cr after $log", 1, {"axcx"}, 0},
    {"put replacetext(\"abc\", \"(\", \"x\") into r", 0, {}, 501},
    // baseconvert reads the destination base, then the source base, then the value.
    {"put baseconvert(255, 10, 16) & cr after $log", 1, {"FF"}, 0},
    {"put baseconvert(sin(\"n\"), sin(\"n\"), \"q\") into r", 0, {}, 39},
    {"put baseconvert(sin(\"n\"), \"q\", 16) into r", 0, {}, 41},
    // binaryencode and binarydecode with their variables.
    {"put binarydecode(\"a1a2\", binaryencode(\"a1a2\", \"x\", \"yz\"), p, q) & p & q & cr after $log",
     1,
     {"2xyz"},
     0},
    // A slot left empty leaves its variable alone; the value after it still reaches its variable
    // and the answer counts the variables stored.
    {"put \"old\" into p\nput binarydecode(\"a5a1\", \"Zb\", p, q) & p & q & cr after $log", 1, {"1oldZ"}, 0},
    {"put binarydecode(\"a1\") into r", 0, {}, 47},
    // Encodings with and without their optional parameter.
    {"put textdecode(textencode(\"abc\", \"utf-8\"), \"utf-8\") & the textdecode of textencode(\"d\") & cr "
     "after $log",
     1,
     {"abcd"},
     0},
    {"put textencode(\"x\", \"nothing\") into r", 0, {}, 836},
    {"put unidecode(uniencode(\"hi\")) & cr after $log", 1, {"hi"}, 0},
    {"put the number of bytes of uniencode(\"ab\") & cr after $log", 1, {"4"}, 0},
    {"put normalizetext(\"e\", \"NFC\") & codepointproperty(\"A\", \"Uppercase\") & cr after $log",
     1,
     {"etrue"},
     0},
    {"put normalizetext(\"e\", \"bad\") into r", 0, {}, 838},
};

class TextFunctions : public ZtScriptRunTest, public testing::WithParamInterface<TextCase>
{};

TEST_P(TextFunctions, Run)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(Run(c.body), c.status) << c.body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
    std::vector<int> codes = Codes(ZtExecErrors);
    EXPECT_EQ(codes.empty() ? 0 : codes.front(), c.first_error) << c.body << "\n"
                                                                << ZtTestErrorText(ZtExecErrors);
}

INSTANTIATE_TEST_SUITE_P(All, TextFunctions, testing::ValuesIn(kTextCases));

} // namespace
