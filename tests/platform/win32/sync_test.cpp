// Events, waits, critical sections and thread ids, within one thread and across threads.

#include "platform/win32/include/zt_win32_sync.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/sync_wait.h"

namespace {

// A bound on waits that should end at once, so that a broken wake fails instead of hanging.
constexpr DWORD kPatience = 10000;

// --- Event state within one thread -------------------------------------------------------------

// `steps` is a sequence of operations: 'S' set, 'R' reset, 'y' a zero-time wait that must be
// satisfied, 'n' one that must time out.
struct EventCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool manual_reset;
    bool initial_state;
    const char* steps;
};

// In "nSyn" the event starts clear, so the first wait times out; after the set one wait succeeds
// and uses it up, and the next times out. "SSSyn" shows that three sets still satisfy a single
// wait. With manual reset, waits take nothing, so "yyy" passes until the R.
const EventCase kEventCases[] = {
    {"AutoInitiallySetSatisfiesOneWait", false, true, "yn"},
    {"AutoInitiallyClear", false, false, "nSyn"},
    {"AutoSetsDoNotAccumulate", false, false, "SSSyn"},
    {"AutoResetClears", false, false, "SRn"},
    {"ManualStaysSetUntilReset", true, true, "yyyRnn"},
    {"ManualSetAfterReset", true, false, "nSyyRSRn"},
    {"ManualResetWhenClearIsHarmless", true, false, "RRnSy"},
};

class EventState : public ::testing::TestWithParam<EventCase>
{};

TEST_P(EventState, FollowsItsResetRule)
{
    const EventCase& c = GetParam();
    HANDLE event = CreateEventW(nullptr, c.manual_reset, c.initial_state, nullptr);
    ASSERT_NE(event, nullptr);
    for (const char* step = c.steps; *step != 0; ++step) {
        // Adds the step's index and letter to a failure message, since all steps share the same
        // few check lines.
        SCOPED_TRACE(std::string("step ") + std::to_string(step - c.steps) + " '" + *step + "'");
        switch (*step) {
        case 'S':
            EXPECT_TRUE(SetEvent(event));
            break;
        case 'R':
            EXPECT_TRUE(ResetEvent(event));
            break;
        case 'y':
            // A zero-time wait is also a test-and-take: on an auto-reset event, success clears it
            // for the next step.
            EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
            break;
        case 'n':
            EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
            break;
        }
    }
    EXPECT_TRUE(CloseHandle(event));
}

