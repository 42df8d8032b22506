// The object state, image editing and utility statements: their grammar and parse codes, the
// operation each form calls with what, and the codes of their operands.

#include "engine/syntax/statements/object_state_statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/script/chunk.h"
#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "tests/statements/query_operation_doubles.h"
#include "tests/statements/query_statement_test.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_run_fixture.h"

namespace {

struct StateCase
{
    const char* body;
    // 100 when the handler does not compile.
    uint32_t status;
    std::vector<std::string> calls;
    std::vector<std::string> log;
    // A code among the parse errors (status 100) or the run errors (0: none at all).
    int error;
};

const StateCase kStateCases[] = {
    // The flag statements set only the first chunk of their list.
    {"disable me and button \"other\"", 1, {"disable|me"}, {}, 0},
    {"enable me\nhilite me\nunhilite me\ndehilite me",
     1,
     {"enable|me", "hilite|me", "unhilite|me", "unhilite|me"},
     {},
     0},
    {"disable", 100, {}, {}, 79},
    {"disable me and", 100, {}, {}, 391},
    {"hilite me button 2", 100, {}, {}, 398},
    {"enable button \"nowhere\"", 0, {}, {}, 145},
    // A text chunk must lie in a button.
    {"disable line 2 of me", 0, {}, {}, 145},
    // flip: a direction alone flips the selection; left and right are horizontal, up and down vertical.
    {"flip horizontal\nflip right\nflip up",
     1,
     {"flipselection|true", "flipselection|true", "flipselection|false"},
     {},
     0},
    {"flip me", 100, {}, {}, 134},
    {"flip me left", 0, {}, {}, 211},
    {"flip image \"nowhere\" down", 0, {}, {}, 210},
    // rotate and crop: the selection without an image; the angle reaches the operation as written.
    {"rotate by -90\nrotate 45", 1, {"rotateselection|-90", "rotateselection|45"}, {}, 0},
    {"rotate by \"x\"", 0, {}, {}, 515},
    {"rotate image \"nowhere\" by 90", 0, {}, {}, 514},
    {"rotate", 100, {}, {}, 353},
    // Without an image the rectangle is not evaluated.
    {"crop to sin(\"x\")", 1, {"crop|<none>|0,0,0,0"}, {}, 0},
    {"crop image \"nowhere\" to \"1,2,3,4\"", 0, {}, {}, 136},
    {"crop", 100, {}, {}, 73},
    // grab: a control or group.
    {"grab me", 0, {}, {}, 232},
    {"grab", 100, {}, {}, 162},
    // launch: an application alone, a document with an application, documents and URLs.
    {"launch \"app\"", 1, {"launchapp|app|<none>"}, {}, 0},
    {"launch \"doc\" with \"app\"", 1, {"launchapp|app|doc"}, {}, 0},
    {"launch document \"a.txt\"", 1, {"launchdocument|a.txt"}, {}, 0},
    {"launch url \"http://x\"", 1, {"launchurl|http://x"}, {}, 0},
    {"launch url \"http://x\" in me", 0, {}, {}, 880},
    {"launch", 100, {}, {}, 212},
    {"launch sin(\"x\")", 0, {}, {}, 280},
    // record.
    {"record pause\nrecord resume\nrecord sound file \"s.wav\"",
     1,
     {"recordpause", "recordresume", "record|s.wav"},
     {},
     0},
    {"record", 100, {}, {}, 314},
    {"record sin(\"x\")", 0, {}, {}, 480},
    // rename: the file and folder words change nothing.
    {"rename file \"a\" to \"b\"\nrename folder \"c\" \"d\"", 1, {"rename|a|b", "rename|c|d"}, {}, 0},
    {"rename \"a\" to", 100, {}, {}, 318},
    {"rename sin(\"x\") to \"b\"", 0, {}, {}, 486},
    {"rename \"a\" to sin(\"x\")", 0, {}, {}, 487},
    // replace in a container: every occurrence under the comparison options.
    {"put \"aXbxc\" into v\nreplace \"x\" with \"-\" in v\nput v & cr after $log", 1, {}, {"a-b-c"}, 0},
    {"put \"ab\" into v\nreplace \"b\" with \"c\" in char 1 to 2 of v\nput v & cr after $log",
     1,
     {},
     {"ac"},
     0},
    {"put \"ab\" into v\nreplace empty with \"x\" in v", 0, {}, {}, 498},
    {"replace \"a\" with sin(\"x\") in v", 0, {}, {}, 499},
    {"replace \"a\" with \"b\" in me preserving", 100, {}, {}, 570},
    {"replace \"a\" with \"b\" in me replacing styles", 0, {}, {}, 884},
    // define and undefine parse and do nothing.
    {"define xyz of me\nundefine xyz on me", 1, {}, {}, 0},
    {"define the of me", 100, {}, {}, 76},
    {"define xyz of", 100, {}, {}, 75},
};

class ObjectStateStatements : public ZtQueryStatementTest, public testing::WithParamInterface<StateCase>
{
};

TEST_P(ObjectStateStatements, CallTheirOperations)
{
    const StateCase& c = GetParam();
    CheckRun(c.body, c.status, c.calls, c.error);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(All, ObjectStateStatements, testing::ValuesIn(kStateCases));

// The chunk list: its members in order, where it stops, and its codes.
TEST(ChunkListTest, ReadsChunksSeparatedByAnd)
{
    struct Case
    {
        const char* text;
        uint32_t status;
        uint32_t count;
        std::vector<int> errors;
        // The token left after the list ("" at the end of the line).
        const char* rest;
    };
    const Case cases[] = {
        {"me", 1, 1, {}, ""},        {"me and me and me", 1, 3, {}, ""},   {"", 1, 0, {}, ""},
        {"me to x", 1, 1, {}, "to"}, {"me and me else", 1, 2, {}, "else"}, {"me and", 0, 1, {391}, ""},
        {"me me", 0, 1, {398}, ""},
    };
    ZtHandlerList handlers;
    for (const Case& c : cases) {
        ZtParseErrors.Clear();
        ZtStringRef text = ZtTestString(c.text);
        ZtScanner scanner(nullptr, &handlers, text);
        ZtChunk* list = nullptr;
        EXPECT_EQ(ZtChunk::ParseList(scanner, list, false), c.status) << c.text;
        uint32_t count = 0;
        for (ZtChunk* chunk = list; chunk != nullptr; chunk = chunk->GetNext())
            count++;
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(ZtScriptRunTest::Codes(ZtParseErrors), c.errors) << c.text;
        if (c.status == 1) {
            ZtTokenClass token_class;
            std::string rest =
                scanner.Next(token_class) == kZtParseStatusNormal
                    ? std::string(scanner.GetTokenChars(), scanner.GetTokenChars() + scanner.GetTokenLength())
                    : "";
            EXPECT_EQ(rest, c.rest) << c.text;
        }
        ZtChunk::DeleteList(list);
        EXPECT_EQ(list, nullptr);
        ZtValueRelease(text);
    }
    ZtParseErrors.Clear();
}

TEST(ObjectStateStatementsTest, ParsingSurvivesAllocationFailure)
{
    ASSERT_TRUE(ZtTestAllocationFailureIsAvailable());
    struct Form
    {
        const char* text;
        ZtStatement* (*make)();
    };
    const Form forms[] = {
        {"me and me", [] { return static_cast<ZtStatement*>(new ZtFlagStatement(kZtFlagDisabled, true)); }},
        {"image 1 left", [] { return static_cast<ZtStatement*>(new ZtFlipStatement); }},
        {"\"doc\" with \"app\"", [] { return static_cast<ZtStatement*>(new ZtLaunchStatement); }},
        {"\"a\" with \"b\" in me preserving styles",
         [] { return static_cast<ZtStatement*>(new ZtReplaceStatement); }},
        {"xyz of me", [] { return static_cast<ZtStatement*>(new ZtDefineStatement(true)); }},
        {"image 1 by 90", [] { return static_cast<ZtStatement*>(new ZtRotateStatement); }},
        {"image 1 to \"1,2,3,4\"", [] { return static_cast<ZtStatement*>(new ZtCropStatement); }},
        {"me and me", [] { return static_cast<ZtStatement*>(new ZtGrabStatement); }},
        {"sound file \"s.wav\"", [] { return static_cast<ZtStatement*>(new ZtRecordStatement); }},
        {"file \"a\" to \"b\"", [] { return static_cast<ZtStatement*>(new ZtRenameStatement); }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.text);
        ZtStringRef text = ZtTestString(form.text);
        ZtTestFailEachAllocation([&] {
            ZtParseErrors.Clear();
            ZtScanner scanner(text);
            ZtStatement* statement = form.make();
            bool parsed = statement->Parse(scanner) == 1;
            delete statement;
            return parsed;
        });
        ZtValueRelease(text);
    }
    ZtParseErrors.Clear();
}

} // namespace
