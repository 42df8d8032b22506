// The screen's queue of timed messages: order of delivery, one delivery per pass, what a wait that
// does not dispatch may deliver, rescheduled "idle", cancelling, listing and the deadline.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "tests/support/test_text.h"

namespace {

// Each test queues entries for one Receiver on a plain ZtScreen, then reads back either the queue
// itself or the names that reached Receiver::Timer. DeliverDue calls HandlePendingMessages until a
// pass delivers nothing, so the received list shows the order of delivery. AddMessage numbers its
// entries from 1 upwards, while an entry inserted with id 0 is an internal timer, which a
// non-dispatching pass may deliver too. The fixture creates the engine names before the screen and
// releases them after it, and publishes the screen as g_screen.
class Receiver : public ZtObject
{
public:
    void Timer(ZtNameRef name, ZtParameter*) override
    {
        received.push_back(ZtTestText(ZtNameGetString(name)));
    }
    // The id holds a space and quotes, so the listing test sees that it enters the text as it
    // stands, without escapes.
    bool GetLongId(ZtStringRef& r_id) override { return ZtStringCreateWithCString("stack \"probe\"", r_id); }
    std::vector<std::string> received;
};

class PendingMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        // Milliseconds: a rescheduled "idle" lands 0.2 seconds on. Set for each test because one
        // of them changes it to 0.
        g_idleRate = 200;
        m_screen = new ZtScreen;
        g_screen = m_screen;
    }
    void TearDown() override
    {
        // A test may leave entries queued. The names still exist here, and the receiver, a member
        // of the fixture, outlives this call.
        delete m_screen;
        g_screen = nullptr;
        ZtEngineReleaseNames();
    }

    // Runs passes until nothing more is due, the way waits call the queue.
    std::vector<std::string> DeliverDue(bool dispatch)
    {
        // The time is read anew for each pass and the lowered deadline is dropped. A pass also
        // answers false when the due entries are ones this kind of wait may not deliver, so a
        // script entry left in the queue does not keep the loop going.
        for (;;) {
            double now = ZtSystemGetCurrentTime(), deadline = now + 1000;
            if (!m_screen->HandlePendingMessages(now, deadline, dispatch)) break;
        }
        // The list is not emptied between calls: a second call in the same test returns the
        // earlier names as well.
        return m_receiver.received;
    }

    double Past(double seconds) { return ZtSystemGetCurrentTime() - seconds; }

    ZtScreen* m_screen = nullptr;
    Receiver m_receiver;
};

TEST_F(PendingMessagesTest, DeliversInTimeOrderWithEqualTimesInQueuingOrder)
{
    // Ten seconds back, so that even "late" at t + 2 is already due and time alone decides the
    // order.
    double t = Past(10);
    m_screen->AddMessage(&m_receiver, ZtNAME("late"), t + 2, nullptr);
    m_screen->AddMessage(&m_receiver, ZtNAME("a"), t, nullptr);
    m_screen->AddMessage(&m_receiver, ZtNAME("b"), t, nullptr);
    m_screen->InsertPendingMessage(&m_receiver, ZtNAME("early"), t - 1, 0, nullptr);
    // Queued last, yet it has to land in the middle: behind "a" and "b" of the same time, before
    // "late".
    m_screen->AddMessage(&m_receiver, ZtNAME("c"), t, nullptr);
    EXPECT_EQ(DeliverDue(true), (std::vector<std::string>{"early", "a", "b", "c", "late"}));
    EXPECT_EQ(m_screen->GetPendingMessageCount(), 0u);
}

TEST_F(PendingMessagesTest, DeliversOneMessagePerPass)
{
    m_screen->AddMessage(&m_receiver, ZtNAME("one"), Past(2), nullptr);
    m_screen->AddMessage(&m_receiver, ZtNAME("two"), Past(1), nullptr);
    double now = ZtSystemGetCurrentTime(), deadline = now + 60;
    EXPECT_TRUE(m_screen->HandlePendingMessages(now, deadline, true));
    EXPECT_EQ(m_receiver.received, std::vector<std::string>{"one"});
    EXPECT_EQ(m_screen->GetPendingMessageCount(), 1u);
    // The next entry is already due: the deadline comes down to it.
    EXPECT_LE(deadline, now);
}

