// The "_internal" statement run in real handlers: the parse of each verb with its errors, and the
// payload verbs over a zip file (open, list, describe, extract into "it" and into files with their
// "payloadProgress" messages, patch), the file replacement that never leaves a cut file, a payload
// closed while it is read, and the deletion tests.

#include "installer/internal_command.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/syntax/syntax_factory.h"
#include "installer/installer_payload.h"
#include "tests/support/script_test_doubles.h"
#include "tools/packer/zip_writer.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void Put(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// A patch that turns "old!" into "new!" (one extra run of three bytes, then the base's "!").
std::vector<uint8_t> OldToNewPatch()
{
    std::vector<uint8_t> patch;
    for (uint32_t word : {24u, 1u, 3u, 4u, 0u, 3u, 3u, 1u, 0u, 0u})
        Put(patch, word);
    patch.push_back(0);
    patch.insert(patch.end(), {'n', 'e', 'w'});
    return patch;
}

class InternalCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        char folder[] = "/tmp/zt_internal_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        std::vector<uint8_t> big(150000);
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = uint8_t('a' + i % 26);
        std::vector<uint8_t> spoiled = ZtZipWrite({{"bad.txt", Bytes("spoiled"), false}});
        m_zip = m_folder + "/payload.zip";
        std::vector<uint8_t> zip = ZtZipWrite({{"Readme.txt", Bytes("read me"), false},
                                               {"big.txt", big, true},
                                               {"patch.bin", OldToNewPatch(), false},
                                               {"base.txt", Bytes("old!"), false},
                                               {"bad.txt", Bytes("spoiled"), false}});
        // The checksum of "bad.txt" in the directory no longer matches its data.
        size_t end = zip.size() - 22;
        size_t directory = zip[end + 16] | zip[end + 17] << 8;
        size_t record = directory;
        for (int i = 0; i < 4; ++i)
            record += 46 + (zip[record + 28] | zip[record + 29] << 8);
        zip[record + 16] ^= 0x55;
        std::ofstream(m_zip, std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.data()), long(zip.size()));
        m_big = std::string(big.begin(), big.end());
    }
    void TearDown() override
    {
        ZtInstallerClosePayload();
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Compiles "on t" with the body and the handlers in `more` and sends "t" along the message path:
    // the status, or 100 when the script did not compile.
    uint32_t Run(const std::string& body, const std::string& more = "")
    {
        std::string script = "on t\n" + body + "\nend t\n" + more;
        if (m_object.SetScript(script.c_str()) != 1) return 100;
        return m_object.Message(ZtNAME("t"), nullptr, true, true);
    }
    std::string Result()
    {
        ZtExecContext context;
        return ZtTestValueText(context, g_resultVariable->GetValueRef());
    }
    std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
    std::string Open() { return "_internal payload open " + Quoted(m_zip); }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
    std::string m_folder, m_zip, m_big;
};

struct ParseCase
{
    const char* line;
    uint32_t error; // 0: parses
};

const ParseCase kParseCases[] = {
    {"_internal payload", 494},
    {"_internal Payload open", 494},
    {"_internal payload opens", 494},
    {"_internal", 494},
    {"_internal 12", 494},
    {"_internal frobnicate", 494},
    {"_internal bounce x", 496},
    {"_internal payload close now", 496},
    {"_internal payload describe", 301},
    {"_internal payload extract", 301},
    {"_internal payload extract \"a\" to", 301},
    {"_internal payload open", 0},
    {"_internal payload open \"x.zip\"", 0},
    {"_internal payload list", 0},
    {"_internal payload extract \"a\" to \"b\"", 0},
    {"_internal payload patch \"p\" to \"b\" into \"o\"", 0},
    {"_internal listTasksWithModule \"m\"", 0},
    {"_internal canDeleteKey \"HKCU\\x\"", 0},
    {"_internal canDeleteFile \"f\"", 0},
    {"_internal bounce", 0},
    {"_internal bounceCancel", 0},
    {"_internal showBalloon \"title\" \"message\"", 0},
};

