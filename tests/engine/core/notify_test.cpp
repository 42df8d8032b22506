// The notification queue: posts from the main thread and from workers, the safe list, ordering,
// and shutdown with posters still blocked.

#include "engine/core/notify.h"

#include "platform/win32/include/zt_win32_sync.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::string>* s_log = nullptr;

void Record(void* context, bool cancelled)
{
    s_log->push_back(std::string(static_cast<const char*>(context)) + (cancelled ? " cancelled" : ""));
}

class NotifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_log = &m_log;
        ASSERT_TRUE(ZtNotifyInitialize());
    }
    void TearDown() override
    {
        ZtNotifyFinalize();
        s_log = nullptr;
    }

    // Posts from a worker thread and waits until the entry is queued (a non-blocking post returns
    // once it is).
    void PostFromWorker(const char* text, bool safe, bool cancel_aware)
    {
        std::thread worker(
            [&] { EXPECT_TRUE(ZtNotifyPost(Record, const_cast<char*>(text), false, safe, cancel_aware)); });
        worker.join();
    }

    std::vector<std::string> m_log;
};

struct MainThreadCase
{
    bool block;
    bool safe;
    bool posted;
    bool runs_at_once;
};

// A blocking post from the main thread runs at once, unless it is safe: then it is refused, as no
// dispatching wait could ever run while the poster waits.
const MainThreadCase kMainThreadCases[] = {
    {true, false, true, true},
    {true, true, false, false},
    {false, false, true, false},
    {false, true, true, false},
};

TEST_F(NotifyTest, PostsFromTheMainThread)
{
    for (const MainThreadCase& c : kMainThreadCases) {
        m_log.clear();
        EXPECT_EQ(ZtNotifyPost(Record, const_cast<char*>("x"), c.block, c.safe, false), c.posted);
        EXPECT_EQ(m_log.size(), c.runs_at_once ? 1u : 0u);
        ZtNotifyDispatch(true);
        EXPECT_EQ(m_log.size(), c.posted ? 1u : 0u) << c.block << c.safe;
    }
}

TEST_F(NotifyTest, RunsEachListInPostingOrderAndSafeOnlyWhenAllowed)
{
    PostFromWorker("safe 1", true, false);
    PostFromWorker("normal 1", false, false);
    PostFromWorker("normal 2", false, false);
    PostFromWorker("safe 2", true, false);

    EXPECT_TRUE(ZtNotifyDispatch(false));
    EXPECT_EQ(m_log, (std::vector<std::string>{"normal 1", "normal 2"}));
    EXPECT_FALSE(ZtNotifyDispatch(false));
    EXPECT_TRUE(ZtNotifyDispatch(true));
    EXPECT_EQ(m_log, (std::vector<std::string>{"normal 1", "normal 2", "safe 1", "safe 2"}));
    EXPECT_FALSE(ZtNotifyDispatch(true));
}

TEST_F(NotifyTest, BlockedPosterReturnsOnceItsCallbackRan)
{
    std::atomic<int> result{-1};
    std::thread worker(
        [&] { result = ZtNotifyPost(Record, const_cast<char*>("blocked"), true, false, false); });
    // Dispatch until the worker's entry has arrived and run.
    while (m_log.empty())
        ZtNotifyDispatch(false);
    worker.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(m_log, std::vector<std::string>{"blocked"});
}

struct ShutdownCase
{
    bool cancel_aware;
    bool safe;
    std::vector<std::string> log;
};

// At shutdown a cancel-aware callback is told so; any other is dropped. Either way its blocked
// poster is released and hears false: its callback never did its work.
const ShutdownCase kShutdownCases[] = {
    {true, false, {"x cancelled"}},
    {true, true, {"x cancelled"}},
    {false, false, {}},
    {false, true, {}},
};

TEST_F(NotifyTest, ShutdownReleasesBlockedPostersWithoutClaimingTheirCallbacksRan)
{
    for (const ShutdownCase& c : kShutdownCases) {
        m_log.clear();
        HANDLE wake = ZtNotifyGetWakeEvent();
        ASSERT_NE(wake, nullptr);
        std::atomic<int> result{-1};
        std::thread worker(
            [&] { result = ZtNotifyPost(Record, const_cast<char*>("x"), true, c.safe, c.cancel_aware); });
        // The post sets the wake event once its entry is queued.
        ASSERT_EQ(WaitForSingleObject(wake, INFINITE), WAIT_OBJECT_0);
        ZtNotifyFinalize();
        worker.join();
        EXPECT_EQ(result.load(), 0) << c.cancel_aware << c.safe;
        EXPECT_EQ(m_log, c.log);

        // A post after shutdown is refused and runs nothing.
        EXPECT_FALSE(ZtNotifyPost(Record, const_cast<char*>("late"), false, false, false));
        EXPECT_EQ(m_log, c.log);
        ASSERT_TRUE(ZtNotifyInitialize());
    }
}

TEST_F(NotifyTest, DoneEventsAreReusedAcrossBlockingPosts)
{
    // Each blocked post takes a done event and gives it back; many in a row must all complete.
    for (int i = 0; i < 20; ++i) {
        std::atomic<int> result{-1};
        std::thread worker(
            [&] { result = ZtNotifyPost(Record, const_cast<char*>("x"), true, false, false); });
        while (m_log.size() < size_t(i + 1))
            ZtNotifyDispatch(false);
        worker.join();
        EXPECT_EQ(result.load(), 1);
    }
}

} // namespace
