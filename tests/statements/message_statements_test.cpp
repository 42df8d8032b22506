// The message and script commands: what reaches their operations, in which form, and the codes of
// their parse and run failures.

#include "tests/statements/statement_test_fixture.h"

#include "engine/system/secure_mode.h"

namespace {

const CommandCase kMessageCases[] = {
    {"send \"hello 1,2\" to me", {"Send hello 1,2 @"}},
    {"send \"hello\"", {"Send hello -"}},
    {"call \"hello\" of me", {"Call hello @"}},
    {"send \"tick\" to me in 10", {"SendInTime tick @ 10 236"}},
    {"send \"tick\" to me in 5 milliseconds", {"SendInTime tick @ 5 129"}},
    {"send \"tick\" to me in 2 secs", {"SendInTime tick @ 2 191"}},
    {"send \"tick\" to me in 3 ticks", {"SendInTime tick @ 3 236"}},
    {"send \"x\" to program \"p\" with \"abcdefgh\"", {"SendToProgram x p abcdefgh true"}},
    {"send \"x\" to application \"p\" with reply", {"SendToProgram x p - true"}},
    {"send \"x\" of process \"p\" without reply", {"SendToProgram x p - false"}},
    {"send \"x\" to program \"p\" without waiting", {"SendToProgram x p - false"}},
    {"put 1 into v\ndispatch \"go\" to me with v, v + 1, \"s\"", {"Dispatch 1 go @ &1,2,s"}},
    {"put \"x\" into a[1]\ndispatch function \"f\" with a[1]", {"Dispatch 2 f - &x"}},
    {"dispatch command \"c\"", {"Dispatch 1 c - -"}},
    // The parameter list after "with" may be empty.
    {"dispatch \"c\" with", {"Dispatch 1 c - -"}},
    {"reply \"t\"", {"Reply t -"}},
    {"reply \"t\" with keyword \"k\"", {"Reply t k"}},
    {"reply error \"e\"", {"ReplyError e"}},
    {"reply dialog \"e\"", {"ReplyError e"}},
    {"request \"m\" from program \"p\"", {"RequestFromProgram m p"}},
    {"request \"m\" of application \"p\"", {"RequestFromProgram m p"}},
    {"request appleevent data", {"RequestAppleEvent 3 -"}},
    {"request ae class with \"d\"", {"RequestAppleEvent 2 d"}},
    {"cancel 12", {"CancelMessage 12"}},
    {"cancel printing", {"CancelPrinting"}},
    {"insert the script of me into front", {"InsertScriptOfObjectInto @ true"}},
    {"insert script of me into back", {"InsertScriptOfObjectInto @ false"}},
    {"start using this stack", {"StartUsingStack 41"}},
    {"start using \"Lib\"", {"StartUsingStackByName Lib"}},
    {"library \"Lib\"", {"StartUsingStackByName Lib"}},
    {"start using font file \"f.ttf\" globally", {"StartUsingFont f.ttf true"}},
    {"start using font file \"f.ttf\"", {"StartUsingFont f.ttf false"}},
    {"stop using font file \"f.ttf\"", {"StopUsingFont f.ttf"}},
    {"stop using this stack", {"StopUsingStack 41"}},
    {"release library \"Lib\"", {"StopUsingStackByName Lib"}},
    {"stop editing", {"StopEditingDefaultStack"}},
    {"stop moving me", {"StopMovingObject @"}},
    {"stop playing me", {"StopPlayingObject @"}},
    {"stop recording", {"StopRecording"}},
    {"stop drag me", {}},
    {"breakpoint", {"Breakpoint 2 1"}},
};

class MessageStatements : public CommandStatementTest, public testing::WithParamInterface<CommandCase>
{};

TEST_P(MessageStatements, ReachTheirOperations)
{
    const CommandCase& c = GetParam();
    EXPECT_EQ(Run(c.body), 1u) << c.body << "\n" << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestCommandCalls(), Expected(c.calls)) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, MessageStatements, testing::ValuesIn(kMessageCases));