TEST_F(InternalCommandTest, ParsesEachVerbWithItsErrors)
{
    ZtStatement* statement = ZtNewStatement(kZtStatementIdInternal);
    EXPECT_NE(dynamic_cast<ZtInternalCommand*>(statement), nullptr);
    delete statement;
    for (const ParseCase& c : kParseCases) {
        ZtParseErrors.Clear();
        std::string script = std::string("on t\n") + c.line + "\nend t\n";
        uint32_t compiled = m_object.SetScript(script.c_str());
        EXPECT_EQ(compiled, c.error == 0 ? 1u : 0u) << c.line;
        // The verb's own error is among those of the failed parse.
        if (c.error != 0) {
            std::string errors = "\n" + ZtTestErrorText(ZtParseErrors);
            EXPECT_NE(errors.find("\n" + std::to_string(c.error) + ","), std::string::npos)
                << c.line << ": " << errors;
        }
    }
}

TEST_F(InternalCommandTest, OpensListsAndDescribes)
{
    EXPECT_EQ(Run("put \"kept\" into it\n_internal payload list\nput it & cr after $log"), 1u);
    EXPECT_EQ(Result(), "payload not open");
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"kept"});
    ZtTestClearLog();

    EXPECT_EQ(Run("_internal payload open \"" + m_folder + "/missing.zip\""), 1u);
    EXPECT_EQ(Result(), "could not load paylod from file");
    EXPECT_EQ(Run("_internal payload open"), 1u);
    EXPECT_EQ(Result(), "could not find payload");
    WriteText(m_folder + "/not.zip", "this is no zip archive at all");
    EXPECT_EQ(Run("_internal payload open \"" + m_folder + "/not.zip\""), 1u);
    EXPECT_EQ(Result(), "could not open payload");

    EXPECT_EQ(Run(Open()), 1u);
    EXPECT_EQ(Result(), "");
    // A second open does nothing, and leaves the result as it was.
    EXPECT_EQ(Run("_internal payload describe \"nothing\"\n" + Open()), 1u);
    EXPECT_EQ(Result(), "describe failed");

    EXPECT_EQ(Run("_internal payload list\nput it & cr after $log\n"
                  "_internal payload describe \"README.TXT\"\nput it & cr after $log"),
              1u);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"Readme.txt\x04"
                                                              "big.txt\x04patch.bin\x04"
                                                              "base.txt\x04"
                                                              "bad.txt",
                                                              ",2071099617,7,,7,"}));
    EXPECT_EQ(Run("_internal payload describe \"nothing\""), 1u);
    EXPECT_EQ(Result(), "describe failed");
}

