// Reverting the frontmost stack to the file it was saved in: the stack is read again and opened in
// the mode it had.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/exec/interface.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_text.h"

namespace {

// The test runs against its own dispatcher, open-stack list and result variable, swapped in for
// the globals, and saves into a temporary folder. SetUp builds a home stack and a one-card stack
// named Draft; the test saves Draft, changes it in memory and reverts it, and TearDown puts the
// globals back.
class RevertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtDeletionPoolInitialize();
        ZtExecErrors.Clear();
        m_saved_result = g_resultVariable;
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
        m_saved_open = g_openStacks;
        g_openStacks = &m_open;
        // The flag stays true from the save to the reading back, so both passes over the file run
        // under the same setting.
        g_ioByteSwap = true;
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/zt-revert-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        // The home stack, then the stack the test reverts.
        ZtStack* home = nullptr;
        ASSERT_TRUE(ZtModeCreateStack(home));
        home->StoreName(ZtNAME("Home"));
        home->SetOwner(&m_dispatcher);
        m_dispatcher.AddMainStack(home);
        ASSERT_TRUE(ZtModeCreateStack(m_stack));
        m_stack->StoreName(ZtNAME("Draft"));
        m_stack->SetOwner(&m_dispatcher);
        m_dispatcher.AddMainStack(m_stack);
        AddCard(m_stack);
    }
    void TearDown() override
    {
        // The stack leaves the open list before the dispatcher closes, and both steps run while
        // the globals still point to the fixture's objects.
        m_open.RemoveStack(m_stack);
        m_dispatcher.Close();
        ZtDeletionPoolFinalize();
        g_ioByteSwap = false;
        g_openStacks = m_saved_open;
        g_dispatcher = m_saved_dispatcher;
        delete g_resultVariable;
        g_resultVariable = m_saved_result;
        ZtExecErrors.Clear();
        std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    static void AddCard(ZtStack* stack)
    {
        ZtCard* card = new ZtCard;
        card->StoreId(stack->NewId());
        stack->AppendCard(card);
    }
    // Follows Next until it leads back to the first card: a single card that is its own successor
    // counts 1, and a stack without cards counts 0.
    static uint32_t Cards(ZtStack* stack)
    {
        uint32_t count = 0;
        ZtCard* first = stack->GetCards();
        for (ZtCard* card = first; card != nullptr;) {
            count++;
            card = static_cast<ZtCard*>(card->Next());
            if (card == first) break;
        }
        return count;
    }

    ZtDispatcher m_dispatcher;
    ZtStackList m_open;
    ZtStack* m_stack = nullptr;
    std::string m_folder;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtStackList* m_saved_open = nullptr;
    ZtVariable* m_saved_result = nullptr;
};

TEST_F(RevertTest, TheStackIsReadAgainFromItsFile)
{
    std::string path = m_folder + "/draft.stk";
    ZtStringRef native = ZtTestString(path.c_str());
    ASSERT_EQ(m_dispatcher.SaveStack(m_stack, native, 8000), 0u);
    ZtValueRelease(native);
    // Added after the save, so memory holds two cards and the file one; the count of 1 below shows
    // that the file was read.
    AddCard(m_stack);
    // Open as a palette, so that it is the frontmost stack.
    m_stack->OpenWithMode(m_stack->GetRect(), 4);
    ASSERT_EQ(m_open.GetTopStack(), m_stack);
    ZtExecContext context;
    ZtInterfaceExecRevert(context);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), std::vector<int>{});
    ZtStack* again = m_dispatcher.FindStack(ZtNAME("Draft"));
    ASSERT_NE(again, nullptr);
    // Only the addresses are compared; the old stack is not read through m_stack once the revert
    // has run.
    EXPECT_NE(again, m_stack);
    EXPECT_EQ(Cards(again), 1u);
    EXPECT_EQ(again->GetMode(), 4u);
    // TearDown takes m_stack out of the open list, so it must name the stack that replaced the old
    // one.
    m_stack = again;
}

} // namespace