const CommandErrorCase kMessageParseErrors[] = {
    {"send", "369"},
    {"send \"m\" to", "371"},
    {"send \"m\" to program", "371"},
    {"send \"m\" to me in", "392"},
    {"send \"m\" to program \"p\" with", "370"},
    {"dispatch", "478"},
    {"dispatch \"m\" to", "480"},
    {"dispatch \"m\" with 1 2", "479"},
    {"dispatch \"m\" with 1,", "479"},
    {"reply", "343"},
    {"reply \"t\" with", "344"},
    {"request appleevent", "347"},
    {"request appleevent bogus", "348"},
    {"request", "345"},
    {"request \"m\" from program", "346"},
    {"cancel", "30"},
    {"insert script", "201"},
    {"insert the script of", "198"},
    {"insert the script of me", "199"},
    {"insert the script of me into middle", "200"},
    {"start", "390"},
    {"start bogus", "389"},
    {"start using font \"x\"", "388"},
    {"start moving", "388"},
    {"stop", "403"},
    {"stop bogus", "402"},
    {"stop playing", "401"},
    {"stop moving", "401"},
    {"stop using", "388"},
};

class MessageParseErrors : public CommandStatementTest, public testing::WithParamInterface<CommandErrorCase>
{};

TEST_P(MessageParseErrors, ReportTheirCode)
{
    EXPECT_EQ(Run(GetParam().body), 100u) << GetParam().body;
    EXPECT_TRUE(HasCode(ZtParseErrors, GetParam().code)) << GetParam().body << "\n" << ZtTestErrorText(ZtParseErrors);
}

INSTANTIATE_TEST_SUITE_P(Scripts, MessageParseErrors, testing::ValuesIn(kMessageParseErrors));

const CommandErrorCase kMessageExecErrors[] = {
    {"send \"x\" to stack \"nonesuch\"", "532"},
    {"send \"x\" to me in \"soon\"", "530"},
    {"dispatch \"x\" to stack \"nonesuch\"", "676"},
    {"dispatch \"x\" with 1 + \"a\"", "572"},
    {"cancel \"abc\"", "58"},
    {"insert the script of stack \"nonesuch\" into front", "265"},
    {"start session", "749"},
    {"stop session", "749"},
    {"start me", "570"},
    {"start editing stack \"nonesuch\"", "568"},
    {"start using this card", "568"},
    {"stop editing me", "576"},
    {"stop using this card", "575"},
    {"stop moving stack \"nonesuch\"", "575"},
};

class MessageExecErrors : public CommandStatementTest, public testing::WithParamInterface<CommandErrorCase>
{};

// A failing operand ends the statement before its operation is called.
TEST_P(MessageExecErrors, FailWithTheirCodeAndCallNothing)
{
    EXPECT_EQ(Run(GetParam().body), 0u) << GetParam().body << "\n" << ZtTestErrorText(ZtParseErrors);
    EXPECT_TRUE(HasCode(ZtExecErrors, GetParam().code)) << GetParam().body << "\n" << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestCommandCalls(), std::vector<std::string>()) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, MessageExecErrors, testing::ValuesIn(kMessageExecErrors));

TEST_F(CommandStatementTest, FontFilesNeedDiskAccess)
{
    uint32_t saved = g_secureModeFlags;
    g_secureModeFlags |= kZtSecureModeDisk;
    EXPECT_EQ(Run("start using font file \"f.ttf\""), 0u);
    g_secureModeFlags = saved;
    EXPECT_TRUE(HasCode(ZtExecErrors, "679")) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestCommandCalls(), std::vector<std::string>());
}

// The parameters of "dispatch" are emptied after each run: a second run passes fresh values.
TEST_F(CommandStatementTest, DispatchPassesFreshValuesEachRun)
{
    EXPECT_EQ(Run("repeat with i = 1 to 2\ndispatch \"go\" with i * 10\nend repeat"), 1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestCommandCalls(), std::vector<std::string>({"Dispatch 1 go - 10", "Dispatch 1 go - 20"}));
}

} // namespace
