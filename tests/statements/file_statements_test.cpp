// The file, process and network commands: what reaches their operations, in which form, and the
// codes of their parse and run failures.

#include "tests/statements/statement_test_fixture.h"

#include "engine/syntax/statements/file_statements.h"
#include "tests/support/test_text.h"

namespace {

// Four tables and tests pin the file, process and network statements at three levels: what a
// successful script sends to its operation, which code a refused or failed script leaves, and how
// a position text is decoded. Each script row is compiled and run through the fixture's Run, whose
// status tells the outcomes apart: 1 for a finished run, 0 for a run error, 100 for a handler that
// does not compile. Successful rows then compare the recorded calls, so the order of calls and the
// spacing inside each string both count. An empty call list means the script succeeds without
// reaching a recorded operation.
const CommandCase kFileCases[] = {
    // open: modes and encodings
    {"open file \"f\"", {"Files.OpenFile f 5 0"}},
    {"open file \"f\" for update", {"Files.OpenFile f 5 0"}},
    {"open file \"f\" for binary read", {"Files.OpenFile f 3 9"}},
    {"open file \"f\" for text write", {"Files.OpenFile f 4 0"}},
    {"open file \"f\" for \"utf-8\" text append", {"Files.OpenFile f 0 2"}},
    {"open file \"f\" for \"UTF-16LE\" read", {"Files.OpenFile f 3 4"}},
    {"open file \"f\" for \"binary\" read", {"Files.OpenFile f 3 9"}},
    {"open file \"f\" for \"native\" neither", {"Files.OpenFile f 1 1"}},
    {"open driver \"COM1:\" for read", {"Files.OpenDriver COM1: 3 0"}},
    {"open process \"p\" for binary update", {"Files.OpenProcess p 5 9"}},
    {"open elevated process \"p\"", {"Files.OpenElevatedProcess p 5 0"}},
    {"open socket to \"h:80\"", {"Network.OpenSocket h:80 - "}},
    {"open socket \"h:80\" with message \"m\"", {"Network.OpenSocket h:80 m "}},
    {"open datagram socket \"h:80\"", {"Network.OpenDatagramSocket h:80 - "}},
    {"open secure socket \"h:443\" with verification for host \"x.org\"",
     {"Network.OpenSecureSocket h:443 - x.org true"}},
    {"open secure socket \"h:443\" with message \"m\" without verification",
     {"Network.OpenSecureSocket h:443 m  false"}},
    {"open directory \"d\"", {}},
    {"open printing", {"Printing.OpenPrinting"}},
    {"open printing with dialog", {"Printing.OpenPrintingWithDialog false"}},
    {"open printing with dialog as sheet", {"Printing.OpenPrintingWithDialog true"}},
    {"open printing to pdf \"out.pdf\"", {"Printing.OpenPrintingToDestination pdf out.pdf -"}},
    {"open this card", {"GoCardAsMode 45 16 true false"}},
    // close
    {"close file \"f\"", {"Files.CloseFile f"}},
    {"close driver \"d\"", {"Files.CloseDriver d"}},
    {"close process \"p\"", {"Files.CloseProcess p"}},
    {"close socket \"s\"", {"Network.CloseSocket s"}},
    {"close printing", {"Printing.ClosePrinting"}},
    {"close directory \"d\"", {}},
    {"close card window", {"CloseDefaultStack"}},
    {"close this stack", {"CloseStack 41"}},
    // read: conditions, units, positions and time-outs
    {"read from file \"f\" for 10", {"Files.ReadFromFileOrDriverFor false f 10 2 4.29497e+09 0"}},
    {"read from file \"f\" for 3 lines", {"Files.ReadFromFileOrDriverFor false f 3 10 4.29497e+09 0"}},
    {"read from driver \"d\" for 2 in 5 seconds", {"Files.ReadFromFileOrDriverFor true d 2 2 5 191"}},
    {"read from file \"f\" at -10 for 4", {"Files.ReadFromFileOrDriverAtEndForLegacy false f -10 4 2 4.29497e+09 0"}},
    {"read from file \"f\" at 1 for 4", {"Files.ReadFromFileOrDriverAtFor false f 0 4 2 4.29497e+09 0"}},
    {"read from file \"f\" at 0 for 4", {"Files.ReadFromFileOrDriverAtFor false f 0 4 2 4.29497e+09 0"}},
    {"read from file \"f\" at 5 for 4", {"Files.ReadFromFileOrDriverAtFor false f 4 4 2 4.29497e+09 0"}},
    {"read from file \"f\" at \"eof\" for 4", {"Files.ReadFromFileOrDriverAtEndForLegacy false f 0 4 2 4.29497e+09 0"}},
    {"read from file \"f\" at numToChar(4) for 4",
     {"Files.ReadFromFileOrDriverAtEndForLegacy false f 0 4 2 4.29497e+09 0"}},
    {"read from file \"f\" until return", {"Files.ReadFromFileOrDriverUntil false f \n 4.29497e+09 0"}},
    {"read from file \"f\" until empty in 10 ticks", {"Files.ReadFromFileOrDriverUntil false f  10 236"}},
    {"read from file \"f\" at 3 until \",\"", {"Files.ReadFromFileOrDriverAtUntil false f 2 , 4.29497e+09 0"}},
    {"read from file \"f\" at -3 until \",\"",
     {"Files.ReadFromFileOrDriverAtEndUntilLegacy false f -3 , 4.29497e+09 0"}},
    {"read from process \"p\" for 5 in 100 milliseconds", {"Files.ReadFromProcessFor p 5 2 100 129"}},
    {"read from process \"p\" until \"x\"", {"Files.ReadFromProcessUntil p x 4.29497e+09 0"}},
    {"read from stdin for 1 line", {"Files.ReadFromStdinFor 1 10 4.29497e+09 0"}},
    {"read from stdin until empty", {"Files.ReadFromStdinUntil  4.29497e+09 0"}},
    {"read from socket \"s\" for 5 with message \"got\"", {"Network.ReadFromSocketFor s 5 2 got"}},
    {"read from socket \"s\" until \"x\"", {"Network.ReadFromSocketUntil s x -"}},
    {"read from socket \"s\" with message \"got\"", {"Network.ReadFromSocketUntil s - got"}},
    {"read from file \"f\" at \"x\" for 4", {}},
    // Read again and again: a constant file and sentinel each time as they are, a variable's as
    // it holds them then.
    {"repeat 2\nread from file \"f\" until \",\"\nend repeat",
     {"Files.ReadFromFileOrDriverUntil false f , 4.29497e+09 0",
      "Files.ReadFromFileOrDriverUntil false f , 4.29497e+09 0"}},
    {"put \"a\" into n\nrepeat 2\nread from file n until n\nput \"b\" into n\nend repeat",
     {"Files.ReadFromFileOrDriverUntil false a a 4.29497e+09 0",
      "Files.ReadFromFileOrDriverUntil false b b 4.29497e+09 0"}},
    // write
    {"write \"d\" to file \"f\"", {"Files.WriteToFileOrDriver f d 2"}},
    {"write \"d\" to file \"f\" at 3", {"Files.WriteToFileOrDriverAt f d 2 3"}},
    {"write \"d\" to file \"f\" at \"eof\"", {"Files.WriteToFileOrDriverAtEnd f d 2"}},
    {"write \"d\" to file \"f\" at \"x\"", {}},
    {"write \"d\" to driver \"c\" as bytes", {"Files.WriteToFileOrDriver c d 1"}},
    {"write \"d\" to process \"p\"", {"Files.WriteToProcess p d 2"}},
    {"write \"d\" to stdout", {"Files.WriteToStdout d 2"}},
    {"write \"d\" to stderr", {"Files.WriteToStderr d 2"}},
    {"write \"d\" to socket \"s\" with message \"sent\"", {"Network.WriteToSocket s d sent"}},
    {"write \"d\" to socket \"s\"", {"Network.WriteToSocket s d -"}},
    // seek, kill
    {"seek to 10 in file \"f\"", {"Files.SeekAbsoluteInFile 10 f"}},
    {"seek relative -5 in file \"f\"", {"Files.SeekRelativeInFile -5 f"}},
    {"seek from 5 in file \"f\"", {"Files.SeekRelativeInFile 5 f"}},
    {"seek to \"eof\" in file \"f\"", {"Files.SeekToEofInFile f"}},
    {"kill process \"p\"", {"Files.KillProcess p -"}},
    {"kill \"HUP\" process \"p\"", {"Files.KillProcess p HUP"}},
    // accept, secure, post
    {"accept connections on port 80 with message \"m\"", {"Network.AcceptConnectionsOnPort 80 m"}},
    {"accept datagram connections on port 53 with message \"m\"", {"Network.AcceptDatagramConnectionsOnPort 53 m"}},
    {"accept secure connections on port 443 with message \"m\"",
     {"Network.AcceptSecureConnectionsOnPort 443 m true"}},
    {"accept secure connections on port 443 with message \"m\" without verification",
     {"Network.AcceptSecureConnectionsOnPort 443 m false"}},
    {"secure socket \"s\"", {"Security.SecureSocket s true "}},
    {"secure socket \"s\" with verification for host \"h\"", {"Security.SecureSocket s true h"}},
    {"secure socket \"s\" without verification", {"Security.SecureSocket s false "}},
    {"post \"a=1\" to url \"http://h/\"", {"Network.PostToUrl a=1 http://h/"}},
    {"post 5 to \"http://h/\"", {"Network.PostToUrl 5 http://h/"}},
    // load, unload
    {"load url \"http://h/\" with message \"done\"", {"Network.LoadUrl http://h/ done"}},
    {"load \"http://h/\"", {"Network.LoadUrl http://h/ "}},
    {"load extension from file \"e.zip\"", {"Engine.LoadExtensionFromFile e.zip -"}},
    {"load extension from file \"e.zip\" with resource path \"r\"", {"Engine.LoadExtensionFromFile e.zip r"}},
    {"load extension from data \"abc\"", {"Engine.LoadExtensionFromData data:3 -"}},
    {"unload extension \"com.x\"", {"Engine.UnloadExtension com.x"}},
    {"unload url \"http://h/\"", {"Network.UnloadUrl http://h/"}},
};

// Each table has a suite class of its own because INSTANTIATE_TEST_SUITE_P feeds its rows to every
// TEST_P of the suite it names. If the error tables shared this class, their rows would also run
// through the test that expects status 1. The fixture base supplies Run and the recording helpers,
// and WithParamInterface adds the row.
class FileStatements : public CommandStatementTest, public testing::WithParamInterface<CommandCase>
{};

TEST_P(FileStatements, ReachTheirOperations)
{
    // Defaults show up by comparing neighbouring rows. "open file \"f\"" and the same statement
    // with "for update" both record 5 0, so update is the mode when none is given. A read without
    // "in" records 4.29497e+09 0 in the time-out's place, where "in 5 seconds" records 5 191. A
    // count without a unit records 2, while "lines" records 10.
    const CommandCase& c = GetParam();
    // These are EXPECT checks, so a row that fails to run still goes on to compare its calls. The
    // message prints both error lists because a wrong status can come from compiling (100) or from
    // running (0).
    EXPECT_EQ(Run(c.body), 1u) << c.body << "\n" << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    // The whole list is compared, so an extra, missing or reordered call fails the row. The repeat
    // rows rely on this: with n changed from "a" to "b" inside the loop, the second call must
    // record b for both the file and the sentinel, which fails if the first pass's values were
    // kept.
    EXPECT_EQ(ZtTestCommandCalls(), Expected(c.calls)) << c.body;
}

// Rows are numbered by their index in the table, so inserting one renumbers the tests after it,
// and a filter that names a test by number then selects another row. The failure messages print
// the script, which identifies a row whatever its number. The prefix can be used again below
// because the suite name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Scripts, FileStatements, testing::ValuesIn(kFileCases));

// A position that is no number is a soft failure of read and write.
TEST_F(CommandStatementTest, BadPositionsAreReportedInTheResult)
{
    // The result is logged straight after each statement, so the read and the write are checked
    // separately and neither can hide behind the other. Run must still return 1: a bad position
    // does not stop the handler, and the second statement is reached only because the first one
    // let the script go on.
    EXPECT_EQ(Run("read from file \"f\" at \"x\" for 4\nput the result & cr after $log\n"
                  "write \"d\" to file \"f\" at \"y\"\nput the result & cr after $log"),
              1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    // The log holds two lines, each closed by cr, and the last cr adds no empty third value to the
    // list.
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>({"error seeking in file", "error seeking in file"}));
}

// Many rows are one statement cut off a word later each time, so that each missing part is tied to
// its code: "seek" gives 362, "seek to" 360, "seek to 1" 361, "seek to 1 in" 363 and "seek to 1 in
// file" 358. Several mistakes can share a code, as "kill" and "kill 9" do with 211, so a code
// alone does not tell which row broke.
const CommandErrorCase kFileParseErrors[] = {
    {"open", "264"},
    {"open card", "262"},
    {"open file", "261"},
    {"open file \"f\" for", "263"},
    {"open file \"f\" for \"utf-8\"", "263"},
    {"open file \"f\" for \"utf-8\" bogus", "260"},
    {"open file \"f\" for \"utf-8\" binary read", "547"},
    {"open file \"f\" for (1 +) read", "546"},
    {"open file \"f\" for text", "263"},
    {"open file \"f\" with", "259"},
    {"open socket \"s\" with message \"m\" with message \"n\"", "259"},
    {"open socket \"s\" without message", "259"},
    {"open socket \"s\" with verification for \"h\"", "551"},
    {"open socket \"s\" with verification for host", "550"},
    {"open printing to", "483"},
    {"open printing to pdf", "484"},
    {"open printing to pdf \"x\" with options", "485"},
    {"close", "52"},
    {"close file", "51"},
    {"close stack", "50"},
    {"read file \"f\" for 1", "311"},
    {"read from", "313"},
    {"read from nowhere for 1", "309"},
    {"read from file", "308"},
    {"read from file \"f\" at", "305"},
    {"read from file \"f\"", "310"},
    {"read from file \"f\" bogus", "312"},
    {"read from file \"f\" for", "306"},
    {"read from file \"f\" for 1 in", "392"},
    {"read from file \"f\" for 1 with", "307"},
    {"write", "454"},
    {"write \"d\"", "457"},
    {"write \"d\" to", "458"},
    {"write \"d\" to nowhere", "456"},
    {"write \"d\" to file", "455"},
    {"write \"d\" to file \"f\" at", "453"},
    {"write \"d\" to socket \"s\" with \"m\"", "453"},
    {"seek", "362"},
    {"seek bogus 1 in file \"f\"", "357"},
    {"seek to", "360"},
    {"seek to 1", "361"},
    {"seek to 1 in", "363"},
    {"seek to 1 in socket \"s\"", "359"},
    {"seek to 1 in file", "358"},
    {"kill", "211"},
    {"kill 9", "211"},
    {"kill process", "210"},
    {"accept", "4"},
    {"accept on port 80 with message", "4"},
    {"accept on port 80 with message \"m\" with", "259"},
    {"secure", "539"},
    {"secure file \"s\"", "539"},
    {"secure socket", "540"},
    {"secure socket \"s\" with", "541"},
    {"secure socket \"s\" with verification for", "549"},
    {"secure socket \"s\" with verification for host", "548"},
    {"post", "282"},
    {"post \"d\"", "283"},
    {"post \"d\" to", "284"},
    {"load extension \"x\"", "561"},
    {"load extension from \"x\"", "560"},
    {"load extension from file", "556"},
    {"load extension from file \"x\" with", "557"},
    {"load extension from file \"x\" with resource", "558"},
    {"load extension from file \"x\" with resource path", "559"},
    {"load", "216"},
    {"load \"u\" with", "217"},
    {"unload", "433"},
};

// The row type is the same as for the run errors and carries no status, so the table a row sits in
// decides what is expected of it. A script that starts to compile after a parser change has to
// leave this table, since its status is then no longer 100.
class FileParseErrors : public CommandStatementTest, public testing::WithParamInterface<CommandErrorCase>
{};

// Only the parse error list is searched here. The same number can stand in the other table for a
// run error: "accept" gives 4 when it does not parse, and "accept on port \"x\" with message
// \"m\"" gives 4 when it runs.
TEST_P(FileParseErrors, ReportTheirCode)
{
    // Status 100 proves that the handler was refused before it ran. A status of 0 would mean that
    // the parser took the script and the failure came later.
    EXPECT_EQ(Run(GetParam().body), 100u) << GetParam().body;
    EXPECT_TRUE(HasCode(ZtParseErrors, GetParam().code)) << GetParam().body << "\n" << ZtTestErrorText(ZtParseErrors);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FileParseErrors, testing::ValuesIn(kFileParseErrors));

// Scripts that compile and then fail. Many use (1 + "a"), which parses as an expression but cannot
// be evaluated, to make one chosen operand fail: in "post" it gives 399 as the data and 398 as the
// address. Some rows mark the border with the parse table: "read from file \"f\" while 1" compiles
// and fails with 472, while "bogus" in the same place is refused with 312. An unknown encoding
// name gives 842, but "MacRoman" and "ascii" give 843.
const CommandErrorCase kFileExecErrors[] = {
    {"open file \"f\" for \"klingon\" read", "842"},
    {"open file \"f\" for \"MacRoman\" read", "843"},
    {"open file \"f\" for \"ascii\" read", "843"},
    {"open socket \"s\" with verification for host (1 + \"a\")", "809"},
    {"open printing to pdf \"x\" with options (1 + \"a\")", "707"},
    {"close this card", "108"},
    {"close stack \"nonesuch\"", "108"},
    {"read from file \"f\" for 1 in \"soon\"", "473"},
    {"read from file \"f\" for \"many\"", "478"},
    {"read from file \"f\" at (1 + \"a\") for 1", "471"},
    {"read from file \"f\" with message \"m\"", "472"},
    {"read from file \"f\" while 1", "472"},
    {"seek to \"x\" in file \"f\"", "522"},
    {"kill process (1 + \"a\")", "278"},
    {"kill (1 + \"a\") process \"p\"", "279"},
    {"accept on port \"x\" with message \"m\"", "4"},
    {"secure socket (1 + \"a\")", "805"},
    {"secure socket \"s\" with verification for host (1 + \"a\")", "808"},
    {"post (1 + \"a\") to \"u\"", "399"},
    {"post \"d\" to (1 + \"a\")", "398"},
    {"load \"u\" with (1 + \"a\")", "289"},
    {"load (1 + \"a\")", "288"},
    {"load extension from file (1 + \"a\")", "867"},
    {"load extension from file \"x\" with resource path (1 + \"a\")", "868"},
    {"unload (1 + \"a\")", "288"},
};

class FileExecErrors : public CommandStatementTest, public testing::WithParamInterface<CommandErrorCase>
{};

// The empty call list is part of the rule. In "load \"u\" with (1 + \"a\")" the first operand is
// good and the second fails, so the statement must evaluate both before it calls its operation.
// Calling early would leave a recorded line and fail the row.
TEST_P(FileExecErrors, FailWithTheirCodeAndCallNothing)
{
    // The parse errors are printed here because a row that wrongly fails to compile returns 100
    // instead of 0, and only that list then says why.
    EXPECT_EQ(Run(GetParam().body), 0u) << GetParam().body << "\n" << ZtTestErrorText(ZtParseErrors);
    // The row names the statement's own code. An operand such as (1 + "a") can leave errors of its
    // own, which the row does not list, so this asks for one code and does not compare the whole
    // list.
    EXPECT_TRUE(HasCode(ZtExecErrors, GetParam().code)) << GetParam().body << "\n" << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestCommandCalls(), std::vector<std::string>()) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, FileExecErrors, testing::ValuesIn(kFileExecErrors));

