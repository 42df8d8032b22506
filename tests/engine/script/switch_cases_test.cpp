// "switch" over a number compares the number's text in the number format with each case's text, and
// a case that is a text constant is compared as it stands: both must choose the case the general
// evaluation of subject and cases chooses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script_run_fixture.h"

namespace {

struct SwitchCase
{
    const char* body;
    std::vector<std::string> log;
    int first_error;
};

// The handler "pick" puts the name of the case its switch chose into $log.
const char* const kPick = "on pick pSubject\n"
                          "  switch pSubject\n"
                          "    case \"1\"\n"
                          "      put \"one\" & cr after $log\n"
                          "      break\n"
                          "    case \"1.0\"\n"
                          "      put \"one point zero\" & cr after $log\n"
                          "      break\n"
                          "    case \"x\"\n"
                          "      put \"x\" & cr after $log\n"
                          "      break\n"
                          "    default\n"
                          "      put \"none\" & cr after $log\n"
                          "  end switch\n"
                          "end pick\n";

const SwitchCase kSwitchCases[] = {
    // A number subject as its text: the number format decides which text it has.
    {"switch 3 - 2\ncase \"1.0\"\nput \"a\" & cr after $log\nbreak\ncase 1\nput \"b\" & cr after $log\nend "
     "switch",
     {"b"},
     0},
    {"set the numberFormat to \"0.0\"\nswitch 3 - 2\ncase 1\nput \"a\" & cr after $log\nbreak\n"
     "case \"1.0\"\nput \"b\" & cr after $log\nend switch",
     {"b"},
     0},
    {"put 0.5 * 2 into n\nswitch n\ncase \"01\"\nput \"a\" & cr after $log\nbreak\ndefault\n"
     "put \"d\" & cr after $log\nend switch",
     {"d"},
     0},
    {"switch 10 ^ 300\ncase 1\nput \"a\" & cr after $log\nbreak\ncase 10 ^ 300 & empty\nput \"b\" & cr after "
     "$log\nend switch",
     {"b"},
     0},
    // Text constants compare as the comparison says; a text that reads as a number is still text.
    {"switch \"A\"\ncase \"a\"\nput \"a\" & cr after $log\nend switch\nset the caseSensitive to true\n"
     "switch \"A\"\ncase \"a\"\nput \"b\" & cr after $log\nbreak\ndefault\nput \"d\" & cr after $log\nend "
     "switch",
     {"a", "d"},
     0},
    {"pick 1\npick \"1.0\"\npick 2 / 2\npick \"X\"\npick empty",
     {"one", "one point zero", "one", "x", "none"},
     0},
    // Texts that read as 1 are not the text "1"; the numbers they read as are.
    {"pick \"01\"\npick \" 1\"\npick \"1e0\"\npick \"01\" + 0\npick \" 1\" + 0\npick \"1e0\" * 1\npick 1.0 * "
     "1",
     {"none", "none", "none", "one", "one", "one", "one"},
     0},
    // Cases that are not constants are evaluated in order, up to the one that matches.
    {"global gSeen\nput empty into gSeen\nswitch 2\ncase seen(1)\ncase seen(2)\nput \"two\" & cr after $log\n"
     "break\ncase seen(3)\nend switch\nput gSeen & cr after $log",
     {"two", "12"},
     0},
    // A whole number against cases of digits: only its own digits match, however the case's text
    // reads as a number, and a case that is no plain digits is still compared as text.
    {"put 1.0 into n\nswitch n + 0\ncase \"01\"\ncase \"1.0\"\ncase \" 1\"\ncase \"1e0\"\n"
     "put \"a\" & cr after $log\nbreak\ncase \"1\"\nput \"b\" & cr after $log\nend switch",
     {"b"},
     0},
    {"switch 0 * -1\ncase \"-0\"\nput \"a\" & cr after $log\nbreak\ncase 0\nput \"b\" & cr after $log\n"
     "end switch\nswitch 2 - 5\ncase 3\ncase \"--3\"\nput \"c\" & cr after $log\nbreak\ncase \"-3\"\n"
     "put \"d\" & cr after $log\nend switch",
     {"b", "d"},
     0},
    {"switch 10 ^ 15 - 1\ncase \"999999999999999\"\nput \"a\" & cr after $log\nend switch\n"
     "switch 10 ^ 15\ncase \"1000000000000000\"\nput \"b\" & cr after $log\nbreak\ndefault\n"
     "put \"d\" & cr after $log\nend switch",
     {"a", "b"},
     0},
    {"repeat with i = 0 to 3\nswitch i mod 3\ncase \"0\"\nput \"z\" & i & cr after $log\nbreak\ncase \"2\"\n"
     "put \"t\" & i & cr after $log\nend switch\nend repeat",
     {"z0", "t2", "z3"},
     0},
    // The number format decides the subject's text: padded digits, forced decimals.
    {"set the numberFormat to \"00\"\nswitch 3 - 2\ncase 1\nput \"a\" & cr after $log\nbreak\n"
     "case \"01\"\nput \"b\" & cr after $log\nend switch",
     {"b"},
     0},
    {"set the numberFormat to \"#.00\"\nswitch 3 - 2\ncase 1\nput \"a\" & cr after $log\nbreak\n"
     "case \"1.00\"\nput \"b\" & cr after $log\nend switch",
     {"b"},
     0},
    {"set the numberFormat to \"0.###\"\nswitch 3 - 2\ncase \"1.0\"\nput \"a\" & cr after $log\nbreak\n"
     "case 1\nput \"b\" & cr after $log\nend switch",
     {"b"},
     0},
    // A subject that fails ends the switch with its error.
    {"switch 1 / 0\ncase 1\nput \"a\" & cr after $log\nend switch", {}, 379},
};

class SwitchOverNumbers : public ZtScriptRunTest, public testing::WithParamInterface<SwitchCase>
{};

TEST_P(SwitchOverNumbers, ChoosesTheCaseOfItsText)
{
    const SwitchCase& c = GetParam();
    std::string more = std::string(kPick) +
                       "function seen pN\n  global gSeen\n  put pN after gSeen\n  return pN\nend seen\n";
    EXPECT_EQ(Run(c.body, more), c.first_error == 0 ? 1u : 0u) << c.body << "\n"
                                                               << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
    std::vector<int> codes = Codes(ZtExecErrors);
    EXPECT_EQ(codes.empty() ? 0 : codes.front(), c.first_error) << c.body << "\n"
                                                                << ZtTestErrorText(ZtExecErrors);
}

INSTANTIATE_TEST_SUITE_P(All, SwitchOverNumbers, testing::ValuesIn(kSwitchCases));

} // namespace
