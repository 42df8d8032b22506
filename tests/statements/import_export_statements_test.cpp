// The import, export, filter, encrypt and decrypt statements parsed from script text and run in a
// handler: what reaches their operations, their parse and run errors, and the filter's results.

#include "engine/syntax/statements/import_export_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/import_export_doubles.h"
#include "tests/support/script_test_doubles.h"

namespace {

class ImportExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        ZtTestClearRecordedOperations();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        ZtTestClearRecordedOperations();
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    // The status of "on t" with the body, or 100 when it does not compile.
    uint32_t Run(const std::string& body)
    {
        std::string script = "on t\n" + body + "\nend t\n";
        if (m_object.SetScript(script.c_str()) != 1) return 100;
        return m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
    }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

struct OperationCase
{
    const char* body;
    std::vector<std::string> operations;
    std::vector<std::string> log;
};

const OperationCase kOperationCases[] = {
    {"import paint from file \"a.png\"", {"ImportImage a.png - -"}, {}},
    {"import ppm from file \"a.ppm\" with mask \"m.pbm\"", {"ImportImage a.ppm m.pbm -"}, {}},
    {"import audioclip from file \"s.wav\"", {"ImportAudioClip s.wav"}, {}},
    {"import vc from file \"v.mov\"", {"ImportVideoClip v.mov"}, {}},
    {"import eps from file \"e.eps\"", {"ImportEps e.eps"}, {}},
    {"import stack from file \"h\"", {"ImportHypercardStack h"}, {}},
    {"import snapshot", {"ImportSnapshotOfScreen - -"}, {}},
    {"import snapshot from rect \"1,2,5,6\"", {"ImportSnapshotOfScreen 1,2,4,4 -"}, {}},
    {"import snapshot from rect \"0,0,10,10\" of stack \"123\" of display \":0\" at size \"5,6\"",
     {"ImportSnapshotOfStack 123 :0 0,0,10,10 5,6"},
     {}},
    {"import snapshot from stack \"7\"", {"ImportSnapshotOfStack 7 - - -"}, {}},
    {"export snapshot to file \"s.png\" as png", {"ExportSnapshotOfScreenToFile - - 7 - - s.png -"}, {}},
    {"export snapshot from rect \"0,0,4,4\" to v as gif with standard palette\nput v & cr after $log",
     {"ExportSnapshotOfScreen 0,0,4,4 - 4 1:256:0 -"},
     {"screen"}},
    {"export snapshot to file \"f\" with mask \"m\" as raw",
     {"ExportSnapshotOfScreenToFile - - 18 - - f m"},
     {}},
    {"export snapshot to file \"f\" as raw bgra", {"ExportSnapshotOfScreenToFile - - 21 - - f -"}, {}},
    {"export snapshot to file \"f\" as raw with palette \"255,0,0\" & cr & \"0,0,255\"",
     {"ExportSnapshotOfScreenToFile - - 26 3:2:2 - f -"},
     {}},
    {"export snapshot to file \"f\" as png with 16 color palette",
     {"ExportSnapshotOfScreenToFile - - 7 2:16:0 - f -"},
     {}},
    {"export snapshot to file \"f\" as png with 2 color optimized palette",
     {"ExportSnapshotOfScreenToFile - - 7 2:2:0 - f -"},
     {}},
    {"export snapshot to file \"f\" as gif with optimized palette",
     {"ExportSnapshotOfScreenToFile - - 4 2:256:0 - f -"},
     {}},
    {"put 144 into m[\"density\"]\nexport snapshot with metadata m to file \"f\" as jpeg",
     {"ExportSnapshotOfScreenToFile - - 5 - 144 f -"},
     {}},
    {"export snapshot from stack \"9\" at size \"3,4\" to file \"f\" as bmp",
     {"ExportSnapshotOfStackToFile 9 - - 3,4 27 - - f -"},
     {}},
    {"export png to file \"f\"", {"ExportImageToFile - 7 - - f -"}, {}},
    {"export jpeg to v\nput v & cr after $log", {"ExportImage - 5 - -"}, {"image"}},
    {"filter items of \"a1,b2,a3\" with \"a*\"\nput it & cr after $log", {}, {"a1,a3"}},
    {"encrypt \"data\" using \"aes-256-cbc\" with password \"pw\" and salt \"s\" and iv \"i\" at 256 bit",
     {"BlockEncryptWithPassword data aes-256-cbc pw s i 256"},
     {}},
    {"encrypt \"data\" using \"bf\" with \"pw\"", {"BlockEncryptWithPassword data bf pw - - 0"}, {}},
    {"decrypt \"d\" using \"bf\" with key \"k\" and iv \"v\"", {"BlockDecryptWithKey d bf k v 0"}, {}},
    {"decrypt \"d\" using \"bf\" with key \"k\" at 128 bit", {"BlockDecryptWithKey d bf k - 128"}, {}},
    {"encrypt \"x\" using rsa with public key \"K\" and passphrase \"p\"", {"RsaEncrypt x public K p"}, {}},
    {"decrypt \"x\" using rsa with private key \"K\"", {"RsaDecrypt x private K "}, {}},
};

class ImportExportOperations : public ImportExportTest, public testing::WithParamInterface<OperationCase>
{};

TEST_P(ImportExportOperations, ReachTheirOperations)
{
    const OperationCase& c = GetParam();
    EXPECT_EQ(Run(c.body), 1u) << c.body << "\n"
                               << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestRecordedOperations(), c.operations) << c.body;
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ImportExportOperations, testing::ValuesIn(kOperationCases));

