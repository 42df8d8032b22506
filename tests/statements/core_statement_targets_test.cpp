// The object and chunk targets of "sort", "find", "mark", "unmark", "edit" and "resolve": which
// operation each target reaches, and the codes when a target names nothing they can work on.

#include "tests/statements/statement_test_fixture.h"

#include "engine/objects/card.h"
#include "engine/objects/stack.h"

namespace {

const CommandCase kTargetCases[] = {
    // sort: a stack's cards, the default stack's cards, a container's lines or items.
    {"sort cards of this stack", {"SortCardsOfStack 41 true 7 - false"}},
    {"sort marked cards of this stack descending numeric by x", {"SortCardsOfStack 41 false 9 expr true"}},
    {"sort by the name of this card", {"SortCardsOfStack - true 7 expr false"}},
    {"sort cards", {"SortCardsOfStack - true 7 - false"}},
    {"put \"b\" & cr & \"a\" into v\nsort v\nput v & \"|\" after $log", {}},
    // find and mark: never fail; cards are named by chunks.
    {"find whole \"x\" in me", {"Find 2 x expr"}},
    {"find \"x\"", {"Find 1 x -"}},
    {"mark this card", {"MarkCard 45"}},
    {"unmark card 1", {"UnmarkCard 45"}},
    {"mark all cards", {"MarkAllCards"}},
    {"unmark all cards", {"UnmarkAllCards"}},
    {"mark cards where 1 = 1", {"MarkCardsWhere expr"}},
    {"unmark cards where 1 = 1", {"UnmarkCardsWhere expr"}},
    {"mark cards by finding words \"a b\" in me", {"MarkCardsByFinding 3 a b expr"}},
    {"unmark cards by finding \"a\"", {"UnmarkCardsByFinding 1 a -"}},
    // edit and resolve name their object.
    {"edit the script of this card", {"Ide.EditScriptOfObject 45 -"}},
    {"edit the script of me at \"3,4\"", {"Ide.EditScriptOfObject @ 3,4"}},
    {"resolve image id 7 relative to me", {"ResolveImageById @ 7"}},
    {"resolve image \"logo\" relative to this stack", {"ResolveImageByName 41 logo"}},
};

class TargetStatements : public CommandStatementTest, public testing::WithParamInterface<CommandCase>
{};

TEST_P(TargetStatements, ReachTheirOperations)
{
    const CommandCase& c = GetParam();
    EXPECT_EQ(Run(c.body), 1u) << c.body << "\n" << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestCommandCalls(), Expected(c.calls)) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Commands, TargetStatements, testing::ValuesIn(kTargetCases));

const CommandErrorCase kTargetErrors[] = {
    // Cards are sorted only in a stack; a control that is not a field has no lines to sort.
    {"sort cards of this card", "551"},
    {"sort lines of me", "551"},
    {"sort lines", "551"},
    {"mark me", "297"},
    {"mark card 7", "297"},
    {"edit the script of card 7", "179"},
};

class TargetStatementErrors : public CommandStatementTest, public testing::WithParamInterface<CommandErrorCase>
{};

TEST_P(TargetStatementErrors, FailWithTheirCode)
{
    const CommandErrorCase& c = GetParam();
    EXPECT_EQ(Run(c.body), 0u) << c.body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_TRUE(HasCode(ZtExecErrors, c.code)) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestCommandCalls(), std::vector<std::string>{}) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Commands, TargetStatementErrors, testing::ValuesIn(kTargetErrors));

TEST_F(CommandStatementTest, SortingAContainerPutsTheSortedTextBack)
{
    EXPECT_EQ(Run("put \"b,c,a\" into v\nsort items of v\nput \"x\" & cr & \"z\" & cr & \"y\" into w\n"
                  "sort lines of line 1 to 3 of w descending\nput v & \"|\" & w & cr after $log"),
              1u)
        << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>({"a,b,c|z", "y", "x"}));
}

// A control that is no field: it has no lines a sort can reach.
class Graphic : public ZtObject
{
public:
    uint32_t GetType() const override { return 54; }
};

// A cards sort aimed at a control sorts its lines for that run only: the same statement run again
// with a stack as its target sorts the stack's cards.
TEST_F(CommandStatementTest, TheSwitchToLinesLastsOneRun)
{
    ASSERT_EQ(m_object.SetScript("on t\nsort cards of the target\nend t\n"), 1u);
    Graphic graphic;
    ZtObject* saved = g_targetObject;
    g_targetObject = &graphic;
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 0u);
    EXPECT_TRUE(HasCode(ZtExecErrors, "551")) << ZtTestErrorText(ZtExecErrors);
    ZtExecErrors.Clear();
    g_targetObject = m_object.GetOwnStack();
    EXPECT_EQ(m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestCommandCalls(), std::vector<std::string>{"SortCardsOfStack 41 true 7 - false"});
    g_targetObject = saved;
}

} // namespace
