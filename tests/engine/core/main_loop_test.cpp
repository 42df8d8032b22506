// One turn of the main loop: when it shuts the engine down, what it resets and cleans up after a
// wait; front scripts; saving and restoring the transient settings; the busy cursor and signals.

#include "engine/core/main_loop.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/system/system.h"
#include "tests/support/test_text.h"

namespace {

// Points at the running test's m_log. The recording classes below write through it without a
// check, so they may be called only between SetUp and TearDown.
std::vector<std::string>* s_log = nullptr;

class RecordingCard : public ZtCard
{
public:
    bool HasStepsAroundOwnStep() const override { return true; }
    // Logs the message name and, if there is one, the first parameter, as in "signal 2". The
    // parameter's value is cast without conversion, so it must already be a string. The normal
    // status reports the message as handled.
    uint32_t Handle(ZtHandlerType, ZtNameRef name, ZtParameter* parameters, ZtObject*) override
    {
        std::string line = ZtTestText(ZtNameGetString(name));
        if (parameters != nullptr)
            line.append(" ").append(ZtTestText(static_cast<ZtStringRef>(parameters->GetValue())));
        s_log->push_back(line);
        return kZtExecStatusNormal;
    }
};

// A front script that answers a fixed status and notes that it was asked.
class FrontScript : public ZtObject
{
public:
    FrontScript(const char* name, uint32_t status) : m_name(name), m_status(status) {}
    bool HasStepsAroundOwnStep() const override { return true; }
    uint32_t Handle(ZtHandlerType, ZtNameRef, ZtParameter*, ZtObject*) override
    {
        s_log->push_back(m_name);
        return m_status;
    }

private:
    // Only the pointer is kept, so the name has to outlive the script; the tests pass literals.
    const char* m_name;
    uint32_t m_status;
};

class CursorStack : public ZtStack
{
public:
    // Logs the call in place of the stack's own cursor work and tells forced resets from plain
    // ones.
    void ResetCursor(bool force) override { s_log->push_back(force ? "cursor forced" : "cursor"); }
};

class MainLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_log = &m_log;
        ASSERT_TRUE(ZtEngineCreateNames());
        g_quitRequested = 0;
        g_screen = new ZtScreen;
        g_openStacks = new ZtStackList;
        g_stacksAwaitingDeletion = new ZtStackList;
        g_dispatcher = new ZtDispatcher;
        m_stack = new CursorStack;
        m_card = new RecordingCard;
        m_stack->AppendCard(m_card);
        // Both are set because a turn puts the default stack back to the static one; the signals
        // and messages expected by the tests then reach m_card.
        g_defaultStack = g_staticDefaultStack = m_stack;
        // A turn with nothing due may wait this long, so tests that keep the engine running queue
        // a message that is already due.
        g_mainLoopWaitSlice = 60.0;
    }
    void TearDown() override
    {
        // Frees the ring entries but not the scripts they point to, which belong to the tests. One
        // test ends with a local script still in the ring.
        ZtEngineFreeScriptRings();
        // m_card has no delete of its own, as it was appended to this stack.
        delete m_stack;
        delete g_dispatcher;
        g_dispatcher = nullptr;
        delete g_openStacks;
        g_openStacks = nullptr;
        delete g_stacksAwaitingDeletion;
        g_stacksAwaitingDeletion = nullptr;
        delete g_screen;
        g_screen = nullptr;
        g_quitRequested = 0;
        ZtEngineReleaseNames();
        s_log = nullptr;
    }

    std::vector<std::string> m_log;
    CursorStack* m_stack = nullptr;
    RecordingCard* m_card = nullptr;
};

struct ShutdownCase
{
    bool open_stack;
    bool iconified;
    bool timed_message;
    bool shuts_down;
};

// Any open or iconified stack or any queued message keeps the engine running.
const ShutdownCase kShutdownCases[] = {
    {false, false, false, true},
    {true, false, false, false},
    {true, true, false, false},
    {false, false, true, false},
};