struct FilterCase
{
    const char* body;
    std::vector<std::string> log;
};

const FilterCase kFilterCases[] = {
    {"filter v with \"*an*\"\nput v & cr after $log", {"banana"}},
    {"filter lines of v without \"*an*\"\nput v & cr after $log", {"apple", "cherry"}},
    {"filter v not matching \"*an*\" into w\nput w & cr & v & cr after $log",
     {"apple", "cherry", "apple", "banana", "cherry"}},
    {"filter v matching regex pattern \"^c\"\nput v & cr after $log", {"cherry"}},
    {"filter v with wildcard \"?????\"\nput v & cr after $log", {"apple"}},
    {"filter (v) with \"b*\"\nput it & cr & v & cr after $log", {"banana", "apple", "banana", "cherry"}},
};

class FilterStatements : public ImportExportTest, public testing::WithParamInterface<FilterCase>
{};

TEST_P(FilterStatements, KeepOrDropMatchingLines)
{
    std::string body =
        std::string("put \"apple\" & cr & \"banana\" & cr & \"cherry\" into v\n") + GetParam().body;
    EXPECT_EQ(Run(body), 1u) << body << "\n"
                             << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), GetParam().log) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, FilterStatements, testing::ValuesIn(kFilterCases));

struct ErrorCase
{
    const char* body;
    const char* code;
};

const ErrorCase kParseErrors[] = {
    {"import", "197"},
    {"import fish", "193"},
    {"import paint file \"x\"", "195"},
    {"import paint from \"x\"", "194"},
    {"import paint from file", "191"},
    {"import paint from file \"x\" with", "196"},
    {"import paint from file \"x\" with mask", "192"},
    {"import paint from file \"x\" into", "65"},
    {"import widget from array", "565"},
    {"import snapshot from rect", "191"},
    {"import snapshot from me with", "191"},
    {"import snapshot at", "191"},
    {"export", "108"},
    {"export snapshot", "107"},
    {"export snapshot to file", "102"},
    {"export snapshot to file \"f\" with", "106"},
    {"export snapshot to file \"f\" with mask", "103"},
    {"export snapshot to file \"f\" as", "104"},
    {"export snapshot to file \"f\" as png with 16 palette", "482"},
    {"export snapshot to file \"f\" as png with standard", "482"},
    {"export snapshot to array", "566"},
    {"export snapshot with effects to file \"f\"", "191"},
    {"filter v", "129"},
    {"filter v with", "128"},
    {"filter lines v with \"x\"", "127"},
    {"encrypt", "463"},
    {"encrypt x", "460"},
    {"encrypt x using", "464"},
    {"encrypt x using rsa", "461"},
    {"encrypt x using rsa with key k", "469"},
    {"encrypt x using rsa with public k", "469"},
    {"encrypt x using rsa with public key", "465"},
    {"encrypt x using rsa with public key k and salt s", "469"},
    {"encrypt x using c with key k and salt s", "469"},
    {"encrypt x using c with password k and salt", "466"},
    {"encrypt x using c with k and iv", "467"},
    {"encrypt x using c with k and fish", "469"},
    {"encrypt x using c with k at", "468"},
    {"encrypt x using c with k at 128", "462"},
};

