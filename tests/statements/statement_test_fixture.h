// A handler run over the recording doubles of the command operations: the body is compiled into
// "on t" of a real object's script (on a card of its own stack, the default stack while the test
// runs) and run; what reached the operations is in ZtTestCommandCalls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/statements/command_operation_doubles.h"
#include "tests/support/script_test_doubles.h"

class CommandStatementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        ZtTestClearCommandCalls();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        m_saved_default = g_defaultStack;
        g_defaultStack = m_object.GetOwnStack();
    }
    void TearDown() override
    {
        g_defaultStack = m_saved_default;
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        ZtTestClearCommandCalls();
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
    // The recorded lines with "@" standing for the type number of the script's object ("me").
    std::vector<std::string> Expected(const std::vector<std::string>& lines) const
    {
        std::vector<std::string> result;
        std::string type = std::to_string(m_object.GetType());
        for (std::string line : lines) {
            for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@'))
                line.replace(at, 1, type);
            result.push_back(line);
        }
        return result;
    }
    // Whether the error list holds an entry with the code.
    static bool HasCode(const ZtErrorList& list, const char* code)
    {
        std::string errors = std::string("\n").append(ZtTestErrorText(list));
        return errors.find(std::string("\n").append(code).append(",")) != std::string::npos;
    }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
    ZtStack* m_saved_default = nullptr;
};

// A script body and the calls it makes.
struct CommandCase
{
    const char* body;
    std::vector<std::string> calls;
};

// A script body and the one error code it leaves.
struct CommandErrorCase
{
    const char* body;
    const char* code;
};