// Calls the position decoder directly, without a script, which allows texts and extremes that the
// script rows leave out. The decoder has three outcomes: an offset from the end, a zero-based
// position, or invalid.
TEST(ReadPositionTest, ReadsEndsOffsetsAndPositions)
{
    struct Case
    {
        const char* text;
        ZtFilePosition::Kind kind;
        // For kAt this is one less than the number in the text, so "7" gives 6, but "0" stays at 0
        // like "1" and does not become -1. "2.9" gives 1, the fraction being dropped. "1e300" is
        // far beyond the type's range and gives INT64_MAX - 1, so the conversion has to limit the
        // value before it casts. For kAtEnd it is zero or the negative offset as written, so "-10"
        // stays -10. The text "\x04x" is character 4 followed by an x, and the leading character
        // alone makes it the end.
        int64_t value;
    } cases[] = {
        {"eof", ZtFilePosition::kAtEnd, 0}, {"EOF", ZtFilePosition::kAtEnd, 0},   {"\x04x", ZtFilePosition::kAtEnd, 0},
        {"-10", ZtFilePosition::kAtEnd, -10}, {"1", ZtFilePosition::kAt, 0},      {"0", ZtFilePosition::kAt, 0},
        {"7", ZtFilePosition::kAt, 6},        {"2.9", ZtFilePosition::kAt, 1},    {"x", ZtFilePosition::kInvalid, 0},
        {"", ZtFilePosition::kInvalid, 0},    {"1e300", ZtFilePosition::kAt, INT64_MAX - 1},
    };
    for (const Case& c : cases) {
        ZtStringRef text = ZtTestString(c.text);
        ZtFilePosition position = ZtReadPositionFromText(text);
        // The text can be released before the checks because the kind and the value are plain data
        // that do not refer to it. The messages below print c.text, the literal from the table.
        ZtValueRelease(text);
        // Both fields are needed: "eof", "1" and "x" all have the value 0, and only the kind
        // separates the end, the first position and a text that is no position.
        EXPECT_EQ(position.kind, c.kind) << c.text;
        EXPECT_EQ(position.value, c.value) << c.text;
    }
}

} // namespace