class ImportExportParseErrors : public ImportExportTest, public testing::WithParamInterface<ErrorCase>
{};

TEST_P(ImportExportParseErrors, ReportTheirCode)
{
    EXPECT_EQ(Run(GetParam().body), 100u) << GetParam().body;
    std::string errors = std::string("\n").append(ZtTestErrorText(ZtParseErrors));
    EXPECT_NE(errors.find(std::string("\n").append(GetParam().code).append(",")), std::string::npos)
        << GetParam().body << errors;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ImportExportParseErrors, testing::ValuesIn(kParseErrors));

const ErrorCase kExecErrors[] = {
    {"import paint from file \"x\" into me", "131"},
    {"export snapshot to file \"f\" as png with 300 color palette", "706"},
    {"export snapshot to file \"f\" as png with 0 color palette", "706"},
    {"export snapshot to file \"f\" as png with palette \"not a colour\"", "705"},
    {"export snapshot to file \"f\" as png with palette empty", "705"},
    // A key length no cipher takes is refused rather than skipped.
    {"encrypt \"x\" using \"aes\" with \"pw\" at 70000 bit", "368"},
    {"encrypt \"x\" using \"aes\" with \"pw\" at \"many\" bit", "368"},
};

class ImportExportExecErrors : public ImportExportTest, public testing::WithParamInterface<ErrorCase>
{};

TEST_P(ImportExportExecErrors, FailWithTheirCodes)
{
    EXPECT_EQ(Run(GetParam().body), 0u) << GetParam().body << "\n" << ZtTestErrorText(ZtParseErrors);
    std::string errors = std::string("\n").append(ZtTestErrorText(ZtExecErrors));
    EXPECT_NE(errors.find(std::string("\n").append(GetParam().code).append(",")), std::string::npos)
        << GetParam().body << errors;
    EXPECT_TRUE(ZtTestRecordedOperations().empty()) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ImportExportExecErrors, testing::ValuesIn(kExecErrors));

TEST_F(ImportExportTest, ObjectsReachTheirOperations)
{
    // "me" is the script's object; its type number stands in the recorded line.
    std::string t_type = std::to_string(m_object.GetType());
    EXPECT_EQ(Run("import snapshot from me with effects\nimport snapshot from rect \"0,0,2,2\" of me without "
                  "effects at size \"1,1\"\nexport snapshot from me with metadata m to file \"f\"\n"
                  "export me to file \"g\" as jpeg\nexport me to array a\nput a[\"$kind\"] & cr after $log"),
              1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestRecordedOperations(),
              std::vector<std::string>({"ImportSnapshotOfObject " + t_type + " - effects -",
                                        "ImportSnapshotOfObject " + t_type + " 0,0,2,2 plain 1,1",
                                        "ExportSnapshotOfObjectToFile " + t_type + " - plain - 8 - - f -",
                                        "ExportImageToFile " + t_type + " 5 - - g -",
                                        "ExportObjectToArray " + t_type}));
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>({"kind"}));
}

} // namespace