TEST_F(InternalCommandTest, ExtractsIntoItAndFilesWithProgress)
{
    const std::string progress = "on payloadProgress n, d, t\nput n & \",\" & d & \",\" & t & cr after $log\n"
                                 "end payloadProgress\n";
    EXPECT_EQ(Run(Open() + "\n_internal payload extract \"readme.txt\"\nput it & cr after $log", progress),
              1u);
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"readme.txt,7,7", "read me"}));
    ZtTestClearLog();

    std::string target = m_folder + "/big.txt";
    EXPECT_EQ(Run("put \"x\" into it\n_internal payload extract \"big.txt\" to " + Quoted(target) +
                      "\nput \"[\" & it & \"]\" & cr after $log",
                  progress),
              1u);
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"big.txt,65536,150000", "big.txt,131072,150000",
                                                              "big.txt,150000,150000", "[]"}));
    EXPECT_EQ(ReadText(target), m_big);
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(InternalCommandTest, FailedExtractionsAndPatchesLeaveTheOldFile)
{
    std::string target = m_folder + "/installed.txt";
    WriteText(target, "old!");
    chmod(target.c_str(), 0640);
    // A link as the target is replaced, never written through.
    std::string elsewhere = m_folder + "/elsewhere.txt", link = m_folder + "/link.txt";
    WriteText(elsewhere, "untouched");
    ASSERT_EQ(symlink(elsewhere.c_str(), link.c_str()), 0);

    EXPECT_EQ(Run(Open() + "\n_internal payload extract \"bad.txt\" to " + Quoted(target)), 1u);
    EXPECT_EQ(Result(), "extract failed");
    EXPECT_EQ(ReadText(target), "old!");
    EXPECT_EQ(Run("_internal payload extract \"nothing\" to " + Quoted(target)), 1u);
    EXPECT_EQ(Result(), "extract failed");
    EXPECT_EQ(Run("_internal payload patch \"base.txt\" to \"base.txt\" into " + Quoted(target)), 1u);
    EXPECT_EQ(Result(), "patch failed");
    EXPECT_EQ(ReadText(target), "old!");
    EXPECT_EQ(Run("_internal payload extract \"readme.txt\" to " + Quoted(m_folder + "/no/such/folder")), 1u);
    EXPECT_EQ(Result(), "could not open file");

    EXPECT_EQ(Run("_internal payload describe \"nothing\"\n_internal payload patch \"patch.bin\" to "
                  "\"base.txt\" into " +
                  Quoted(target)),
              1u);
    EXPECT_EQ(Result(), "describe failed");
    EXPECT_EQ(ReadText(target), "new!");
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    EXPECT_EQ(Run("_internal payload extract \"readme.txt\" to " + Quoted(link)), 1u);
    EXPECT_EQ(ReadText(link), "read me");
    EXPECT_EQ(ReadText(elsewhere), "untouched");
    struct stat link_status;
    ASSERT_EQ(lstat(link.c_str(), &link_status), 0);
    EXPECT_TRUE(S_ISREG(link_status.st_mode));

    // Nothing is left beside the targets.
    std::string listing = m_folder + "/listing";
    std::string command = "ls '" + m_folder + "' | grep -c '~$' > '" + listing + "'";
    std::system(command.c_str());
    EXPECT_EQ(ReadText(listing), "0\n");
}

TEST_F(InternalCommandTest, APayloadClosedWhileItIsReadLivesUntilTheVerbEnds)
{
    std::string target = m_folder + "/big.txt";
    const std::string closing =
        "on payloadProgress\n_internal payload close\nput \"closed\" & cr after $log\n"
        "end payloadProgress\n";
    EXPECT_EQ(Run(Open() + "\n_internal payload extract \"big.txt\" to " + Quoted(target), closing), 1u);
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(ReadText(target), m_big);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"closed", "closed", "closed"}));
    EXPECT_EQ(Run("_internal payload list"), 1u);
    EXPECT_EQ(Result(), "payload not open");
}

TEST_F(InternalCommandTest, DeletionTests)
{
    std::string file = m_folder + "/present.txt";
    WriteText(file, "x");
    struct Case
    {
        std::string line;
        const char* answer;
    };
    const Case cases[] = {
        {"_internal canDeleteFile " + Quoted(file), "true"},
        {"_internal canDeleteFile " + Quoted(m_folder + "/missing.txt"), "false"},
        {"_internal canDeleteFile " + Quoted(m_folder), "false"},
        {"_internal canDeleteKey \"hkcu\\Software\\Vandrolite tests\\none\"", "true"},
        {"_internal canDeleteKey \"HKEY_CURRENT_USER\\Software\"", "false"},
        {"_internal canDeleteKey \"HKXX\\Software\"", "false"},
    };
    std::string registry = m_folder + "/registry.db";
    setenv("VANDROLITE_REGISTRY", registry.c_str(), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), 1u) << c.line;
        EXPECT_EQ(Result(), c.answer) << c.line;
    }
    unsetenv("VANDROLITE_REGISTRY");
}

} // namespace