TEST_F(PendingMessagesTest, NonDispatchingWaitRunsOnlyInternalTimersAndMovesIdleOn)
{
    double due = Past(1);
    m_screen->AddMessage(&m_receiver, ZtNAME("scripted"), due, nullptr);
    // The capital letter checks that "idle" is recognised in either case. Taken for an ordinary
    // internal timer, it would be delivered like "blink" and show up in the received list.
    m_screen->InsertPendingMessage(&m_receiver, ZtNAME("Idle"), due, 0, nullptr);
    m_screen->InsertPendingMessage(&m_receiver, ZtNAME("blink"), due, 0, nullptr);

    double before = ZtSystemGetCurrentTime();
    EXPECT_EQ(DeliverDue(false), std::vector<std::string>{"blink"});
    ASSERT_EQ(m_screen->GetPendingMessageCount(), 2u);
    // The script's entry waits, still due; "idle" moved on by the idle rate.
    EXPECT_EQ(m_screen->GetPendingMessage(0).id, 1u);
    // The moved entry now lies in the future, so it sorts behind the script's entry. The reference
    // is read before the next delivery, which changes the queue.
    const ZtPendingMessage& idle = m_screen->GetPendingMessage(1);
    EXPECT_EQ(idle.id, 0u);
    EXPECT_GE(idle.time, before + 0.2);

    // A dispatching wait delivers the script's entry.
    EXPECT_EQ(DeliverDue(true), (std::vector<std::string>{"blink", "scripted"}));
}

TEST_F(PendingMessagesTest, IdleRateOfZeroDoesNotSpinForEver)
{
    // With no interval, a rescheduled "idle" could be due again at once. The pass must still
    // answer false, or a loop like DeliverDue would not end.
    g_idleRate = 0;
    m_screen->InsertPendingMessage(&m_receiver, ZtNAME("idle"), Past(1), 0, nullptr);
    double now = ZtSystemGetCurrentTime(), deadline = now + 1;
    EXPECT_FALSE(m_screen->HandlePendingMessages(now, deadline, false));
    EXPECT_TRUE(m_receiver.received.empty());
}

// A wait that may or may not dispatch meets one entry 30 seconds ahead, queued with id 0 when
// internal is set. The deadline starts at 60 seconds and comes down to 30 when lowered is set.
struct DeadlineCase
{
    bool dispatch;
    bool internal;
    bool lowered;
};

// A future entry lowers the deadline when the wait could deliver it.
const DeadlineCase kDeadlineCases[] = {
    {true, false, true},
    {true, true, true},
    {false, true, true},
    {false, false, false},
};

TEST_F(PendingMessagesTest, LowersTheDeadlineToTheNextDeliverableEntry)
{
    for (const DeadlineCase& c : kDeadlineCases) {
        double now = ZtSystemGetCurrentTime();
        double due = now + 30;
        m_screen->InsertPendingMessage(&m_receiver, ZtNAME("x"), due, c.internal ? 0 : 7, nullptr);
        double deadline = now + 60;
        EXPECT_FALSE(m_screen->HandlePendingMessages(now, deadline, c.dispatch));
        // Exact comparison works because the deadline is either a copy of due or still the
        // untouched sum.
        EXPECT_EQ(deadline, c.lowered ? due : now + 60) << c.dispatch << c.internal;
        // A null name and a null value cancel whatever the receiver has queued, so that this
        // round's entry cannot lower the next round's deadline.
        m_screen->CancelMessages(&m_receiver, nullptr, nullptr);
    }
}

TEST_F(PendingMessagesTest, DelayMessageKeepsOneEntryAtTheLaterTime)
{
    m_screen->DelayMessage(&m_receiver, ZtNAME("blink"), 100);
    double first = m_screen->GetPendingMessage(0).time;
    m_screen->DelayMessage(&m_receiver, ZtNAME("BLINK"), 5000);
    ASSERT_EQ(m_screen->GetPendingMessageCount(), 1u);
    // Delays are given in milliseconds: 5000 against 100 moves the entry by at least 4.9 seconds.
    // "BLINK" finds the entry of "blink", so one entry remains.
    EXPECT_GT(m_screen->GetPendingMessage(0).time, first + 4);
    EXPECT_EQ(m_screen->GetPendingMessage(0).id, 0u);
}

TEST_F(PendingMessagesTest, CancelsByValueIdentityNotEquality)
{
    ZtStringRef value, twin;
    ASSERT_TRUE(ZtStringCreateWithCString("socket 1", value));
    ASSERT_TRUE(ZtStringCreateWithCString("socket 1", twin));
    m_screen->DelayMessageWithValue(&m_receiver, ZtNAME("read"), value, 1000);
    // Same object, same name and equal text, yet a second entry: unlike DelayMessage, the variant
    // with a value does not merge them.
    m_screen->DelayMessageWithValue(&m_receiver, ZtNAME("read"), twin, 1000);
    // Time 0 sorts this entry to the front, which fixes the positions checked below.
    m_screen->InsertPendingMessage(&m_receiver, ZtNAME("read"), 0, 0, nullptr);
    ASSERT_EQ(m_screen->GetPendingMessageCount(), 3u);

    m_screen->CancelMessages(&m_receiver, ZtNAME("read"), value);
    ASSERT_EQ(m_screen->GetPendingMessageCount(), 2u);
    // The entry without parameters never matches a value; the equal copy stays.
    EXPECT_EQ(m_screen->GetPendingMessage(0).parameters, nullptr);
    // Comparing pointers proves which of the two equal strings was kept; comparing text could not.
    EXPECT_EQ(m_screen->GetPendingMessage(1).parameters->GetValue(), static_cast<ZtValueRef>(twin));
    ZtValueRelease(value);
    ZtValueRelease(twin);
}

