// A fixture of the Files module's tests: a folder of its own for the files, the result variable,
// operations run inside a running handler (so that "it" exists) with what they left in "it" and
// "the result", and every file and process closed again afterwards.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/handler.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/system/io_tables.h"
#include "engine/system/system.h"
#include "tests/engine/exec/exec_test_text.h"
#include "tests/support/script_test_doubles.h"

// What an operation left behind.
struct ZtFilesOutcome
{
    std::string it;     // as bytes for data, as UTF-8 for text
    bool it_is_data;
    std::string result; // "the result" as text
    uint32_t status;
};

class ZtFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        char folder[] = "/tmp/zt_files_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        while (g_openFileCount > 0)
            ZtIOCloseOpenFile(g_openFiles[g_openFileCount - 1].name);
        for (uint16_t i = g_processCount; i > 0; --i)
            ZtSystemKillProcess(int32_t(g_processes[i - 1].process_id), 9);
        for (uint16_t i = g_processCount; i > 0; --i)
            ZtSystemCloseProcess(i - 1);
        ZtIOPurgeFinishedProcesses();
        g_secureModeFlags = 0;
        for (ZtStringRef string : m_strings)
            ZtValueRelease(string);
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // A string of UTF-16 units, kept until the end of the test.
    ZtStringRef Units(const std::u16string& units)
    {
        m_strings.push_back(ZtTestString(units));
        return m_strings.back();
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    ZtNameRef Name(const std::string& name) const { return ZtNAME(Path(name).c_str()); }
    std::string Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Contents(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs `operation` inside a running handler.
    ZtFilesOutcome Run(const std::function<void(ZtExecContext&)>& operation)
    {
        ZtFilesOutcome outcome = {"", false, "", 0};
        EXPECT_EQ(m_object.SetScript("on t\nput empty into it\nend t\n"), 1u);
        ZtHandler* handler = m_object.Find(kZtHandlerTypeMessage, "t");
        auto* probe = new ZtTestProbeStatement([&](ZtExecContext& context) {
            operation(context);
            outcome.status = context.GetStatus();
            ZtExecValue value = ZtExecValueMakeNone();
            context.SetStatus(kZtExecStatusNormal);
            context.GetIt()->Eval(context, value);
            bool is_reference = value.type >= kZtExecValueTypeValueRef && value.type <= kZtExecValueTypeNumberRef;
            if (is_reference && ZtValueGetTypeCode(value.valueref_value) == kZtValueTypeCodeData) {
                ZtDataRef data = static_cast<ZtDataRef>(value.valueref_value);
                outcome.it.assign(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
                outcome.it_is_data = true;
            } else if (is_reference) {
                outcome.it = Utf8(context, value.valueref_value);
            }
            ZtExecValueRelease(value);
            outcome.result = ZtTestValueText(context, g_resultVariable->GetValueRef());
        });
        handler->GetStatements()->SetNext(probe);
        m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
        return outcome;
    }

    // A value's text as UTF-8 (pairs of surrogates as one character).
    static std::string Utf8(ZtExecContext& context, ZtValueRef value)
    {
        ZtStringRef text = nullptr;
        if (!context.ConvertToString(value, text)) return "(none)";
        uint8_t* bytes = nullptr;
        uint32_t count = 0;
        std::string utf8 = "(not converted)";
        if (ZtStringConvertToBytes(text, kZtStringEncodingUTF8, false, bytes, count)) {
            utf8.assign(reinterpret_cast<const char*>(bytes), count);
            ZtMemoryDeallocate(bytes);
        }
        ZtValueRelease(text);
        return utf8;
    }

    // The code of the newest execution error, or 0.
    static uint32_t LastError() { return ZtTestLastErrorCode(); }

    std::string m_folder;
    std::vector<ZtStringRef> m_strings;
    ZtTestScriptObject m_object;
};
