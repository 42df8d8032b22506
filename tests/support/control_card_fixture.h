// A fixture for tests of controls placed on a card: the engine's names and "the result", and a
// stack of one card opened in a dispatcher. Tests that also swap the screen or set other globals do so
// in their own SetUp and TearDown around the fixture's.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

class ZtControlCardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_ioByteSwap = true;
        ASSERT_TRUE(ZtEngineCreateNames());
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtExecErrors.Clear();
        ZtTestClearLog();
        m_stack = new ZtStack;
        m_card = new ZtCard;
        m_card->StoreId(m_stack->NewId());
        m_stack->AppendCard(m_card);
        m_dispatcher.AddMainStack(m_stack);
        g_tool = 1;
    }
    void TearDown() override
    {
        ZtEngineFreeScriptRings();
        m_dispatcher.Close();
        ZtTestClearLog();
        ZtExecErrors.Clear();
        g_defaultStack = nullptr;
        g_targetObject = nullptr;
        g_tool = 1;
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
        g_ioByteSwap = false;
    }

    ZtDispatcher m_dispatcher;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
};
