// The stack and window commands: what reaches their operations, in which form, and the codes of
// their parse and run failures.

#include "tests/statements/statement_test_fixture.h"

#include "engine/syntax/statements/stack_statements.h"
#include "tests/support/test_text.h"

namespace {

// Drives the stack and window commands from tables of script bodies, most of them run through the
// fixture's Run, which compiles a body into a handler and executes it. Its answer separates three
// outcomes: 1 when the handler ran through, 0 when it failed while running, and 100 when the body
// did not compile. Successful rows are then judged by the recorded operation calls or by the
// values the script logged, failing rows by a code in the parse or the run error list. The drawer
// codes are checked last by direct calls, without any script.
const CommandCase kStackCases[] = {
    // go
    {"go to card 1", {"GoCardAsMode 45 16 true false"}},
    {"go invisible card 1", {"GoCardAsMode 45 16 false false"}},
    {"go to the first card of this stack", {"GoCardAsMode 45 16 true false"}},
    {"go card 1 as modal", {"GoCardAsMode 45 5 true false"}},
    {"go card 1 as 3", {"GoCardAsMode 45 3 true false"}},
    {"go card 1 in a new window", {"GoCardAsMode 45 16 true false"}},
    {"go card 1 in window \"w\"", {"GoCardInWindow 45 w true false"}},
    {"go card 1 in the window of this stack", {"GoCardAsMode 45 16 true true"}},
    {"go this card", {"GoCardAsMode 45 16 true false"}},
    // The marked-only filter finds no card and is cleared again for the next lookup.
    {"go marked card 1\ngo card 1", {"GoCardAsMode 45 16 true false"}},
    {"go back", {"GoCardRelative false 1"}},
    {"go forth 3", {"GoCardRelative true 3"}},
    {"go backward 2", {"GoCardRelative false 2"}},
    {"go start", {"GoCardEnd true"}},
    {"go to finish card", {"GoCardEnd false"}},
    {"go recent card", {"GoRecentCard"}},
    {"go recent", {"GoRecentCard"}},
    // A card no card is called, and that is no stack's contents, is a soft failure.
    {"go card \"nonesuch\"\nput the result & cr after $log", {}},
    {"go stack \"PLYX8000 not a stack\"\nput the result & cr after $log", {}},
    // open-as
    {"modal \"Lib\"", {"OpenStackByName Lib 5"}},
    {"modal this stack", {"OpenStack 41 5"}},
    {"modeless this stack", {"OpenStack 41 3"}},
    {"palette this stack", {"OpenStack 41 4"}},
    {"toplevel \"Lib\"", {"OpenStackByName Lib 1"}},
    {"popup this stack at \"10,20\"", {"PopupStack 41 10,20 8"}},
    {"pulldown \"menu\"", {"PopupStackByName menu - 7"}},
    {"option \"menu\" at \"1,2\"", {"PopupStackByName menu 1,2 9"}},
    {"sheet \"s\" in stack \"p\"", {"SheetStackByName s p false"}},
    {"sheet \"s\" in this stack", {"SheetStackByName s - true"}},
    {"drawer \"d\" at \"left,center\"", {"DrawerStackByName d - false 6 3"}},
    {"drawer \"d\" at \"right\" aligned to \"top\"", {"DrawerStackByName d - false 5 6"}},
    {"drawer \"d\" at \"bottom\"", {"DrawerStackByName d - false 8 3"}},
    {"drawer \"d\" in stack \"p\"", {"DrawerStackByName d p false 0 3"}},
    {"drawer this stack at \"top,bottom\"", {"DrawerStack 41 - false 7 10"}},
    {"popup widget \"com.k\"", {"PopupWidget com.k - array:0"}},
    {"modal widget \"com.k\" at \"3,4\"", {"PopupWidget com.k 3,4 array:0"}},
    // hide, show
    {"hide me", {"HideObject @"}},
    {"hide me with visual effect dissolve", {"HideObjectWithEffect @ 0 effect"}},
    {"hide groups", {"HideGroups"}},
    {"hide menubar", {"HideMenuBar"}},
    {"hide message box", {"Ide.HideMessageBox"}},
    {"hide taskbar", {"HideTaskBar"}},
    {"hide card picture", {}},
    {"hide picture of me", {}},
    {"hide titlebar", {}},
    {"show me at \"5,6\"", {"ShowObject @ 0 5,6"}},
    {"show me with visual wipe left", {"ShowObjectWithEffect @ 0 - effect"}},
    {"show all cards", {"ShowAllCards"}},
    {"show marked cards", {"ShowMarkedCards"}},
    {"show 3 cards", {"ShowCards 3"}},
    {"show groups", {"ShowGroups"}},
    {"show menubar", {"ShowMenuBar"}},
    {"show msg", {"Ide.ShowMessageBox"}},
    {"show taskbar", {"ShowTaskBar"}},
    // lock, unlock
    {"lock screen", {"LockScreen"}},
    {"lock the cursor", {"LockCursor"}},
    {"lock error dialogs", {"Engine.LockErrors"}},
    {"lock messages", {"Engine.LockMessages"}},
    {"lock moves", {"LockMoves"}},
    {"lock recent", {"LockRecent"}},
    {"lock menus", {"LockMenus"}},
    {"lock colormap", {"Legacy.LockColormap"}},
    {"lock clipboard", {"Pasteboard.LockClipboard"}},
    {"lock screen for visual effect", {"LockScreenForEffect -"}},
    {"lock screen for visual effect in rect \"1,2,5,6\"", {"LockScreenForEffect 1,2,4,4"}},
    {"unlock screen", {"UnlockScreen"}},
    {"unlock screen with visual effect dissolve", {"UnlockScreenWithEffect effect"}},
    {"unlock the cursor", {"UnlockCursor"}},
    {"unlock dialogs", {"Engine.UnlockErrors"}},
    {"unlock messages", {"Engine.UnlockMessages"}},
    {"unlock moves", {"UnlockMoves"}},
    {"unlock recent", {"UnlockRecent"}},
    {"unlock menus", {"UnlockMenus"}},
    {"unlock colormap", {"Legacy.UnlockColormap"}},
    {"unlock clipboard", {"Pasteboard.UnlockClipboard"}},
    // push, pop
    {"push card", {"PushCurrentCard"}},
    {"push recent card", {"PushRecentCard"}},
    {"push this card", {"PushCard 45"}},
    {"push card 1", {"PushCard 45"}},
    {"pop card", {"PopToLast"}},
    {"pop card into v\nput v & cr after $log", {"Pop"}},
    {"put \"x\" into v\npop card before v\nput v & cr after $log", {"Pop"}},
    {"put \"x\" into v\npop card after v\nput v & cr after $log", {"Pop"}},
    // save, compact
    {"save this stack", {"SaveStack 41"}},
    {"save this stack as \"f\"", {"SaveStackAs 41 f"}},
    {"save this stack with format \"5.5\"", {"SaveStackWithVersion 41 5.5"}},
    {"save this stack as \"f\" with format \"7.0\"", {"SaveStackAsWithVersion 41 f 7.0"}},
    {"save this stack with newest format", {"SaveStackWithNewestVersion 41"}},
    {"save this stack as \"f\" with newest format", {"SaveStackAsWithNewestVersion 41 f"}},
    {"compact this stack", {"Legacy.CompactStack 41"}},
};

// The parameter comes in through WithParamInterface and not TestWithParam, because the fixture
// already derives from testing::Test and TestWithParam would bring in a second Test base.
class StackStatements : public CommandStatementTest, public testing::WithParamInterface<CommandCase>
{};

// Runs one row and compares the complete list of recorded calls, so a command that reaches an
// additional operation fails just like one that reaches none.
TEST_P(StackStatements, ReachTheirOperations)
{
    const CommandCase& c = GetParam();
    // Printing both error lists shows whether a row broke while compiling or while running. The
    // check does not stop the test, so the calls are still compared afterwards.
    EXPECT_EQ(Run(c.body), 1u) << c.body << "\n"
                               << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    // The comparison covers order and count. A row with an empty list, such as "hide titlebar",
    // therefore asserts that the command compiles, runs and records nothing.
    EXPECT_EQ(ZtTestCommandCalls(), Expected(c.calls)) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, StackStatements, testing::ValuesIn(kStackCases));

// A row judged by what the script itself writes. The body has to end by putting the value of
// interest after $log, otherwise there is nothing to compare.
struct LogCase
{
    const char* body;
    // The expected entries in the order they were logged, without the cr that the script puts
    // after each value.
    std::vector<std::string> log;
};

// What the statements leave for the script: the soft failures of "go" and the card "pop" puts.
const LogCase kStackLogCases[] = {
    {"go card \"nonesuch\"\nput the result & cr after $log", {"No such a card"}},
    {"go marked card 1\nput the result & cr after $log", {"No such a card"}},
    {"go stack \"PLYX8000 not a stack\"\nput the result & cr after $log", {"can't build stack from string"}},
    {"go stack \"x\" & return & \"# Quorbyte 1\"\nput the result & cr after $log",
     {"can't build stack from string"}},
    {"go stack \"nonesuch\"\nput the result & cr after $log", {"no such card"}},
    {"pop card into v\nput v & cr after $log", {"card id 1002"}},
    {"put \"x\" into v\npop card before v\nput v & cr after $log", {"card id 1002x"}},
    {"put \"x\" into v\npop card after v\nput v & cr after $log", {"xcard id 1002"}},
};

class StackStatementResults : public CommandStatementTest, public testing::WithParamInterface<LogCase>
{};

// Complements the call comparison: a command can record nothing, or the right call, and still
// leave a wrong value in the result or in the variable.
TEST_P(StackStatementResults, LeaveTheirResults)
{
    const LogCase& c = GetParam();
    // The soft failures also have to give 1: "go card" with an unknown name lets the handler
    // continue, and the next line reads the message from the result. A thrown error would end the
    // handler before anything is logged.
    EXPECT_EQ(Run(c.body), 1u) << c.body << "\n"
                               << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, StackStatementResults, testing::ValuesIn(kStackLogCases));

// The codes are strings because HasCode searches the error text for a line that starts with the
// code and a comma. With "53" it looks for a newline, then "53,", so an entry such as "153," does
// not satisfy the row.
const CommandErrorCase kStackParseErrors[] = {
    {"go", "160"},
    {"go card 1 of", "160"},
    {"go invisible", "160"},
    {"go stack \"a\" card 1", "152"},
    {"go to button 1", "150"},
    {"go card 1 as 16", "161"},
    {"go card 1 as bogus", "161"},
    {"go as modal", "156"},
    {"go after card 1", "156"},
    {"go card 1 in window", "157"},
    {"go cards", "159"},
    {"go card 1 of \"x\"", "159"},
    // A destination after a target already named (the first part kept nowhere to leak).
    {"go \"x\" home", "159"},
    {"go card", "151"},
    {"go back in", "567"},
    {"modal", "407"},
    {"drawer \"d\" in", "407"},
    {"popup \"p\" at", "407"},
    {"sheet \"s\" with", "407"},
    {"hide", "179"},
    {"hide picture of", "179"},
    {"hide me with visual effect", "178"},
    {"show", "381"},
    {"show all", "381"},
    {"show me with visual", "379"},
    {"show me at", "380"},
    {"show menubar at", "380"},
    {"lock", "222"},
    {"lock bogus", "223"},
    {"lock screen for effect", "223"},
    {"lock screen for visual effect in", "518"},
    {"lock screen for visual effect in rect", "517"},
    {"unlock", "435"},
    {"unlock bogus", "436"},
    {"unlock screen with visual", "434"},
    {"push", "299"},
    {"pop", "281"},
    {"pop card at v", "280"},
    {"pop card into", "279"},
    {"save", "355"},
    {"save this stack as", "356"},
    {"save this stack with", "569"},
    {"save this stack with newest", "569"},
    {"save this stack with format", "569"},
    {"compact", "53"},
};

class StackParseErrors : public CommandStatementTest, public testing::WithParamInterface<CommandErrorCase>
{};

// Demands that the body is rejected at compile time and that the expected code is among the parse
// errors. Further entries in the list are tolerated, so a row pins one code and not the whole
// list.
TEST_P(StackParseErrors, ReportTheirCode)
{
    // 100 comes from the fixture when SetScript does not answer 1. The handler has not been run at
    // that point, which is why only the parse list is looked at next.
    EXPECT_EQ(Run(GetParam().body), 100u) << GetParam().body;
    EXPECT_TRUE(HasCode(ZtParseErrors, GetParam().code)) << GetParam().body << "\n"
                                                         << ZtTestErrorText(ZtParseErrors);
}

INSTANTIATE_TEST_SUITE_P(Scripts, StackParseErrors, testing::ValuesIn(kStackParseErrors));

// These bodies must compile and fail only when run, so bad operands are written as expressions
// like (1 + "a"), whose failure shows on evaluation. The numbers belong to the run error list: 517
// stands here for "save this stack as" and among the parse errors for "lock screen", without any
// connection.
const CommandErrorCase kStackExecErrors[] = {
    {"go back in me", "879"},
    {"go forth in stack \"nonesuch\"", "879"},
    {"go stack id \"x\"", "228"},
    {"go card 1 of stack \"a\" of this stack", "72"},
    {"go card 1 in window (1 + \"a\")", "229"},
    {"go forth (1 + \"a\")", "227"},
    {"popup widget \"k\" at \"x\"", "582"},
    {"hide stack \"nonesuch\"", "246"},
    {"show stack \"nonesuch\"", "547"},
    {"show me at \"x\"", "546"},
    {"show \"abc\" cards", "545"},
    {"lock screen for visual effect in rect \"a\"", "754"},
    {"push me", "463"},
    {"push stack \"nonesuch\"", "464"},
    {"save me", "520"},
    {"save stack \"nonesuch\"", "519"},
    {"save this stack as (1 + \"a\")", "517"},
    {"save this stack with format (1 + \"a\")", "883"},
    {"compact me", "111"},
    {"compact stack \"nonesuch\"", "110"},
};

class StackExecErrors : public CommandStatementTest, public testing::WithParamInterface<CommandErrorCase>
{};

// Checks three things for a row: the run status, the code, and that the failure came before any
// operation was reached.
TEST_P(StackExecErrors, FailWithTheirCodeAndCallNothing)
{
    // Parse errors are printed because the likeliest surprise is 100, a body that did not compile
    // at all.
    EXPECT_EQ(Run(GetParam().body), 0u) << GetParam().body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_TRUE(HasCode(ZtExecErrors, GetParam().code)) << GetParam().body << "\n"
                                                        << ZtTestErrorText(ZtExecErrors);
    // SetUp empties the recording before each row, so a line found here comes from this body. It
    // would mean the command acted before it had finished checking its operands.
    EXPECT_EQ(ZtTestCommandCalls(), std::vector<std::string>()) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, StackExecErrors, testing::ValuesIn(kStackExecErrors));

// Calls DrawerCodes directly, which allows combinations to be tested without a script or the
// fixture's object.
TEST(DrawerCodesTest, ReadPositionAndAlignment)
{
    struct Case
    {
        // Null means that no position was given, which yields code 0. A word that is not
        // recognised, like "middle", yields 0 as well.
        const char* position;
        // Null lets the second item of the position supply the alignment: "right,bottom" gives 5
        // and 10. When an alignment is given the position is not split, so "left,top" matches no
        // position and gives 0, while "right" gives 5.
        const char* alignment;
        // The position code, then the alignment code. The two have separate numberings: "left" is
        // 6 as a position but 1 as an alignment, and "top" is 7 and 6. A missing alignment gives
        // 3.
        uint32_t codes[2];
    } cases[] = {
        {nullptr, nullptr, {0, 3}},         {"left", nullptr, {6, 3}},     {"LEFT,Center", nullptr, {6, 3}},
        {"right,bottom", nullptr, {5, 10}}, {"top", "left", {7, 1}},       {"bottom", "right", {8, 5}},
        {"middle", "top", {0, 6}},          {"left,top", "right", {0, 5}},
    };
    for (const Case& c : cases) {
        // The string is made only when the row has one, so that a real null reaches DrawerCodes
        // and not an empty string.
        ZtStringRef position = c.position != nullptr ? ZtTestString(c.position) : nullptr;
        ZtStringRef alignment = c.alignment != nullptr ? ZtTestString(c.alignment) : nullptr;
        // No row expects 99, so a code that the call leaves unwritten shows up as a mismatch
        // instead of passing as 0.
        uint32_t codes[2] = {99, 99};
        ZtOpenStackStatement::DrawerCodes(position, alignment, codes[0], codes[1]);
        EXPECT_EQ(codes[0], c.codes[0]) << (c.position ? c.position : "-");
        EXPECT_EQ(codes[1], c.codes[1]) << (c.position ? c.position : "-");
        // The strings made for this row belong to the loop and are released after the checks; the
        // absent ones are skipped.
        if (position != nullptr) ZtValueRelease(position);
        if (alignment != nullptr) ZtValueRelease(alignment);
    }
}

} // namespace