INSTANTIATE_TEST_SUITE_P(Rules, EventState, ::testing::ValuesIn(kEventCases),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

TEST(Event, WaitWithTimeLimitTimesOut)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    // Nobody sets this event, so unlike the zero-time waits above this one really has to sleep and
    // wake by its limit.
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Event, BadHandlesAreRefused)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(CloseHandle(event));

    // The second entry is the handle just closed. No object is created in between that could be
    // given the same value.
    const HANDLE bad[] = {nullptr, event, INVALID_HANDLE_VALUE};
    for (HANDLE handle : bad) {
        // Cleared before each call, or the code left by the previous failure would satisfy the
        // check.
        SetLastError(0);
        EXPECT_FALSE(SetEvent(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_FALSE(ResetEvent(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    EXPECT_FALSE(CloseHandle(event));
}

TEST(Event, NamedAndInheritableEventsAreNotProvided)
{
    SetLastError(0);
    EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, u"wake"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    // The third field asks for an inheritable handle. It is the only thing that differs from an
    // ordinary unnamed event.
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    SetLastError(0);
    EXPECT_EQ(CreateEventW(&inherit, FALSE, FALSE, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

// --- Waits on several objects and descriptors ----------------------------------------------------

TEST(WaitForObjects, LowestSignalledObjectWinsAndOnlyItIsTaken)
{
    HANDLE events[3];
    for (HANDLE& event : events) {
        event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ASSERT_NE(event, nullptr);
    }
    // Set in reverse order, to show that the position in the array decides and not which was set
    // first. The first wait takes events[1] and must leave events[2] set for the second; the third
    // then finds nothing.
    SetEvent(events[2]);
    SetEvent(events[1]);
    EXPECT_EQ(zt_win32::WaitForObjects(3, events, 0, nullptr, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(zt_win32::WaitForObjects(3, events, 0, nullptr, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(zt_win32::WaitForObjects(3, events, 0, nullptr, 0), WAIT_TIMEOUT);
    for (HANDLE event : events)
        CloseHandle(event);
}

TEST(WaitForObjects, ReadableDescriptorEndsTheWaitAfterTheObjects)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);

    // Descriptors are numbered after the objects: with one object, the first descriptor is
    // WAIT_OBJECT_0 + 1.
    EXPECT_EQ(zt_win32::WaitForObjects(1, &event, 1, &pipe_ends[0], 0), WAIT_TIMEOUT);
    ASSERT_EQ(write(pipe_ends[1], "x", 1), 1);
    // The byte is never read, so the pipe stays readable for the rest of the test.
    EXPECT_EQ(zt_win32::WaitForObjects(1, &event, 1, &pipe_ends[0], kPatience), WAIT_OBJECT_0 + 1);
    SetEvent(event);
    // Both are ready now and the object wins. That wait resets the event, so the next one falls
    // back to the descriptor.
    EXPECT_EQ(zt_win32::WaitForObjects(1, &event, 1, &pipe_ends[0], kPatience), WAIT_OBJECT_0);
    EXPECT_EQ(zt_win32::WaitForObjects(1, &event, 1, &pipe_ends[0], kPatience), WAIT_OBJECT_0 + 1);

    CloseHandle(event);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

TEST(WaitForObjects, RefusesEmptyAndOversizedSets)
{
    // One more than the limit of 64. The handles are all null, so getting a parameter error and
    // not a handle error shows that the count is checked first.
    HANDLE events[65] = {};
    SetLastError(0);
    EXPECT_EQ(zt_win32::WaitForObjects(0, events, 0, nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(zt_win32::WaitForObjects(65, events, 0, nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// --- Events across threads -----------------------------------------------------------------------

struct WakeCount
{
    CRITICAL_SECTION lock;
    int woken = 0;
    HANDLE ack = nullptr; // set by each waiter after it wakes

    WakeCount()
    {
        InitializeCriticalSection(&lock);
        // Auto-reset, so two sets close together can merge into one. The counter is what holds the
        // truth; this event only says that it is worth looking again.
        ack = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    // Waiters use both members, so their threads have to be joined before this object goes away.
    ~WakeCount()
    {
        CloseHandle(ack);
        DeleteCriticalSection(&lock);
    }
    int Woken()
    {
        EnterCriticalSection(&lock);
        const int count = woken;
        LeaveCriticalSection(&lock);
        return count;
    }
    // Counts first and signals second, so that whoever is woken by the signal finds the new count.
    void Wake()
    {
        EnterCriticalSection(&lock);
        ++woken;
        LeaveCriticalSection(&lock);
        SetEvent(ack);
    }
};

TEST(EventAcrossThreads, EachAutoResetSetWakesExactlyOneWaiter)
{
    constexpr int kWaiters = 4;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    WakeCount count;
    std::vector<std::thread> waiters;
    std::atomic<int> results[kWaiters];
    for (int i = 0; i < kWaiters; ++i) {
        // A value that no successful wait returns, so a thread that never stored its result is
        // noticed.
        results[i] = -1;
        // The index is captured by value because the loop goes on changing it. The rest is shared
        // by reference and must outlive the threads.
        waiters.emplace_back([&, i] {
            results[i] = int(WaitForSingleObject(event, INFINITE));
            count.Wake();
        });
    }
    // One set at a time: each must wake one waiter and be used up by it. Were a set to wake two,
    // the last set would find nobody to take it and the event would still be set at the end.
    for (int i = 1; i <= kWaiters; ++i) {
        ASSERT_TRUE(SetEvent(event));
        // The count is checked again after each signal because a signal may be stale. If the count
        // is seen before its waiter sets ack, that signal stays behind and ends the next round's
        // wait early, with the count still one short.
        while (count.Woken() < i)
            ASSERT_EQ(WaitForSingleObject(count.ack, kPatience), WAIT_OBJECT_0);
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(count.Woken(), kWaiters);
    // Each set was used up by its waiter, so nothing may be left over.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    for (const std::atomic<int>& result : results)
        EXPECT_EQ(result.load(), int(WAIT_OBJECT_0));
    CloseHandle(event);
}

TEST(EventAcrossThreads, OneManualResetSetWakesEveryWaiter)
{
    constexpr int kWaiters = 4;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    WakeCount count;
    std::vector<std::thread> waiters;
    std::atomic<int> results[kWaiters];
    for (int i = 0; i < kWaiters; ++i) {
        results[i] = -1;
        waiters.emplace_back([&, i] {
            // Unlike the auto-reset test, a thread that reaches its wait after the set is fine,
            // since the event stays set. So no start signal is needed.
            results[i] = int(WaitForSingleObject(event, kPatience));
            count.Wake();
        });
    }
    ASSERT_TRUE(SetEvent(event));
    for (std::thread& waiter : waiters)
        waiter.join();
    for (const std::atomic<int>& result : results)
        EXPECT_EQ(result.load(), int(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0); // still set
    CloseHandle(event);
}

TEST(EventAcrossThreads, SetFromAnotherThreadEndsATimedWait)
{
    HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE go = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(ready, nullptr);
    ASSERT_NE(go, nullptr);
    // Holds back the set until the main thread has signalled. If it still comes before the main
    // thread waits, the auto-reset event keeps it, so either order passes.
    std::thread setter([&] {
        WaitForSingleObject(ready, kPatience);
        SetEvent(go);
    });
    SetEvent(ready);
    EXPECT_EQ(WaitForSingleObject(go, kPatience), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(ready);
    CloseHandle(go);
}

// --- Critical sections ---------------------------------------------------------------------------

TEST(CriticalSection, SerialisesContendingThreads)
{
    constexpr int kThreads = 4;
    constexpr int kIncrements = 20000;
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0; // deliberately not atomic: only the section protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Reading and writing are separate steps, so without the lock two threads could read
            // the same value and lose an increment. The total must come to 4 * 20000 = 80000.
            for (int i = 0; i < kIncrements; ++i) {
                EnterCriticalSection(&section);
                const long seen = counter;
                counter = seen + 1;
                LeaveCriticalSection(&section);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Read without the lock, which is sound only because all threads have been joined.
    EXPECT_EQ(counter, long(kThreads) * kIncrements);
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, HolderMayEnterAgain)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    // Entered twice and left once, so the holder's depth is 1 and not 0. A lock that did not allow
    // re-entry would hang on the second enter.
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    // Still held once: another thread must not get in until the last leave.
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(entered, nullptr);
    std::thread other([&] {
        EnterCriticalSection(&section);
        SetEvent(entered);
        LeaveCriticalSection(&section);
    });
    // This wait is meant to run out, so it is short; a long limit would only slow every passing
    // run.
    EXPECT_EQ(WaitForSingleObject(entered, 50), WAIT_TIMEOUT);
    LeaveCriticalSection(&section);
    // The final leave brings the depth to 0 and lets the other thread in, which now gets the long
    // limit.
    EXPECT_EQ(WaitForSingleObject(entered, kPatience), WAIT_OBJECT_0);
    other.join();
    CloseHandle(entered);
    DeleteCriticalSection(&section);
}

// --- Thread ids ----------------------------------------------------------------------------------

TEST(ThreadId, IsStableWithinAThreadAndDiffersBetweenThreads)
{
    const DWORD mine = GetCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(GetCurrentThreadId(), mine);
    DWORD other = 0;
    // Joined in the same statement, so the id is written before it is read. The main thread is
    // still running, so the two ids belong to threads alive at the same time and must differ.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
}

} // namespace
