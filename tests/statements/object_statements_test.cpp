// The object creation, deletion, clipboard and layering commands: what reaches their operations,
// in which form, and the codes of their parse and run failures.

#include "tests/statements/statement_test_fixture.h"

#include <algorithm>

namespace {

// Each row pairs a script body with the calls it must record, in order; an empty list, as for
// redo, means the body finishes but records nothing. In the expected text "-" marks a name or
// owner that was not given, "@" stands where the script says me, and "+" joins the members of a
// list. Character ranges start at zero and exclude their end: char 2 is 1-2, char 2 to 3 is 1-3,
// char 1 is 0-1. For relayer the first number is the form: 0 layer, 1 before, 2 after, 3 front, 4
// back.
const CommandCase kObjectCases[] = {
    // create, new
    {"create button", {"CreateControl - 49 - false"}},
    {"create invisible field \"f\"", {"CreateControl f 59 - true"}},
    {"new graphic \"g\"", {"CreateControl g 54 - false"}},
    {"create card \"c\"", {"CreateCard c false"}},
    {"create stack \"s\"", {"CreateStack - s false"}},
    {"create stack \"s\" in this stack", {"CreateStack 41 s false"}},
    {"create stack in this stack", {"CreateStack 41 - false"}},
    {"create script only stack \"s\"", {"CreateScriptOnlyStack s"}},
    {"create folder \"d\"", {"Files.CreateFolder d"}},
    {"create alias \"a\" to file \"t\"", {"Files.CreateAlias t a"}},
    {"create alias \"a\" to \"t\"", {"Files.CreateAlias t a"}},
    {"create widget \"w\" as \"com.k\"", {"CreateWidget w com.k - false"}},
    {"create widget as \"com.k\"", {"CreateWidget - com.k - false"}},
    // clone
    {"clone me", {"Clone @ - false"}},
    {"clone invisible me as \"x\"", {"Clone @ x true"}},
    // copy, cut, paste
    {"copy", {"Pasteboard.Copy"}},
    {"cut", {"Pasteboard.Cut"}},
    {"copy to me", {"Pasteboard.Copy"}},
    {"copy this card", {"Pasteboard.CopyObjectsToClipboard 45:0"}},
    {"cut this card and me", {"Pasteboard.CutObjectsToClipboard 45:0+@:0"}},
    // Cut to a container moves the objects there: the move, not the copy, is asked for.
    {"cut me to this card", {"CutObjectsToContainer @:0 45 0"}},
    {"copy me to this card", {"CopyObjectsToContainer @:0 45 0"}},
    {"paste", {"Pasteboard.Paste"}},
    // delete, clear
    {"delete", {"Delete"}},
    {"clear", {"Delete"}},
    {"delete this card", {"DeleteObjects 45:0"}},
    {"delete this card and me", {"DeleteObjects 45:0+@:0"}},
    {"delete file \"f\"", {"Files.DeleteFile f"}},
    {"delete folder \"f\"", {"Files.DeleteFile f"}},
    {"delete url \"http://x/\"", {"Network.DeleteUrl http://x/"}},
    {"put \"abcd\" into v\ndelete char 2 of v", {"Engine.DeleteVariableChunks var:67:1-2"}},
    {"put \"abcd\" into v\ndelete char 2 to 3 of v and char 1 of v",
     {"Engine.DeleteVariableChunks var:67:1-3+var:67:0-1"}},
    // group, ungroup, place, remove
    {"group", {"GroupSelection"}},
    {"ungroup", {"UngroupSelection"}},
    {"remove all scripts from back", {"Engine.RemoveAllScriptsFrom false"}},
    {"remove all scripts from front", {"Engine.RemoveAllScriptsFrom true"}},
    {"remove the script of me from front", {"Engine.RemoveScriptOfObjectFrom @ true"}},
    {"remove script me from back", {"Engine.RemoveScriptOfObjectFrom @ false"}},
    // relayer
    {"relayer me to front of owner", {"RelayerRelativeToOwner 3 @ 0"}},
    {"relayer me to back of owner", {"RelayerRelativeToOwner 4 @ 0"}},
    {"relayer me before this card", {"RelayerRelativeToControl 1 @ 0 45 0"}},
    {"relayer me after layer 3", {"Relayer 2 @ 0 3"}},
    {"relayer me layer 2", {"Relayer 0 @ 0 2"}},
    // select
    {"select empty", {"SelectEmpty"}},
    {"select me", {"SelectObjects @:0"}},
    {"select me and this card", {"SelectObjects @:0+45:0"}},
    // undo, redo, revert
    {"undo", {"Undo"}},
    {"redo", {}},
    {"revert", {"Revert"}},
};

// CommandStatementTest is already a complete fixture, used directly by TEST_F below, so only the
// parameter interface is mixed in; TestWithParam would bring a second testing::Test base.
class ObjectStatements : public CommandStatementTest, public testing::WithParamInterface<CommandCase>
{};

TEST_P(ObjectStatements, ReachTheirOperations)
{
    // Status 1 is a normal finish. A body can miss it by not compiling or by failing as it runs,
    // so both error lists are printed.
    const CommandCase& c = GetParam();
    EXPECT_EQ(Run(c.body), 1u) << c.body << "\n" << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    // The whole list is compared, so an extra, missing or reordered call fails the row.
    EXPECT_EQ(ZtTestCommandCalls(), Expected(c.calls)) << c.body;
}

// No name generator is given, so tests are named by row index, and inserting a row renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Scripts, ObjectStatements, testing::ValuesIn(kObjectCases));

// "delete variable" removes one element of an array and leaves the others.
TEST_F(CommandStatementTest, DeleteVariableRemovesAnElement)
{
    // The deleted element is read back on purpose: it must yield empty text, not a run error.
    EXPECT_EQ(Run("put 1 into a[\"k\"]\nput 2 into a[\"j\"]\ndelete variable a[\"k\"]\n"
                  "put a[\"k\"] & \"/\" & a[\"j\"] & cr after $log"),
              1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    // Empty, the slash, then 2. Had nothing been deleted the log would read "1/2"; had the whole
    // array gone, "/".
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>({"/2"}));
}

// These bodies must be rejected before anything runs. Neighbouring rows show where one code gives
// way to the next: relayer without an object is 519, a word other than front or back is 520, and a
// missing "of" before owner is 521. The script only form takes no "in" target, although plain
// create stack does.
const CommandErrorCase kObjectParseErrors[] = {
    {"create", "71"},
    {"create bogus", "70"},
    {"create audioclip", "67"},
    {"create script", "67"},
    {"create script only", "67"},
    {"create folder", "69"},
    {"create alias", "69"},
    {"create alias \"a\"", "68"},
    {"create alias \"a\" to", "66"},
    {"create widget \"w\"", "67"},
    {"create widget \"w\" as", "67"},
    {"create script only stack \"s\" in this stack", "67"},
    {"create button in", "65"},
    {"clone", "48"},
    {"clone me as", "49"},
    {"copy me to", "63"},
    {"delete variable", "78"},
    {"delete variable nosuch", "78"},
    {"delete file", "77"},
    {"place", "272"},
    {"place me onto", "273"},
    {"remove", "315"},
    {"remove me from", "315"},
    {"remove all from back", "316"},
    {"remove script of me", "316"},
    {"remove script of me from middle", "317"},
    {"relayer", "519"},
    {"relayer me to top of owner", "520"},
    {"relayer me to front owner", "521"},
    {"relayer me layer", "521"},
    {"relayer me before", "521"},
    {"select", "364"},
    {"select before", "366"},
};

// A class of its own is needed because every TEST_P of a class runs over every table instantiated
// for it.
class ObjectParseErrors : public CommandStatementTest, public testing::WithParamInterface<CommandErrorCase>
{};

TEST_P(ObjectParseErrors, ReportTheirCode)
{
    // 100 is the status of a handler that does not compile, as distinct from 0 for one that fails
    // while running.
    EXPECT_EQ(Run(GetParam().body), 100u) << GetParam().body;
    // Only the presence of the code is checked, so other entries may accompany it.
    EXPECT_TRUE(HasCode(ZtParseErrors, GetParam().code)) << GetParam().body << "\n" << ZtTestErrorText(ZtParseErrors);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ObjectParseErrors, testing::ValuesIn(kObjectParseErrors));

// These bodies compile and fail while running. An operand such as (1 + "a") parses but cannot be
// evaluated, and "nonesuch" names a stack that does not exist. Code 640 covers lists mixing text
// chunks with objects, in either order; copy also refuses two text chunks, whereas delete accepts
// two chunks of a variable.
const CommandErrorCase kObjectExecErrors[] = {
    {"create button in this card", "131"},
    {"create stack in me", "131"},
    {"create widget as \"k\" in this card", "131"},
    {"create folder (1 + \"a\")", "132"},
    {"create alias (1 + \"a\") to \"t\"", "133"},
    {"clone stack \"nonesuch\"", "106"},
    {"clone me as (1 + \"a\")", "103"},
    {"copy stack \"nonesuch\"", "126"},
    {"copy me to stack \"nonesuch\"", "126"},
    {"copy char 1 of me and me", "640"},
    {"copy me and char 1 of me", "640"},
    {"put \"ab\" into v\ncopy char 1 of v and char 2 of v", "640"},
    {"delete session", "749"},
    {"delete file (1 + \"a\")", "143"},
    {"put \"ab\" into v\ndelete char 1 of v and this card", "640"},
    {"delete char 1 of me and me", "640"},
    {"ungroup me", "607"},
    {"ungroup stack \"nonesuch\"", "606"},
    {"place me onto this card", "389"},
    {"place stack \"nonesuch\" onto this card", "387"},
    {"remove me from this card", "484"},
    {"remove stack \"nonesuch\" from this card", "483"},
    {"relayer me layer \"x\"", "773"},
    {"relayer stack \"nonesuch\" layer 1", "769"},
    {"relayer me before stack \"nonesuch\"", "768"},
    {"select text of me", "65"},
    {"select before me", "65"},
    {"select stack \"nonesuch\" and me", "524"},
};

class ObjectExecErrors : public CommandStatementTest, public testing::WithParamInterface<CommandErrorCase>
{};

TEST_P(ObjectExecErrors, FailWithTheirCodeAndCallNothing)
{
    // A body that fails to compile would return 100 and miss this check, hence the parse errors in
    // the message.
    EXPECT_EQ(Run(GetParam().body), 0u) << GetParam().body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_TRUE(HasCode(ZtExecErrors, GetParam().code)) << GetParam().body << "\n" << ZtTestErrorText(ZtExecErrors);
    // Nothing may be recorded even when an earlier member of the list is valid, as with char 1 of
    // v before this card.
    EXPECT_EQ(ZtTestCommandCalls(), std::vector<std::string>()) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ObjectExecErrors, testing::ValuesIn(kObjectExecErrors));

// Objects that cannot be grouped end "group" with status 0 and no error of its own, grouping nothing.
TEST_F(CommandStatementTest, GroupTakesOnlyControls)
{
    // The card exists, so this is not a failed lookup: it is found and then refused as something
    // that cannot be grouped.
    EXPECT_EQ(Run("group this card"), 0u);
    // Only the handler's own entry for the failed statement.
    std::string errors = ZtTestErrorText(ZtExecErrors);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with "241,".
    EXPECT_EQ(errors.rfind("241,", 0), 0u) << errors;
    // Entries are separated by newlines, so having none leaves the 241 entry as the only one.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 0) << errors;
    // A refused object must not fall back to grouping the selection, which is what group without
    // an object does.
    EXPECT_EQ(ZtTestCommandCalls(), std::vector<std::string>());
}

} // namespace