TEST_F(MainLoopTest, ShutsDownOnlyWhenNothingIsLeftToRun)
{
    for (const ShutdownCase& c : kShutdownCases) {
        m_log.clear();
        g_quitRequested = 0;
        // A fresh local stack for each row, which is why it must leave the open list before the
        // row ends.
        ZtStack other;
        other.SetIconified(c.iconified);
        if (c.open_stack) g_openStacks->AddStack(&other);
        // Due at once, so that the turn's wait returns as soon as it is delivered.
        if (c.timed_message)
            g_screen->AddMessage(m_card, ZtNAME("tick"), ZtSystemGetCurrentTime() - 1, nullptr);
        // Rows that stay alive because of a stack also get a message, so that their turn has
        // something to deliver.
        if (!c.shuts_down && !c.timed_message) g_screen->AddMessage(m_card, ZtNAME("tick"), 0, nullptr);

        ZtEngineMainLoopIteration();
        EXPECT_EQ(g_quitRequested != 0, c.shuts_down);
        // The log tells the two outcomes apart: a turn that shuts down sends "shutDown" to the
        // default card, any other row delivers its "tick".
        if (c.shuts_down)
            EXPECT_EQ(m_log, std::vector<std::string>{"shutDown"});
        else
            EXPECT_EQ(m_log, std::vector<std::string>{"tick"});
        // Also called in the rows that never added the stack. Otherwise the list would keep a
        // pointer to a destroyed local.
        g_openStacks->RemoveStack(&other);
    }
}

TEST_F(MainLoopTest, TheStackBaseOfATurnEndsWithIt)
{
    char* original = g_stackBase;
    char outer;
    g_stackBase = &outer;
    // Nothing is open or queued here, so this turn takes the shutdown path, and the stack base
    // must be put back on that path too.
    ZtEngineMainLoopIteration();
    EXPECT_EQ(g_stackBase, &outer) << "a turn's frame is gone once it returns";
    g_stackBase = original;
}

TEST_F(MainLoopTest, ATurnEndsWithIdleSettingsAndTheStaticDefaultStack)
{
    // Keeps the engine from shutting down, which the last check confirms.
    g_screen->AddMessage(m_card, ZtNAME("tick"), 0, nullptr);
    g_lockMessages = true;
    g_lockRecent = true;
    g_exitToTop = true;
    g_errorSuppression = 3;
    g_dragSpeed = 9;
    g_clipboardLockCount = 2;
    ZtRedrawLockScreen();
    ZtStack other;
    // A local stack as default: the turn has to replace it with the static one, or the global
    // would outlive the object.
    g_defaultStack = &other;

    // The timed message is delivered with the settings reset around it, and the turn leaves them idle.
    ZtEngineMainLoopIteration();
    EXPECT_EQ(m_log, std::vector<std::string>{"tick"});
    EXPECT_FALSE(g_lockMessages);
    EXPECT_FALSE(g_lockRecent);
    EXPECT_FALSE(g_exitToTop);
    EXPECT_EQ(g_errorSuppression, 0u);
    EXPECT_EQ(g_dragSpeed, 0);
    EXPECT_EQ(g_clipboardLockCount, 0u);
    EXPECT_FALSE(ZtRedrawIsScreenLocked());
    EXPECT_EQ(g_defaultStack, m_stack);
    EXPECT_EQ(g_quitRequested, 0u);
}

TEST_F(MainLoopTest, DeletesTheStacksAwaitingDeletionWithMessagesLocked)
{
    g_screen->AddMessage(m_card, ZtNAME("tick"), 0, nullptr);
    // Allocated with new and not deleted here, because the turn does that.
    ZtStack* doomed = new ZtStack;
    g_dispatcher->AddMainStack(doomed);
    g_stacksAwaitingDeletion->AddStack(doomed, false);
    ZtEngineMainLoopIteration();
    EXPECT_TRUE(g_stacksAwaitingDeletion->IsEmpty());
    // The stack is gone by now, so the pointer serves merely as a value to look for.
    EXPECT_FALSE(g_dispatcher->HoldsStack(doomed));
    EXPECT_FALSE(g_lockMessages);
}

TEST_F(MainLoopTest, DeliversPendingSignalsToTheDefaultCard)
{
    // The index is the signal number minus one and the value is how often it arrived: two of
    // signal 1, then one of signal 2. Delivery sends one message per arrival, in rising order, and
    // clears the count.
    g_pendingSignals[0] = 2;
    g_pendingSignals[1] = 1;
    ZtEngineDeliverSignals();
    EXPECT_EQ(m_log, (std::vector<std::string>{"signal 1", "signal 1", "signal 2"}));
    EXPECT_EQ(g_pendingSignals[0], 0);
}

struct FrontCase
{
    std::vector<uint32_t> statuses;
    uint32_t result;
    // The number of scripts that were called, which shows where the sending stopped.
    size_t asked;
};

// Passed and not handled let the next script have its turn, while normal and error end the round,
// so in the fourth row the third script is not asked. One pass is remembered: passed followed by
// not handled still gives passed.
const FrontCase kFrontCases[] = {
    {{}, kZtExecStatusNotHandled, 0},
    {{kZtExecStatusPassed, kZtExecStatusNotHandled}, kZtExecStatusPassed, 2},
    {{kZtExecStatusNotHandled, kZtExecStatusNotHandled}, kZtExecStatusNotHandled, 2},
    {{kZtExecStatusNotHandled, kZtExecStatusNormal, kZtExecStatusPassed}, kZtExecStatusNormal, 2},
    {{kZtExecStatusError, kZtExecStatusNormal}, kZtExecStatusError, 1},
};

