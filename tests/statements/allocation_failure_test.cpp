// Running out of memory while parsing the command statements and while collecting the object
// lists of the object commands: no run crashes or leaks (the leak check at exit covers what a failing
// run leaves behind), and a list that cannot grow is error 1.

#include "tests/statements/statement_test_fixture.h"

#include "tests/support/alloc_failure.h"
#include "tests/support/test_text.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/syntax/syntax_factory.h"

namespace {

// One statement of each class, in the forms with the most parts.
const char* const kEveryForm =
    "on t\n"
    "send \"m 1\" to me in 2 seconds\ncall \"m\"\ndispatch function \"f\" to me with \"v\", 1\n"
    "reply error \"e\"\nrequest \"m\" from program \"p\"\ncancel 1\ninsert the script of me into front\n"
    "start using font file \"f\" globally\nstop editing\nbreakpoint\n"
    "visual effect \"x\" with sound \"s\" and duration 2 and target id 5\n"
    "go invisible card 1 of stack \"a\" as modal\nmodal this stack at \"1,2\"\n"
    "drawer \"d\" in stack \"p\" aligned to \"top\" with properties \"p\"\nhide me with visual \"dissolve\"\n"
    "show me at \"1,2\" with visual \"wipe\" left\nlock screen for visual effect in rect \"1,2,3,4\"\n"
    "unlock screen with visual \"iris\" open\npush card 1\npop card into field 1\n"
    "save this stack as \"f\" with format \"5.5\"\ncompact this stack\n"
    "open secure socket \"s\" with message \"m\" with verification for host \"h\"\n"
    "open file \"f\" for \"utf-8\" text read\nclose file \"f\"\n"
    "read from file \"f\" at -1 until return in 5 seconds with message \"m\"\n"
    "write \"d\" to file \"f\" at 1 as bytes\nseek relative 1 in file \"f\"\nkill 9 process \"p\"\n"
    "accept secure connections on port 1 with message \"m\" without verification\n"
    "secure socket \"s\" with verification for host \"h\"\npost \"d\" to url \"u\"\n"
    "load extension from data \"d\" with resource path \"r\"\nunload url \"u\"\n"
    "create invisible button \"b\" in group 1\nclone me as \"c\"\ncopy me and this card to this card\n"
    "cut char 1 of me\ndelete file \"f\"\ndelete char 1 of me and char 2 of me\ngroup me and this card\n"
    "ungroup group 1\nplace group 1 onto this card\nremove the script of me from back\n"
    "relayer me to front of layer 2\nselect before text of me\nundo\nredo\nrevert\npaste\n"
    "end t\n";

TEST_F(CommandStatementTest, ParsingFailsCleanlyWithoutMemory)
{
    std::string lines(kEveryForm);
    size_t begin = lines.find('\n') + 1;
    size_t tested = 0;
    size_t seen = 0;
    for (size_t end = lines.find('\n', begin); end != std::string::npos; begin = end + 1, end = lines.find('\n', begin)) {
        std::string line = lines.substr(begin, end - begin);
        if (line == "end t") break;
        ++seen;
        ZtStringRef text = ZtTestString(line.c_str());
        ZtScanner keyword_scanner(text);
        ZtTokenClass token_class;
        const ZtKeywordEntry* entry = nullptr;
        ASSERT_EQ(keyword_scanner.Next(token_class), kZtParseStatusNormal) << line;
        ASSERT_EQ(keyword_scanner.Lookup(kZtKeywordTableStatements, entry), kZtParseStatusNormal) << line;
        uint16_t id = entry->id;
        // The scanner and expression parser may cope with a failed allocation by reading on (a token
        // name they could not make is then no keyword), so a run may fail or succeed; every run must
        // end without a crash or a leak, and the run whose allocations all succeed must parse.
        bool parsed = false;
        uint64_t runs = 0;
        for (uint64_t n = 1; n < 100000 && !parsed; ++n, ++runs) {
            ZtMemoryDebugFailAt(n);
            ZtScanner scanner(text);
            scanner.Next(token_class);
            ZtStatement* statement = ZtNewStatement(id);
            bool ok = statement != nullptr && statement->Parse(scanner) == kZtParseStatusNormal;
            delete statement;
            uint64_t allocations = ZtMemoryDebugAllocationCount();
            ZtMemoryDebugFailAt(0);
            ZtErrorRef error = nullptr;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            ZtParseErrors.Clear();
            parsed = ok && allocations < n;
        }
        EXPECT_TRUE(parsed) << line;
        uint64_t failed = runs > 1 ? 1 : 0;
        ZtValueRelease(text);
        tested += failed != 0 ? 1 : 0;
    }
    if (ZtTestAllocationFailureIsAvailable()) {
        // Every statement allocated, so every one met failing allocations.
        EXPECT_EQ(tested, seen);
    }
}

// The object list of "delete" grows one element per chunk: a growth that fails is error 1 and
// deletes nothing.
TEST_F(CommandStatementTest, ObjectListsThatCannotGrowDeleteNothing)
{
    ASSERT_EQ(m_object.SetScript("on t\ndelete this card and me and this card\nend t\n"), 1u);
    bool saw_error = false;
    uint64_t failed = ZtTestFailEachAllocation([&] {
        ZtTestClearCommandCalls();
        ZtExecErrors.Clear();
        uint32_t status = m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
        bool ran = status == 1;
        if (!ran) {
            EXPECT_TRUE(ZtTestCommandCalls().empty());
            saw_error = saw_error || HasCode(ZtExecErrors, "1");
        }
        return ran;
    });
    if (ZtTestAllocationFailureIsAvailable()) {
        EXPECT_GE(failed, 1u);
        EXPECT_TRUE(saw_error);
    }
    EXPECT_EQ(ZtTestCommandCalls(), Expected({"DeleteObjects 45:0+@:0+45:0"}));
}

} // namespace
