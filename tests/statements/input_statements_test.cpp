// The input simulation and media statements: their grammar and parse codes, the operation each form
// calls with what, and the codes of their operands.

#include "engine/syntax/statements/input_statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/script/scanner.h"
#include "tests/statements/query_operation_doubles.h"
#include "tests/statements/query_statement_test.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_run_fixture.h"

namespace {

struct InputCase
{
    const char* body;
    // 100 when the handler does not compile.
    uint32_t status;
    std::vector<std::string> calls;
    // A code among the parse errors (status 100) or the run errors (0: none at all).
    int error;
};

const InputCase kInputCases[] = {
    // click: button 1 unless given; the modifiers after "with".
    {"click at \"10,20\"", 1, {"click|1|10,20|0"}, 0},
    {"click with button 3 at 5,6 with shiftkey, optionkey", 1, {"click|3|5,6|5"}, 0},
    {"click button 2", 100, {}, 47},
    {"click at", 100, {}, 46},
    {"click at 1,2 with nokey", 100, {}, 393},
    {"click button \"x\" at 1,2", 0, {}, 99},
    {"click at \"x\"", 0, {}, 100},
    // drag.
    {"drag from 1,2 to 3,4 with commandkey", 1, {"drag|1|1,2|3,4|2"}, 0},
    {"drag button 2 from 1,2 to 3,4", 1, {"drag|2|1,2|3,4|0"}, 0},
    {"drag 1,2 to 3,4", 100, {}, 89},
    {"drag from 1,2 3,4", 100, {}, 90},
    {"drag from \"1,2\" to \"x\"", 0, {}, 173},
    {"drag from \"x\" to \"1,2\"", 0, {}, 175},
    // type.
    {"type \"abc\" & \"d\" with controlkey", 1, {"type|abcd|2"}, 0},
    {"type", 100, {}, 429},
    {"type sin(\"x\")", 0, {}, 605},
    // move: one point, a list of points, from-to, relative, durations and the without clauses.
    {"move me to \"10,20\"", 1, {"movealong|me|10,20|false|0|0|true|true"}, 0},
    {"move me relative \"1,2\" & cr & \"3,4\" in 2 seconds without waiting",
     1,
     {"movealong|me|1,2;3,4|true|2000|191|false|true"},
     0},
    {"move me from 1,2 to 3,4 in 500 milliseconds without messages",
     1,
     {"movebetween|me|1,2|3,4|500000|129|true|false"},
     0},
    {"move me from 1,2 to 3,4 in 30", 1, {"movebetween|me|1,2|3,4|30000|236|true|true"}, 0},
    {"move me 1,2", 100, {}, 251},
    {"move me to 1,2 without sleep", 100, {}, 250},
    {"move button \"nowhere\" to 1,2", 0, {}, 325},
    {"move me to 1,2 in \"x\"", 0, {}, 327},
    // The destination is evaluated before the start.
    {"move me from \"x\" to \"y\"", 0, {}, 326},
    {"move me from \"x\" to \"1,2\"", 0, {}, 330},
    // beep: a count that does not parse is no count.
    {"beep\nbeep 3", 1, {"beep|1", "beep|3"}, 0},
    {"beep )", 100, {}, 0},
    {"beep \"x\"", 0, {}, 44},
    // focus: nothing, or a control or group.
    {"focus on nothing\nfocus nothing", 1, {"focusnothing", "focusnothing"}, 0},
    {"focus on me", 0, {}, 213},
    {"focus on button \"nowhere\"", 0, {}, 213},
    // play: audio clips by name or id, looping, tempo and notes that are never evaluated.
    {"play \"ding\"", 1, {"playaudio|<default>|28|ding|false"}, 0},
    {"play audioclip id 5 looping", 1, {"playaudio|<default>|27|5|true"}, 0},
    {"play \"ding\" tempo sin(\"x\") \"c d e\"", 1, {"playaudio|<default>|28|ding|false"}, 0},
    {"play stop", 1, {"stopplaying"}, 0},
    {"play", 100, {}, 274},
    {"play \"x\" of me", 0, {}, 391},
    // Video clips: play, prepare, the operations and the last clip.
    {"play videoclip \"v\" at 10,20 options \"loop\"", 1, {"playvideo|<default>|28|v|false|10,20|loop"}, 0},
    {"prepare vc \"v\"", 1, {"preparevideo|<default>|28|v|false|<none>|<none>"}, 0},
    {"play video \"movie.mov\"", 1, {"playvideo|<default>|28|movie.mov|false|<none>|<none>"}, 0},
    {"play pause videoclip \"v\"", 1, {"videooperation|<default>|28|v|6"}, 0},
    {"play step forward videoclip", 1, {"lastvideo|3"}, 0},
    {"play step back vc \"v\"", 1, {"videooperation|<default>|28|v|2"}, 0},
    {"play stop videoclip", 1, {"lastvideo|10"}, 0},
    {"play videoclip \"v\" at \"x\"", 0, {}, 392},
    // Players on the card or the background, with their operation.
    {"play pause player \"p\"", 1, {"player|<default>|28|p|45|6"}, 0},
    {"play resume bg player id 4", 1, {"player|<default>|27|4|44|8"}, 0},
    {"play player \"p\"", 1, {"player|<default>|28|p|45|0"}, 0},
    // prepare image: an image file or an image object.
    {"prepare image file \"a.png\"", 1, {"prepareimagefile|a.png"}, 0},
    {"prepare image \"nowhere\"", 0, {}, 391},
    // "play" has no image form: the words are an expression naming the audio clip.
    {"play image file \"a.png\"", 0, {}, 391},
};

class InputStatements : public ZtQueryStatementTest, public testing::WithParamInterface<InputCase>
{
};

TEST_P(InputStatements, CallTheirOperations)
{
    const InputCase& c = GetParam();
    CheckRun(c.body, c.status, c.calls, c.error, true);
}

INSTANTIATE_TEST_SUITE_P(All, InputStatements, testing::ValuesIn(kInputCases));

// The operation a player or a video clip statement runs when several of its words are given.
TEST(PlayStatementTest, OperationPrecedenceOfPlayersAndVideoClips)
{
    struct Case
    {
        const char* text;
        uint32_t operation;
    };
    const Case cases[] = {
        {"pause resume player \"p\"", kZtPlayOperationPause},
        {"step forward pause vc \"v\"", kZtPlayOperationStepForward},
        {"pause stop vc \"v\"", kZtPlayOperationPause},
        {"resume stop player \"p\"", kZtPlayOperationStop},
        {"step back resume vc \"v\"", kZtPlayOperationStepBack},
        {"vc \"v\"", kZtPlayOperationPlay},
    };
    for (const Case& c : cases) {
        ZtStringRef text = ZtTestString(c.text);
        ZtScanner scanner(text);
        ZtPlayStatement statement(false);
        EXPECT_EQ(statement.Parse(scanner), 1u) << c.text;
        EXPECT_EQ(statement.GetOperation(), c.operation) << c.text;
        ZtValueRelease(text);
    }
    ZtParseErrors.Clear();
}

TEST(InputStatementsTest, ParsingSurvivesAllocationFailure)
{
    ASSERT_TRUE(ZtTestAllocationFailureIsAvailable());
    struct Form
    {
        const char* text;
        ZtStatement* (*make)();
    };
    const Form forms[] = {
        {"with button 3 at \"5,6\" with shiftkey",
         [] { return static_cast<ZtStatement*>(new ZtClickStatement); }},
        {"from \"1,2\" to \"3,4\"", [] { return static_cast<ZtStatement*>(new ZtDragStatement); }},
        {"me relative \"1,2\" in 2 seconds without waiting",
         [] { return static_cast<ZtStatement*>(new ZtMoveStatement); }},
        {"videoclip \"v\" at \"1,2\" options \"o\"",
         [] { return static_cast<ZtStatement*>(new ZtPlayStatement(false)); }},
        {"image file \"a.png\"", [] { return static_cast<ZtStatement*>(new ZtPlayStatement(true)); }},
        {"\"abc\" with shiftkey", [] { return static_cast<ZtStatement*>(new ZtTypeStatement); }},
        {"3", [] { return static_cast<ZtStatement*>(new ZtBeepStatement); }},
        {"on me", [] { return static_cast<ZtStatement*>(new ZtFocusStatement); }},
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