TEST_F(MainLoopTest, FrontScriptsHandleOrPassInRingOrder)
{
    for (const FrontCase& c : kFrontCases) {
        m_log.clear();
        std::vector<FrontScript*> scripts;
        for (uint32_t status : c.statuses) {
            scripts.push_back(new FrontScript("script", status));
            ASSERT_TRUE(ZtEngineAddFrontScript(scripts.back()));
        }
        EXPECT_EQ(ZtEngineSendToFrontScripts(kZtHandlerTypeMessage, ZtNAME("mouseUp"), nullptr), c.result);
        EXPECT_EQ(m_log.size(), c.asked);
        // The ring goes before the scripts do, so it never holds pointers to deleted objects.
        ZtEngineFreeScriptRings();
        for (FrontScript* script : scripts)
            delete script;
    }
}

TEST_F(MainLoopTest, RemovedFrontScriptsAreSkippedAndDeletedAtTheEndOfTheTurn)
{
    FrontScript gone("gone", kZtExecStatusNormal), kept("kept", kZtExecStatusPassed);
    ASSERT_TRUE(ZtEngineAddFrontScript(&gone));
    ASSERT_TRUE(ZtEngineAddFrontScript(&kept));
    // The first script added is the head of the ring, so this marks "gone". It would have answered
    // normal, which means that a result of passed proves it was skipped.
    g_frontScripts->removed = true;
    EXPECT_EQ(ZtEngineSendToFrontScripts(kZtHandlerTypeMessage, ZtNAME("mouseUp"), nullptr),
              kZtExecStatusPassed);
    EXPECT_EQ(m_log, std::vector<std::string>{"kept"});

    g_screen->AddMessage(m_card, ZtNAME("tick"), 0, nullptr);
    ZtEngineMainLoopIteration();
    // The turn has dropped the marked entry and moved the head on to "kept", which now forms a
    // ring of one and is its own successor. The scripts themselves are locals and are not deleted.
    ASSERT_NE(g_frontScripts, nullptr);
    EXPECT_EQ(g_frontScripts->object, &kept);
    EXPECT_EQ(g_frontScripts->Next(), g_frontScripts);
}

TEST_F(MainLoopTest, SaveAndRestoreBringBackEverySetting)
{
    g_lockMessages = true;
    g_lockErrors = true;
    g_busyCursor = true;
    g_errorSuppression = 4;
    g_dragSpeed = 12;
    g_messagePathSetting = 3;
    g_exitToTop = true;
    g_screen->SetMovesLocked(true);
    ZtTransientSettings saved;
    ZtEngineSaveTransientSettings(saved);
    // Saving also switches the busy cursor off. Its old value, true, survives in saved until the
    // restore below.
    EXPECT_FALSE(g_busyCursor);

    // Clears the settings in between, so that the checks after the restore can't pass on values
    // that were simply never changed.
    ZtEngineResetTransientSettings(false);
    EXPECT_FALSE(g_lockMessages);
    EXPECT_FALSE(g_screen->GetMovesLocked());

    ZtEngineRestoreTransientSettings(saved);
    EXPECT_TRUE(g_lockMessages && g_lockErrors && g_busyCursor && g_exitToTop);
    EXPECT_EQ(g_errorSuppression, 4u);
    EXPECT_EQ(g_dragSpeed, 12);
    EXPECT_EQ(g_messagePathSetting, 3u);
    EXPECT_TRUE(g_screen->GetMovesLocked());
    // The settings are globals, so they are cleared again for the tests that follow.
    ZtEngineResetTransientSettings(false);
    g_busyCursor = false;
}

TEST_F(MainLoopTest, BusyCursorChangesNothingWhileTheCursorIsLocked)
{
    g_lockCursor = true;
    ZtCursorBeginBusy(nullptr, true);
    EXPECT_FALSE(g_busyCursor);
    // An empty log shows that the stack was not even asked to reset its cursor.
    EXPECT_TRUE(m_log.empty());
    g_lockCursor = false;

    // With nullptr as first argument the call still reaches m_stack, the default stack. Beginning
    // with true logs a forced reset, ending with false a plain one.
    ZtCursorBeginBusy(nullptr, true);
    EXPECT_TRUE(g_busyCursor);
    ZtCursorEndBusy(nullptr, false);
    EXPECT_FALSE(g_busyCursor);
    EXPECT_EQ(m_log, (std::vector<std::string>{"cursor forced", "cursor"}));
}

} // namespace