TEST_F(PendingMessagesTest, CancelsByIdAndByNameOfOneObjectOnly)
{
    Receiver other;
    // Ids follow the order of queuing: 1 and 4 are the receiver's two spellings of "mouseUp", 2
    // belongs to the other object and 3 is "keep".
    m_screen->AddMessage(&m_receiver, ZtNAME("mouseUp"), 1, nullptr);
    m_screen->AddMessage(&other, ZtNAME("mouseUp"), 2, nullptr);
    m_screen->AddMessage(&m_receiver, ZtNAME("keep"), 3, nullptr);
    m_screen->AddMessage(&m_receiver, ZtNAME("MOUSEUP"), 4, nullptr);

    m_screen->CancelMessages(&m_receiver, ZtNAME("mouseup"), nullptr);
    ASSERT_EQ(m_screen->GetPendingMessageCount(), 2u);
    EXPECT_EQ(m_screen->GetPendingMessage(0).object, &other);

    m_screen->CancelMessageById(3);
    // No entry has this id, and cancelling it leaves the queue as it is.
    m_screen->CancelMessageById(99);
    ASSERT_EQ(m_screen->GetPendingMessageCount(), 1u);
    EXPECT_EQ(m_screen->GetPendingMessage(0).id, 2u);
    // The other object is a local that dies before the fixture's screen, so its entry leaves the
    // queue first.
    m_screen->CancelMessages(&other, nullptr, nullptr);
}

TEST_F(PendingMessagesTest, ListsScriptEntriesWithIdTimeNameAndObject)
{
    m_screen->AddMessage(&m_receiver, ZtNAME("a"), 1, nullptr);
    m_screen->AddMessage(&m_receiver, ZtNAME("b"), 2, nullptr);
    // The id of 0 keeps this entry out of the listing, although its time falls between listed
    // ones.
    m_screen->InsertPendingMessage(&m_receiver, ZtNAME("blink"), 2.5, 0, nullptr);
    m_screen->AddMessage(&m_receiver, ZtNAME("mouseUp"), 12.5, nullptr);
    // Ids are not renumbered: after 2 is gone the listing goes from 1 to 3.
    m_screen->CancelMessageById(2);

    ZtExecContext context;
    ZtStringRef text;
    ASSERT_TRUE(m_screen->ListPendingMessages(context, text));
    EXPECT_EQ(ZtTestText(text), "1,1,a,stack \"probe\"\n3,12.5,mouseUp,stack \"probe\"");
    ZtValueRelease(text);
}

TEST_F(PendingMessagesTest, AddMessageAndReturnIdPutsTheIdIntoTheResult)
{
    ASSERT_TRUE(ZtVariable::CreateWithName(ZtNAME("Ztresult"), g_resultVariable));
    // Takes id 1, so that the 2 in the result can only come from the second entry.
    m_screen->AddMessage(&m_receiver, ZtNAME("a"), 1, nullptr);
    EXPECT_TRUE(m_screen->AddMessageAndReturnId(&m_receiver, ZtNAME("b"), 2, nullptr));
    EXPECT_EQ(ZtTestText(static_cast<ZtStringRef>(g_resultVariable->GetValue())), "2");
    // The variable belongs to the test. The global is cleared with it so that no later test finds
    // a stale pointer.
    delete g_resultVariable;
    g_resultVariable = nullptr;
}

TEST_F(PendingMessagesTest, QueueMessageNowCarriesUpToTwoParameters)
{
    ZtStringRef first, second;
    ASSERT_TRUE(ZtStringCreateWithCString("1", first));
    ASSERT_TRUE(ZtStringCreateWithCString("2", second));
    m_screen->QueueMessageNow(&m_receiver, ZtNAME("none"), nullptr, second);
    m_screen->QueueMessageNow(&m_receiver, ZtNAME("both"), first, second);
    // Released before the queue is read: the parameters of the waiting entry must keep their
    // values alive by themselves.
    ZtValueRelease(first);
    ZtValueRelease(second);

    ASSERT_EQ(m_screen->GetPendingMessageCount(), 2u);
    // A second value counts only after a first.
    EXPECT_EQ(m_screen->GetPendingMessage(0).parameters, nullptr);
    ZtParameter* parameters = m_screen->GetPendingMessage(1).parameters;
    ASSERT_NE(parameters, nullptr);
    ASSERT_NE(parameters->GetNext(), nullptr);
    EXPECT_EQ(ZtTestText(static_cast<ZtStringRef>(parameters->GetNext()->GetValue())), "2");
    EXPECT_EQ(DeliverDue(true), (std::vector<std::string>{"none", "both"}));
}

} // namespace
